// Paints the window system into a cell canvas: the desktop, every visible
// form in z-order with the active one on top and marked by a double frame,
// each form's controls from their pixel positions clipped to the form, the
// open menus, and the busy mark. Each kind of control has its own look;
// disabled controls are dimmed and hidden ones are left out. The caret of
// the focused control of the active form becomes the canvas caret.
#pragma once

#include "platform/terminal/CellCanvas.h"

namespace lexmend::ui {
class TControl;
class TForm;
class TWinControl;
} // namespace lexmend::ui

namespace lexmend::ui::terminal {

class TFormLayout;
class TMenuTracker;
class TTerminalPalette;

class TScreenPainter {
public:
    explicit TScreenPainter(TCellCanvas& canvas) : canvas_(canvas) {}
    // Everything on the screen; `menus` may be none, `busy` shows the mark.
    void Paint(const TMenuTracker* menus, bool busy);
    // One form with its controls (and its menu bar).
    void PaintForm(const TForm& form, bool active, const TMenuTracker* menus);

private:
    void PaintControl(const TControl& control, const TRect& clip, bool formActive);
    void PaintChildren(const TWinControl& parent, const TRect& clip, bool formActive);
    void PaintMenus(const TMenuTracker& menus);
    void PaintBusy();
    TCellCanvas& canvas_;
    const TFormLayout* layout_ = nullptr; // of the form being painted
};

} // namespace lexmend::ui::terminal
