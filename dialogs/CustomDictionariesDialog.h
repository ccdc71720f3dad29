// The custom dictionaries dialog: every custom dictionary the spell checker
// knows, with a check box for "in use", and the commands to create, rename
// (in place), delete and edit them. The words a run added with Ignore All
// and Change All appear as one more, internal, entry.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dialogs/ConfigurationDialogCtrl.h"
#include "dialogs/DialogForm.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TGroupBox;
class TListItem;
class TListView;
} // namespace lexmend::ui

namespace lexmend {

// What a list item stands for.
struct TListEntry {
    bool FChecked = true;       // the check state the item last had
    bool Internal = false;      // the checker's Ignore All / Change All words
    bool WordProcessor = false; // a word processor's plain-text dictionary
    std::string FName;          // the name as the checker lists it
    bool Renamable = false;     // listed by bare name
};

class TCustomDictionariesDialog : public TDialogForm {
public:
    TCustomDictionariesDialog();
    ~TCustomDictionariesDialog() override;

    ui::TGroupBox* CustomGroup;
    ui::TListView* CustomDictionaries;
    ui::TButton* EditButton;
    ui::TButton* DeleteButton;
    ui::TButton* NewButton;
    ui::TButton* HelpButton;
    ui::TButton* OK;
    TConfigurationDialogCtrl* DialogControl;

    // The entry of an item of CustomDictionaries (none for others).
    TListEntry* Entry(const ui::TListItem* item) const;
    void FillList();
    void NewButtonClick();
    void DeleteButtonClick();
    void EditButtonClick();

private:
    void TryFill();
    void UpdateButtons();
    void ItemChecked(ui::TListItem& item);
    void Editing(ui::TListItem& item, bool& allow);
    void Edited(ui::TListItem& item, std::string& text);
    ui::TListItem* AddEntry(const std::string& caption, std::unique_ptr<TListEntry> entry,
                            bool checked);
    void SelectByCaption(const std::string& caption);

    bool shown_ = false;
    bool configurationAvailable_ = false;
    bool filling_ = false;
    std::map<const ui::TListItem*, std::unique_ptr<TListEntry>> entries_;
};

} // namespace lexmend
