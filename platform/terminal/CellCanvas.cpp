/*
 * Paints characters into a row-major grid of cells and reads the grid back as UTF-8 text. Text,
 * Caption and Frame go through Put, which drops cells outside the clip; Fill and AddAttr cut their
 * rectangle against the clip once and then write directly. The clip is either empty or within the
 * grid, which keeps those writes in bounds, so Resize has to reset it together with the cells.
 */
#include "platform/terminal/CellCanvas.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace lexmend::ui::terminal {

namespace {

// Rectangles that do not meet give an empty one, not a negative size: columns 0-5 and 8-10 first
// give Left 8 and Right 5, then Right is raised to 8.
TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Right < r.Left) {
        r.Right = r.Left;
    }
    if (r.Bottom < r.Top) {
        r.Bottom = r.Top;
    }
    return r;
}

// Gives one character for each byte, so that a byte takes exactly one cell: control bytes become
// blanks, and a byte the code page maps to U+FFFD becomes "?".
char32_t ToUnicode(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
        return U' ';
    }
    if (byte < 0x80) {
        return byte;
    }
    const char32_t u = TCodePage::Active().ToUnicode(byte);
    return u == 0xFFFD ? U'?' : u;
}

} // namespace

void TCellCanvas::Resize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    cells_.assign(static_cast<std::size_t>(columns_) * rows_, TCell{});
    clip_ = Whole();
    caret_ = {-1, -1};
}

void TCellCanvas::SetClip(const TRect& clip) {
    clip_ = Intersect(clip, Whole());
}

void TCellCanvas::Clear(const TCellStyle& style) {
    for (auto& cell : cells_) {
        cell = TCell{U' ', style};
    }
    caret_ = {-1, -1};
}

void TCellCanvas::Fill(const TRect& cells, char32_t ch, const TCellStyle& style) {
    const TRect r = Intersect(cells, clip_);
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            cells_[static_cast<std::size_t>(y) * columns_ + x] = TCell{ch, style};
        }
    }
}

void TCellCanvas::Put(int x, int y, char32_t ch, const TCellStyle& style) {
    if (Inside(x, y)) {
        cells_[static_cast<std::size_t>(y) * columns_ + x] = TCell{ch, style};
    }
}

int TCellCanvas::Text(int x, int y, std::string_view text, const TCellStyle& style) {
    for (char c : text) {
        // The column advances even when Put drops the cell, so the returned column does not depend
        // on the clip.
        Put(x++, y, ToUnicode(c), style);
    }
    return x;
}

int TCellCanvas::Caption(int x, int y, std::string_view caption, const TCellStyle& style) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "&&" paints one plain "&", and a lone "&" at the very end is painted as it is: "A && &B"
        // shows as "A & B" with the B underlined.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&') {
                TCellStyle marked = style;
                marked.Attr |= caUnderline;
                Put(x++, y, ToUnicode(caption[i]), marked);
                continue;
            }
        }
        Put(x++, y, ToUnicode(caption[i]), style);
    }
    return x;
}

void TCellCanvas::Frame(const TRect& r, const TCellStyle& style, bool doubleLine) {
    if (r.Width() < 2 || r.Height() < 2) {
        return;
    }
    const char32_t h = doubleLine ? box::DH : box::H, v = doubleLine ? box::DV : box::V;
    for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        Put(x, r.Top, h, style);
        Put(x, r.Bottom - 1, h, style);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        Put(r.Left, y, v, style);
        Put(r.Right - 1, y, v, style);
    }
    Put(r.Left, r.Top, doubleLine ? box::DTL : box::TL, style);
    Put(r.Right - 1, r.Top, doubleLine ? box::DTR : box::TR, style);
    Put(r.Left, r.Bottom - 1, doubleLine ? box::DBL : box::BL, style);
    Put(r.Right - 1, r.Bottom - 1, doubleLine ? box::DBR : box::BR, style);
}

void TCellCanvas::AddAttr(const TRect& cells, unsigned attr) {
    const TRect r = Intersect(cells, clip_);
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            cells_[static_cast<std::size_t>(y) * columns_ + x].Style.Attr |= attr;
        }
    }
}

std::string TCellCanvas::RowText(int y) const {
    std::string out;
    for (int x = 0; x < columns_; ++x) {
        AppendUtf8(out, At(x, y).Ch);
    }
    return out;
}

std::string TCellCanvas::ToText() const {
    std::string out;
    for (int y = 0; y < rows_; ++y) {
        std::string row = RowText(y);
        // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row;
        out += '\n';
    }
    return out;
}

} // namespace lexmend::ui::terminal
