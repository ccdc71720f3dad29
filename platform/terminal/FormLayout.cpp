/*
 * Works out where a form's controls stand in cells, widening the form where captions would be cut.
 * The constructor collects the visible controls, asks Limit how far each caption may run, and
 * records the missing columns in inserts_ as pairs of pixel edge and column count. Column adds
 * those to the rounded pixel position, and Frame, Cells and ClientCells all take their columns
 * from it, so each insertion at once affects the measurements that follow. The shifts that keep
 * the form on the screen are set last, from the widened frame.
 */
#include "platform/terminal/FormLayout.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/terminal/CellGeometry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StatusBar.h"

namespace lexmend::ui::terminal {

namespace {

// A hidden parent hides its whole subtree, since its children are not visited even if they are
// visible themselves.
void CollectVisible(const TWinControl& parent, std::vector<const TControl*>& out) {
    for (const TControl* c : parent.ControlList()) {
        if (!c->Visible()) {
            continue;
        }
        out.push_back(c);
        if (const auto* w = dynamic_cast<const TWinControl*>(c)) {
            CollectVisible(*w, out);
        }
    }
}

bool Contains(const TControl& outer, const TControl& inner) {
    for (const TControl* p = inner.Parent(); p; p = p->Parent()) {
        if (p == &outer) {
            return true;
        }
    }
    return false;
}

// The nearest tab sheet around a control, or null outside of one. Limit compares these so that
// controls on different sheets, which may share the same place, do not stop each other's captions.
const TTabSheet* SheetOf(const TControl& c) {
    for (const TControl* p = c.Parent(); p; p = p->Parent()) {
        if (const auto* sheet = dynamic_cast<const TTabSheet*>(p)) {
            return sheet;
        }
    }
    return nullptr;
}

int LongestLine(const std::string& text) {
    int longest = 0, run = 0;
    for (char ch : text) {
        if (ch == '\r' || ch == '\n') {
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    return longest;
}

int LineCount(const std::string& text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "\r\n" pair counts once, at its line feed, and a lone "\r" counts by itself:
        // "a\r\nb\rc" has 3 lines. Empty text still has one.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

// A label that runs as far as its text: auto-sized and not wrapped.
bool IsRunningLabel(const TControl& c) {
    const auto* l = dynamic_cast<const TLabel*>(&c);
    return l && l->AutoSize() && !l->WordWrap();
}

// Captions that may run right out of their control, up to the next one.
bool RunsRight(const TControl& c) {
    return IsRunningLabel(c) || dynamic_cast<const TCheckBox*>(&c) ||
           dynamic_cast<const TRadioButton*>(&c);
}

} // namespace

bool IsSingleLine(const TControl& c) {
    return dynamic_cast<const TButton*>(&c) || dynamic_cast<const TCheckBox*>(&c) ||
           dynamic_cast<const TRadioButton*>(&c) || dynamic_cast<const TEdit*>(&c) ||
           dynamic_cast<const TComboBox*>(&c) || dynamic_cast<const THotKey*>(&c) ||
           dynamic_cast<const TStatusBar*>(&c);
}

int CaptionWidth(const TControl& c) {
    const std::string text = StripAccelerator(c.Caption());
    if (text.empty()) {
        return 0;
    }
    if (dynamic_cast<const TButton*>(&c)) {
        return static_cast<int>(text.size());
    }
    if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c)) {
        return 4 + static_cast<int>(text.size()); // "[x] " before the caption
    }
    if (IsRunningLabel(c)) {
        return LongestLine(text);
    }
    if (dynamic_cast<const TGroupBox*>(&c)) {
        return static_cast<int>(text.size()) + 6; // corner, line, blanks, corner
    }
    return 0;
}

TFormLayout::TFormLayout(const TForm& form, int screenColumns) : form_(form) {
    const TRect desktop = Screen().DesktopRect();
    if (screenColumns <= 0) {
        screenColumns = FloorDiv(desktop.Right, kCellWidth);
    }
    // This has to come before the calls to Limit, which searches controls_ for neighbours.
    CollectVisible(form, controls_);
    const TRect frame = Frame();
    // No column is inserted yet, so this is the form's plain width; what the screen has left over
    // is all that may be added. A form already as wide as the screen gets nothing.
    const int budget = std::max(0, screenColumns - frame.Width());
    // Widen where captions need it, from left to right: an insertion only
    // helps the captions that span it, and those lie left of later ones.
    std::vector<std::pair<int, const TControl*>> demands;
    for (const TControl* c : controls_) {
        if (CaptionWidth(*c) == 0) {
            continue;
        }
        int pixel = c->ScreenRect().Right;
        if (RunsRight(*c)) {
            // A caption that runs into the form's own edge is cut there.
            bool byControl = false;
            // Limit replaces the pixel with the edge that stops the caption, which is where
            // columns would have to go in.
            Limit(*c, pixel, byControl);
            if (!byControl && (!c->Parent() || c->Parent() == &form)) {
                continue;
            }
        }
        // An insertion at or before the form's left edge would move the whole form instead of
        // widening it.
        if (pixel > form.ScreenRect().Left) {
            demands.emplace_back(pixel, c);
        }
    }
    std::stable_sort(demands.begin(), demands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int used = 0;
    // The shortage is measured afresh for each control, because earlier insertions may have
    // covered part of it. Two buttons with the same right edge that lack 3 and 5 columns get 3 for
    // the first, then the 2 still missing for the second, 5 in all.
    for (const auto& [pixel, c] : demands) {
        if (used >= budget) {
            break;
        }
        int limitPixel = c->ScreenRect().Right;
        int short_ = 0;
        if (RunsRight(*c)) {
            bool byControl = false;
            const int limit = Limit(*c, limitPixel, byControl);
            // Where another control stops the caption, one more column is asked for to keep a
            // blank between them.
            short_ = Column(c->ScreenRect().Left) + CaptionWidth(*c) + (byControl ? 1 : 0) - limit;
        } else {
            const TRect cells = Cells(*c, true);
            short_ = CaptionWidth(*c) - cells.Width();
        }
        if (short_ > 0) {
            // The last caption served may get only part of what it needs, so the total stays
            // within the budget.
            short_ = std::min(short_, budget - used);
            used += short_;
            auto at = std::find_if(inserts_.begin(), inserts_.end(),
                                   [&](const auto& i) { return i.first == limitPixel; });
            if (at != inserts_.end()) {
                at->second += short_;
            } else {
                inserts_.emplace_back(limitPixel, short_);
                std::sort(inserts_.begin(), inserts_.end());
            }
        }
    }
    const TRect widened = Frame();
    if (widened.Right > screenColumns) {
        // The form moves left by the overhang, but not past column 0: on 80 columns a frame from
        // 10 to 84 moves by 4, while one from 2 to 84 moves by only 2.
        shift_ = -std::min(widened.Right - screenColumns, std::max(0, widened.Left));
    }
    // A form that fits the screen's rows but reaches below them moves up.
    const int screenRows = FloorDiv(desktop.Bottom, kCellHeight);
    if (widened.Bottom > screenRows && widened.Height() <= screenRows) {
        rowShift_ = -std::min(widened.Bottom - screenRows, std::max(0, widened.Top));
    }
}

int TFormLayout::Column(int pixelX) const {
    int column = RoundDiv(pixelX, kCellWidth) + shift_;
    for (const auto& [x, extra] : inserts_) {
        // An insertion moves its own pixel edge as well as everything right of it: with 3 columns
        // at pixel 80 and 2 at pixel 200, pixel 199 moves by 3 and pixel 200 by 5.
        if (x <= pixelX) {
            column += extra;
        }
    }
    return column;
}

int TFormLayout::Extra() const {
    int extra = 0;
    for (const auto& insert : inserts_) {
        extra += insert.second;
    }
    return extra;
}

TRect TFormLayout::Frame() const {
    const TRect pixels = form_.ScreenRect();
    TRect r = CellsOfPixels(pixels);
    r.Left = Column(pixels.Left);
    // At least 4 columns by 3 rows, so that a border still leaves 2 columns and 1 row for the
    // client area.
    r.Right = std::max(Column(pixels.Right), r.Left + 4);
    r.Bottom = std::max(r.Bottom, r.Top + 3);
    r.Top += rowShift_;
    r.Bottom += rowShift_;
    return r;
}

TRect TFormLayout::Cells(const TControl& c, bool singleLine) const {
    if (&c == &form_) {
        return Frame();
    }
    const TRect pixels = c.ScreenRect();
    TRect r = singleLine ? LineCellsOfPixels(pixels) : CellsOfPixels(pixels);
    r.Left = Column(pixels.Left);
    // The two edges are converted separately, so a control grows by the insertions that lie
    // between them.
    r.Right = std::max(Column(pixels.Right), r.Left + 1);
    r.Top += rowShift_;
    r.Bottom += rowShift_;
    return r;
}

TRect TFormLayout::ClientCells(const TControl& c) const {
    if (&c == &form_) {
        const TRect frame = Frame();
        if (form_.BorderStyle() == TFormBorderStyle::bsNone) {
            return frame;
        }
        return {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
    }
    const TRect p = c.ClientScreenRect();
    TRect r{Column(p.Left), RoundDiv(p.Top, kCellHeight) + rowShift_, Column(p.Right),
            RoundDiv(p.Bottom, kCellHeight) + rowShift_};
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

// Finds what stops a caption running right from `c`. Returns the column of the stop and sets
// `limitPixel` to its pixel edge, where an insertion would give the caption more room; `byControl`
// tells a neighbouring control from the parent's edge.
int TFormLayout::Limit(const TControl& c, int& limitPixel, bool& byControl) const {
    const TRect pixels = c.ScreenRect();
    TRect rows = Cells(c, IsSingleLine(c));
    if (IsRunningLabel(c)) {
        // A running label takes as many rows as its text has lines, whatever its pixel height
        // says, so neighbours beside any of those lines are found.
        rows.Bottom = rows.Top + LineCount(StripAccelerator(c.Caption()));
    }
    int nearest = INT_MAX;
    for (const TControl* d : controls_) {
        // Parents and children overlap the control by nature and do not count as neighbours.
        if (d == &c || Contains(*d, c) || Contains(c, *d) || SheetOf(*d) != SheetOf(c)) {
            continue;
        }
        const TRect other = Cells(*d, IsSingleLine(*d));
        const int left = d->ScreenRect().Left;
        // Bottom rows lie outside the rectangles, so a control that starts on the row where the
        // caption ends does not stop it.
        if (left > pixels.Left && other.Top < rows.Bottom && rows.Top < other.Bottom) {
            nearest = std::min(nearest, left);
        }
    }
    const TControl* parent = c.Parent() ? static_cast<const TControl*>(c.Parent()) : &form_;
    // For the form itself the outer edge is taken, so that columns inserted there widen the frame
    // and its client area with it.
    const int edge = parent == &form_ ? form_.ScreenRect().Right : parent->ClientScreenRect().Right;
    if (nearest < edge) {
        limitPixel = nearest;
        byControl = true;
        return Column(nearest);
    }
    limitPixel = edge;
    byControl = false;
    return ClientCells(*parent).Right;
}

int TFormLayout::CaptionLimit(const TControl& c) const {
    int pixel = 0;
    bool byControl = false;
    return Limit(c, pixel, byControl);
}

} // namespace lexmend::ui::terminal
