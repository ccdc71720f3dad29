/*
 * Turns clicks and key presses on push buttons, check boxes and radio buttons into state changes
 * and OnClick. Keys end in the virtual Click, which the two boxes pass on to a setter. The setter
 * stores the new state, asks for a redraw and then runs OnClick, so a handler reads the new state.
 * Setting the state from code takes the same path.
 */
#include "platform/ui/Button.h"

#include "platform/ScopeExit.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {

TButton::TButton() {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool d) {
    default_ = d;
    Invalidate();
}

void TButton::Click() {
    if (modalResult_ != mrNone) {
        // The form gets the result before OnClick runs, so a handler can still set another one.
        if (TForm* form = ParentForm()) {
            form->SetModalResult(modalResult_);
        }
    }
    TWinControl::Click();
}

bool TButton::KeyDown(std::uint16_t key, TShiftState shift) {
    // Only plain Enter counts; with a modifier held, the key is left unused.
    if (key == vk::Return && shift == 0) {
        Click();
        return true;
    }
    return false;
}

bool TButton::KeyChar(char ch) {
    if (ch == ' ') {
        Click();
        return true;
    }
    return false;
}

TCheckBox::TCheckBox() {
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) {
        return;
    }
    state_ = s;
    Invalidate();
    // Calls the base Click, because the box's own Click would toggle again. While the handler
    // runs, inClick_ lets it change the state without a nested OnClick; the scope guard clears the
    // flag even if the handler throws.
    if (!inClick_) {
        inClick_ = true;
        TScopeExit reset{[this] { inClick_ = false; }};
        TWinControl::Click();
    }
}

void TCheckBox::Click() {
    // The user's click: unchecked -> checked (-> grayed) -> unchecked.
    switch (state_) {
    case TCheckBoxState::cbUnchecked:
        SetState(TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked:
        SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
        break;
    // A box grayed by code leaves this state even when allowGrayed_ is false.
    case TCheckBoxState::cbGrayed:
        SetState(TCheckBoxState::cbUnchecked);
        break;
    }
}

std::string TCheckBox::DisplayText() const {
    return std::string(Checked() ? "[x] " : "[ ] ") + Caption();
}

bool TCheckBox::KeyChar(char ch) {
    if (ch == ' ') {
        Click();
        return true;
    }
    return false;
}

TRadioButton::TRadioButton() {
    SetTabStop(true);
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool c) {
    if (c == checked_) {
        return;
    }
    checked_ = c;
    Invalidate();
    if (c) {
        if (TWinControl* p = Parent()) {
            auto siblings = p->ControlList();
            for (TControl* s : siblings) {
                if (auto* r = dynamic_cast<TRadioButton*>(s); r && r != this) {
                    // With false, the call only clears and redraws the sibling, so it neither
                    // recurses further nor runs the sibling's OnClick.
                    r->SetChecked(false);
                }
            }
        }
        if (!inClick_) {
            inClick_ = true;
            TScopeExit reset{[this] { inClick_ = false; }};
            TWinControl::Click();
        }
    }
}

void TRadioButton::Click() {
    SetChecked(true);
}

std::string TRadioButton::DisplayText() const {
    return std::string(checked_ ? "(*) " : "( ) ") + Caption();
}

bool TRadioButton::KeyChar(char ch) {
    if (ch == ' ') {
        Click();
        return true;
    }
    return false;
}

} // namespace lexmend::ui
