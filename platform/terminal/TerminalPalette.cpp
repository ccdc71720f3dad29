/*
 * Each picture element gets its colours from a table of defaults, which the constructor copies
 * into styles_ and overrides where a skin names the element. The table, the TElement values and
 * styles_ share one index, and Style only reads the result.
 */
#include "platform/terminal/TerminalPalette.h"

#include "platform/ui/Skin.h"

namespace lexmend::ui::terminal {

namespace {

// TColor keeps red in the low byte and blue in the high one, so 0x000080 is a dark red.
constexpr TColor clGray = 0x808080, clTeal = 0x808000, clMaroon = 0x000080, clYellow = 0x00FFFF;

struct TDefault {
    std::string_view Name;
    TColor Fg, Bg;
};

// Rows must stand in the order of TElement, since lookups go by index; the assertion below checks
// only their number.
constexpr TDefault kDefaults[] = {
    {"desktop", clSilver, clTeal},  {"form", clBlack, clSilver},
    {"caption", clWhite, clNavy},   {"inactivecaption", clBlack, clGray},
    {"button", clBlack, clSilver},  {"edit", clBlack, clWhite},
    {"selection", clWhite, clNavy}, {"disabled", clGray, clSilver},
    {"menu", clBlack, clSilver},    {"menuselected", clWhite, clBlack},
    {"misspelled", clRed, clWhite}, {"busy", clYellow, clMaroon},
};
static_assert(std::size(kDefaults) == static_cast<std::size_t>(TElement::Count));

} // namespace

std::string_view ElementName(TElement element) {
    return kDefaults[static_cast<int>(element)].Name;
}

TTerminalPalette::TTerminalPalette(const TSkinData* skin) {
    for (int i = 0; i < static_cast<int>(TElement::Count); ++i) {
        styles_[i] = TCellStyle{kDefaults[i].Fg, kDefaults[i].Bg, caNone};
        // A skin that has the element replaces both of its colours together.
        if (skin && skin->HasElement(kDefaults[i].Name)) {
            const TSkinColors colors = skin->Element(kDefaults[i].Name);
            styles_[i].Fg = colors.Foreground;
            styles_[i].Bg = colors.Background;
        }
    }
}

TCellStyle TTerminalPalette::Style(TElement element, unsigned attr) const {
    // Works on a copy, so the added attributes do not stay in the palette.
    TCellStyle s = styles_[static_cast<int>(element)];
    s.Attr |= attr;
    return s;
}

} // namespace lexmend::ui::terminal
