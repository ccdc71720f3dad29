/*
 * Draws shapes and text on an X drawable through Xft. Lines, outlines and bevels all come down to
 * Fill, which draws one solid rectangle; text is turned into UTF-8 and set on a baseline worked
 * out from the font's metrics. Colours are allocated on first use, kept in a map and freed with
 * the canvas. The fonts are held by reference, so the TX11Fonts object must outlive each canvas
 * made with it.
 */
#include "platform/x11/X11Canvas.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace lexmend::ui::x11 {

namespace {

constexpr TColor kHighlight = 0xFFFFFF, kShadow = 0x808080, kDarkShadow = 0x404040;

// Falls back to a generic monospace pattern when the wanted one cannot be opened. The result is
// null only if both fail, which the TX11Fonts constructor tests.
XftFont* OpenFont(Display* display, int screen, const char* pattern) {
    XftFont* font = XftFontOpenName(display, screen, pattern);
    if (!font) {
        font = XftFontOpenName(display, screen, "monospace:pixelsize=13");
    }
    return font;
}

} // namespace

std::string DisplayUtf8(std::string_view text) {
    return TCodePage::Active().ToUtf8(text);
}

TX11Fonts::TX11Fonts(Display* display, int screen) : display_(display) {
    sans_ = OpenFont(display, screen, "DejaVu Sans:pixelsize=12");
    sansBold_ = OpenFont(display, screen, "DejaVu Sans:bold:pixelsize=12");
    // 13 pixels of DejaVu Sans Mono advance 8 pixels a character.
    fixed_ = OpenFont(display, screen, "DejaVu Sans Mono:pixelsize=13");
    if (!sans_ || !sansBold_ || !fixed_) {
        throw Exception("No font can be opened on the X display: install fonts-dejavu-core");
    }
}

TX11Fonts::~TX11Fonts() {
    for (XftFont* f : {sans_, sansBold_, fixed_}) {
        if (f) {
            XftFontClose(display_, f);
        }
    }
}

TX11Canvas::TX11Canvas(Display* display, int screen, Drawable drawable, const TX11Fonts& fonts)
    : display_(display), screen_(screen), drawable_(drawable), fonts_(fonts) {
    // Xft draws with the default visual, so the drawable has to match it, as pixmaps of the
    // default depth do.
    draw_ = XftDrawCreate(display, drawable, DefaultVisual(display, screen),
                          DefaultColormap(display, screen));
    // Until SetClip is called this is a square of 32768 pixels, so that CellText, which reads
    // clip_ itself, leaves nothing out.
    clip_ = {0, 0, 1 << 15, 1 << 15};
}

TX11Canvas::~TX11Canvas() {
    // Colours and the Xft drawing are given back through the display, so a canvas must go before
    // the connection is closed.
    for (auto& [key, color] : colors_) {
        XftColorFree(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_),
                     &color);
    }
    if (draw_) {
        XftDrawDestroy(draw_);
    }
}

XftColor* TX11Canvas::Color(TColor c) {
    auto it = colors_.find(c);
    if (it == colors_.end()) {
        XRenderColor value;
        // Multiplying by 0x101 spreads 8 bits evenly over 16: 0xFF becomes 0xFFFF and 0x80 becomes
        // 0x8080. Red is the low byte of a TColor.
        value.red = static_cast<unsigned short>((c & 0xFF) * 0x101);
        value.green = static_cast<unsigned short>(((c >> 8) & 0xFF) * 0x101);
        value.blue = static_cast<unsigned short>(((c >> 16) & 0xFF) * 0x101);
        value.alpha = 0xFFFF;
        XftColor color{};
        XftColorAllocValue(display_, DefaultVisual(display_, screen_),
                           DefaultColormap(display_, screen_), &value, &color);
        it = colors_.emplace(c, color).first;
    }
    // Entries of a std::map stay where they are, so this pointer remains valid when more colours
    // are added.
    return &it->second;
}

void TX11Canvas::SetClip(const TRect& clip) {
    clip_ = clip;
    XRectangle r;
    r.x = static_cast<short>(clip.Left);
    r.y = static_cast<short>(clip.Top);
    // An inverted rectangle becomes an empty clip; without the lower bound a negative width would
    // wrap to a large unsigned one.
    r.width = static_cast<unsigned short>(std::max(0, clip.Width()));
    r.height = static_cast<unsigned short>(std::max(0, clip.Height()));
    XftDrawSetClipRectangles(draw_, 0, 0, &r, 1);
}

void TX11Canvas::Fill(const TRect& r, TColor color) {
    // Empty and inverted rectangles end here, because the unsigned casts below would turn a width
    // of -1 into a huge one.
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    XftDrawRect(draw_, Color(color), r.Left, r.Top, static_cast<unsigned>(r.Width()),
                static_cast<unsigned>(r.Height()));
}

void TX11Canvas::HLine(int x1, int x2, int y, TColor color) {
    // As in TRect, x2 lies just outside: x1 = 3 and x2 = 6 paint pixels 3, 4 and 5.
    Fill({x1, y, x2, y + 1}, color);
}

void TX11Canvas::VLine(int x, int y1, int y2, TColor color) {
    Fill({x, y1, x + 1, y2}, color);
}

void TX11Canvas::Outline(const TRect& r, TColor color) {
    HLine(r.Left, r.Right, r.Top, color);
    HLine(r.Left, r.Right, r.Bottom - 1, color);
    VLine(r.Left, r.Top, r.Bottom, color);
    VLine(r.Right - 1, r.Top, r.Bottom, color);
}

void TX11Canvas::Bevel(const TRect& r, bool raised) {
    // Sunken edges swap the sides: shadow at the top and left, highlight at the bottom and right.
    // A second line, one pixel further in, deepens the dark side if the rectangle is more than 4
    // pixels both ways.
    const TColor light = raised ? kHighlight : kShadow, dark = raised ? kDarkShadow : kHighlight;
    HLine(r.Left, r.Right, r.Top, light);
    VLine(r.Left, r.Top, r.Bottom, light);
    // Drawn after the light edges, so the dark ones own the two corners they share.
    HLine(r.Left, r.Right, r.Bottom - 1, dark);
    VLine(r.Right - 1, r.Top, r.Bottom, dark);
    if (raised && r.Width() > 4 && r.Height() > 4) {
        HLine(r.Left + 1, r.Right - 1, r.Bottom - 2, kShadow);
        VLine(r.Right - 2, r.Top + 1, r.Bottom - 1, kShadow);
    } else if (!raised && r.Width() > 4 && r.Height() > 4) {
        HLine(r.Left + 1, r.Right - 1, r.Top + 1, kDarkShadow);
        VLine(r.Left + 1, r.Top + 1, r.Bottom - 1, kDarkShadow);
    }
}

int TX11Canvas::Baseline(int top, int height, const XftFont* font) const {
    // Centres the font's full height in the row, then goes down by the ascent. Height 16 with
    // ascent 12 and descent 3 gives top + 0 + 12.
    return top + (height - (font->ascent + font->descent)) / 2 + font->ascent;
}

int TX11Canvas::LineHeight() const {
    return fonts_.Sans(false)->ascent + fonts_.Sans(false)->descent;
}

int TX11Canvas::TextWidth(std::string_view text, bool bold) const {
    if (text.empty()) {
        return 0;
    }
    const std::string utf8 = DisplayUtf8(text);
    XGlyphInfo info;
    XftTextExtentsUtf8(display_, fonts_.Sans(bold), reinterpret_cast<const FcChar8*>(utf8.data()),
                       static_cast<int>(utf8.size()), &info);
    // The advance rather than the width of the ink, so that trailing spaces count and a following
    // text can start right there.
    return info.xOff;
}

int TX11Canvas::Text(int x, int y, std::string_view text, TColor color, bool bold) {
    if (text.empty()) {
        return x;
    }
    const std::string utf8 = DisplayUtf8(text);
    XftFont* font = fonts_.Sans(bold);
    XftDrawStringUtf8(draw_, Color(color), font, x, Baseline(y, kCellHeight, font),
                      reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()));
    return x + TextWidth(text, bold);
}

int TX11Canvas::CaptionWidth(std::string_view caption, bool bold) const {
    return TextWidth(StripAccelerator(caption), bold);
}

int TX11Canvas::Caption(int x, int y, std::string_view caption, TColor color, bool bold) {
    // Builds the text without its marks and notes where the first marked letter ends up: "E&xit"
    // gives "Exit" and marked = 1. Pairs leave one "&" and mark nothing.
    std::string plain;
    int marked = -1;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && marked < 0) {
                marked = static_cast<int>(plain.size());
            }
        }
        plain += caption[i];
    }
    const int end = Text(x, y, plain, color, bold);
    if (marked >= 0) {
        // The line runs from the width of the text before the letter to the width including it.
        // The cut is made in code-page text, before the conversion to UTF-8.
        const int from = x + TextWidth(std::string_view(plain).substr(0, marked), bold);
        const int to = x + TextWidth(std::string_view(plain).substr(0, marked + 1), bold);
        XftFont* font = fonts_.Sans(bold);
        HLine(from, to, Baseline(y, kCellHeight, font) + 1, color);
    }
    return end;
}

void TX11Canvas::CellText(int x, int y, std::string_view text, TColor color) {
    XftFont* font = fonts_.Fixed();
    const int baseline = Baseline(y, kCellHeight, font);
    // Each character is drawn by itself at its own column, so the font's advance cannot push the
    // text off the grid.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cx = x + static_cast<int>(i) * kCellWidth;
        if (cx >= clip_.Right) {
            break;
        }
        // Cells wholly left of the clip are skipped. With x = 0 and the clip starting at 20,
        // columns 0 and 1 end by pixel 16 and are left out, while column 2 spans 16 to 24 and is
        // drawn.
        if (cx + kCellWidth <= clip_.Left || text[i] == ' ') {
            continue;
        }
        const std::string utf8 = DisplayUtf8(text.substr(i, 1));
        XftDrawStringUtf8(draw_, Color(color), font, cx, baseline,
                          reinterpret_cast<const FcChar8*>(utf8.data()),
                          static_cast<int>(utf8.size()));
    }
}

void TX11Canvas::Underline(int x, int y, int columns, TColor color) {
    // A wave two pixels high along the bottom of the cells.
    const int bottom = y + kCellHeight - 2;
    for (int px = x; px < x + columns * kCellWidth; ++px) {
        // Gives 0, 0, 1, 1 over each four pixels. Counting from x keeps the pattern the same
        // wherever the underline starts.
        const int dy = ((px - x) / 2) % 2;
        Fill({px, bottom - dy, px + 1, bottom - dy + 1}, color);
        Fill({px, bottom - 1, px + 1, bottom}, color);
    }
}

} // namespace lexmend::ui::x11
