/*
 * Turns shortcut codes into readable text and back, and reads the "&" marks of captions.
 * ShortCutToText unpacks a code with ShortCutToKey and asks KeyName for the key; TextToShortCut
 * peels modifier names off the front, looks up the rest with KeyFromName and packs both with
 * ShortCut. The two directions share one name table, so a name written from it reads back as the
 * same key. Nothing here keeps state between calls.
 */
#include "platform/ui/UITypes.h"

#include <cctype>
#include <cstdio>

namespace lexmend::ui {

namespace {
struct TKeyName {
    std::uint16_t key;
    const char* name;
};
// Both lookups scan from the top and stop at the first match, so of two rows with the same key or
// name only the first would count.
constexpr TKeyName kKeyNames[] = {
    {vk::Back, "Backspace"}, {vk::Tab, "Tab"},    {vk::Return, "Enter"}, {vk::Escape, "Esc"},
    {vk::Space, "Space"},    {vk::Prior, "PgUp"}, {vk::Next, "PgDn"},    {vk::End, "End"},
    {vk::Home, "Home"},      {vk::Left, "Left"},  {vk::Up, "Up"},        {vk::Right, "Right"},
    {vk::Down, "Down"},      {vk::Insert, "Ins"}, {vk::Delete, "Del"},   {vk::Apps, "Menu"},
};

char Lower(char c) {
    // The cast keeps bytes from 0x80 up non-negative; std::tolower is undefined for a negative
    // char other than EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
} // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

TShortCut ShortCut(std::uint16_t key, TShiftState shift) {
    // The modifier flags start at 0x2000, so they cannot overlap the key's byte. Ctrl+F2 gives
    // 0x71 | 0x4000 = 0x4071.
    TShortCut code = key & 0xFF;
    if (shift & ssShift) {
        code |= scShift;
    }
    if (shift & ssCtrl) {
        code |= scCtrl;
    }
    if (shift & ssAlt) {
        code |= scAlt;
    }
    return code;
}

void ShortCutToKey(TShortCut code, std::uint16_t& key, TShiftState& shift) {
    key = code & 0xFF;
    // Both outputs are overwritten, so a caller may pass uninitialised variables, as
    // ShortCutToText does.
    shift = 0;
    if (code & scShift) {
        shift |= ssShift;
    }
    if (code & scCtrl) {
        shift |= ssCtrl;
    }
    if (code & scAlt) {
        shift |= ssAlt;
    }
}

std::string KeyName(std::uint16_t key) {
    for (const auto& k : kKeyNames) {
        if (k.key == key) {
            return k.name;
        }
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return std::string(1, static_cast<char>(key));
    }
    // Covers F1 to F24. Key 0x79 gives 121 - 112 + 1, hence "F10".
    if (key >= vk::F1 && key <= vk::F1 + 23) {
        return "F" + std::to_string(key - vk::F1 + 1);
    }
    if (key == 0) {
        return {};
    }
    // A key without a name is written as its decimal number, such as "#186" for 0xBA, so a nonzero
    // key never gives an empty text.
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%u", static_cast<unsigned>(key));
    return buf;
}

std::uint16_t KeyFromName(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    for (const auto& k : kKeyNames) {
        if (SameName(name, k.name)) {
            return k.key;
        }
    }
    // Longer spellings, accepted besides the table's "Enter", "Esc" and "Del".
    if (SameName(name, "Return")) {
        return vk::Return;
    }
    if (SameName(name, "Escape")) {
        return vk::Escape;
    }
    if (SameName(name, "Delete")) {
        return vk::Delete;
    }
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            return static_cast<std::uint16_t>(c);
        }
        return 0;
    }
    // A lone "F" was taken as a letter above. At most two digits follow here, so n cannot
    // overflow; "F10" gives 0x70 + 10 - 1 = 0x79.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') {
                return 0;
            }
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 24) {
            return static_cast<std::uint16_t>(vk::F1 + n - 1);
        }
    }
    return 0;
}

std::string ShortCutToText(TShortCut code) {
    std::uint16_t key;
    TShiftState shift;
    ShortCutToKey(code, key, shift);
    if (key == 0) {
        return {};
    }
    std::string text;
    if (shift & ssShift) {
        text += "Shift+";
    }
    if (shift & ssCtrl) {
        text += "Ctrl+";
    }
    if (shift & ssAlt) {
        text += "Alt+";
    }
    return text + KeyName(key);
}

TShortCut TextToShortCut(std::string_view text) {
    TShiftState shift = 0;
    for (;;) {
        auto plus = text.find('+');
        // A plus at the very end does not separate anything, so the loop never leaves an empty key
        // name behind it.
        if (plus == std::string_view::npos || plus + 1 == text.size()) {
            break;
        }
        std::string_view part = text.substr(0, plus);
        if (SameName(part, "Shift")) {
            shift |= ssShift;
        } else if (SameName(part, "Ctrl")) {
            shift |= ssCtrl;
        } else if (SameName(part, "Alt")) {
            shift |= ssAlt;
        } else {
            return 0;
        }
        text.remove_prefix(plus + 1);
    }
    std::uint16_t key = KeyFromName(text);
    return key ? ShortCut(key, shift) : 0;
}

std::string StripAccelerator(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // A doubled mark is consumed as a pair and leaves one "&"; a single one vanishes.
            // "Save && E&xit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

char AcceleratorOf(std::string_view caption) {
    // Stopping one short of the end keeps caption[i + 1] valid. Pairs are skipped whole, or their
    // second "&" would pass for a mark: "A && &B" gives 'b'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] == '&') {
                ++i;
                continue;
            }
            return Lower(caption[i + 1]);
        }
    }
    return 0;
}

} // namespace lexmend::ui
