// A grid of character cells that the terminal driver paints into before it
// hands the picture to the terminal: each cell holds one character (a
// Unicode code point), its colours and its attributes. Painting is clipped
// to a rectangle of cells; the canvas knows nothing of forms or of curses,
// so what a form looks like can be checked as plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UITypes.h"

namespace lexmend::ui::terminal {

enum TCellAttr : unsigned {
    caNone = 0,
    caBold = 1,
    caUnderline = 2,
    caReverse = 4,
    caDim = 8,
};

struct TCellStyle {
    TColor Fg = clBlack;
    TColor Bg = clSilver;
    unsigned Attr = caNone;
    friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

struct TCell {
    char32_t Ch = U' ';
    TCellStyle Style;
    friend bool operator==(const TCell&, const TCell&) = default;
};

// Line-drawing characters of frames.
namespace box {
constexpr char32_t H = U'\u2500', V = U'\u2502', TL = U'\u250C', TR = U'\u2510', BL = U'\u2514',
                   BR = U'\u2518', DH = U'\u2550', DV = U'\u2551', DTL = U'\u2554', DTR = U'\u2557',
                   DBL = U'\u255A', DBR = U'\u255D', Shade = U'\u2592', Block = U'\u2588',
                   Up = U'\u25B2', Down = U'\u25BC', Right = U'\u25BA';
} // namespace box

class TCellCanvas {
public:
    TCellCanvas(int columns = 80, int rows = 24) { Resize(columns, rows); }
    void Resize(int columns, int rows);
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // Painting is limited to `clip` (cells; right and bottom outside) and
    // the canvas.
    void SetClip(const TRect& clip);
    const TRect& Clip() const { return clip_; }
    TRect Whole() const { return {0, 0, columns_, rows_}; }

    void Clear(const TCellStyle& style);
    void Fill(const TRect& cells, char32_t ch, const TCellStyle& style);
    void Put(int x, int y, char32_t ch, const TCellStyle& style);
    // Text in the system's 8-bit code page; returns the column after it.
    int Text(int x, int y, std::string_view text, const TCellStyle& style);
    // A caption with its "&" accelerator: the marked letter is underlined.
    int Caption(int x, int y, std::string_view caption, const TCellStyle& style);
    // A frame along the edges of `cells`; double lines when asked.
    void Frame(const TRect& cells, const TCellStyle& style, bool doubleLine = false);
    // Changes the attributes of cells already painted (selection, dimming).
    void AddAttr(const TRect& cells, unsigned attr);

    const TCell& At(int x, int y) const {
        return cells_[static_cast<std::size_t>(y) * columns_ + x];
    }
    // Row y as UTF-8 text, trailing blanks kept.
    std::string RowText(int y) const;
    // The whole canvas, one line a row, trailing blanks removed.
    std::string ToText() const;

    // Where the terminal's cursor should stand (the caret), or (-1, -1).
    TPoint Caret() const { return caret_; }
    void SetCaret(TPoint p) { caret_ = p; }

private:
    bool Inside(int x, int y) const { return clip_.Contains({x, y}); }
    int columns_ = 0, rows_ = 0;
    TRect clip_;
    TPoint caret_{-1, -1};
    std::vector<TCell> cells_;
};

} // namespace lexmend::ui::terminal
