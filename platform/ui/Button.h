// Buttons and boxes: push button (default, cancel, modal result), check
// box (checked state; changing it clicks, as the user's click does) and
// radio button (checking one unchecks the others of its parent).
#pragma once

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TButton : public TWinControl {
public:
    TButton();
    // Enter presses the default button, Esc the cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool d);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool c) { cancel_ = c; }
    // Clicking sets the form's modal result to this, when not mrNone.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    void Click() override;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    TCheckBox();
    bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
    // Changing the state runs OnClick.
    void SetChecked(bool c) {
        SetState(c ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool a) { allowGrayed_ = a; }
    // The user's click toggles the box.
    void Click() override;
    std::string DisplayText() const override;

protected:
    bool KeyChar(char ch) override;

private:
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
    bool allowGrayed_ = false;
    bool inClick_ = false;
};

class TRadioButton : public TWinControl {
public:
    TRadioButton();
    bool Checked() const { return checked_; }
    // Checking runs OnClick and unchecks the other radio buttons of the
    // same parent.
    void SetChecked(bool c);
    void Click() override;
    std::string DisplayText() const override;

protected:
    bool KeyChar(char ch) override;

private:
    bool checked_ = false;
    bool inClick_ = false;
};

} // namespace lexmend::ui
