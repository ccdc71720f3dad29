/*
 * Edits one custom dictionary on three pages: added words, auto-correct pairs and excluded words.
 * A change goes straight into the dictionary, through Locked, and the list on the page follows
 * only if the dictionary accepted it. The pages are filled when they are shown, not when the
 * dialog is built. The text fields lead: a change in them is looked up in the dictionary, which
 * moves the list selection and sets the buttons, and choosing a row writes the fields. The two
 * word pages share their methods through TWordPage, whose Excluded flag picks the side of the
 * dictionary.
 */
#include "dialogs/EditCustomDictionaryDialog.h"

#include <algorithm>

#include "dialogs/DialogBuilder.h"
#include "dialogs/lxSpellForm.h"
#include "platform/Files.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"

namespace lexmend {

namespace {

using dialogs::MakeControl;

// The hourglass for the life of the returned guard.
[[nodiscard]] auto ShowHourglass() {
    // Copied into the guard, which puts back this cursor rather than the default one. The guard
    // must be kept in a variable, since a discarded one would restore the cursor at once.
    const ui::TCursor old = ui::Screen().Cursor();
    ui::Screen().SetCursor(ui::TCursor::crHourGlass);
    return TScopeExit{[old] { ui::Screen().SetCursor(old); }};
}

// Runs a change of the dictionary while the checker's other threads cannot
// read it (the internal dictionary is part of the active set).
template <class Change> bool Locked(TConfigurationDialogCtrl& ctrl, Change&& change) {
    // The lock is held until the change has returned its result. Without a spell checker there is
    // nothing to lock and the change simply runs.
    if (TZelvikSpell3Base* spell = ctrl.SpellChecker()) {
        auto hold = spell->LockDictionaries();
        return change();
    }
    return change();
}

// After a refused addition: tells the user when the dictionary itself
// cannot take words (its file is damaged or of another kind).
void ExplainRefusal(TConfigurationDialogCtrl& ctrl, TCustomDictionary& d) {
    // A dictionary that can still take words refused just this one, and that passes without a
    // message, as does a failure that has no text.
    if (!d.CanAddWords() && !d.LoadError().empty()) {
        ui::Application().MessageBox(d.LoadError(), ctrl.GetString(lsSpelling),
                                     ui::mb::Ok | ui::mb::IconWarning);
    }
}

} // namespace

TCustomDictionaryEditDialog::TCustomDictionaryEditDialog() {
    dialogs::SetUpOwnerCentredDialog(*this, "CustomDictionaryEditDialog", 314, 333);

    PageControl = MakeControl<ui::TPageControl>(this, this, "PageControl", 8, 8, 298, 284);
    auto sheet = [this](const char* name) {
        auto* s = ui::TComponent::CreateNamed<ui::TTabSheet>(this, name);
        s->SetPageControl(PageControl);
        return s;
    };
    AddedWordsSheet = sheet("AddedWordsSheet");
    AutoCorrectWordsSheet = sheet("AutoCorrectWordsSheet");
    ExcludedWordsSheet = sheet("ExcludedWordsSheet");

    auto* a = AddedWordsSheet;
    AddedWordsExplain = MakeControl<ui::TLabel>(this, a, "AddedWordsExplain", 8, 8, 280, 32);
    IgnoreEditLabel = MakeControl<ui::TLabel>(this, a, "IgnoreEditLabel", 8, 44, 192, 16);
    IgnoreEdit = MakeControl<ui::TEdit>(this, a, "IgnoreEdit", 8, 62, 192, 21);
    IgnoreList = MakeControl<ui::TListBox>(this, a, "IgnoreList", 8, 90, 192, 168);
    AddIgnoreButton = MakeControl<ui::TButton>(this, a, "AddIgnoreButton", 208, 60, 80, 25);
    DeleteIgnoreButton = MakeControl<ui::TButton>(this, a, "DeleteIgnoreButton", 208, 92, 80, 25);

    auto* c = AutoCorrectWordsSheet;
    AutoCorrectWordsExplain =
        MakeControl<ui::TLabel>(this, c, "AutoCorrectWordsExplain", 8, 8, 280, 32);
    ReplaceEditLabel = MakeControl<ui::TLabel>(this, c, "ReplaceEditLabel", 8, 44, 96, 16);
    ReplaceEdit = MakeControl<ui::TEdit>(this, c, "ReplaceEdit", 8, 62, 96, 21);
    WithEditLabel = MakeControl<ui::TLabel>(this, c, "WithEditLabel", 112, 44, 88, 16);
    WithEdit = MakeControl<ui::TEdit>(this, c, "WithEdit", 112, 62, 88, 21);
    AutoCorrectList = MakeControl<ui::TListView>(this, c, "AutoCorrectList", 8, 90, 192, 168);
    AddAutoCorrectButton =
        MakeControl<ui::TButton>(this, c, "AddAutoCorrectButton", 208, 60, 80, 25);
    DeleteAutoCorrectButton =
        MakeControl<ui::TButton>(this, c, "DeleteAutoCorrectButton", 208, 92, 80, 25);

    auto* e = ExcludedWordsSheet;
    ExcludeWordsExplanation =
        MakeControl<ui::TLabel>(this, e, "ExcludeWordsExplanation", 8, 8, 280, 32);
    ExcludeEditLabel = MakeControl<ui::TLabel>(this, e, "ExcludeEditLabel", 8, 44, 192, 16);
    ExcludeEdit = MakeControl<ui::TEdit>(this, e, "ExcludeEdit", 8, 62, 192, 21);
    ExcludeList = MakeControl<ui::TListBox>(this, e, "ExcludeList", 8, 90, 192, 168);
    AddExcludeButton = MakeControl<ui::TButton>(this, e, "AddExcludeButton", 208, 60, 80, 25);
    DeleteExcludeButton = MakeControl<ui::TButton>(this, e, "DeleteExcludeButton", 208, 92, 80, 25);

    HelpButton = MakeControl<ui::TButton>(this, this, "HelpButton", 150, 300, 75, 25);
    OK = MakeControl<ui::TButton>(this, this, "OK", 231, 300, 75, 25);
    // Not made the default button, because Enter in the text fields serves to add a word or pair.
    OK->SetModalResult(ui::mrOk);

    // The explanations wrap inside a fixed box. It ends at 8 + 32 = 40 pixels, just above the
    // field labels at 44, so a label that resized itself could run into them.
    for (ui::TLabel* l : {AddedWordsExplain, AutoCorrectWordsExplain, ExcludeWordsExplanation}) {
        l->SetWordWrap(true);
        l->SetAutoSize(false);
    }
    IgnoreEditLabel->SetFocusControl(IgnoreEdit);
    ReplaceEditLabel->SetFocusControl(ReplaceEdit);
    WithEditLabel->SetFocusControl(WithEdit);
    ExcludeEditLabel->SetFocusControl(ExcludeEdit);
    // Words match exactly, in the list as in the dictionary.
    IgnoreList->Items().SetCaseSensitive(true);
    // Sorting means that a word's position is not its index in the dictionary, so rows are looked
    // up by text.
    IgnoreList->SetSorted(true);
    ExcludeList->Items().SetCaseSensitive(true);
    ExcludeList->SetSorted(true);
    AutoCorrectList->SetViewStyle(ui::TViewStyle::vsReport);
    AutoCorrectList->AddColumn({}, 96);
    AutoCorrectList->AddColumn({}, 96);
    AutoCorrectList->SetShowColumnHeaders(false);
    AutoCorrectList->SetReadOnly(true);
    AutoCorrectList->SetRowSelect(true);
    AutoCorrectList->SetHideSelection(false);
    AutoCorrectList->SetSortType(ui::TSortType::stText);
    PageControl->SetActivePage(AddedWordsSheet);

    // Delays ReplaceChanged by 5 milliseconds after a row loses its selection; the deselection
    // branch of OnSelectItem starts it.
    Timer = ui::TComponent::CreateNamed<ui::TTimer>(this, "Timer");
    Timer->SetEnabled(false);
    Timer->SetInterval(5);
    Timer->SetOneShot(true);
    Timer->OnTimer = [this](ui::TTimer&) { ReplaceChanged(); };

    DialogControl = ui::TComponent::CreateNamed<TConfigurationDialogCtrl>(this, "DialogControl");
    DialogControl->OnConfigurationAvailable = [this](TSpellDialogControl&) { SetCaptions(); };
    DialogControl->OnCustomDictionaryAvailable = [this](TSpellDialogControl&) {
        DictionaryAvailable();
    };

    WireWordPage(AddedPage());
    WireWordPage(ExcludedPage());
    AddedWordsSheet->OnShow = [this](ui::TTabSheet&) {
        if (Dictionary() == nullptr) {
            // Nothing to edit: the dialog closes (the loop wakes for it).
            SetModalResult(ui::mrCancel);
            ui::Application().PostMessage([] {});
            return;
        }
        FillWords(AddedPage());
    };
    ExcludedWordsSheet->OnShow = [this](ui::TTabSheet&) { FillWords(ExcludedPage()); };
    AutoCorrectWordsSheet->OnShow = [this](ui::TTabSheet&) { FillAutoCorrect(); };

    ReplaceEdit->OnChange = [this](ui::TCustomEdit&) { ReplaceChanged(); };
    WithEdit->OnChange = [this](ui::TCustomEdit&) { WithChanged(); };
    // Enter is used up here even when the field is empty, so it goes no further. With a word typed
    // it moves on to the replacement.
    ReplaceEdit->OnKeyDown = [this](ui::TWinControl&, std::uint16_t& key, ui::TShiftState) {
        if (key == ui::vk::Return) {
            key = 0;
            if (!ReplaceEdit->Text().empty()) {
                WithEdit->SetFocus();
            }
        }
    };
    WithEdit->OnKeyDown = [this](ui::TWinControl&, std::uint16_t& key, ui::TShiftState) {
        if (key == ui::vk::Return) {
            key = 0;
            // Going by the button's state applies the rules of ReplaceChanged to the keyboard as
            // well.
            if (AddAutoCorrectButton->Enabled()) {
                AddAutoCorrectButton->Click();
            }
        }
    };
    AutoCorrectList->OnSelectItem = [this](ui::TListView&, ui::TListItem* item, bool selected) {
        if (item == nullptr) {
            return;
        }
        if (selected) {
            // Change events from these two lines write nothing to the dictionary: ReplaceChanged
            // finds the pair and stays on its row, and WithChanged meets the replacement that is
            // already stored.
            ReplaceEdit->SetText(item->Caption());
            WithEdit->SetText(item->SubItem(0));
        } else {
            // Moving to another row deselects the old one first. Calling ReplaceChanged at once
            // would find the old word still in the field and select its row again; the wait lets
            // the new row fill the fields. Switching off and on restarts the interval.
            Timer->SetEnabled(false);
            Timer->SetEnabled(true);
        }
    };
    AddAutoCorrectButton->OnClick = [this](ui::TControl&) { AddPair(); };
    DeleteAutoCorrectButton->OnClick = [this](ui::TControl&) { DeletePair(); };
    HelpButton->OnClick = [this](ui::TControl&) { DialogControl->ShowDictionaryEditDialogHelp(); };
}

// ---- captions and pages ---------------------------------------------------------

void TCustomDictionaryEditDialog::SetCaptions() {
    // Gives two tabs their ordinary captions, which DictionaryAvailable replaces for the internal
    // dictionary. Run after it, this would bring the ordinary ones back.
    TConfigurationDialogCtrl& ctrl = *DialogControl;
    AddedWordsSheet->SetCaption(ctrl.GetString(lsDlgAddedWords));
    AddedWordsExplain->SetCaption(ctrl.GetString(lsDlgAddedWordsExplanation));
    IgnoreEditLabel->SetCaption(ctrl.GetString(lsDlgIgnoreThisWord));
    AddIgnoreButton->SetCaption(ctrl.GetString(lsDlgAdd));
    DeleteIgnoreButton->SetCaption(ctrl.GetString(lsDlgDelete));
    AutoCorrectWordsSheet->SetCaption(ctrl.GetString(lsDlgAutoCorrectPairs));
    AutoCorrectWordsExplain->SetCaption(ctrl.GetString(lsDlgAutoCorrectPairsExplanation));
    ReplaceEditLabel->SetCaption(ctrl.GetString(lsDlgReplace));
    WithEditLabel->SetCaption(ctrl.GetString(lsDlgWith));
    AddAutoCorrectButton->SetCaption(ctrl.GetString(lsDlgAdd));
    DeleteAutoCorrectButton->SetCaption(ctrl.GetString(lsDlgDelete));
    ExcludedWordsSheet->SetCaption(ctrl.GetString(lsDlgExcludedWords));
    ExcludeWordsExplanation->SetCaption(ctrl.GetString(lsDlgExcludedWordsExplanation));
    ExcludeEditLabel->SetCaption(ctrl.GetString(lsDlgExcludeThisWord));
    AddExcludeButton->SetCaption(ctrl.GetString(lsDlgAdd));
    DeleteExcludeButton->SetCaption(ctrl.GetString(lsDlgDelete));
    HelpButton->SetCaption(ctrl.GetString(lsDlgHelp));
    OK->SetCaption(ctrl.GetString(lsDlgOK));
}

void TCustomDictionaryEditDialog::DictionaryAvailable() {
    TConfigurationDialogCtrl& ctrl = *DialogControl;
    TCustomDictionary* dictionary = Dictionary();
    // The internal dictionary is recognised by address. The null test keeps a missing dictionary
    // from matching a missing internal one.
    internal_ = dictionary != nullptr && dictionary == ctrl.InternalDictionary();
    const TSpellDialogCommands visible = ctrl.CommandsVisible();
    AddedWordsSheet->SetTabVisible(visible.Contains(sdcAddedEdit));
    AutoCorrectWordsSheet->SetTabVisible(visible.Contains(sdcAutoCorrectEdit));
    // The excluded words page needs three things at once: exclude words in use, a dictionary other
    // than the internal one, and its command visible.
    ExcludedWordsSheet->SetTabVisible(ctrl.UseExcludeWords() && !internal_ &&
                                      visible.Contains(sdcExcludedEdit));
    if (internal_) {
        SetCaption(ctrl.GetString(lsIgnoreAllChangeAllTitle));
        AddedWordsSheet->SetCaption(ctrl.GetString(lsDlgIgnoreAll));
        AutoCorrectWordsSheet->SetCaption(ctrl.GetString(lsDlgChangeAll));
    } else if (dictionary != nullptr) {
        SetCaption(ExtractFileName(dictionary->DictionaryFile()));
    }
    HelpButton->SetVisible(visible.Contains(sdcHelp) && ctrl.HelpCtxDictionaryEditDialog() != 0);
    HelpButton->SetEnabled(ctrl.CommandsEnabled().Contains(sdcHelp));
}

// ---- the word pages -----------------------------------------------------------------

TCustomDictionaryEditDialog::TWordPage TCustomDictionaryEditDialog::AddedPage() const {
    return {IgnoreEdit, IgnoreList, AddIgnoreButton, DeleteIgnoreButton, false};
}

TCustomDictionaryEditDialog::TWordPage TCustomDictionaryEditDialog::ExcludedPage() const {
    return {ExcludeEdit, ExcludeList, AddExcludeButton, DeleteExcludeButton, true};
}

// The handlers capture the page by value because the callers pass a temporary; a captured
// reference would dangle as soon as this method returned.
void TCustomDictionaryEditDialog::WireWordPage(const TWordPage& page) {
    page.Edit->OnChange = [this, page](ui::TCustomEdit&) { WordChanged(page); };
    page.Edit->OnKeyDown = [page](ui::TWinControl&, std::uint16_t& key, ui::TShiftState) {
        if (key == ui::vk::Return) {
            key = 0;
            if (page.Add->Enabled()) {
                page.Add->Click();
            }
        }
    };
    page.List->OnClick = [this, page](ui::TControl&) { WordListClick(page); };
    page.Add->OnClick = [this, page](ui::TControl&) { AddWord(page); };
    page.Delete->OnClick = [this, page](ui::TControl&) { DeleteWord(page); };
}

bool TCustomDictionaryEditDialog::Has(const TWordPage& page, const std::string& word) const {
    TCustomDictionary* d = Dictionary();
    return d != nullptr && (page.Excluded ? d->IsExcluded(word) : d->IsIgnored(word));
}

// Brings the selection and both buttons in line with the typed word. A word on this page can only
// be deleted, a new one only added, and without a dictionary neither is possible.
void TCustomDictionaryEditDialog::WordChanged(const TWordPage& page) {
    TCustomDictionary* d = Dictionary();
    const std::string word = page.Edit->Text();
    if (d == nullptr) {
        page.Add->SetEnabled(false);
        page.Delete->SetEnabled(false);
        return;
    }
    if (Has(page, word)) {
        page.Add->SetEnabled(false);
        // IndexOf gives -1 if the list does not hold the word, and Delete then stays disabled
        // although the dictionary has it.
        page.List->SetItemIndex(page.List->Items().IndexOf(word));
        page.Delete->SetEnabled(page.List->ItemIndex() >= 0);
        return;
    }
    page.List->SetItemIndex(-1);
    page.Delete->SetEnabled(false);
    std::string replacement;
    // A word may be added only if it is not on the other side and has no correction. With "colour"
    // among the added words, typing it on the excluded page leaves Add disabled. The replacement
    // text itself is not used.
    const bool elsewhere = page.Excluded ? d->IsIgnored(word) : d->IsExcluded(word);
    page.Add->SetEnabled(!word.empty() && !elsewhere && !d->FindCorrection(word, replacement));
}

// With no row selected the field keeps its text. WordChanged is called in either case, so the
// buttons are right even when the text stays the same.
void TCustomDictionaryEditDialog::WordListClick(const TWordPage& page) {
    const int index = page.List->ItemIndex();
    if (index >= 0) {
        page.Edit->SetText(page.List->Items()[index]);
    }
    WordChanged(page);
}

void TCustomDictionaryEditDialog::AddWord(const TWordPage& page) {
    TCustomDictionary* d = Dictionary();
    const std::string word = page.Edit->Text();
    if (d == nullptr) {
        return;
    }
    const bool added = Locked(
        *DialogControl, [&] { return page.Excluded ? d->AddExcluded(word) : d->AddIgnored(word); });
    if (added) {
        // The sorted list chooses the position; WordChanged then finds the word, selects its row
        // and turns Add off.
        page.List->Items().Add(word);
        WordChanged(page);
    } else {
        ExplainRefusal(*DialogControl, *d);
    }
}

// The word comes from the field and the row from the selection, which WordChanged keeps in step.
void TCustomDictionaryEditDialog::DeleteWord(const TWordPage& page) {
    TCustomDictionary* d = Dictionary();
    const std::string word = page.Edit->Text();
    if (d == nullptr) {
        return;
    }
    const bool removed = Locked(*DialogControl, [&] {
        return page.Excluded ? d->RemoveExcluded(word) : d->RemoveIgnored(word);
    });
    if (!removed) {
        return;
    }
    const int index = page.List->ItemIndex();
    if (index >= 0) {
        page.List->Items().Delete(index);
        // Selects the row that moved up, or the new last one. Deleting index 4 of 5 rows gives
        // min(4, 3) = 3; deleting the only row gives min(0, -1) = -1, no selection.
        page.List->SetItemIndex(std::min(index, page.List->Items().Count() - 1));
    }
    // Copies the newly selected word into the field, so Delete can be pressed again for the next
    // one. With no row left the deleted word stays there and can be added back.
    WordListClick(page);
}

void TCustomDictionaryEditDialog::FillWords(const TWordPage& page) {
    TCustomDictionary* d = Dictionary();
    // A list with rows has been filled before and is kept up to date by AddWord and DeleteWord;
    // filling it again would double its words.
    if (d == nullptr || page.List->Items().Count() > 0) {
        return;
    }
    const auto hourglass = ShowHourglass();
    page.Add->SetEnabled(false);
    page.Delete->SetEnabled(false);
    TStringList& items = page.List->Items();
    const std::int32_t count = page.Excluded ? d->ExcludedWordCount() : d->IgnoredWordCount();
    for (std::int32_t i = 0; i < count; ++i) {
        items.Add(page.Excluded ? d->ExcludedWord(i) : d->IgnoredWord(i));
    }
    WordChanged(page);
}

// ---- auto-correct pairs ---------------------------------------------------------------

void TCustomDictionaryEditDialog::FillAutoCorrect() {
    TCustomDictionary* d = Dictionary();
    if (d == nullptr || AutoCorrectList->ItemCount() > 0) {
        return;
    }
    const auto hourglass = ShowHourglass();
    AddAutoCorrectButton->SetEnabled(false);
    DeleteAutoCorrectButton->SetEnabled(false);
    // Makes the second column start below the replacement field: 112 - 8 = 104 pixels, in place of
    // the 96 set at creation.
    AutoCorrectList->Columns()[0].Width = WithEdit->Left() - ReplaceEdit->Left();
    AutoCorrectList->BeginUpdate();
    const std::int32_t count = d->CorrectionCount();
    for (std::int32_t i = 0; i < count; ++i) {
        std::string word, replacement;
        d->CorrectionPair(i, word, replacement);
        ui::TListItem* row = AutoCorrectList->AddItem();
        row->SetCaption(word);
        row->SetSubItems({replacement});
    }
    AutoCorrectList->EndUpdate();
    // Done after the rows are in, since a vertical scroll bar narrows the client width.
    FitAutoCorrectColumn();
    ReplaceChanged();
}

void TCustomDictionaryEditDialog::FitAutoCorrectColumn() {
    auto& columns = AutoCorrectList->Columns();
    // The second column takes what the first leaves: a client width of 188 gives 188 - 104 = 84.
    // The lower bound of 0 prevents a negative width.
    columns[1].Width = std::max(0, AutoCorrectList->ClientWidth() - columns[0].Width);
    AutoCorrectList->Invalidate();
}

// Does for pairs what WordChanged does for words. A word with a correction selects its row and can
// only be deleted; otherwise the selection goes and Add depends on both fields.
void TCustomDictionaryEditDialog::ReplaceChanged() {
    TCustomDictionary* d = Dictionary();
    const std::string word = ReplaceEdit->Text();
    if (d == nullptr) {
        AddAutoCorrectButton->SetEnabled(false);
        DeleteAutoCorrectButton->SetEnabled(false);
        return;
    }
    std::string replacement;
    if (d->FindCorrection(word, replacement)) {
        AddAutoCorrectButton->SetEnabled(false);
        if (ui::TListItem* row = AutoCorrectList->FindCaption(0, word, false, true, false)) {
            row->SetFocused(true);
            row->SetSelected(true);
            row->MakeVisible();
        }
        // Asks the list rather than assuming success, as the search above may have found no row.
        DeleteAutoCorrectButton->SetEnabled(AutoCorrectList->Selected() != nullptr);
        return;
    }
    // Deselecting a row can start the timer, which calls this method again; with the fields
    // unchanged it comes to the same result.
    AutoCorrectList->ClearSelection();
    DeleteAutoCorrectButton->SetEnabled(false);
    // An added or excluded word cannot get a correction, the counterpart of the test in
    // WordChanged.
    AddAutoCorrectButton->SetEnabled(!word.empty() && !WithEdit->Text().empty() &&
                                     !d->IsIgnored(word) && !d->IsExcluded(word));
}

// With a row selected, typing changes its replacement in place; without one it only updates the
// buttons. Each step is stored: for "teh" with "the", emptying the field keeps "the", and typing
// "them" then stores "t", "th", "the" and "them" in turn.
void TCustomDictionaryEditDialog::WithChanged() {
    TCustomDictionary* d = Dictionary();
    ui::TListItem* row = AutoCorrectList->Selected();
    if (d == nullptr || row == nullptr) {
        ReplaceChanged();
        return;
    }
    const std::string word = ReplaceEdit->Text();
    const std::string with = WithEdit->Text();
    std::string old;
    // An emptied field is a pair being retyped: it keeps its replacement
    // until there is a new one.
    if (row->Caption() != word || with.empty() || !d->FindCorrection(word, old) || old == with) {
        return;
    }
    // Removal and addition share one lock, so other threads do not meet the word without its
    // correction in between. If the new replacement is refused, the old pair is put back.
    const bool replaced = Locked(*DialogControl, [&] {
        d->RemoveCorrection(word);
        if (d->AddCorrection(word, with)) {
            return true;
        }
        d->AddCorrection(word, old);
        return false;
    });
    if (replaced) {
        row->SetSubItem(0, with);
    }
}

void TCustomDictionaryEditDialog::AddPair() {
    TCustomDictionary* d = Dictionary();
    const std::string word = ReplaceEdit->Text();
    const std::string with = WithEdit->Text();
    if (d == nullptr) {
        return;
    }
    // After a refusal the fields keep their text, so the user can correct it.
    if (!Locked(*DialogControl, [&] { return d->AddCorrection(word, with); })) {
        ExplainRefusal(*DialogControl, *d);
        return;
    }
    ui::TListItem* row = AutoCorrectList->AddItem();
    // Has to be set before the row is selected, because selecting copies the row's cells into the
    // fields and would otherwise empty the replacement.
    row->SetSubItems({with});
    row->SetCaption(word);
    row->SetSelected(true);
    ReplaceChanged();
    // One more row can bring up the scroll bar and narrow the space for the columns.
    FitAutoCorrectColumn();
}

void TCustomDictionaryEditDialog::DeletePair() {
    TCustomDictionary* d = Dictionary();
    ui::TListItem* row = AutoCorrectList->Selected();
    const std::string word = ReplaceEdit->Text();
    if (d == nullptr || row == nullptr ||
        !Locked(*DialogControl, [&] { return d->RemoveCorrection(word); })) {
        return;
    }
    // Read before the deletion, after which row no longer points to an item.
    const int index = row->Index();
    AutoCorrectList->DeleteItem(index);
    const int count = AutoCorrectList->ItemCount();
    if (count > 0) {
        // Deleting index 2 of 3 rows leaves 2, and min(2, 1) = 1 selects the new last row. Its
        // selection event loads that pair into the fields.
        AutoCorrectList->Item(std::min(index, count - 1))->SetSelected(true);
    } else {
        // With no row left to select, the buttons are set from the fields, which still hold the
        // deleted pair, so it can be added again.
        ReplaceChanged();
    }
    FitAutoCorrectColumn();
}

} // namespace lexmend
