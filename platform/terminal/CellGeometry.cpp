#include "platform/terminal/CellGeometry.h"

#include <algorithm>

#include "platform/ui/Form.h"

namespace lexmend::ui::terminal {

int FloorDiv(int value, int divisor) {
    int q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --q;
    }
    return q;
}

int RoundDiv(int value, int divisor) {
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
    const TRect pixels = control.ScreenRect();
    return singleLine ? LineCellsOfPixels(pixels) : CellsOfPixels(pixels);
}

TRect FormCells(const TForm& form) {
    TRect r = CellsOfPixels(form.ScreenRect());
    r.Right = std::max(r.Right, r.Left + 4);
    r.Bottom = std::max(r.Bottom, r.Top + 3);
    return r;
}

TRect ClientCells(const TControl& control) {
    if (const auto* form = dynamic_cast<const TForm*>(&control)) {
        const TRect frame = FormCells(*form);
        if (form->BorderStyle() == TFormBorderStyle::bsNone) {
            return frame;
        }
        return {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
    }
    const TRect p = control.ClientScreenRect();
    TRect r{RoundDiv(p.Left, kCellWidth), RoundDiv(p.Top, kCellHeight),
            RoundDiv(p.Right, kCellWidth), RoundDiv(p.Bottom, kCellHeight)};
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
