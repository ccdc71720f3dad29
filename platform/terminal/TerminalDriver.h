// The terminal driver: shows the window system on a terminal with curses.
// Every wait of the message loop paints the screen (forms, menus, busy
// mark) and then waits for the terminal, a wake-up from another thread or
// the next timer; keys, mouse actions and resizes become input messages.
// The terminal is given back in its old state when the driver goes, at
// exit, on an uncaught error and on SIGINT, SIGTERM, SIGHUP and SIGQUIT.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/UniqueFd.h"
#include "platform/terminal/CellCanvas.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/terminal/TerminalKeys.h"
#include "platform/ui/Driver.h"

namespace lexmend::ui {

// Whether LEXMEND_UI asks for the terminal (unset or "terminal") and
// standard input and output are both a terminal.
bool TerminalDriverWanted();
// The terminal driver; throws Exception when standard input or output is
// not a terminal or the terminal type is unknown.
std::unique_ptr<TUIDriver> CreateTerminalDriver();

namespace terminal {

class TTerminalDriver : public TUIDriver {
public:
    TTerminalDriver();
    ~TTerminalDriver() override;
    TTerminalDriver(const TTerminalDriver&) = delete;
    TTerminalDriver& operator=(const TTerminalDriver&) = delete;

    void WaitForInput(std::optional<std::int64_t> timerDeadline) override;
    void Wake() override;
    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void FormDestroyed(TForm& form) override;
    void ActiveFormChanged(TForm* form) override;
    void PopupMenuShown(TPopupMenu& menu, TPoint screenPos) override;
    void PopupMenuClosed(TPopupMenu& menu) override;
    void CursorChanged(TCursor cursor) override;

    // Paints the screen now.
    void Paint();
    const TCellCanvas& Canvas() const { return canvas_; }

private:
    void ReadInput();
    void Post(const TTerminalEvent& event);
    void Resized();

    TCellCanvas canvas_;
    TMenuTracker menus_;
    TTerminalInput input_{menus_};
    TKeyDecoder decoder_;
    bool busy_ = false;
    TUniqueFd wakeRead_, wakeWrite_;
};

// Gives the terminal back (once; safe to call again).
void RestoreTerminal();

} // namespace terminal
} // namespace lexmend::ui
