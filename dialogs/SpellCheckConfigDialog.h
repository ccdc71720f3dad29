// The spelling options dialog: the spelling options the checker offers, the
// main dictionaries in use, the custom dictionary that receives added words
// and the way to the custom dictionaries dialog. Every click changes the
// checker's configuration at once; OK only closes the window.
#pragma once

#include <vector>

#include "dialogs/ConfigurationDialogCtrl.h"
#include "dialogs/DialogForm.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TListItem;
class TListView;
} // namespace lexmend::ui

namespace lexmend {

class TSpellCheckConfigDialog : public TDialogForm {
public:
    static constexpr int kOptionBoxes = 10;
    static constexpr int kOptionSpacing = 16;

    TSpellCheckConfigDialog();

    ui::TGroupBox* OptionsGroup;
    ui::TCheckBox* Option[kOptionBoxes]; // Option1 ... Option10
    ui::TGroupBox* DictionariesGroup;
    ui::TListView* MainDictionaries;
    ui::TLabel* CustomLabel;
    ui::TComboBox* CustomCombo;
    ui::TButton* DictionariesButton;
    ui::TButton* ResetButton;
    ui::TButton* HelpButton;
    ui::TButton* OK;
    TConfigurationDialogCtrl* DialogControl;

    void FillMainDictionaries();
    void FillCustomDictionaries();
    // Returns how many option boxes were left over and hidden.
    int FillOptions();
    void FitColumns();

private:
    void ConfigurationAvailable();
    void OptionClick(ui::TCheckBox& box);
    void MainDictionaryChecked(ui::TListItem& item);
    void MainDictionariesMouseDown(int x, int y);
    void CustomComboChange();
    void ResetClick();
    bool BrowseItemShown() const;

    // The check state each main dictionary item last had, by index.
    std::vector<bool> stored_;
    bool filling_ = false;
};

} // namespace lexmend
