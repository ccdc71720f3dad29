/*
 * Shows the custom dictionaries as a list with check boxes and turns what the user does there into
 * calls on the dialog control. The list is filled once the form has been shown and the
 * configuration is available, in whichever order these come, and again after a dictionary is
 * created or deleted. The map entries_ ties a list item to an entry with its kind, listed name and
 * last check state, and the handlers decide from that entry what the row allows. While filling_ is
 * set, check events count as the fill's own and go no further.
 */
#include "dialogs/CustomDictionariesDialog.h"

#include <algorithm>

#include "dialogs/DialogBuilder.h"
#include "dialogs/NewCustomDictionaryDialog.h"
#include "dialogs/ShellOpen.h"
#include "dialogs/lxSpellForm.h"
#include "platform/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListView.h"

namespace lexmend {

namespace {

using dialogs::MakeControl;

using dialogs::FreeOnExit;

// An empty string counts as blank too, since all_of holds over nothing. The unsigned char
// parameter keeps bytes of 128 and above from turning negative and passing as blank.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

} // namespace

TCustomDictionariesDialog::TCustomDictionariesDialog() {
    dialogs::SetUpOwnerCentredDialog(*this, "CustomDictionariesDialog", 312, 206);

    CustomGroup = MakeControl<ui::TGroupBox>(this, this, "CustomGroup", 8, 8, 296, 158);
    CustomDictionaries =
        MakeControl<ui::TListView>(this, CustomGroup, "CustomDictionaries", 0, 0, 192, 118);
    CustomDictionaries->SetViewStyle(ui::TViewStyle::vsReport);
    CustomDictionaries->AddColumn({}, 188);
    CustomDictionaries->SetShowColumnHeaders(false);
    CustomDictionaries->SetCheckboxes(true);
    // The buttons act on the selected row, so the selection has to stay visible when the focus
    // moves to one of them.
    CustomDictionaries->SetHideSelection(false);
    // Lets captions be edited in place; Editing then decides row by row.
    CustomDictionaries->SetReadOnly(false);
    EditButton = MakeControl<ui::TButton>(this, CustomGroup, "EditButton", 200, 0, 80, 25);
    DeleteButton = MakeControl<ui::TButton>(this, CustomGroup, "DeleteButton", 200, 32, 80, 25);
    NewButton = MakeControl<ui::TButton>(this, CustomGroup, "NewButton", 200, 64, 80, 25);
    HelpButton = MakeControl<ui::TButton>(this, this, "HelpButton", 148, 174, 75, 25);
    OK = MakeControl<ui::TButton>(this, this, "OK", 229, 174, 75, 25);
    OK->SetDefault(true);
    OK->SetModalResult(ui::mrOk);

    DialogControl = ui::TComponent::CreateNamed<TConfigurationDialogCtrl>(this, "DialogControl");
    DialogControl->OnConfigurationAvailable = [this](TSpellDialogControl&) {
        configurationAvailable_ = true;
        TryFill();
    };
    OnShow = [this](ui::TForm&) {
        shown_ = true;
        TryFill();
    };

    CustomDictionaries->OnSelectItem = [this](ui::TListView&, ui::TListItem*, bool) {
        UpdateButtons();
    };
    CustomDictionaries->OnItemChecked = [this](ui::TListView&, ui::TListItem* item) {
        if (item) {
            ItemChecked(*item);
        }
    };
    CustomDictionaries->OnEditing = [this](ui::TListView&, ui::TListItem* item, bool& allow) {
        if (item) {
            Editing(*item, allow);
        } else {
            // Without an item there is no entry to rename, so the edit is refused.
            allow = false;
        }
    };
    CustomDictionaries->OnEdited = [this](ui::TListView&, ui::TListItem* item, std::string& text) {
        if (item) {
            Edited(*item, text);
        }
    };
    // Esc drops the edit without OnEdited: Enter closes the dialog again.
    CustomDictionaries->OnKeyDown = [this](ui::TWinControl&, std::uint16_t& key, ui::TShiftState) {
        if (key == ui::vk::Escape && CustomDictionaries->EditingItem()) {
            OK->SetDefault(true);
        }
    };
    // The entry goes with its item. The map is keyed by address, and a later item could be given
    // the address of a freed one and find a stale entry.
    CustomDictionaries->OnDeletion = [this](ui::TListView&, ui::TListItem* item) {
        entries_.erase(item);
    };
    EditButton->OnClick = [this](ui::TControl&) { EditButtonClick(); };
    DeleteButton->OnClick = [this](ui::TControl&) { DeleteButtonClick(); };
    NewButton->OnClick = [this](ui::TControl&) { NewButtonClick(); };
    HelpButton->OnClick = [this](ui::TControl&) { DialogControl->ShowDictionariesDialogHelp(); };
}

TCustomDictionariesDialog::~TCustomDictionariesDialog() {
    // The list tells OnDeletion about each item as it goes: before entries_.
    DestroyComponents();
}

// Uses find, not the index operator, so that a lookup adds nothing to the map. A null item is just
// a key that is not there, which lets callers pass Selected() unchecked.
TListEntry* TCustomDictionariesDialog::Entry(const ui::TListItem* item) const {
    auto it = entries_.find(item);
    return it == entries_.end() ? nullptr : it->second.get();
}

// Neither flag is ever cleared, so the later of the two events does the first fill, and a repeat
// of either one fills the list again.
void TCustomDictionariesDialog::TryFill() {
    if (shown_ && configurationAvailable_) {
        FillList();
    }
}

ui::TListItem* TCustomDictionariesDialog::AddEntry(const std::string& caption,
                                                   std::unique_ptr<TListEntry> entry,
                                                   bool checked) {
    ui::TListItem* item = CustomDictionaries->AddItem();
    item->SetCaption(caption);
    // Recorded before SetChecked below, so that a check event raised by it finds no difference
    // from the recorded state.
    entry->FChecked = checked;
    // The item gets a plain pointer while the map keeps ownership, so the pointer has to be taken
    // before the entry is moved.
    item->SetData(entry.get());
    entries_[item] = std::move(entry);
    item->SetChecked(checked);
    return item;
}

// Sets the captions even without a spell checker, then rebuilds all rows if there is one. Item and
// entry pointers taken before a rebuild must not be used after it.
void TCustomDictionariesDialog::FillList() {
    TConfigurationDialogCtrl& ctrl = *DialogControl;
    SetCaption(ctrl.GetString(lsDictionaries));
    CustomGroup->SetCaption(ctrl.GetString(lsDlgCustomDictionaries));
    EditButton->SetCaption(ctrl.GetString(lsDlgEdit));
    DeleteButton->SetCaption(ctrl.GetString(lsDlgDelete));
    NewButton->SetCaption(ctrl.GetString(lsDlgNew));
    HelpButton->SetCaption(ctrl.GetString(lsDlgHelp));
    OK->SetCaption(ctrl.GetString(lsDlgOK));
    HelpButton->SetVisible(ctrl.CommandsVisible().Contains(sdcHelp) &&
                           ctrl.HelpCtxDictionariesDialog() != 0);
    HelpButton->SetEnabled(ctrl.CommandsEnabled().Contains(sdcHelp));
    // Both stay disabled if the method returns early below; otherwise UpdateButtons at the end
    // settles them.
    EditButton->SetEnabled(false);
    DeleteButton->SetEnabled(false);

    TZelvikConfig* config = ctrl.Configuration();
    if (ctrl.SpellChecker() == nullptr || config == nullptr) {
        return;
    }
    const TStringList customFiles = ctrl.CustomDictionaryFiles();
    const TStringList wordFiles = ctrl.MSWordCustomDictionaryFiles();

    // The old value is put back at the end rather than false, so a fill started inside another
    // would not lift the guard too early.
    bool wasFilling = filling_;
    filling_ = true;
    CustomDictionaries->BeginUpdate();
    CustomDictionaries->Clear();
    // The internal row appears only when its command is visible and there is at least one ignored
    // word or correction to show. It is added first and ticked.
    TCustomDictionary* internal = ctrl.InternalDictionary();
    if (internal && ctrl.CommandsVisible().Contains(sdcInternalEdit) &&
        (internal->IgnoredWordCount() > 0 || internal->CorrectionCount() > 0)) {
        auto entry = std::make_unique<TListEntry>();
        entry->Internal = true;
        AddEntry(ctrl.GetString(lsIgnoreAllChangeAll), std::move(entry), true);
    }
    const TStringList& inUse = config->ConfiguredCustomDictionaries();
    for (const std::string& name : customFiles) {
        auto entry = std::make_unique<TListEntry>();
        const std::string caption = ExtractFileName(name);
        entry->FName = name;
        // A rename passes the caption as the old name, which matches the checker's name only if
        // that has no folder. "legal.zvu" equals its caption and can be renamed;
        // "C:\Dicts\legal.zvu" shows as "legal.zvu" and cannot.
        entry->Renamable = name == caption;
        // The tick depends on the name as listed, folder included, not on the caption.
        AddEntry(caption, std::move(entry), inUse.IndexOf(name) >= 0);
    }
    const TStringList& wordInUse = config->ConfiguredWordDictionaries();
    for (const std::string& name : wordFiles) {
        auto entry = std::make_unique<TListEntry>();
        entry->WordProcessor = true;
        entry->FName = name;
        AddEntry(ExtractFileName(name), std::move(entry), wordInUse.IndexOf(name) >= 0);
    }
    CustomDictionaries->EndUpdate();
    filling_ = wasFilling;
    UpdateButtons();
}

// Delete is for ordinary dictionaries only, while Edit is open to any selected row because
// EditButtonClick has a branch for each kind.
void TCustomDictionariesDialog::UpdateButtons() {
    ui::TListItem* item = CustomDictionaries->Selected();
    const TListEntry* entry = Entry(item);
    DeleteButton->SetEnabled(entry && !entry->Internal && !entry->WordProcessor);
    EditButton->SetEnabled(item != nullptr);
}

void TCustomDictionariesDialog::ItemChecked(ui::TListItem& item) {
    TListEntry* entry = Entry(&item);
    if (filling_ || entry == nullptr) {
        return;
    }
    // The internal row cannot be switched off: its box is ticked again and the checker is not
    // told.
    if (entry->Internal) {
        item.SetChecked(true);
        return;
    }
    // An event that leaves the box as it was last recorded is dropped, so only a real change
    // reaches the checker.
    if (item.Checked() == entry->FChecked) {
        return;
    }
    // Recorded before the calls below, so that a further event for the same state during them is
    // dropped by the comparison above.
    entry->FChecked = item.Checked();
    item.SetSelected(true);
    if (entry->WordProcessor) {
        DialogControl->SetMSWordCustomListed(entry->FName, entry->FChecked);
    } else {
        DialogControl->SetCustomDictionaryListed(entry->FName, entry->FChecked);
    }
}

// Refuses the edit for rows without an entry and for those not listed by bare name. When it allows
// one, OK stops being the default button until Edited or the Escape handler restores it.
void TCustomDictionariesDialog::Editing(ui::TListItem& item, bool& allow) {
    const TListEntry* entry = Entry(&item);
    allow = entry && entry->Renamable && !entry->Internal && !entry->WordProcessor;
    if (allow) {
        // Enter ends the edit instead of closing the dialog.
        OK->SetDefault(false);
    }
}

// The parameter text is both the typed name and the answer: on every way out it holds the name the
// row is to show, which is the old caption if nothing was renamed.
void TCustomDictionariesDialog::Edited(ui::TListItem& item, std::string& text) {
    OK->SetDefault(true);
    TListEntry* entry = Entry(&item);
    const std::string old = item.Caption();
    if (entry == nullptr || text == old) {
        text = old;
        return;
    }
    // The blank test comes first, so a blank name is not sent to the checker at all.
    if (Blank(text) || !DialogControl->RenameCustomDictionary(old, text)) {
        text = old;
        return;
    }
    // The checker gives the file the extension .zvu; the entry names the
    // file it now lists.
    text = ChangeFileExt(text, ".zvu");
    // Typing "legal" or "legal.txt" gives "legal.zvu" here. Later check, edit and delete commands
    // use FName, so it has to follow the rename.
    entry->FName = text;
    entry->Renamable = ExtractFileName(text) == text;
}

// Looks from the first row for the whole caption and does nothing if no row has it.
void TCustomDictionariesDialog::SelectByCaption(const std::string& caption) {
    if (ui::TListItem* item = CustomDictionaries->FindCaption(0, caption, false, true, false)) {
        item->SetSelected(true);
        item->SetFocused(true);
        item->MakeVisible();
    }
}

void TCustomDictionariesDialog::NewButtonClick() {
    auto* dialog = ui::TComponent::Create<TNewCustomDictionary>(this);
    const auto freeDialog = FreeOnExit(dialog);
    // Has to come before ShowModal, because a control without a spell checker answers with empty
    // strings.
    dialog->DialogControl->BindSpellChecker(DialogControl->SpellChecker());
    if (dialog->ShowModal() != ui::mrOk) {
        return;
    }
    // A folder in the typed name is dropped: "C:\Dicts\legal" becomes "legal", then "legal.zvu"
    // below.
    const std::string typed = ExtractFileName(dialog->NameEdit->Text());
    if (Blank(typed)) {
        return;
    }
    const std::string name = ChangeFileExt(typed, ".zvu");
    // A name already in the list, whatever the kind of its row, is selected instead of being
    // created again.
    if (CustomDictionaries->FindCaption(0, name, false, true, false)) {
        SelectByCaption(name);
        return;
    }
    DialogControl->NewCustomDictionary(name);
    FillList();
    // The fill has replaced the rows, so the new one is found by its caption.
    SelectByCaption(name);
    if (CustomDictionaries->CanFocus()) {
        CustomDictionaries->SetFocus();
    }
}

void TCustomDictionariesDialog::DeleteButtonClick() {
    ui::TListItem* item = CustomDictionaries->Selected();
    const TListEntry* entry = Entry(item);
    if (entry == nullptr || entry->Internal || entry->WordProcessor) {
        return;
    }
    // Copied because FillList destroys the entry this name comes from.
    const std::string name = entry->FName;
    const int answer = ui::Application().MessageBox(DialogControl->GetString(lsRemoveCustomDict),
                                                    DialogControl->GetString(lsConfirmation),
                                                    ui::mb::YesNo | ui::mb::IconExclamation);
    if (answer == ui::mrYes) {
        DialogControl->DeleteCustomDictionary(name);
        FillList();
    }
}

void TCustomDictionariesDialog::EditButtonClick() {
    ui::TListItem* item = CustomDictionaries->Selected();
    const TListEntry* entry = Entry(item);
    if (entry == nullptr) {
        return;
    }
    if (entry->Internal) {
        // Passes the checker's own object, so edits act directly on the words of the current run.
        DialogControl->ShowEditCustomDictionaryDialog(DialogControl->InternalDictionary());
    } else if (entry->WordProcessor) {
        std::string error;
        if (!OpenWithAssociatedProgram(entry->FName, error)) {
            ui::Application().MessageBox(error, DialogControl->GetString(lsDictionaries),
                                         ui::mb::Ok | ui::mb::IconError);
        }
    } else if (auto dictionary = DialogControl->OpenCustomDictionary(entry->FName)) {
        // This branch owns the opened dictionary and frees it when the call returns. If none could
        // be opened, nothing is shown.
        DialogControl->ShowEditCustomDictionaryDialog(dictionary.get());
    }
}

} // namespace lexmend
