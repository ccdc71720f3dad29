// The columns a form's controls take on the terminal. Controls are placed
// from their pixel positions, but a terminal character is wider than the
// average character of a dialog font, so captions laid out for pixels do
// not fit their cells. The layout widens a form where a caption needs it:
// it inserts columns at pixel edges (before the control that stops a
// label, at a button's right edge), which moves everything right of that
// edge and widens what spans it, so controls keep their order and their
// alignment in columns. Rows are not added. The form grows only as far as
// the screen has room; it moves left when it would leave the screen, and up
// when it fits the screen's rows but reaches below them.
#pragma once

#include <utility>
#include <vector>

#include "platform/ui/UITypes.h"

namespace lexmend::ui {
class TControl;
class TForm;
} // namespace lexmend::ui

namespace lexmend::ui::terminal {

// Controls that show one line of text.
bool IsSingleLine(const TControl& c);
// The width in cells that a control's caption needs to be read in full
// (0: the control shows no caption of its own).
int CaptionWidth(const TControl& c);

class TFormLayout {
public:
    // `screenColumns`: the width of the terminal (0: the desktop's).
    explicit TFormLayout(const TForm& form, int screenColumns = 0);

    // The column of a vertical pixel edge (screen pixels).
    int Column(int pixelX) const;
    // The form's frame, a control's cells, and a control's client cells.
    TRect Frame() const;
    TRect Cells(const TControl& c, bool singleLine) const;
    TRect ClientCells(const TControl& c) const;
    // The column where a caption running right out of `c` (a label, a
    // check box) must stop: the next control on its row or the edge of
    // its parent.
    int CaptionLimit(const TControl& c) const;
    // Columns inserted in all.
    int Extra() const;

private:
    int Limit(const TControl& c, int& limitPixel, bool& byControl) const;
    const TForm& form_;
    std::vector<const TControl*> controls_;    // every visible control
    std::vector<std::pair<int, int>> inserts_; // pixel edge, columns
    int shift_ = 0;                            // columns the form moves left to stay on the screen
    int rowShift_ = 0;                         // rows it moves up
};

} // namespace lexmend::ui::terminal
