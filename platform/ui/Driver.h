// The driver interface: what the application asks of whatever shows the
// forms to a person or a program. The model calls it; a driver never
// needs private access to forms or controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/UITypes.h"

namespace lexmend::ui {

class TForm;
class TPopupMenu;

class TUIDriver {
public:
    virtual ~TUIDriver() = default;

    // The message loop has nothing queued and no timer due. The driver
    // delivers input (TApplication::PostInput), or lets time pass up to
    // `timerDeadline` (the clock time of the next timer), or throws an
    // Exception when no input will come.
    virtual void WaitForInput(std::optional<std::int64_t> timerDeadline) = 0;
    // Milliseconds since the driver started.
    virtual std::int64_t Now();
    // A message was posted from another thread while the loop may be
    // waiting in WaitForInput.
    virtual void Wake() {}

    // What happened to the forms; the driver draws as it likes.
    virtual void FormShown(TForm& form) { (void)form; }
    virtual void FormHidden(TForm& form) { (void)form; }
    virtual void FormDestroyed(TForm& form) { (void)form; }
    virtual void ActiveFormChanged(TForm* form) { (void)form; }
    // A form needs drawing again; none: everything.
    virtual void Invalidate(TForm* form) { (void)form; }
    virtual void PopupMenuShown(TPopupMenu& menu, TPoint screenPos) {
        (void)menu;
        (void)screenPos;
    }
    virtual void PopupMenuClosed(TPopupMenu& menu) { (void)menu; }
    virtual void CursorChanged(TCursor cursor) { (void)cursor; }
};

// Drivers chosen by name in LEXMEND_UI ("terminal", ...). The argument is
// what follows the first ":" of the setting.
using TDriverFactory = std::function<std::unique_ptr<TUIDriver>(const std::string& argument)>;
class TDriverRegistrar {
public:
    TDriverRegistrar(std::string name, TDriverFactory factory);
};
// The driver that `setting` names; throws Exception for an unknown name.
// "x11" loads the X11 driver's own library on first use.
std::unique_ptr<TUIDriver> CreateDriver(std::string_view setting);
// Whether an X display is the place for our windows: DISPLAY is set and
// standard input is not a terminal.
bool X11DriverWanted();
// The driver LEXMEND_UI names; unset, the X11 driver when X11DriverWanted()
// and the display opens, else the headless one.
std::unique_ptr<TUIDriver> CreateDefaultDriver();

} // namespace lexmend::ui
