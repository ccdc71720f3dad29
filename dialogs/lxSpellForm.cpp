/*
 * Shows one questionable word at a time and passes the user's decision back to the checker.
 * DialogControl delivers each word through OnPromptWord to ShowWord, which fills the fields and
 * suggestions; the buttons then answer through DialogControl. The flag repeated_ records whether
 * the current prompt is a doubled word, which changes what Ignore and Change do and who controls
 * the state of the Change buttons. Losing the activation disables the main controls until the form
 * is active again.
 */
#include "dialogs/lxSpellForm.h"

#include "dialogs/DialogBuilder.h"

namespace lexmend {

namespace {

using dialogs::MakeControl;

} // namespace

TlxSpellForm::TlxSpellForm() {
    SetName("lxSpellForm");
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetBorderIcons(0);
    SetPosition(ui::TPosition::poDesigned);
    SetClientWidth(465);
    SetClientHeight(197);
    SetCaption("xxSpelling");

    NotFoundText = MakeControl<ui::TLabel>(this, "NotFoundText", 8, 8, 80, 16);
    ReplaceWithText = MakeControl<ui::TLabel>(this, "ReplaceWithText", 8, 36, 80, 16);
    SuggestionsText = MakeControl<ui::TLabel>(this, "SuggestionsText", 8, 64, 80, 16);
    NotFoundEdit = MakeControl<ui::TEdit>(this, "NotFoundEdit", 96, 8, 145, 21);
    ReplaceWithEdit = MakeControl<ui::TEdit>(this, "ReplaceWithEdit", 96, 32, 145, 21);
    SuggestionsListbox = MakeControl<ui::TListBox>(this, "SuggestionsListbox", 96, 64, 145, 113);
    btnIgnore = MakeControl<ui::TButton>(this, "btnIgnore", 264, 8, 75, 25);
    btnChange = MakeControl<ui::TButton>(this, "btnChange", 264, 40, 75, 25);
    btnAdd = MakeControl<ui::TButton>(this, "btnAdd", 264, 72, 75, 25);
    btnIgnoreAll = MakeControl<ui::TButton>(this, "btnIgnoreAll", 352, 8, 75, 25);
    btnChangeAll = MakeControl<ui::TButton>(this, "btnChangeAll", 352, 40, 75, 25);
    btnOptions = MakeControl<ui::TButton>(this, "btnOptions", 8, 152, 75, 25);
    btnCancel = MakeControl<ui::TButton>(this, "btnCancel", 264, 152, 75, 25);
    btnCancel->SetCancel(true);
    // Placeholder captions, replaced by SetCaptions once the configuration is available.
    for (ui::TLabel* l : {NotFoundText, ReplaceWithText, SuggestionsText}) {
        l->SetCaption("xx");
    }
    NotFoundText->SetFocusControl(NotFoundEdit);
    ReplaceWithText->SetFocusControl(ReplaceWithEdit);
    SuggestionsText->SetFocusControl(SuggestionsListbox);
    DialogControl = ui::TComponent::CreateNamed<TConfigurationDialogCtrl>(this, "DialogControl");

    DialogControl->OnConfigurationAvailable = [this](TSpellDialogControl&) { SetCaptions(); };
    DialogControl->OnPromptWord = [this](TSpellDialogControl&, const std::string& word,
                                         bool repeated) { ShowWord(word, repeated); };

    // The mode is read at the time of the click, so one handler serves both kinds of prompt. The
    // same holds for Change, which deletes the second word when the prompt is a repetition.
    btnIgnore->OnClick = [this](ui::TControl&) {
        if (repeated_) {
            DialogControl->IgnoreRepeated();
        } else {
            DialogControl->Ignore();
        }
    };
    btnIgnoreAll->OnClick = [this](ui::TControl&) { DialogControl->IgnoreAll(); };
    btnChange->OnClick = [this](ui::TControl&) {
        if (repeated_) {
            DialogControl->DeleteRepeated();
        } else {
            DialogControl->Change(ReplaceWithEdit->Text());
        }
    };
    btnChangeAll->OnClick = [this](ui::TControl&) {
        DialogControl->ChangeAll(ReplaceWithEdit->Text());
    };
    btnAdd->OnClick = [this](ui::TControl&) { DialogControl->Add(); };
    btnCancel->OnClick = [this](ui::TControl&) { DialogControl->Cancel(); };
    btnOptions->OnClick = [this](ui::TControl&) {
        // The options may alter the suggestions or the custom dictionary, so the word is shown
        // again. This also overwrites a replacement the user has typed.
        DialogControl->ShowConfigDialog();
        ShowWord(NotFoundEdit->Text(), repeated_);
    };
    SuggestionsListbox->OnClick = [this](ui::TControl&) {
        const int i = SuggestionsListbox->ItemIndex();
        if (i >= 0) {
            ReplaceWithEdit->SetText(SuggestionsListbox->Items()[i]);
        }
    };
    // Applies the suggestion itself at once, without going through the replacement field.
    SuggestionsListbox->OnDblClick = [this](ui::TControl&) {
        const int i = SuggestionsListbox->ItemIndex();
        if (i >= 0) {
            DialogControl->Change(SuggestionsListbox->Items()[i]);
        }
    };
    NotFoundEdit->OnDblClick = [this](ui::TControl&) {
        ReplaceWithEdit->SetText(NotFoundEdit->Text());
    };
    ReplaceWithEdit->OnChange = [this](ui::TCustomEdit&) { UpdateChangeButton(); };

    OnDeactivate = [this](ui::TForm&) {
        deactivated_ = true;
        EnableControls(false);
    };
    OnActivate = [this](ui::TForm&) {
        // An activation that follows no deactivation, such as the first one, leaves the controls
        // as ShowWord has set them.
        if (deactivated_) {
            deactivated_ = false;
            EnableControls(true);
        }
    };
    // Closing the window counts as Cancel, so the check gets an answer this way too.
    OnClose = [this](ui::TForm&, ui::TCloseAction&) { DialogControl->Cancel(); };
}

void TlxSpellForm::Loaded() {
    ui::TForm::Loaded();
    // CreateSpellDialog may find no owner, in which case no popup parent is set.
    if (Owner() != nullptr) {
        SetPopupParent(OwnerForm());
    }
    if (ApplySkin) {
        ApplySkin(*this);
    }
}

// Asks DialogControl on each call instead of keeping a copy, so a change in the enabled commands
// shows at the next update.
bool TlxSpellForm::Allowed(TSpellDialogCommand command) const {
    return DialogControl->CommandsEnabled().Contains(command);
}

// Adding needs a custom dictionary to receive the word as well as the enabled command.
bool TlxSpellForm::AddAllowed() const {
    return DialogControl->CustomDictionary() != nullptr && Allowed(sdcAdd);
}

void TlxSpellForm::SetCaptions() {
    SetCaption(DialogControl->GetString(lsSpelling));
    NotFoundText->SetCaption(DialogControl->GetString(lsDlgNotFound));
    ReplaceWithText->SetCaption(DialogControl->GetString(lsDlgReplaceWith));
    SuggestionsText->SetCaption(DialogControl->GetString(lsDlgSuggestions));
    btnOptions->SetCaption(DialogControl->GetString(lsDlgOptions));
    btnIgnore->SetCaption(DialogControl->GetString(lsDlgIgnore));
    btnChange->SetCaption(DialogControl->GetString(lsDlgChange));
    btnAdd->SetCaption(DialogControl->GetString(lsDlgAdd));
    btnCancel->SetCaption(DialogControl->GetString(lsDlgCancel));
    btnIgnoreAll->SetCaption(DialogControl->GetString(lsDlgIgnoreAll));
    btnChangeAll->SetCaption(DialogControl->GetString(lsDlgChangeAll));
}

// Switches the controls for activation and for a change of mode. It reads repeated_, so that flag
// has to be set before the call.
void TlxSpellForm::EnableControls(bool Enable) {
    btnOptions->SetEnabled(Enable && Allowed(sdcOptions));
    ReplaceWithEdit->SetEnabled(Enable);
    SuggestionsListbox->SetEnabled(Enable);
    btnIgnore->SetEnabled(Enable && Allowed(sdcIgnore));
    btnAdd->SetEnabled(Enable && AddAllowed());
    if (!Enable) {
        // Switched off directly, because UpdateChangeButton goes by the text and could turn the
        // button on again.
        btnChange->SetEnabled(false);
    } else if (repeated_) {
        btnChange->SetEnabled(Allowed(sdcChange)); // deletes the repeated word
    } else {
        UpdateChangeButton();
    }
}

// Sets up the form for the next prompt. A repeated word gets no suggestions and returns early; any
// other word gets its suggestions, with the first one as the proposed replacement.
void TlxSpellForm::ShowWord(const std::string& Word, bool Repeated) {
    NotFoundEdit->SetText(Word);
    SuggestionsListbox->Clear();
    // Entered only when the kind of prompt changes. For a repeated word everything is first
    // switched off and then the usable buttons are switched on again; the way back enables the
    // controls as usual and restores the label.
    if (Repeated != repeated_) {
        repeated_ = Repeated;
        EnableControls(!Repeated);
        if (Repeated) {
            btnOptions->SetEnabled(Allowed(sdcOptions));
            btnIgnore->SetEnabled(true);
            btnChange->SetEnabled(true);
            btnChangeAll->SetEnabled(true);
            NotFoundText->SetCaption(DialogControl->GetString(lsDlgRepeatedWord));
        } else {
            NotFoundText->SetCaption(DialogControl->GetString(lsDlgNotFound));
        }
    }
    if (Repeated) {
        // Half the length, rounded down, drops the separator and the second copy: "the the" has 7
        // characters, 7 / 2 = 3, which leaves "the". The change event this may raise does nothing
        // while repeated_ is set.
        ReplaceWithEdit->SetText(Word.substr(0, Word.size() / 2));
        SetDefaultButton(btnIgnore);
        return;
    }
    // Checked for each word, since the custom dictionary may have changed since the last one.
    btnAdd->SetEnabled(AddAllowed());
    TStringList suggestions;
    DialogControl->GetSuggestions(Word, suggestions);
    SuggestionsListbox->Items().Assign(suggestions);
    // From here the enabled state of the list stands for "there are suggestions", and the lines
    // below rely on it. The note for an empty result is therefore added only after the count has
    // been taken.
    SuggestionsListbox->SetEnabled(SuggestionsListbox->Items().Count() > 0);
    if (SuggestionsListbox->Enabled()) {
        ReplaceWithEdit->SetText(SuggestionsListbox->Items()[0]);
        SuggestionsListbox->SetItemIndex(0);
    } else {
        ReplaceWithEdit->SetText({});
        SuggestionsListbox->Items().Add(DialogControl->GetString(lsMnNoSuggestions));
    }
    // SetText leaves OnChange out when the text stays the same (the next
    // word has the same first suggestion), so the buttons are set here.
    UpdateChangeButton();
    SetDefaultButton(SuggestionsListbox->Enabled() ? btnChange : btnIgnore);
}

void TlxSpellForm::SetDefaultButton(ui::TButton* button) {
    // Enter presses it: Change takes the first suggestion, Ignore passes a
    // word nothing is offered for.
    for (ui::TButton* b : {btnIgnore, btnChange}) {
        // Both buttons are set each time, so the one that was the default before loses that role.
        b->SetDefault(b == button);
    }
}

void TlxSpellForm::UpdateChangeButton() {
    // During a repeated word the replacement text plays no part, so EnableControls and ShowWord
    // decide about both buttons and a text change must not touch them.
    if (!repeated_) {
        // Change All with an empty field would delete every occurrence.
        const bool replacement = !ReplaceWithEdit->Text().empty();
        btnChange->SetEnabled(replacement && Allowed(sdcChange));
        btnChangeAll->SetEnabled(replacement);
    }
}

} // namespace lexmend
