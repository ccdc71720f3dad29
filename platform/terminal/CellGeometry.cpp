/*
 * Converts pixel rectangles to cells by dividing each edge by the cell size. Controls on a form
 * are handed to a TFormLayout built for that one call, since their columns depend on the whole
 * form; only a control without a form is converted directly here.
 */
#include "platform/terminal/CellGeometry.h"

#include <algorithm>

#include "platform/terminal/FormLayout.h"
#include "platform/ui/Form.h"

namespace lexmend::ui::terminal {

// Rounds down for negative values too, where plain division cuts towards zero: -1 / 8 is 0 with a
// remainder, the signs differ, so the result is -1.
int FloorDiv(int value, int divisor) {
    int q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --q;
    }
    return q;
}

int RoundDiv(int value, int divisor) {
    // Halves go up: with a divisor of 8, 12 gives 16 / 8 = 2 and -4 gives 0.
    return FloorDiv(value + divisor / 2, divisor);
}

TRect CellsOfPixels(const TRect& p) {
    TRect r{RoundDiv(p.Left, kCellWidth), RoundDiv(p.Top, kCellHeight),
            RoundDiv(p.Right, kCellWidth), RoundDiv(p.Bottom, kCellHeight)};
    r.Right = std::max(r.Right, r.Left + 1);
    r.Bottom = std::max(r.Bottom, r.Top + 1);
    return r;
}

TRect LineCellsOfPixels(const TRect& p) {
    TRect r = CellsOfPixels(p);
    r.Top = FloorDiv((p.Top + p.Bottom) / 2, kCellHeight);
    r.Bottom = r.Top + 1;
    return r;
}

TRect ControlCells(const TControl& control, bool singleLine) {
    if (const TForm* form = control.ParentForm()) {
        return TFormLayout(*form).Cells(control, singleLine);
    }
    const TRect pixels = control.ScreenRect();
    return singleLine ? LineCellsOfPixels(pixels) : CellsOfPixels(pixels);
}

TRect FormCells(const TForm& form) {
    return TFormLayout(form).Frame();
}

TRect ClientCells(const TControl& control) {
    if (const TForm* form = control.ParentForm()) {
        return TFormLayout(*form).ClientCells(control);
    }
    const TRect p = control.ClientScreenRect();
    TRect r{RoundDiv(p.Left, kCellWidth), RoundDiv(p.Top, kCellHeight),
            RoundDiv(p.Right, kCellWidth), RoundDiv(p.Bottom, kCellHeight)};
    // Unlike CellsOfPixels, a client area may come out empty, but never with a negative size.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

TPoint CellCenter(TPoint cell) {
    return {cell.X * kCellWidth + kCellWidth / 2, cell.Y * kCellHeight + kCellHeight / 2};
}

TRect IntersectCells(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

} // namespace lexmend::ui::terminal
