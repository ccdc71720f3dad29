// Hosting the spell dialog: obtaining, binding, showing, placing and
// releasing it, the end message, user-interface texts and the Show
// operations of the other dialogs.
#include <algorithm>
#include <memory>

#include "engine/SpellDialogControl.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace lexmend {

// Forgets the dialog when something else frees it, and frees it when the
// component goes first.
class TZelvikSpell3Base::TFormWatch : public ui::TComponent {
public:
    explicit TFormWatch(TZelvikSpell3Base& owner) : owner_(owner) {}
    // Order matters here. The control is unbound and the form's own handlers are put back while
    // SpellForm is still set, because RestoreFormHandlers does nothing without it. The pointers
    // are cleared and the notification withdrawn before Free, so whatever runs during the freeing
    // finds no dialog in the checker.
    ~TFormWatch() override {
        if (ui::TForm* form = owner_.SpellForm) {
            if (owner_.DialogControl) {
                owner_.DialogControl->Unbind();
            }
            owner_.RestoreFormHandlers();
            owner_.SpellForm = nullptr;
            owner_.DialogControl = nullptr;
            RemoveFreeNotification(form);
            form->Free();
        }
    }

protected:
    // The form is already going, so its saved handlers are dropped rather than put back. With
    // DialogShown and hooksInstalled cleared, the next ShowSpellDialog obtains, places and hooks a
    // new form.
    void Notification(ui::TComponent* removed) override {
        if (removed == owner_.SpellForm) {
            owner_.SpellForm = nullptr;
            owner_.DialogControl = nullptr;
            owner_.DialogShown = false;
            owner_.run_.hooksInstalled = false;
            owner_.run_.savedOnShow = nullptr;
            owner_.run_.savedOnActivate = nullptr;
            owner_.run_.savedOnDeactivate = nullptr;
        }
    }

private:
    TZelvikSpell3Base& owner_;
};

void TZelvikSpell3Base::TFormWatchDeleter::operator()(TFormWatch* watch) const {
    std::unique_ptr<TFormWatch> gone(watch);
}

// All changes of the form outside TFormWatch go through here, so that the watch, made on first
// use, follows exactly the current form. The old form is only no longer watched, not freed; that
// is left to the caller. Null is allowed and means no dialog.
void TZelvikSpell3Base::SetSpellForm(ui::TForm* form) {
    if (!formWatch_) {
        formWatch_.reset(std::make_unique<TFormWatch>(*this).release());
    }
    if (SpellForm && SpellForm != form) {
        formWatch_->RemoveFreeNotification(SpellForm);
    }
    SpellForm = form;
    if (form) {
        formWatch_->FreeNotification(form);
    }
}

// Must run while SpellForm still points to the hooked form. A second call does nothing, since
// hooksInstalled is false by then.
void TZelvikSpell3Base::RestoreFormHandlers() {
    if (!run_.hooksInstalled || !SpellForm) {
        return;
    }
    SpellForm->OnShow = std::move(run_.savedOnShow);
    SpellForm->OnDeactivate = std::move(run_.savedOnDeactivate);
    SpellForm->OnActivate = std::move(run_.savedOnActivate);
    // A moved-from std::function has an unspecified value, so the saved copies are emptied
    // explicitly; the hooks test them before calling.
    run_.savedOnShow = nullptr;
    run_.savedOnDeactivate = nullptr;
    run_.savedOnActivate = nullptr;
    run_.hooksInstalled = false;
}

// ---- binding ----------------------------------------------------------------------

TSpellDialogControl* TZelvikSpell3Base::BindDialogControl(ui::TForm* Form,
                                                          TCustomDictionary* CustomDictionary) {
    if (Form == nullptr) {
        return nullptr;
    }
    // A form without a TSpellDialogControl is still usable: the result is null, and PromptWord
    // then reaches only the checker's own OnPromptWord.
    auto* control = Form->FindComponentOfType<TSpellDialogControl>();
    if (control == nullptr) {
        return nullptr;
    }
    control->BindSpellChecker(this);
    control->SetDictionary(CustomDictionary);
    return control;
}

// ---- showing and hiding -------------------------------------------------------------

void TZelvikSpell3Base::ShowSpellDialog() {
    if (UIType == suiSilent) {
        return;
    }
    if (DialogControl == nullptr) {
        DialogDeactivated = false;
        if (SpellForm == nullptr) {
            // A handler that supplies the form replaces CreateSpellDialog, and HideSpellDialog
            // later hands the form back to the same handler with false. The help settings are
            // applied only to a form made by CreateSpellDialog.
            if (OnCreateSpellDialog) {
                ui::TForm* form = nullptr;
                OnCreateSpellDialog(*this, form, true);
                SetSpellForm(form);
            } else {
                CreateSpellDialog();
                if (SpellForm) {
                    SpellForm->SetHelpFile(HelpFile);
                    SpellForm->SetHelpContext(HelpCtxSpellDialog);
                }
            }
        }
        if (SpellForm) {
            DialogControl = BindDialogControl(SpellForm, nullptr);
        }
    }
    bool setUp = false;
    if (!DialogShown) {
        // Set before the event, so a nested call from OnSpellDialogShow does not set the dialog up
        // a second time.
        DialogShown = true;
        if (OnSpellDialogShow) {
            OnSpellDialogShow(*this);
        }
        PositionDialog();
        if (SpellForm) {
            setUp = true;
            // A modeless form is shown before the hooks go in, so this first OnShow reaches the
            // form's own handler only. A modal one is shown at the very end, with the hooks in
            // place, because DialogShowHook has to start the work from inside ShowModal.
            if (!DialogShowModal) {
                SpellForm->Show();
            }
            // SpellForm is tested again because handlers run by Show may free the form, and
            // Notification then clears the pointer.
            if (SpellForm && !run_.hooksInstalled) {
                run_.savedOnShow = std::move(SpellForm->OnShow);
                run_.savedOnDeactivate = std::move(SpellForm->OnDeactivate);
                run_.savedOnActivate = std::move(SpellForm->OnActivate);
                SpellForm->OnShow = [this](ui::TForm& f) { DialogShowHook(f); };
                SpellForm->OnDeactivate = [this](ui::TForm& f) { DialogDeactivateHook(f); };
                SpellForm->OnActivate = [this](ui::TForm& f) { DialogActivateHook(f); };
                run_.hooksInstalled = true;
            }
        }
    }
    AvoidSelection();
    // ShowModal returns only when the dialog closes, so it comes last. The local setUp limits it
    // to the call that set the dialog up; calls made while the modal loop runs just move the form.
    if (setUp && SpellForm && DialogShowModal) {
        SpellForm->ShowModal();
    }
}

void TZelvikSpell3Base::DialogShowHook(ui::TForm& Form) {
    // ShowSpellDialog is blocked in ShowModal by now, so the check is driven from here: either it
    // goes on to look for a word, or the word already found is put to the user.
    if (DialogShowModal) {
        if (DialogShowImmediate) {
            ContinueCheck();
        } else {
            PromptWord();
        }
    }
    if (run_.savedOnShow) {
        run_.savedOnShow(Form);
    }
}

void TZelvikSpell3Base::DialogDeactivateHook(ui::TForm& Form) {
    // The flag lets OnDialogDeactivate fire once until the next activation, while the form's own
    // handler is called each time.
    if (!DialogDeactivated) {
        DialogDeactivated = true;
        if (OnDialogDeactivate) {
            OnDialogDeactivate(*this);
        }
    }
    if (run_.savedOnDeactivate) {
        run_.savedOnDeactivate(Form);
    }
}

void TZelvikSpell3Base::DialogActivateHook(ui::TForm& Form) {
    if (run_.savedOnActivate) {
        run_.savedOnActivate(Form);
    }
    // Only an activation that follows a deactivation resumes the check; the one that comes with
    // the first showing does not, as ShowSpellDialog clears the flag when it binds a form.
    // Clearing it before the event and ResumeCheck keeps a nested activation from resuming twice.
    if (DialogDeactivated) {
        DialogDeactivated = false;
        if (OnDialogActivate) {
            OnDialogActivate(*this);
        }
        ResumeCheck();
    }
}

// The dialog control is told first, then the checker's own event, so a handler there finds the
// control's prompt already done.
void TZelvikSpell3Base::PromptWord() {
    ReorderMainDictionaries();
    if (DialogControl && DialogControl->OnPromptWord) {
        DialogControl->OnPromptWord(*DialogControl, CurrentWord, IsRepeated);
    }
    if (OnPromptWord) {
        OnPromptWord(*this, CurrentWord, IsRepeated);
    }
}

void TZelvikSpell3Base::HideSpellDialog() {
    if (SpellForm == nullptr) {
        return;
    }
    // The position is stored before the early return below, so it is kept even when the dialog
    // stays open.
    if (DialogInitialPos == ipLastUserPos) {
        TDictionaryChange change(*this);
        config_->SetDialogLeft(SpellForm->Left());
        config_->SetDialogTop(SpellForm->Top());
    }
    // A modeless dialog may stay up after the check. DialogShown then remains true, and the next
    // ShowSpellDialog reuses the form where it stands, apart from AvoidSelection. A modal dialog
    // always goes on to close, as its loop has to end.
    if (!HideDialogAtEnd && !DialogShowModal) {
        return;
    }
    DialogShown = false;
    // Done before the form is closed, so the deactivation this causes does not reach
    // DialogDeactivateHook.
    RestoreFormHandlers();
    if (DialogShowModal) {
        SpellForm->SetModalResult(ui::mrOk);
    } else {
        SpellForm->Hide();
    }
    if (OnSpellDialogHide) {
        OnSpellDialogHide(*this);
    }
    DialogControl = nullptr;
    // SetSpellForm clears the member and ends the watch, so the pointer is copied first. It is
    // read after OnSpellDialogHide, whose handler may have freed the form; it is then null and
    // nothing is released.
    ui::TForm* form = SpellForm;
    SetSpellForm(nullptr);
    if (OnCreateSpellDialog) {
        OnCreateSpellDialog(*this, form, false);
    } else if (form) {
        form->Release();
    }
}

// ---- placement ----------------------------------------------------------------------

namespace {

ui::TRect ToRect(const TControlParser::TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

} // namespace

void TZelvikSpell3Base::PositionDialog() {
    if (SpellForm == nullptr) {
        return;
    }
    auto byRule = [this](ui::TPosition rule) {
        SpellForm->SetPosition(rule);
        SpellForm->ApplyPosition();
    };
    switch (DialogInitialPos) {
    case ipScreenCenter:
        byRule(ui::TPosition::poScreenCenter);
        break;
    case ipUnderSelection:
        // With DialogShowImmediate the check goes on only once the dialog is up, so there is no
        // prompted word yet to place it under.
        if (!DialogShowImmediate) {
            MoveDialogOffSelection(true, true);
        }
        break;
    case ipAvoidControl:
        PlaceDialogBesideControl();
        break;
    case ipUserDefined:
        if (OnPositionDialog) {
            OnPositionDialog(*this);
        }
        break;
    case ipLastUserPos: {
        std::int32_t left = -1, top = -1;
        {
            TDictionaryChange change(*this);
            left = config_->DialogLeft();
            top = config_->DialogTop();
        }
        // A left of -1 means that no position is stored, and the dialog is placed by the control
        // instead. A stored one is clamped, since it may lie outside the present monitor.
        if (left == -1) {
            PlaceDialogBesideControl();
        } else {
            ClampToMonitor(*SpellForm, left, top);
        }
        break;
    }
    case ipIgnore:
        byRule(ui::TPosition::poDefaultPosOnly);
        break;
    case ipDesktopCenter:
        byRule(ui::TPosition::poDesktopCenter);
        break;
    }
}

void TZelvikSpell3Base::AvoidSelection() {
    if (SpellForm == nullptr) {
        return;
    }
    TControlParser::TRect s;
    if (CurrentParser != nullptr) {
        CurrentParser->GetSelectionScreenRect(s);
    }
    const bool overlap = ToRect(s).Intersects(SpellForm->BoundsRect());
    // The two avoid settings move the dialog only when it covers the selection, the two move
    // settings on every call. The UpDown variants leave the horizontal position alone.
    switch (DialogSelectionAvoid) {
    case saNone:
        break;
    case saAvoid:
        if (overlap) {
            MoveDialogOffSelection(true, true);
        }
        break;
    case saAvoidUpDown:
        if (overlap) {
            MoveDialogOffSelection(false, true);
        }
        break;
    case saMove:
        MoveDialogOffSelection(true, true);
        break;
    case saMoveUpDown:
        MoveDialogOffSelection(false, true);
        break;
    }
}

void TZelvikSpell3Base::MoveDialogOffSelection(bool Horizontal, bool Vertical) {
    if (SpellForm == nullptr || CurrentParser == nullptr) {
        return;
    }
    TControlParser::TRect s;
    CurrentParser->GetSelectionScreenRect(s);
    MoveFormOffRect(*SpellForm, ToRect(s), Horizontal, Vertical);
}

// Puts the form's left edge at that of R and the form below R, or above it when there is no room
// below. On a 1920 by 1080 monitor a 400 by 300 form goes to (300, 220) for R = (300, 200, 360,
// 220). With R at 900 to 920, 920 + 300 exceeds 1080, so y is 900 - 300 = 600; with R.Left at
// 1700, x is 1920 - 400 = 1520. A direction not asked for keeps the form's coordinate.
void TZelvikSpell3Base::MoveFormOffRect(ui::TForm& Form, const ui::TRect& R, bool Horizontal,
                                        bool Vertical) {
    const ui::TRect m = Form.Monitor().BoundsRect();
    int x = Form.Left();
    int y = Form.Top();
    if (Horizontal) {
        x = R.Left;
        if (x + Form.Width() > m.Right) {
            x = m.Right - Form.Width();
        }
    }
    if (Vertical) {
        if (R.Bottom + Form.Height() > m.Bottom) {
            y = R.Top - Form.Height();
        } else {
            y = R.Bottom;
        }
    }
    ClampToMonitor(Form, x, y);
}

// Works in screen coordinates, where a monitor need not start at 0. For one that starts at 1920
// and is 1280 wide, a 400 wide form asked to X = 1900 goes to 1920, and at X = 3000 it goes to
// 3200 - 400 = 2800. The size is unchanged.
void TZelvikSpell3Base::ClampToMonitor(ui::TForm& Form, int X, int Y) {
    const ui::TMonitor& monitor = Form.Monitor();
    X = std::max(X, monitor.Left());
    Y = std::max(Y, monitor.Top());
    if (X + Form.Width() > monitor.Left() + monitor.Width()) {
        X = monitor.Left() + monitor.Width() - Form.Width();
    }
    if (Y + Form.Height() > monitor.Top() + monitor.Height()) {
        Y = monitor.Top() + monitor.Height() - Form.Height();
    }
    Form.SetBounds(X, Y, Form.Width(), Form.Height());
}

void TZelvikSpell3Base::PlaceDialogBesideControl() {
    if (SpellForm == nullptr || CurrentParser == nullptr) {
        return;
    }
    const ui::TRect m = SpellForm->Monitor().BoundsRect();
    TControlParser::TRect control;
    CurrentParser->GetControlScreenRect(control);
    const ui::TRect r = ToRect(control);
    const int w = SpellForm->Width();
    const int h = SpellForm->Height();
    int x = 0, y = 0;
    // The sides are tried in the order below, right, above, left, and the first with room wins.
    // For a control at (100, 100, 900, 700), a 400 by 300 dialog and a 1280 by 800 monitor none
    // fits; with DialogShowImmediate the dialog is then centred over the control, at (300, 250).
    if (r.Bottom + h <= m.Bottom) {
        x = r.Left;
        y = r.Bottom;
    } else if (r.Right + w <= m.Right) {
        x = r.Right;
        y = r.Top;
    } else if (r.Top - h >= m.Top) {
        x = r.Left;
        y = r.Top - h;
    } else if (r.Left - w >= m.Left) {
        x = r.Left - w;
        y = r.Top;
    } else if (DialogShowImmediate) {
        x = r.Left + (r.Width() - w) / 2;
        y = r.Top + (r.Height() - h) / 2;
    } else {
        MoveDialogOffSelection(true, true);
        // The move has already placed the form; its position is read back so that the final clamp
        // does not send it to (0, 0).
        x = SpellForm->Left();
        y = SpellForm->Top();
    }
    ClampToMonitor(*SpellForm, x, y);
}

// ---- the end message --------------------------------------------------------------

void TZelvikSpell3Base::ShowEndMessage() {
    if (UIType == suiSilent || MultiPart || run_.quietEnd) {
        return;
    }
    bool show = false;
    switch (EndMessage) {
    case emNever:
        break;
    case emAlways:
        show = true;
        break;
    case emExceptCancel:
        show = !Cancelled;
        break;
    case emNoDialog:
        show = DialogShown;
        break;
    }
    if (!show) {
        return;
    }
    // The dialog is out of the way before either kind of message appears. It is only hidden here;
    // HideSpellDialog does the releasing.
    if (HideDialogAtEnd && SpellForm) {
        SpellForm->Hide();
    }
    if (OnShowEndMessage) {
        OnShowEndMessage(*this);
        return;
    }
    std::string text = GetString(lsEndMessage);
    if (EndMessageWordCount) {
        text += "\r\n\r\n" + GetString(lsWordsChecked) + " " + std::to_string(WordCount);
    }
    ui::Application().MessageBox(text, GetString(lsSpelling), ui::mb::Ok | ui::mb::IconInformation);
}

// ---- texts and the other dialogs ----------------------------------------------------

void TZelvikSpell3Base::GetString(TSpellLanguageString Id, std::string& Text) {
    // The built-in text is filled in first, so a handler may replace it or leave it as it is. The
    // overload that returns a string comes through here too, so both give the same text.
    Text = SpellLanguageText(Id, UILanguage);
    if (OnGetString) {
        OnGetString(*this, Id, Text);
    }
}

std::string TZelvikSpell3Base::GetString(TSpellLanguageString Id) {
    std::string text;
    GetString(Id, text);
    return text;
}

// This and the three Show operations below only raise their event; without a handler nothing
// appears.
void TZelvikSpell3Base::ShowConfigDialog(ui::TComponent* Owner) {
    if (OnShowConfigDialog) {
        OnShowConfigDialog(*this, Owner);
    }
}

void TZelvikSpell3Base::ShowCustomDictionariesDialog(ui::TComponent* Owner) {
    if (OnShowCustomDictionariesDialog) {
        OnShowCustomDictionariesDialog(*this, Owner);
    }
}

void TZelvikSpell3Base::ShowEditCustomDictionaryDialog(ui::TComponent* Owner,
                                                       TCustomDictionary* Dictionary) {
    if (OnShowEditCustomDictionaryDialog) {
        OnShowEditCustomDictionaryDialog(*this, Owner, Dictionary);
    }
}

void TZelvikSpell3Base::ShowAddDictionaryDir(ui::TComponent* Owner) {
    if (OnShowAddDictionaryDir) {
        OnShowAddDictionaryDir(*this, Owner);
    }
}

} // namespace lexmend
