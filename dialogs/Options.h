// The options dialog: comments on or off, the skin, the excluded
// properties (global and project) and the class names checked as lists of
// strings; it also opens the spelling configuration dialog.
#pragma once

#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TOpenDialog;
class TPageControl;
class TPanel;
class TTabSheet;
class TTreeNode;
class TTreeView;
} // namespace lexmend::ui

namespace lexmend {

class IOptionsHost;

class TfrmOptions : public ui::TForm {
public:
    explicit TfrmOptions(IOptionsHost& host);

    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* tsGeneral = nullptr;
    ui::TTabSheet* tsExcluded = nullptr;
    ui::TTabSheet* tsStrings = nullptr;
    ui::TCheckBox* cbComments = nullptr;
    ui::TCheckBox* cbCodeProfile = nullptr;
    ui::TLabel* lblSkin = nullptr;
    ui::TEdit* skinEdit = nullptr;
    ui::TButton* btnBrowse = nullptr;
    ui::TButton* lnkSpellingOptions = nullptr;
    ui::TTreeView* Tree = nullptr;
    ui::TButton* btnAddExclusion = nullptr;
    ui::TButton* btnDeleteExclusion = nullptr;
    ui::TEdit* edtClass = nullptr;
    ui::TButton* btnAddClass = nullptr;
    ui::TButton* btnDeleteClass = nullptr;
    ui::TListBox* lstClasses = nullptr;
    ui::TPanel* pnlButtons = nullptr;
    ui::TButton* btnOk = nullptr;
    ui::TButton* btnCancel = nullptr;
    ui::TOpenDialog* OpenSkinDialog = nullptr;

    // The two root nodes of the tree.
    ui::TTreeNode* GlobalNode() const;
    ui::TTreeNode* ProjectNode() const;
    // Fills the controls from the options.
    void FillFromOptions();
    // Takes the check box and the class list over into the options.
    void TakeOverOptions();

    void btnBrowseClick();
    void btnAddExclusionClick();
    void btnDeleteExclusionClick();
    void btnAddClassClick();
    void btnDeleteClassClick();
    void lnkSpellingOptionsClick();

    std::string ClassName() const override { return "TfrmOptions"; }

private:
    void FillTree();
    IOptionsHost& host_;
};

// Shows the options dialog modally; on OK takes the options over and saves
// them. Returns whether OK was chosen.
bool ShowOptionsDialog(IOptionsHost& host);

} // namespace lexmend
