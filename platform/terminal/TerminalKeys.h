// What the terminal sends, as the window system's input: curses key codes
// and bytes become virtual keys with shift states, typed characters in the
// active code page (UTF-8 input is decoded), mouse actions at cells, and
// resizes. An Escape followed at once by a key is that key with Alt.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/UITypes.h"

namespace lexmend::ui::terminal {

enum class TMouseAction { Press, Release, Click, DoubleClick, WheelUp, WheelDown };

struct TTerminalEvent {
    enum class TKind { Key, Char, Mouse, Resize } Kind = TKind::Key;
    std::uint16_t Key = 0;
    TShiftState Shift = 0;
    char Char = 0;
    TPoint Cell;
    TMouseAction Action = TMouseAction::Click;
    TMouseButton Button = TMouseButton::mbLeft;
    friend bool operator==(const TTerminalEvent&, const TTerminalEvent&) = default;
};

TTerminalEvent KeyEvent(std::uint16_t key, TShiftState shift = 0);
TTerminalEvent CharEvent(char ch);

// The key a curses code stands for, without Escape prefixes: function and
// cursor keys, control characters, Enter, Tab, Backspace. None for a
// printable byte or a code it does not know.
std::optional<TTerminalEvent> KeyOfCode(int code);

class TKeyDecoder {
public:
    // One code from the terminal (curses' getch); events that are complete.
    std::vector<TTerminalEvent> Feed(int code);
    // No more codes come now: a pending Escape is the Escape key.
    std::vector<TTerminalEvent> Flush();

private:
    std::vector<TTerminalEvent> Decode(int code, TShiftState extra);
    bool escape_ = false;
    std::uint32_t utf8_ = 0;
    int utf8Left_ = 0;
};

} // namespace lexmend::ui::terminal
