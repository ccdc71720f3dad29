/*
 * Builds the options window in code and keeps its controls in step with the checker's
 * TZelvikConfig. The constructor lays out the controls and wires their events;
 * ConfigurationAvailable later sets captions, command states, contents and the final height, once
 * DialogControl reports a configuration. The click and change handlers write to the configuration
 * under LockDictionaries, while the Fill methods copy from the configuration back to the controls.
 * Both directions share filling_, which mutes the handlers during a fill, and stored_, which holds
 * one check state for each row of the main dictionary list.
 */
#include "dialogs/SpellCheckConfigDialog.h"

#include <string>
#include <utility>

#include "dialogs/DialogBuilder.h"
#include "dialogs/lxSpellForm.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Button.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"

namespace lexmend {

namespace {

using dialogs::MakeControl;

// Sets the flag for the life of the returned guard (fills do not act on
// the change events they cause).
[[nodiscard]] auto HoldFlag(bool& flag) {
    // The old value is put back rather than plain false, so a guard taken while another is alive
    // does not end the outer one early. The caller has to keep the result in a named variable, as
    // a temporary would restore the flag at once.
    const bool old = std::exchange(flag, true);
    return TScopeExit{[&flag, old] { flag = old; }};
}

constexpr int kFirstColumnWidth = 120;

} // namespace

// Positions are computed from the top down for the full set of ten option boxes;
// ConfigurationAvailable takes out the unused space afterwards. Handlers reach the configuration
// through DialogControl when they run, so they can be wired before one exists.
TSpellCheckConfigDialog::TSpellCheckConfigDialog() {
    dialogs::SetUpOwnerCentredDialog(*this, "SpellCheckConfigDialog", 320, 397);

    // With 10 boxes at a spacing of 16 this is 24 + 160 + 8 = 192, which puts the dictionaries
    // group at 8 + 192 + 8 = 208 and the buttons at 208 + 148 + 12 = 368.
    const int optionsHeight = 24 + kOptionBoxes * kOptionSpacing + 8;
    OptionsGroup = MakeControl<ui::TGroupBox>(this, this, "OptionsGroup", 8, 8, 304, optionsHeight);
    for (int i = 0; i < kOptionBoxes; ++i) {
        const std::string name = "Option" + std::to_string(i + 1);
        Option[i] = MakeControl<ui::TCheckBox>(this, OptionsGroup, name.c_str(), 4,
                                               i * kOptionSpacing, 280, 16);
        // The box pointer is captured by value, so each handler keeps its own box after the loop
        // has moved on.
        Option[i]->OnClick = [this, box = Option[i]](ui::TControl&) { OptionClick(*box); };
    }

    const int dictTop = 8 + optionsHeight + 8;
    DictionariesGroup =
        MakeControl<ui::TGroupBox>(this, this, "DictionariesGroup", 8, dictTop, 304, 148);
    MainDictionaries =
        MakeControl<ui::TListView>(this, DictionariesGroup, "MainDictionaries", 0, 0, 288, 72);
    MainDictionaries->SetViewStyle(ui::TViewStyle::vsReport);
    MainDictionaries->SetCheckboxes(true);
    MainDictionaries->SetReadOnly(true);
    MainDictionaries->SetRowSelect(true);
    MainDictionaries->SetHotTrack(true);
    MainDictionaries->SetCursor(ui::TCursor::crHandPoint);
    MainDictionaries->AddColumn({}, kFirstColumnWidth);
    // The rest of the list's width less 4 pixels: 288 - 120 - 4 = 164. FitColumns repeats this sum
    // from the real widths.
    MainDictionaries->AddColumn({}, 288 - kFirstColumnWidth - 4);
    CustomLabel = MakeControl<ui::TLabel>(this, DictionariesGroup, "CustomLabel", 0, 80, 184, 16);
    CustomCombo =
        MakeControl<ui::TComboBox>(this, DictionariesGroup, "CustomCombo", 0, 96, 184, 21);
    CustomCombo->SetStyle(ui::TComboBoxStyle::csDropDownList);
    CustomLabel->SetFocusControl(CustomCombo);
    DictionariesButton =
        MakeControl<ui::TButton>(this, DictionariesGroup, "DictionariesButton", 192, 94, 96, 25);

    const int buttonsTop = dictTop + 148 + 12;
    ResetButton = MakeControl<ui::TButton>(this, this, "ResetButton", 8, buttonsTop, 96, 25);
    HelpButton = MakeControl<ui::TButton>(this, this, "HelpButton", 160, buttonsTop, 72, 25);
    OK = MakeControl<ui::TButton>(this, this, "OK", 240, buttonsTop, 72, 25);
    OK->SetDefault(true);
    OK->SetModalResult(ui::mrOk);

    // As designed: the options frame takes what the form loses when it
    // shrinks; everything below it moves up.
    OptionsGroup->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
    DictionariesGroup->SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);
    ResetButton->SetAnchors(ui::akLeft | ui::akBottom);
    HelpButton->SetAnchors(ui::akRight | ui::akBottom);
    OK->SetAnchors(ui::akRight | ui::akBottom);

    DialogControl = ui::TComponent::CreateNamed<TConfigurationDialogCtrl>(this, "DialogControl");
    DialogControl->OnConfigurationAvailable = [this](TSpellDialogControl&) {
        ConfigurationAvailable();
    };

    MainDictionaries->OnItemChecked = [this](ui::TListView&, ui::TListItem* item) {
        if (item) {
            MainDictionaryChecked(*item);
        }
    };
    MainDictionaries->OnMouseDown = [this](ui::TControl&, ui::TMouseButton button, ui::TShiftState,
                                           int x, int y) {
        if (button == ui::TMouseButton::mbLeft) {
            MainDictionariesMouseDown(x, y);
        }
    };
    // The list never shows a selection.
    MainDictionaries->OnSelectItem = [](ui::TListView&, ui::TListItem* item, bool selected) {
        if (item && selected) {
            item->SetSelected(false);
        }
    };
    CustomCombo->OnChange = [this](ui::TComboBox&) { CustomComboChange(); };
    // The dictionaries dialog may have changed the files or the active one, so the combo is filled
    // again once it returns.
    DictionariesButton->OnClick = [this](ui::TControl&) {
        DialogControl->ShowCustomDictionariesDialog();
        FillCustomDictionaries();
    };
    ResetButton->OnClick = [this](ui::TControl&) { ResetClick(); };
    HelpButton->OnClick = [this](ui::TControl&) { DialogControl->ShowConfigDialogHelp(); };
    OnShow = [this](ui::TForm&) { FitColumns(); };
}

bool TSpellCheckConfigDialog::BrowseItemShown() const {
    return DialogControl->CommandsVisible().Contains(sdcMainDictFolderBrowse);
}

// The order matters: captions and command states first, then the heights that depend on what is
// visible, then the fills, and last the form's height, which needs the number of hidden boxes from
// FillOptions.
void TSpellCheckConfigDialog::ConfigurationAvailable() {
    TConfigurationDialogCtrl& ctrl = *DialogControl;
    SetCaption(ctrl.GetString(lsSpellingOptions));
    OptionsGroup->SetCaption(ctrl.GetString(lsDlgOptionsLabel));
    DictionariesGroup->SetCaption(ctrl.GetString(lsDlgDictionariesLabel));
    MainDictionaries->Columns()[0].Caption = ctrl.GetString(lsDlgName);
    MainDictionaries->Columns()[1].Caption = ctrl.GetString(lsDlgFilename);
    CustomLabel->SetCaption(ctrl.GetString(lsDlgCustomDictionary));
    DictionariesButton->SetCaption(ctrl.GetString(lsDlgDictionaries));
    ResetButton->SetCaption(ctrl.GetString(lsDlgResetDefaults));
    HelpButton->SetCaption(ctrl.GetString(lsDlgHelp));
    OK->SetCaption(ctrl.GetString(lsDlgOK));

    const TSpellDialogCommands visible = ctrl.CommandsVisible();
    const TSpellDialogCommands enabled = ctrl.CommandsEnabled();
    DictionariesButton->SetVisible(visible.Contains(sdcCustomDictionaries));
    CustomCombo->SetVisible(visible.Contains(sdcCustomDictionary));
    // The label has no command of its own and follows the combo it names.
    CustomLabel->SetVisible(CustomCombo->Visible());
    ResetButton->SetVisible(visible.Contains(sdcResetDefaults));
    OK->SetVisible(visible.Contains(sdcConfigOK));
    // Help needs both the command and a help context; a context of 0 means there is no topic to
    // show.
    HelpButton->SetVisible(visible.Contains(sdcHelp) && ctrl.HelpCtxConfigDialog() != 0);
    DictionariesButton->SetEnabled(enabled.Contains(sdcCustomDictionaries));
    CustomCombo->SetEnabled(enabled.Contains(sdcCustomDictionary));
    ResetButton->SetEnabled(enabled.Contains(sdcResetDefaults));
    OK->SetEnabled(enabled.Contains(sdcConfigOK));
    HelpButton->SetEnabled(enabled.Contains(sdcHelp));

    // With nothing left below the list, it grows down to the bottom edge of the hidden button: 94
    // + 25 - 0 = 119 instead of 72.
    if (!DictionariesButton->Visible() && !CustomCombo->Visible()) {
        MainDictionaries->SetHeight(DictionariesButton->Top() + DictionariesButton->Height() -
                                    MainDictionaries->Top());
    }
    // Likewise the group takes over the button row when OK and Help are both hidden: 368 + 25 -
    // 208 = 185 instead of 148. This has to happen before the form shrinks, while the positions
    // still match each other.
    if (!OK->Visible() && !HelpButton->Visible()) {
        DictionariesGroup->SetHeight(OK->Top() + OK->Height() - DictionariesGroup->Top());
    }

    FillMainDictionaries();
    FillCustomDictionaries();
    const int hidden = FillOptions();
    // Each hidden box gives back one row. With 7 options on offer, 3 boxes are hidden and the form
    // loses 48 pixels; the bottom anchor set in the constructor takes them from the options group.
    SetClientHeight(ClientHeight() - hidden * kOptionSpacing);
    // From here on the options group keeps its fitted height, and a later change of the form's
    // height goes to the dictionaries group. Swapping the anchors before the shrink would take the
    // space from the wrong group.
    OptionsGroup->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
    DictionariesGroup->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
}

// Packs the available options into the boxes in order of their ids, without gaps. If ids 0, 2 and
// 5 are available, the first three boxes get those tags and 7 is returned. Options beyond the
// tenth available one get no box. Without a configuration the boxes are filled but unchecked.
int TSpellCheckConfigDialog::FillOptions() {
    const auto guard = HoldFlag(filling_);
    const TSpellOptions available = DialogControl->AvailableOptions();
    TZelvikConfig* config = DialogControl->Configuration();
    const TSpellOptions current =
        config ? TSpellOptions::FromWord(config->CurrentOptions()) : TSpellOptions{};
    int used = 0;
    for (int id = 0; id < kSpellOptionCount && used < kOptionBoxes; ++id) {
        const auto option = static_cast<TSpellOption>(id);
        if (!available.Contains(option)) {
            continue;
        }
        ui::TCheckBox* box = Option[used++];
        // The tag ties the box to its option; OptionClick reads it back, since the box's position
        // says nothing about the id.
        box->SetTag(id);
        box->SetCaption(DialogControl->OptionCaption(id));
        box->SetChecked(current.Contains(option));
        box->SetVisible(true);
    }
    for (int i = used; i < kOptionBoxes; ++i) {
        Option[i]->SetVisible(false);
    }
    return kOptionBoxes - used;
}

// Rebuilds the whole option set from the configuration, changes the one bit and writes the set
// back, so options without a box keep their state.
void TSpellCheckConfigDialog::OptionClick(ui::TCheckBox& box) {
    TZelvikConfig* config = DialogControl->Configuration();
    if (filling_ || config == nullptr) {
        return;
    }
    const auto option = static_cast<TSpellOption>(box.Tag());
    TSpellOptions current = TSpellOptions::FromWord(config->CurrentOptions());
    // The configuration already agrees with the box, so no dictionary change is started.
    if (box.Checked() == current.Contains(option)) {
        return;
    }
    if (box.Checked()) {
        current.Include(option);
    } else {
        current.Exclude(option);
    }
    // Held until the function returns, so that the options are set while the lock is in force.
    auto change = DialogControl->SpellChecker()->LockDictionaries();
    config->SetOptions(current.Word());
}

// Rebuilds the list and stored_ together, one entry per row and in the same order.
// MainDictionaryChecked relies on that match, so a row added here needs its push_back too.
void TSpellCheckConfigDialog::FillMainDictionaries() {
    TZelvikConfig* config = DialogControl->Configuration();
    if (config == nullptr) {
        return;
    }
    const auto guard = HoldFlag(filling_);
    MainDictionaries->BeginUpdate();
    MainDictionaries->Clear();
    stored_.clear();
    const TStringList files = DialogControl->MainDictionaryFiles();
    const TStringList& active = config->ConfiguredMainDictionaries();
    for (const std::string& file : files) {
        ui::TListItem* item = MainDictionaries->AddItem();
        auto dictionary = DialogControl->OpenMainDictionary(file);
        item->SetCaption(dictionary ? dictionary->DictionaryTitle() : std::string("???"));
        dictionary.reset();
        item->SetSubItems({file});
        const bool inUse = active.IndexOf(file) >= 0;
        item->SetChecked(inUse);
        stored_.push_back(inUse);
    }
    // The browse entry has to stay the last row, because MainDictionaryChecked recognises it by
    // its index. Its file name is empty and its stored state is unchecked.
    if (BrowseItemShown()) {
        ui::TListItem* item = MainDictionaries->AddItem();
        item->SetCaption(DialogControl->GetString(lsDlgBrowseForMain));
        item->SetSubItems({std::string()});
        stored_.push_back(false);
    }
    MainDictionaries->EndUpdate();
    FitColumns();
}

void TSpellCheckConfigDialog::FitColumns() {
    auto& columns = MainDictionaries->Columns();
    if (columns.size() < 2) {
        return;
    }
    // The second column gets what the first leaves, 288 - 120 - 4 = 164 in the designed size. With
    // more than 4 rows, the browse entry included, the vertical scroll bar's width comes off as
    // well, so that no horizontal one is needed.
    int width = MainDictionaries->Width() - columns[0].Width - 4;
    if (MainDictionaries->ItemCount() > 4) {
        width -= ui::kScrollBarWidth;
    }
    columns[1].Width = width;
    MainDictionaries->Invalidate();
}

// Compares the row with stored_ to tell a real change of the check mark from a repeated event,
// then either runs the browse entry or adds the file to, or removes it from, the configured list.
void TSpellCheckConfigDialog::MainDictionaryChecked(ui::TListItem& item) {
    TZelvikConfig* config = DialogControl->Configuration();
    const int index = item.Index();
    if (filling_ || config == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= stored_.size() || item.Checked() == stored_[index]) {
        return;
    }
    if (BrowseItemShown() && index == MainDictionaries->ItemCount() - 1) {
        if (item.Checked()) {
            // The entry works as a button, so its mark is taken off first. An event from that
            // finds the state equal to stored_ and stops. The refill afterwards clears the list,
            // so item must not be used past it.
            item.SetChecked(false);
            DialogControl->ShowAddDictionaryDir();
            FillMainDictionaries();
        }
        return;
    }
    stored_[index] = item.Checked();
    const std::string file = item.SubItem(0);
    auto change = DialogControl->SpellChecker()->LockDictionaries();
    TStringList& active = config->ConfiguredMainDictionaries();
    // Looking the file up first keeps it from being added twice or deleted at index -1.
    const int at = active.IndexOf(file);
    if (item.Checked() && at < 0) {
        active.Add(file);
    } else if (!item.Checked() && at >= 0) {
        active.Delete(at);
    }
}

// A click on the label or to the right of it toggles the check mark, so the whole row acts as a
// checkbox. Clicks further left are passed over here, since the checkbox itself lies there and a
// second toggle would undo the first.
void TSpellCheckConfigDialog::MainDictionariesMouseDown(int x, int y) {
    ui::TListItem* item = MainDictionaries->GetItemAt(x, y);
    if (item && x >= item->DisplayRect(ui::TDisplayCode::drLabel).Left) {
        item->SetChecked(!item->Checked());
    }
}

void TSpellCheckConfigDialog::FillCustomDictionaries() {
    TZelvikConfig* config = DialogControl->Configuration();
    if (config == nullptr) {
        return;
    }
    const auto guard = HoldFlag(filling_);
    CustomCombo->Clear();
    CustomCombo->Items().Assign(DialogControl->CustomDictionaryFiles());
    const std::string active = config->ActiveCustomName();
    int index = -1;
    // The active dictionary may be listed by name or by full path, so both are tried. If neither
    // is found, or none is active, the index stays -1 and the combo shows no choice.
    if (!active.empty()) {
        index = CustomCombo->Items().IndexOf(active);
        if (index < 0) {
            index = CustomCombo->Items().IndexOf(config->ActiveCustomPath());
        }
    }
    CustomCombo->SetItemIndex(index);
}

void TSpellCheckConfigDialog::CustomComboChange() {
    TZelvikConfig* config = DialogControl->Configuration();
    const int index = CustomCombo->ItemIndex();
    if (filling_ || config == nullptr || index < 0) {
        return;
    }
    auto change = DialogControl->SpellChecker()->LockDictionaries();
    config->SetActiveCustom(CustomCombo->Items()[index]);
}

void TSpellCheckConfigDialog::ResetClick() {
    TZelvikConfig* config = DialogControl->Configuration();
    if (config == nullptr) {
        return;
    }
    {
        // The inner block ends the dictionary change before the fills below, which open
        // dictionaries and read the configuration again.
        auto change = DialogControl->SpellChecker()->LockDictionaries();
        config->ResetToDefaults();
    }
    FillMainDictionaries();
    FillCustomDictionaries();
    // The count of hidden boxes is dropped here, because ConfigurationAvailable has already fitted
    // the form's height.
    FillOptions();
}

} // namespace lexmend
