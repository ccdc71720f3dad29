// Gives the terminal's input to the window system the way a person means
// it: keys go to the open menu or to the active form (focus, default and
// cancel buttons, accelerators, Esc as a close request), F10 opens the
// main menu, Shift+F10 and the menu key the focused control's popup menu,
// F6 switches the active window, and mouse clicks and the wheel act on the
// form and control under the pointer. Nothing here touches the terminal.
#pragma once

#include "platform/terminal/TerminalKeys.h"

namespace lexmend::ui {
class TControl;
class TForm;
} // namespace lexmend::ui

namespace lexmend::ui::terminal {

class TMenuTracker;

class TTerminalInput {
public:
    explicit TTerminalInput(TMenuTracker& menus) : menus_(menus) {}
    void Handle(const TTerminalEvent& event);

    // The form that takes keys now: the active form when the user can
    // reach it, else the innermost modal form.
    static TForm* KeyTarget();
    // F6: the next (or previous) visible form the user can reach becomes
    // active; false when there is no other.
    static bool SwitchWindow(bool forward);
    // The control whose caption marks `letter` with "&" is pressed: a
    // button or box is focused and clicked, a label focuses its control, a
    // tab sheet is shown. False when none has it.
    static bool PressAccelerator(TForm& form, char letter);
    // The topmost form at a cell and the deepest showing control there.
    static TForm* FormAt(TPoint cell);
    static TControl* ControlAt(TForm& form, TPoint cell);

private:
    void Key(std::uint16_t key, TShiftState shift);
    void Char(char ch);
    void Mouse(const TTerminalEvent& event);
    TMenuTracker& menus_;
};

} // namespace lexmend::ui::terminal
