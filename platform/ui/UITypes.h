// Basic value types of the window system: points and rectangles in pixels of
// the virtual desktop, colours, keys and shift states, 16-bit shortcut codes,
// modal results and message-box flags, and the "&" accelerator of captions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexmend::ui {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top are inside, right and bottom just outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    bool Intersects(const TRect& r) const {
        return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

// 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clFuchsia = 0xFF00FF, clRed = 0x0000FF,
                 clNavy = 0x800000, clSilver = 0xC0C0C0;
constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// One character cell of the terminal stands for this many pixels.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// Width of a vertical scroll bar, in pixels.
constexpr int kScrollBarWidth = 16;

// Shift states of key and mouse events.
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssDouble = 32
};
using TShiftState = unsigned;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes (the usual values, so that stored shortcut codes keep
// their meaning).
namespace vk {
constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                        Menu = 0x12, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
                        End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                        Insert = 0x2D, Delete = 0x2E, F1 = 0x70, F2 = 0x71, F10 = 0x79, F12 = 0x7B,
                        Apps = 0x5D;
} // namespace vk

// A shortcut code: virtual key in the low byte, modifier flags above it.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(std::uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut code, std::uint16_t& key, TShiftState& shift);
// "Ctrl+Shift+F", "Alt+F10", "Enter"; empty for 0.
std::string ShortCutToText(TShortCut code);
// The inverse; 0 for a text it does not understand.
TShortCut TextToShortCut(std::string_view text);
// Key names as ShortCutToText writes them ("Enter", "Esc", "F2", "A", ...);
// 0 for an unknown name. Letter case does not matter.
std::uint16_t KeyFromName(std::string_view name);
std::string KeyName(std::uint16_t key);

// Modal results (also the results of message boxes).
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7;

// Message box flags: buttons in the low nibble, icon in the next one.
namespace mb {
constexpr unsigned Ok = 0x00, OkCancel = 0x01, YesNoCancel = 0x03, YesNo = 0x04, IconError = 0x10,
                   IconQuestion = 0x20, IconWarning = 0x30, IconExclamation = 0x30,
                   IconInformation = 0x40;
} // namespace mb
enum class TMsgIcon { None, Error, Question, Warning, Information };

// Screen cursors.
enum class TCursor { crDefault, crHourGlass, crHandPoint };

// Captions mark their accelerator with "&"; "&&" stands for one "&".
std::string StripAccelerator(std::string_view caption);
// The accelerator letter in lower case, or 0.
char AcceleratorOf(std::string_view caption);

// Letter case rules for names of components and properties (identifiers).
bool SameName(std::string_view a, std::string_view b);

} // namespace lexmend::ui
