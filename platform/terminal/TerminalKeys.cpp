/*
 * Curses codes, fed one at a time, become zero or more events here. Feed deals with resizes and
 * the Escape prefix and passes the rest to Decode, which continues an open UTF-8 character first,
 * then asks KeyOfCode, then takes the code as a character or a lead byte. A pending Escape and a
 * half-read character live on between calls, so codes must come in order, and Flush must follow
 * when input pauses or a lone Escape is never reported.
 */
#include "platform/terminal/TerminalKeys.h"

#include <curses.h>

#include "platform/CodePage.h"

namespace lexmend::ui::terminal {

TTerminalEvent KeyEvent(std::uint16_t key, TShiftState shift) {
    TTerminalEvent e;
    e.Kind = TTerminalEvent::TKind::Key;
    e.Key = key;
    e.Shift = shift;
    return e;
}

TTerminalEvent CharEvent(char ch) {
    TTerminalEvent e;
    e.Kind = TTerminalEvent::TKind::Char;
    e.Char = ch;
    return e;
}

std::optional<TTerminalEvent> KeyOfCode(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(12)) {
        // Counts on the vk function keys being consecutive: KEY_F(3) gives vk::F1 + 2.
        return KeyEvent(static_cast<std::uint16_t>(vk::F1 + code - KEY_F(1)));
    }
    if (code >= KEY_F(13) && code <= KEY_F(24)) { // Shift with F1 .. F12
        return KeyEvent(static_cast<std::uint16_t>(vk::F1 + code - KEY_F(13)), ssShift);
    }
    if (code >= KEY_F(25) && code <= KEY_F(36)) { // Ctrl with F1 .. F12
        return KeyEvent(static_cast<std::uint16_t>(vk::F1 + code - KEY_F(25)), ssCtrl);
    }
    switch (code) {
    case '\t':
        return KeyEvent(vk::Tab);
    case KEY_BTAB:
        return KeyEvent(vk::Tab, ssShift);
    case '\r':
    case '\n':
    case KEY_ENTER:
        return KeyEvent(vk::Return);
    case 27:
        return KeyEvent(vk::Escape);
    case KEY_BACKSPACE:
    case 127:
    case 8:
        return KeyEvent(vk::Back);
    case KEY_DC:
        return KeyEvent(vk::Delete);
    case KEY_SDC:
        return KeyEvent(vk::Delete, ssShift);
    case KEY_IC:
        return KeyEvent(vk::Insert);
    case KEY_HOME:
        return KeyEvent(vk::Home);
    case KEY_SHOME:
        return KeyEvent(vk::Home, ssShift);
    case KEY_END:
    case KEY_SELECT:
        return KeyEvent(vk::End);
    case KEY_SEND:
        return KeyEvent(vk::End, ssShift);
    case KEY_PPAGE:
        return KeyEvent(vk::Prior);
    case KEY_NPAGE:
        return KeyEvent(vk::Next);
    case KEY_UP:
        return KeyEvent(vk::Up);
    case KEY_DOWN:
        return KeyEvent(vk::Down);
    case KEY_LEFT:
        return KeyEvent(vk::Left);
    case KEY_RIGHT:
        return KeyEvent(vk::Right);
    case KEY_SR:
        return KeyEvent(vk::Up, ssShift);
    case KEY_SF:
        return KeyEvent(vk::Down, ssShift);
    case KEY_SLEFT:
        return KeyEvent(vk::Left, ssShift);
    case KEY_SRIGHT:
        return KeyEvent(vk::Right, ssShift);
    case 0: // Ctrl+Space
        return KeyEvent(vk::Space, ssCtrl);
    default:
        break;
    }
    // Codes 8, 9, 10 and 13 were taken by the switch above, so Backspace, Tab and Enter never
    // arrive as Ctrl+H, I, J or M. Code 3 gives 'A' + 2, which is Ctrl+C.
    if (code >= 1 && code <= 26) { // Ctrl+A .. Ctrl+Z
        return KeyEvent(static_cast<std::uint16_t>('A' + code - 1), ssCtrl);
    }
    return std::nullopt;
}

std::vector<TTerminalEvent> TKeyDecoder::Feed(int code) {
    if (code == KEY_RESIZE) {
        TTerminalEvent e;
        e.Kind = TTerminalEvent::TKind::Resize;
        // The flush comes first, so a pending Escape is reported before the resize and a half-read
        // character is dropped.
        std::vector<TTerminalEvent> out = Flush();
        out.push_back(e);
        return out;
    }
    if (escape_) {
        escape_ = false;
        // Two Escapes in a row give one Escape key and leave nothing pending.
        if (code == 27) {
            return {KeyEvent(vk::Escape)};
        }
        return Decode(code, ssAlt);
    }
    // Inside a UTF-8 character an Escape is not held back: Decode drops the broken character and
    // reports the Escape key at once.
    if (code == 27 && utf8Left_ == 0) {
        escape_ = true;
        return {};
    }
    return Decode(code, 0);
}

std::vector<TTerminalEvent> TKeyDecoder::Flush() {
    std::vector<TTerminalEvent> out;
    if (escape_) {
        escape_ = false;
        out.push_back(KeyEvent(vk::Escape));
    }
    utf8Left_ = 0;
    return out;
}

std::vector<TTerminalEvent> TKeyDecoder::Decode(int code, TShiftState extra) {
    if (utf8Left_ > 0) {
        // The upper bound matters because curses key codes lie above 0xFF, and some have the same
        // low bits as a continuation byte.
        if ((code & 0xC0) == 0x80 && code < 0x100) {
            utf8_ = (utf8_ << 6) | (code & 0x3F);
            if (--utf8Left_ > 0) {
                return {};
            }
            const int byte = TCodePage::Active().FromUnicode(utf8_);
            // A character the active code page lacks produces no event.
            if (byte < 0) {
                return {};
            }
            return {CharEvent(static_cast<char>(byte))};
        }
        utf8Left_ = 0; // a broken sequence: drop it, take this code afresh
    }
    if (auto key = KeyOfCode(code)) {
        // The shift state is merged, not replaced: Escape and then KEY_SLEFT is Alt+Shift+Left.
        key->Shift |= extra;
        return {*key};
    }
    if (code >= 0x20 && code < 0x7F) {
        if (extra & ssAlt) {
            // Alt with a character is a key: letters as their capitals.
            const int upper = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
            return {KeyEvent(static_cast<std::uint16_t>(upper), ssAlt)};
        }
        return {CharEvent(static_cast<char>(code))};
    }
    if (code >= 0xC0 && code < 0xF8) {
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E2
        // 82 AC, two bytes follow and utf8_ starts as 2, then becomes 0x82 and at last 0x20AC.
        utf8Left_ = code < 0xE0 ? 1 : code < 0xF0 ? 2 : 3;
        utf8_ = static_cast<std::uint32_t>(code & (0x3F >> utf8Left_));
        return {};
    }
    return {};
}

} // namespace lexmend::ui::terminal
