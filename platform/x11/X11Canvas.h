// Drawing on an X11 drawable with Xft: filled and bevelled rectangles,
// lines, and text in the system's 8-bit code page (turned into UTF-8 for
// the font). Two fonts: a proportional one for captions and a fixed one
// whose characters stand on the window system's 8 x 16 pixel cells, which
// is where editors and lists place their text and take their clicks.
// Painting is clipped to a rectangle of the drawable.
#pragma once

#include "platform/x11/X11Headers.h"

#include <map>
#include <string>
#include <string_view>

#include "platform/ui/UITypes.h"

namespace lexmend::ui::x11 {

// The fonts of a connection, opened once.
class TX11Fonts {
public:
    TX11Fonts(Display* display, int screen);
    ~TX11Fonts();
    TX11Fonts(const TX11Fonts&) = delete;
    TX11Fonts& operator=(const TX11Fonts&) = delete;
    XftFont* Sans(bool bold) const { return bold ? sansBold_ : sans_; }
    XftFont* Fixed() const { return fixed_; }

private:
    Display* display_;
    XftFont* sans_ = nullptr;
    XftFont* sansBold_ = nullptr;
    XftFont* fixed_ = nullptr;
};

class TX11Canvas {
public:
    TX11Canvas(Display* display, int screen, Drawable drawable, const TX11Fonts& fonts);
    ~TX11Canvas();
    TX11Canvas(const TX11Canvas&) = delete;
    TX11Canvas& operator=(const TX11Canvas&) = delete;

    void SetClip(const TRect& clip);
    const TRect& Clip() const { return clip_; }

    void Fill(const TRect& r, TColor color);
    // A one-pixel outline inside `r`.
    void Outline(const TRect& r, TColor color);
    // A raised (or sunken) 3D edge inside `r`.
    void Bevel(const TRect& r, bool raised);
    void HLine(int x1, int x2, int y, TColor color);
    void VLine(int x, int y1, int y2, TColor color);

    // Proportional text with its top at `y`; returns the x after it.
    int Text(int x, int y, std::string_view text, TColor color, bool bold = false);
    // A caption with its "&" accelerator: the marked letter is underlined.
    int Caption(int x, int y, std::string_view caption, TColor color, bool bold = false);
    int TextWidth(std::string_view text, bool bold = false) const;
    int CaptionWidth(std::string_view caption, bool bold = false) const;
    int LineHeight() const;
    // Fixed text, one character on each 8-pixel column of a 16-pixel row
    // whose top is `y`.
    void CellText(int x, int y, std::string_view text, TColor color);
    // A wavy or straight underline under `columns` cells from x.
    void Underline(int x, int y, int columns, TColor color);

private:
    XftColor* Color(TColor c);
    int Baseline(int top, int height, const XftFont* font) const;
    Display* display_;
    int screen_;
    Drawable drawable_;
    const TX11Fonts& fonts_;
    XftDraw* draw_ = nullptr;
    TRect clip_;
    std::map<TColor, XftColor> colors_;
};

// Code-page text as UTF-8 for the font.
std::string DisplayUtf8(std::string_view text);

} // namespace lexmend::ui::x11
