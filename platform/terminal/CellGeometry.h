// From pixels to character cells: one cell stands for kCellWidth x
// kCellHeight pixels of the virtual desktop. Edges round to the nearest
// cell, so controls laid out in pixels keep their order and gaps; controls
// one text line high sit on the cell row that holds their middle.
#pragma once

#include "platform/ui/UITypes.h"

namespace lexmend::ui {
class TControl;
class TForm;
} // namespace lexmend::ui

namespace lexmend::ui::terminal {

int FloorDiv(int value, int divisor);
int RoundDiv(int value, int divisor);
// A pixel rectangle as cells, at least one cell wide and high.
TRect CellsOfPixels(const TRect& pixels);
// A pixel rectangle as one row of cells (through its vertical middle).
TRect LineCellsOfPixels(const TRect& pixels);
// The cells a control covers; `singleLine` for controls one line high.
// Controls on a form follow the form's layout (see TFormLayout).
TRect ControlCells(const TControl& control, bool singleLine);
// A form's frame (its whole screen rectangle) and its client cells inside.
TRect FormCells(const TForm& form);
TRect ClientCells(const TControl& control);
// The pixel at the middle of a cell.
TPoint CellCenter(TPoint cell);
TRect IntersectCells(const TRect& a, const TRect& b);

} // namespace lexmend::ui::terminal
