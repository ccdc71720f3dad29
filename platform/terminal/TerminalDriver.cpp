/*
 * Runs the window system on curses, with one driver active at a time as gActive records.
 * WaitForInput paints the canvas cell by cell through PutCell, then polls standard input and a
 * wake-up pipe; ReadInput turns curses codes into events, and Post queues them on the application,
 * except resizes, which it applies at once. The constructor enters curses mode and installs
 * handlers for signals, termination and exit. Those handlers and the destructor all end in
 * RestoreTerminal, so the terminal is given back once whichever comes first.
 */
#include "platform/terminal/TerminalDriver.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string>

#include "platform/Errors.h"
#include "platform/terminal/CellGeometry.h"
#include "platform/terminal/ScreenPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

// The wide-character calls exist only in the wide curses library; linked
// with the narrow one they stay null and cells outside ASCII are drawn
// with the terminal's line-drawing set or as "?".
#pragma weak setcchar
#pragma weak wadd_wch

namespace lexmend::ui {

namespace terminal {

namespace {

std::atomic<bool> gActive{false};
// Made once by newterm and kept after endwin, so that a later driver can enter the same screen
// again with set_term.
SCREEN* gScreen = nullptr;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Indexed in step with kSignals: OnSignal and RemoveRestorers find the old action of a signal by
// its position there.
struct sigaction gOldActions[std::size(kSignals)];
std::terminate_handler gOldTerminate = nullptr;

void OnSignal(int sig) {
    RestoreTerminal();
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == sig) {
            sigaction(sig, &gOldActions[i], nullptr);
        }
    }
    // The signal is blocked while its own handler runs, so this one stays pending until the
    // handler returns and then meets the old action put back above. With the default action the
    // process still ends by that signal, as its parent expects to see.
    raise(sig);
}

void OnTerminate() {
    // Leaving curses mode first lets whatever the old handler prints land on the normal screen.
    // The abort below covers an old handler that is null or returns.
    RestoreTerminal();
    if (gOldTerminate) {
        gOldTerminate();
    }
    std::abort();
}

void InstallRestorers() {
    // Drivers may come and go, but the exit handler is registered a single time; it does nothing
    // when no driver is active.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(RestoreTerminal); });
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &gOldActions[i]);
        // A program started with a signal ignored, as nohup does with SIGHUP, must not begin to
        // die from it because of this handler.
        if (gOldActions[i].sa_handler == SIG_IGN) {
            sigaction(kSignals[i], &gOldActions[i], nullptr); // stays ignored
        }
    }
    gOldTerminate = std::set_terminate(OnTerminate);
}

void RemoveRestorers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &gOldActions[i], nullptr);
    }
    std::set_terminate(gOldTerminate);
}

// Terminal colours: the nearest of the 8 (or 16) basic colours, or of the
// 256-colour cube and grey ramp.
short TerminalColor(TColor c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (COLORS >= 256) {
        // Maps 0 to 255 onto the six cube steps 0 to 5. Red 255, green 128, blue 0 gives levels 5,
        // 2 and 0, hence 16 + 180 + 12 = 208.
        auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
        const int cube = 16 + 36 * level(r) + 6 * level(g) + level(b);
        // Equal parts use the finer grey ramp, 232 to 255: a grey of 128 becomes 232 + 120 / 10 =
        // 244. The near-black and near-white ends fall back to the cube's corners 16 and 231,
        // which keeps the result inside the ramp.
        if (r == g && g == b) {
            if (r < 8) {
                return 16;
            }
            if (r > 238) {
                return 231;
            }
            return static_cast<short>(232 + (r - 8) / 10);
        }
        return static_cast<short>(cube);
    }
    // Basic colours: red 1, green 2, blue 4; bright when any part is high.
    const int threshold = 0x60;
    short index = static_cast<short>((r >= threshold ? 1 : 0) | (g >= threshold ? 2 : 0) |
                                     (b >= threshold ? 4 : 0));
    if (index == 7 && COLORS < 16 && (r < 0xE0 || g < 0xE0 || b < 0xE0)) {
        return COLOR_WHITE; // silver and white look alike on 8 colours
    }
    // With 16 colours the bright half starts at 8: pure red 0xFF has index 1 and becomes 9, while
    // a red of 0x80 stays 1. Silver, 0xC0 in each part, stays 7 and full white becomes 15.
    if (COLORS >= 16 && (r > 0xC0 || g > 0xC0 || b > 0xC0) && index != 0 &&
        !(index == 7 && r < 0xE0)) {
        index = static_cast<short>(index + 8);
    }
    return index;
}

// Hands out curses colour pairs on demand. The key is the pair of terminal colours, not the exact
// ones asked for, so shades that map to the same terminal colours share one pair.
class TColorPairs {
public:
    int Pair(TColor fg, TColor bg) {
        if (!has_colors()) {
            return 0;
        }
        const short f = TerminalColor(fg), b = TerminalColor(bg);
        const auto key = std::make_pair(f, b);
        if (auto it = pairs_.find(key); it != pairs_.end()) {
            return it->second;
        }
        // Pair numbers are passed to init_pair as short, hence the second limit. Once the pairs
        // run out, new combinations are drawn with pair 0, the terminal's default colours, and
        // those already made keep working.
        if (next_ >= COLOR_PAIRS || next_ > 0x7FFF) {
            return 0;
        }
        init_pair(static_cast<short>(next_), f, b);
        pairs_[key] = next_;
        return next_++;
    }
    void Reset() {
        pairs_.clear();
        // Numbering starts at 1 because pair 0 is reserved by curses for the default colours.
        next_ = 1;
    }

private:
    std::map<std::pair<short, short>, int> pairs_;
    int next_ = 1;
};

TColorPairs& Pairs() {
    static TColorPairs pairs;
    return pairs;
}

attr_t Attributes(const TCellStyle& style) {
    attr_t a = A_NORMAL;
    if (style.Attr & caBold) {
        a |= A_BOLD;
    }
    if (style.Attr & caUnderline) {
        a |= A_UNDERLINE;
    }
    if (style.Attr & caReverse) {
        a |= A_REVERSE;
    }
    if (style.Attr & caDim) {
        a |= A_DIM;
    }
    return a;
}

// Single and double lines share one glyph here, so a double frame looks like a single one. The ACS
// values are filled in by curses when the screen is set up, so this must not run before newterm.
chtype NarrowGlyph(char32_t ch) {
    switch (ch) {
    case box::H:
    case box::DH:
        return ACS_HLINE;
    case box::V:
    case box::DV:
        return ACS_VLINE;
    case box::TL:
    case box::DTL:
        return ACS_ULCORNER;
    case box::TR:
    case box::DTR:
        return ACS_URCORNER;
    case box::BL:
    case box::DBL:
        return ACS_LLCORNER;
    case box::BR:
    case box::DBR:
        return ACS_LRCORNER;
    case box::Shade:
        return ACS_CKBOARD;
    case box::Block:
        return ACS_BLOCK;
    case box::Up:
        return ACS_UARROW;
    case box::Down:
        return ACS_DARROW;
    case box::Right:
        return ACS_RARROW;
    default:
        return ch < 0x7F && ch >= 0x20 ? static_cast<chtype>(ch) : '?';
    }
}

void PutCell(int x, int y, const TCell& cell) {
    const attr_t attr = Attributes(cell.Style);
    const int pair = Pairs().Pair(cell.Style.Fg, cell.Style.Bg);
    // Both symbols are weak, so their addresses are null when the linked library lacks them;
    // calling them without this test would jump to null.
    if (&setcchar != nullptr && &wadd_wch != nullptr) {
        wchar_t text[2] = {static_cast<wchar_t>(cell.Ch), 0};
        cchar_t c;
        setcchar(&c, text, attr, static_cast<short>(pair), nullptr);
        wmove(stdscr, y, x);
        wadd_wch(stdscr, &c);
        return;
    }
    mvwaddch(stdscr, y, x, NarrowGlyph(cell.Ch) | attr | COLOR_PAIR(pair));
}

} // namespace

void RestoreTerminal() {
    // The exchange lets one caller through, so the destructor, the exit handler, a signal and a
    // terminate can each call this without a second endwin.
    if (gActive.exchange(false)) {
        endwin();
    }
}

TTerminalDriver::TTerminalDriver() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw Exception("The terminal display needs a terminal: run lexmend in a terminal or set "
                        "LEXMEND_UI=script:FILE");
    }
    if (gActive) {
        throw Exception("The terminal is already in use by another terminal driver: use one");
    }
    // Curses takes the character encoding from the locale, so this has to come before newterm.
    std::setlocale(LC_CTYPE, "");
    if (!gScreen) {
        // Unlike initscr, newterm returns null for an unknown terminal type instead of ending the
        // process, which leaves room for an exception.
        gScreen = newterm(nullptr, stdout, stdin);
        if (!gScreen) {
            const char* term = std::getenv("TERM");
            throw Exception(std::string("The terminal type \"") + (term ? term : "") +
                            "\" is unknown: set TERM to a known type such as xterm");
        }
    }
    set_term(gScreen);
    gActive = true;
    InstallRestorers();
    // Keys arrive without waiting for Enter, yet Ctrl+C still raises SIGINT and so reaches
    // OnSignal.
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // Milliseconds curses waits after an Escape byte to tell the Escape key from the start of a
    // key sequence; a long wait would make Escape feel slow.
    set_escdelay(25);
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON3_CLICKED | BUTTON4_PRESSED |
                  BUTTON5_PRESSED,
              nullptr);
    mouseinterval(200);
    if (has_colors()) {
        start_color();
        // start_color sets up the colour table afresh, so pair numbers remembered from an earlier
        // driver no longer hold.
        Pairs().Reset();
    }
    int fds[2];
    // Non-blocking at both ends: Wake must not hang on a full pipe, and the draining loop in
    // WaitForInput must end when the pipe is empty. If no pipe can be made, the driver waits on
    // standard input alone.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_.Reset(fds[0]);
        wakeWrite_.Reset(fds[1]);
    }
    Resized();
}

TTerminalDriver::~TTerminalDriver() {
    RemoveRestorers();
    RestoreTerminal();
}

void TTerminalDriver::Resized() {
    // The canvas, the menus and the one monitor must agree on the size, so they change together
    // here. The monitor is in pixels, the other two in cells; the minimum of 1 keeps all of them
    // non-empty.
    const int columns = std::max(COLS, 1), rows = std::max(LINES, 1);
    canvas_.Resize(columns, rows);
    menus_.SetScreenSize(columns, rows);
    Screen().SetMonitors({Bounds(0, 0, columns * kCellWidth, rows * kCellHeight)});
}

void TTerminalDriver::Paint() {
    // A refresh after endwin would put the terminal back into curses mode, so nothing is drawn
    // once it has been given back.
    if (!gActive) {
        return;
    }
    TScreenPainter(canvas_).Paint(&menus_, busy_);
    for (int y = 0; y < canvas_.Rows(); ++y) {
        for (int x = 0; x < canvas_.Columns(); ++x) {
            // The bottom right cell would scroll some terminals.
            if (y == canvas_.Rows() - 1 && x == canvas_.Columns() - 1) {
                continue;
            }
            PutCell(x, y, canvas_.At(x, y));
        }
    }
    // Placed after the cells, since drawing them moves the cursor. A negative X means there is no
    // caret to show.
    const TPoint caret = canvas_.Caret();
    if (caret.X >= 0) {
        curs_set(1);
        wmove(stdscr, caret.Y, caret.X);
    } else {
        curs_set(0);
        wmove(stdscr, canvas_.Rows() - 1, 0);
    }
    wrefresh(stdscr);
}

void TTerminalDriver::WaitForInput(std::optional<std::int64_t> timerDeadline) {
    Paint();
    int timeout = -1;
    if (timerDeadline) {
        // A deadline already past gives 0, so poll returns at once; the upper bound keeps the
        // value within int. Without a deadline the timeout stays -1 and poll waits indefinitely.
        timeout = static_cast<int>(std::clamp<std::int64_t>(*timerDeadline - Now(), 0, 1 << 30));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}};
    const int ready = poll(fds, wakeRead_ ? 2 : 1, timeout);
    if (ready < 0) {
        if (errno == EINTR) {
            ReadInput(); // a resize arrives as a key
            return;
        }
        throw Exception(std::string("Waiting for the terminal failed: ") + std::strerror(errno));
    }
    if (wakeRead_ && (fds[1].revents & POLLIN)) {
        char buffer[64];
        // Empties the pipe, so that any number of Wake calls made meanwhile end just one wait and
        // the next poll does not return for them again.
        while (read(wakeRead_.Get(), buffer, sizeof buffer) > 0) {
        }
    }
    // Input is tested before hang-up, so keys typed just before the terminal closed are still
    // read.
    if (fds[0].revents & POLLIN) {
        ReadInput();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        throw Exception("The terminal was closed: no more input can come");
    }
}

void TTerminalDriver::ReadInput() {
    nodelay(stdscr, TRUE);
    // Reads until curses has nothing left: codes it has already buffered would not show up in the
    // next poll and would wait for another key press.
    for (int code = wgetch(stdscr); code != ERR; code = wgetch(stdscr)) {
        if (code == KEY_MOUSE) {
            MEVENT m;
            if (getmouse(&m) != OK) {
                continue;
            }
            TTerminalEvent e;
            e.Kind = TTerminalEvent::TKind::Mouse;
            e.Cell = {m.x, m.y};
            // One report can carry several bits, so the order decides: wheel first, then double
            // click before single click. States other than these are dropped.
            if (m.bstate & BUTTON4_PRESSED) {
                e.Action = TMouseAction::WheelUp;
            } else if (m.bstate & BUTTON5_PRESSED) {
                e.Action = TMouseAction::WheelDown;
            } else if (m.bstate & BUTTON1_DOUBLE_CLICKED) {
                e.Action = TMouseAction::DoubleClick;
            } else if (m.bstate & BUTTON3_CLICKED) {
                e.Action = TMouseAction::Click;
                e.Button = TMouseButton::mbRight;
            } else if (m.bstate & BUTTON1_CLICKED) {
                e.Action = TMouseAction::Click;
            } else {
                continue;
            }
            Post(e);
            continue;
        }
        for (const TTerminalEvent& e : decoder_.Feed(code)) {
            Post(e);
        }
    }
    // The queue is empty now, so whatever the decoder still holds back is taken as it stands
    // rather than kept for the next read.
    for (const TTerminalEvent& e : decoder_.Flush()) {
        Post(e);
    }
    nodelay(stdscr, FALSE);
}

void TTerminalDriver::Post(const TTerminalEvent& event) {
    if (event.Kind == TTerminalEvent::TKind::Resize) {
        Resized();
        return;
    }
    // The event is captured by value because the caller's object may be gone when the queued input
    // runs.
    Application().PostInput([this, event] { input_.Handle(event); });
}

void TTerminalDriver::Wake() {
    if (wakeWrite_) {
        const char byte = 1;
        // The result can be ignored: a write that fails because the pipe is full means a wake-up
        // is already waiting there.
        [[maybe_unused]] ssize_t n = write(wakeWrite_.Get(), &byte, 1);
    }
}

void TTerminalDriver::FormShown(TForm& form) {
    (void)form;
}
void TTerminalDriver::FormHidden(TForm& form) {
    // An open menu must not outlast the form it belongs to; FormDestroyed comes through here for
    // the same reason.
    if (menus_.Form() == &form) {
        menus_.Close();
    }
}
void TTerminalDriver::FormDestroyed(TForm& form) {
    FormHidden(form);
}
void TTerminalDriver::ActiveFormChanged(TForm* form) {
    // Only a form's main menu is closed when another form becomes active; with no main menu open
    // the tracker is left alone.
    if (menus_.MainMenu() && menus_.Form() != form) {
        menus_.Close();
    }
}

void TTerminalDriver::PopupMenuShown(TPopupMenu& menu, TPoint screenPos) {
    menus_.OpenPopup(menu, {FloorDiv(screenPos.X, kCellWidth), FloorDiv(screenPos.Y, kCellHeight)});
}

void TTerminalDriver::PopupMenuClosed(TPopupMenu& menu) {
    menus_.PopupClosed(menu);
}

void TTerminalDriver::CursorChanged(TCursor cursor) {
    busy_ = cursor == TCursor::crHourGlass;
    Paint(); // the program is about to be busy: show it now
}

} // namespace terminal

bool TerminalDriverWanted() {
    const char* setting = std::getenv("LEXMEND_UI");
    // A variable that is set but empty counts as unset.
    if (setting && *setting && std::string_view(setting) != "terminal") {
        return false;
    }
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

std::unique_ptr<TUIDriver> CreateTerminalDriver() {
    return std::make_unique<terminal::TTerminalDriver>();
}

namespace {
// Constructed during static initialisation, which hands over the name and the factory without a
// call from elsewhere. The string given to the factory is not used.
const TDriverRegistrar kTerminalDriver("terminal",
                                       [](const std::string&) { return CreateTerminalDriver(); });
} // namespace

} // namespace lexmend::ui
