/*
 * Draws a form, its tree of controls and open menus onto a canvas, in the colours of the nearest
 * skin. PaintForm sets origin_, the form's place on the screen, which Local subtracts from the
 * controls' screen rectangles; PaintChildren and PaintControl then call each other down the tree.
 * For one control at a time a TControlPainter holds the rectangle, palette and focus state. The
 * canvas's clip is shared state: PaintControl sets it, and painter methods that narrow it put it
 * back before they return. PaintMenus takes an origin of its own and does not depend on PaintForm.
 */
#include "platform/x11/X11Painter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/TerminalPalette.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/Skin.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"

namespace lexmend::ui::x11 {

using terminal::TElement;
using terminal::TTerminalPalette;

// Moves a scroll position just far enough to bring `index` into view. With ten rows visible from
// row 0, index 12 gives 12 - 10 + 1 = 3, so rows 3 to 12 show; index 5 leaves the position at 0. A
// negative index (nothing selected) or no visible rows keeps `first`, raised to zero if it is
// negative.
int ScrollTo(int first, int index, int visible) {
    if (visible <= 0 || index < 0) {
        return std::max(first, 0);
    }
    if (index < first) {
        return index;
    }
    if (index >= first + visible) {
        return index - visible + 1;
    }
    return std::max(first, 0);
}

namespace {

// The control itself is asked first, then its parents, so a skin set on a form reaches the
// controls in it that have none of their own. Null means that no one up the chain has a skin; the
// palette is built from that null as well.
const TSkinData* SkinOf(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent()) {
        if (c->SkinData()) {
            return c->SkinData();
        }
    }
    return nullptr;
}

// CR LF, a lone LF and a lone CR each end a line. The result has at least one element: empty text
// gives one empty line, and a break at the very end gives an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.emplace_back();
            // Steps over the LF of the pair, which would otherwise count as a second break.
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Rectangles that do not meet give an inverted one, not zeros: {0, 0, 10, 10} and {20, 0, 30, 10}
// give Left 20 and Right 10.
TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// Text runs of the fixed font start this far inside their control.
constexpr int kPad = 2;

// An image list's picture with its top left at (x, y); see-through
// pixels stay as they are.
void Glyph(TX11Canvas& canvas, const TImageList* images, int index, int x, int y) {
    // A missing list or an index outside it draws nothing, so callers can pass an item's index as
    // it is.
    if (!images || index < 0 || index >= images->Count()) {
        return;
    }
    const TBitmap& b = images->Image(index);
    for (int py = 0; py < b.Height(); ++py) {
        for (int px = 0; px < b.Width(); ++px) {
            if (!images->Transparent(index, px, py)) {
                // Right and bottom edges are exclusive, so this rectangle is a single pixel.
                // Filling pixel by pixel is what lets transparent ones be left out.
                canvas.Fill({x + px, y + py, x + px + 1, y + py + 1}, b.Pixel(px, py));
            }
        }
    }
}

// Lives for the painting of one control; PaintControl picks the method that fits the control's
// class. Rectangle, palette and enabled state stay as the constructor set them; focused_ alone
// changes later, raised for a moment by ComboList and ListView.
class TControlPainter {
public:
    // `rect` is in window pixels. Focus counts only while the form is active, so focused_ starts
    // out false in a background form. The dynamic_cast has to come before the static_cast, since
    // only a TWinControl can be asked for its focus.
    TControlPainter(TX11Canvas& canvas, const TControl& control, const TRect& rect, bool formActive)
        : canvas_(canvas), rect_(rect), palette_(SkinOf(control)),
          enabled_(control.EffectivelyEnabled()),
          focused_(formActive && dynamic_cast<const TWinControl*>(&control) &&
                   static_cast<const TWinControl&>(control).Focused()) {}

    // A disabled control gets the same text colour whichever element is asked for, while Bg keeps
    // the element's own background.
    TColor Fg(TElement e) const {
        return enabled_ ? palette_.Style(e).Fg : palette_.Style(TElement::Disabled).Fg;
    }
    TColor Bg(TElement e) const { return palette_.Style(e).Bg; }
    TColor SelFg() const { return palette_.Style(TElement::Selection).Fg; }
    // Without focus, list boxes, list views and trees show their selection in grey; edit fields
    // and memos leave it out altogether, by testing focused_ themselves.
    TColor SelBg() const { return focused_ ? palette_.Style(TElement::Selection).Bg : 0x808080; }
    // Takes the top left of the caret's cell. Callers need not test the focus, as nothing is drawn
    // without it.
    void Caret(int x, int y) {
        if (focused_) {
            canvas_.Fill({x, y + 1, x + 2, y + kCellHeight - 1}, Fg(TElement::Edit));
        }
    }
    // Sets every second pixel along the four edges. Right and Bottom are exclusive, so the dots
    // lie just inside `r`.
    void FocusRect(const TRect& r) {
        if (!focused_) {
            return;
        }
        for (int x = r.Left; x < r.Right; x += 2) {
            canvas_.Fill({x, r.Top, x + 1, r.Top + 1}, Fg(TElement::Form));
            canvas_.Fill({x, r.Bottom - 1, x + 1, r.Bottom}, Fg(TElement::Form));
        }
        for (int y = r.Top; y < r.Bottom; y += 2) {
            canvas_.Fill({r.Left, y, r.Left + 1, y + 1}, Fg(TElement::Form));
            canvas_.Fill({r.Right - 1, y, r.Right, y + 1}, Fg(TElement::Form));
        }
    }
    // The top of a text row centred in `r`.
    static int Middle(const TRect& r) { return r.Top + (r.Height() - kCellHeight) / 2; }

    // The default button has a dark outer frame; the focused one a dotted
    // rectangle inside.
    void Button(const TButton& b) {
        TRect r = rect_;
        canvas_.Fill(r, Bg(TElement::Button));
        if (b.Default()) {
            canvas_.Outline(r, 0x000000);
            // The outer frame costs one pixel on each side; bevel, caption and dots all follow the
            // smaller rectangle.
            r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        }
        canvas_.Bevel(r, true);
        // The same flag goes to CaptionWidth and to Caption, so the width used for centring is
        // that of the text as drawn.
        const int width = canvas_.CaptionWidth(b.Caption(), b.Default());
        // Centred, but at least two pixels in, so a caption too wide for the button loses its end
        // and not its beginning. In a width of 75 a caption of 35 starts 20 pixels in; one of 90
        // would give -7 and starts at 2.
        const int x = r.Left + std::max(2, (r.Width() - width) / 2);
        canvas_.Caption(x, Middle(r), b.Caption(), Fg(TElement::Button), b.Default());
        FocusRect({r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3});
    }

    // A check box's square or a radio button's round mark, then the caption.
    void Check(bool radio, TCheckBoxState state, const std::string& caption) {
        canvas_.Fill(rect_, Bg(TElement::Form));
        const int size = 13;
        const int top = rect_.Top + (rect_.Height() - size) / 2;
        const TRect box{rect_.Left, top, rect_.Left + size, top + size};
        if (radio) {
            // A round mark drawn as rows of a circle.
            for (int y = 0; y < size; ++y) {
                const int dy = y - size / 2;
                int half = 0;
                // Finds the widest half row that stays within the radius of 6. In the middle row
                // dy is 0 and half grows to 6, which makes 13 pixels; in the top row dy is -6 and
                // half stays 0, which makes one.
                while ((half + 1) * (half + 1) + dy * dy <= (size / 2) * (size / 2)) {
                    ++half;
                }
                canvas_.Fill({box.Left + size / 2 - half, box.Top + y,
                              box.Left + size / 2 + half + 1, box.Top + y + 1},
                             0x808080);
                // The inside is the same row less one pixel at either end, which leaves the grey
                // as a ring. A row one pixel wide is ring only.
                if (half > 0) {
                    canvas_.Fill({box.Left + size / 2 - half + 1, box.Top + y,
                                  box.Left + size / 2 + half, box.Top + y + 1},
                                 Bg(TElement::Edit));
                }
            }
            if (state == TCheckBoxState::cbChecked) {
                // The dot is a plain square of 5 by 5 pixels: 13 less 4 on either side.
                canvas_.Fill({box.Left + 4, box.Top + 4, box.Right - 4, box.Bottom - 4},
                             Fg(TElement::Edit));
            }
        } else {
            canvas_.Fill(box, Bg(TElement::Edit));
            canvas_.Bevel(box, false);
            if (state != TCheckBoxState::cbUnchecked) {
                // A grayed box carries the same tick as a checked one and differs only in colour.
                const TColor mark =
                    state == TCheckBoxState::cbGrayed ? 0x808080 : Fg(TElement::Edit);
                // A tick: down from the left, up to the right.
                for (int i = 0; i < 7; ++i) {
                    const int x = box.Left + 3 + i;
                    // The strokes are three pixels high, with their tops at 5, 6, 7 and then 6, 5,
                    // 4, 3 below the box's top, so the tick turns at the third stroke.
                    const int y = i < 3 ? box.Top + 5 + i : box.Top + 7 - (i - 2);
                    canvas_.Fill({x, y, x + 1, y + 3}, mark);
                }
            }
        }
        const int x = box.Right + 4;
        // Caption returns where the text ended, so the dots go round the caption as drawn and
        // leave out the mark.
        const int end = canvas_.Caption(x, Middle(rect_), caption, Fg(TElement::Form));
        FocusRect({x - 2, Middle(rect_), end + 2, Middle(rect_) + kCellHeight});
    }

    // Fills no background, so whatever the parent has painted shows behind the text. With word
    // wrap the paragraphs are wrapped one by one, so breaks in the caption itself are kept.
    void Label(const TLabel& l) {
        const TColor fg = Fg(TElement::Form);
        int y = rect_.Top;
        if (l.WordWrap()) {
            for (const std::string& paragraph : SplitLines(l.Caption())) {
                std::string line;
                std::size_t i = 0;
                // The last word ends at the paragraph's size, which puts i one past it and ends
                // the loop: "ab cd", of size 5, goes through i = 0 and 3 and stops at 6.
                while (i <= paragraph.size()) {
                    std::size_t end = paragraph.find(' ', i);
                    if (end == std::string::npos) {
                        end = paragraph.size();
                    }
                    const std::string word = paragraph.substr(i, end - i);
                    const std::string longer = line.empty() ? word : line + " " + word;
                    // The row is closed as soon as one more word would make it too wide, and that
                    // word starts the next. An empty row takes any word, so a word wider than the
                    // label still gets a row of its own and is cut by the clip, not broken.
                    if (!line.empty() && canvas_.CaptionWidth(longer) > rect_.Width()) {
                        canvas_.Caption(rect_.Left, y, line, fg);
                        y += kCellHeight;
                        line = word;
                    } else {
                        line = longer;
                    }
                    i = end + 1;
                }
                // The words still waiting when the paragraph ends; for an empty paragraph this is
                // its one blank row.
                canvas_.Caption(rect_.Left, y, line, fg);
                y += kCellHeight;
            }
            return;
        }
        for (const std::string& line : SplitLines(l.Caption())) {
            canvas_.Caption(rect_.Left, y, line, fg);
            y += kCellHeight;
        }
    }

    void GroupBox(const TControl& g) {
        canvas_.Fill(rect_, Bg(TElement::Form));
        // Half a text row down, so that the caption sits on the frame's top edge.
        const TRect frame{rect_.Left, rect_.Top + kCellHeight / 2, rect_.Right, rect_.Bottom};
        canvas_.Outline(frame, 0x808080);
        // The white frame is shifted by one pixel and also covers the right and bottom edges of
        // the first grey one. Grey drawn again on top, one pixel smaller, leaves a double line
        // that looks engraved; another order would look different.
        canvas_.Outline({frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom}, 0xFFFFFF);
        canvas_.Outline({frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1}, 0x808080);
        if (!g.Caption().empty()) {
            const int w = canvas_.CaptionWidth(g.Caption());
            // Clears the frame behind the caption, from two pixels before the text to two pixels
            // after it, so the line does not run through the letters.
            canvas_.Fill({rect_.Left + 6, rect_.Top, rect_.Left + 10 + w, rect_.Top + kCellHeight},
                         Bg(TElement::Form));
            canvas_.Caption(rect_.Left + 8, rect_.Top, g.Caption(), Fg(TElement::Form));
        }
    }

    // A sunken white field.
    TRect Sunken() {
        canvas_.Fill(rect_, Bg(TElement::Edit));
        canvas_.Bevel(rect_, false);
        // What is left inside the bevel. Callers lay out and clip their text by this rectangle,
        // not by rect_.
        return {rect_.Left + 2, rect_.Top + 2, rect_.Right - 2, rect_.Bottom - 2};
    }

    // One line of fixed text from column `first` with a selection and the caret.
    void FieldText(const TRect& inner, const std::string& text, int selStart, int selLength,
                   int caret, int first) {
        const int columns = std::max(1, (inner.Width() - kPad) / kCellWidth);
        // The column asked for is only where scrolling starts; the caret's column is brought into
        // view. At least one column is assumed above, because ScrollTo follows the caret only if
        // something is visible.
        first = ScrollTo(first, caret, columns);
        const int y = Middle(inner);
        // Where column 0 would be, which is left of the field once it is scrolled. Column i is
        // then simply at x0 + i * kCellWidth; with first = 3, column 3 falls on the first visible
        // cell.
        const int x0 = inner.Left + kPad - first * kCellWidth;
        if (selLength > 0 && focused_) {
            canvas_.Fill({x0 + selStart * kCellWidth, y, x0 + (selStart + selLength) * kCellWidth,
                          y + kCellHeight},
                         SelBg());
        }
        // The clip in force is narrowed and not replaced, so a field partly hidden by its parent's
        // edge stays hidden there.
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        for (int i = first; i < static_cast<int>(text.size()); ++i) {
            const bool selected = focused_ && i >= selStart && i < selStart + selLength;
            canvas_.CellText(x0 + i * kCellWidth, y, std::string_view(text).substr(i, 1),
                             selected ? SelFg() : Fg(TElement::Edit));
        }
        Caret(x0 + caret * kCellWidth, y);
        canvas_.SetClip(clip);
    }

    void Edit(const TCustomEdit& e) {
        const TRect inner = Sunken();
        // The caret is shown at the end of the selection; with nothing selected the length is 0
        // and it stands at SelStart.
        const int caret = e.SelStart() + e.SelLength();
        FieldText(inner, e.Text(), e.SelStart(), e.SelLength(), caret, e.FirstVisibleColumn());
    }

    void Memo(const TCustomEdit& e) {
        const TRect inner = Sunken();
        const int caret = e.SelStart() + e.SelLength();
        const int caretLine = e.LineFromChar(caret);
        const int rows = std::max(1, inner.Height() / kCellHeight);
        // Both scroll positions start from the memo's own and move only if the caret's line or
        // column would be out of sight.
        const int top = ScrollTo(e.FirstVisibleLine(), caretLine, rows);
        // Offsets count through the whole text, so the start of the line is taken off: offset 17
        // in a line that begins at 12 is column 5.
        const int caretColumn = caret - e.LineIndex(caretLine);
        const int columns = std::max(1, inner.Width() / kCellWidth);
        const int left = ScrollTo(e.FirstVisibleColumn(), caretColumn, columns);
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        // One row more than fits is painted, so that a row cut by the bottom edge still shows in
        // part; the clip trims it. The other row loops here do the same.
        for (int row = 0; row <= rows && top + row < e.LineCount(); ++row) {
            const int line = top + row;
            const std::string text = e.GetLine(line);
            const int start = e.LineIndex(line);
            const int y = inner.Top + row * kCellHeight;
            for (int col = left; col < static_cast<int>(text.size()); ++col) {
                // Compared by offsets in the whole text, so a selection over several lines needs
                // no case of its own.
                const bool selected = focused_ && start + col >= e.SelStart() &&
                                      start + col < e.SelStart() + e.SelLength();
                const int x = inner.Left + kPad + (col - left) * kCellWidth;
                if (selected) {
                    canvas_.Fill({x, y, x + kCellWidth, y + kCellHeight}, SelBg());
                }
                canvas_.CellText(x, y, std::string_view(text).substr(col, 1),
                                 selected ? SelFg() : Fg(TElement::Edit));
            }
        }
        Caret(inner.Left + kPad + (caretColumn - left) * kCellWidth,
              inner.Top + (caretLine - top) * kCellHeight);
        canvas_.SetClip(clip);
    }

    // Rows of a list: `paint(index, rowRect, selected)`.
    template <typename F> void Rows(const TRect& inner, int top, int count, int selected, F paint) {
        const int rows = std::max(1, inner.Height() / kCellHeight);
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        for (int row = 0; row <= rows && top + row < count; ++row) {
            const TRect line{inner.Left, inner.Top + row * kCellHeight, inner.Right,
                             inner.Top + (row + 1) * kCellHeight};
            const bool isSelected = top + row == selected;
            if (isSelected) {
                // The bar has to be down before `paint` puts the text on it. A `selected` of -1
                // matches no row, as rows count from zero.
                canvas_.Fill(line, SelBg());
            }
            paint(top + row, line, isSelected);
            // The dots go on last, over whatever the row has drawn.
            if (isSelected) {
                FocusRect(line);
            }
        }
        canvas_.SetClip(clip);
    }

    void ListBox(const TListBox& l) {
        const TRect inner = Sunken();
        // The list keeps its top row itself (clicks are taken from it).
        const int top = l.TopIndex();
        Rows(inner, top, l.Items().Count(), l.ItemIndex(),
             [&](int index, const TRect& line, bool selected) {
                 canvas_.Text(line.Left + kPad, line.Top, l.Items()[index],
                              selected ? SelFg() : Fg(TElement::Edit));
             });
    }

    void DropArrow(const TRect& r) {
        canvas_.Fill(r, Bg(TElement::Button));
        canvas_.Bevel(r, true);
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2 - 1;
        // The lines span 7, 5, 3 and 1 pixels, each drawn in by one at both ends, which makes a
        // triangle pointing down.
        for (int i = 0; i < 4; ++i) {
            canvas_.HLine(cx - 3 + i, cx + 4 - i, cy + i, Fg(TElement::Button));
        }
    }

    void ComboBox(const TComboBox& c) {
        const TRect inner = Sunken();
        const TRect button{inner.Right - 16, inner.Top, inner.Right, inner.Bottom};
        const TRect text{inner.Left, inner.Top, button.Left, inner.Bottom};
        const int length = static_cast<int>(c.Text().size());
        const bool list = c.Style() == TComboBoxStyle::csDropDownList;
        // A box that only offers its list has no caret, so its focus is shown by a selection bar
        // over the whole text area.
        if (list && focused_) {
            canvas_.Fill(text, SelBg());
            canvas_.Text(text.Left + kPad, Middle(text), c.Text(), SelFg());
        } else if (list) {
            canvas_.Text(text.Left + kPad, Middle(text), c.Text(), Fg(TElement::Edit));
        } else {
            // An editable box shows the caret at the end of its text, and no selection.
            FieldText(text, c.Text(), 0, 0, length, 0);
        }
        // Drawn last, so that it covers text running on past the text area.
        DropArrow(button);
    }

    // The dropped-down list of a combo box, below it and over the form.
    void ComboList(const TComboBox& c) {
        // At most eight rows show. An empty list gives zero rows and leaves just the frame.
        const int rows = std::min(c.Items().Count(), 8);
        const TRect list{rect_.Left, rect_.Bottom, rect_.Right,
                         rect_.Bottom + rows * kCellHeight + 2};
        canvas_.Fill(list, Bg(TElement::Edit));
        canvas_.Outline(list, 0x000000);
        const TRect inner{list.Left + 1, list.Top + 1, list.Right - 1, list.Bottom - 1};
        // Scrolled from the top at each painting: with index 9 chosen and eight rows, top is 9 - 8
        // + 1 = 2.
        const int top = ScrollTo(0, c.ItemIndex(), rows);
        const bool wasFocused = focused_;
        // An open list is painted as focused whatever the box's own state, so that the chosen row
        // gets the full selection colour and the dots.
        focused_ = true;
        Rows(inner, top, c.Items().Count(), c.ItemIndex(),
             [&](int index, const TRect& line, bool selected) {
                 canvas_.Text(line.Left + kPad, line.Top, c.Items()[index],
                              selected ? SelFg() : Fg(TElement::Edit));
             });
        focused_ = wasFocused;
    }

    void ListView(const TListView& v) {
        TRect inner = Sunken();
        // A report needs at least one column; `report` is thus also what makes the uses of
        // Columns()[0] below valid.
        const bool report = v.ViewStyle() == TViewStyle::vsReport && !v.Columns().empty();
        if (report && v.ShowColumnHeaders()) {
            int x = inner.Left;
            for (const TListColumn& column : v.Columns()) {
                const TRect head{x, inner.Top, x + column.Width, inner.Top + kCellHeight};
                canvas_.Fill(head, Bg(TElement::Button));
                canvas_.Bevel(head, true);
                canvas_.Text(head.Left + 4, head.Top, column.Caption, Fg(TElement::Button));
                x += column.Width;
            }
            // Carries the header's background on from the last column to the right edge.
            canvas_.Fill({x, inner.Top, inner.Right, inner.Top + kCellHeight},
                         Bg(TElement::Button));
            // From here on `inner` is the area of the rows only, so the row count and the clip
            // keep the rows off the header.
            inner.Top += kCellHeight;
        }
        const int rows = std::max(1, inner.Height() / kCellHeight);
        // The dots go to the focused item, failing that to the selected one; -1 marks no row.
        const int focusedIndex = v.ItemFocused() ? v.IndexOf(v.ItemFocused())
                                 : v.Selected()  ? v.IndexOf(v.Selected())
                                                 : -1;
        const int top = v.TopIndex();
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        for (int row = 0; row <= rows && top + row < v.ItemCount(); ++row) {
            const TListItem& item = *v.Item(top + row);
            const int y = inner.Top + row * kCellHeight;
            // Without focus HideSelection takes the bar away; otherwise it stays, in the grey of
            // SelBg.
            const bool selected = item.Selected() && (focused_ || !v.HideSelection());
            int x = inner.Left;
            if (v.Checkboxes()) {
                const TRect box{x + 2, y + 2, x + 14, y + 14};
                canvas_.Fill(box, Bg(TElement::Edit));
                canvas_.Outline(box, Fg(TElement::Edit));
                if (item.Checked()) {
                    canvas_.Fill({box.Left + 3, box.Top + 3, box.Right - 3, box.Bottom - 3},
                                 Fg(TElement::Edit));
                }
                // Makes room for the check box inside the first column, whose right edge stays
                // where it was.
                x += 4 * kCellWidth;
            }
            // The caption may reach to the end of the first column, or across the whole list when
            // there are no columns. The selection bar ends there too, unless RowSelect carries it
            // over the full row.
            const int firstRight = report ? inner.Left + v.Columns()[0].Width : inner.Right;
            const int rowRight = report && v.RowSelect() ? inner.Right : firstRight;
            if (selected) {
                canvas_.Fill({x, y, rowRight, y + kCellHeight}, SelBg());
            }
            const TColor fg = selected ? SelFg() : Fg(TElement::Edit);
            // The item being edited shows a field in place of its caption, at least eight cells
            // wide even in a narrow column. Focus is raised for the call because FieldText draws
            // the caret only with it.
            if (v.EditingItem() == &item) {
                const TRect field{x, y, std::max(firstRight, x + 8 * kCellWidth), y + kCellHeight};
                canvas_.Fill(field, Bg(TElement::Edit));
                canvas_.Outline(field, Fg(TElement::Edit));
                const bool wasFocused = focused_;
                focused_ = true;
                FieldText(field, v.EditText(), 0, 0, static_cast<int>(v.EditText().size()), 0);
                focused_ = wasFocused;
            } else {
                // Cuts the caption at its column's edge, so that it does not run into the next
                // one. Afterwards the clip goes back to the row area, not yet to the caller's.
                canvas_.SetClip(
                    Intersect(clip, Intersect(inner, {x, y, firstRight, y + kCellHeight})));
                canvas_.Text(x + kPad, y, item.Caption(), fg);
                canvas_.SetClip(Intersect(clip, inner));
            }
            if (report) {
                int cx = inner.Left + v.Columns()[0].Width;
                for (std::size_t c = 1; c < v.Columns().size(); ++c) {
                    const int w = v.Columns()[c].Width;
                    canvas_.SetClip(
                        Intersect(clip, Intersect(inner, {cx, y, cx + w, y + kCellHeight})));
                    // Column 0 is the item's caption, so column 1 shows SubItem(0). Without
                    // RowSelect the bar does not reach these columns, and their text keeps its
                    // normal colour even in a selected row.
                    canvas_.Text(cx + 4, y, item.SubItem(static_cast<int>(c) - 1),
                                 v.RowSelect() && selected ? fg : Fg(TElement::Edit));
                    cx += w;
                }
                canvas_.SetClip(Intersect(clip, inner));
            }
            if (top + row == focusedIndex) {
                FocusRect({x, y, rowRight, y + kCellHeight});
            }
        }
        canvas_.SetClip(clip);
    }

    void TreeView(const TTreeView& t) {
        const TRect inner = Sunken();
        const std::vector<TTreeNode*> nodes = t.VisibleNodes();
        // Stays -1 when the selected node is not among the visible ones; the tree is then shown
        // from its top with no row marked.
        int selected = -1;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (nodes[i] == t.Selected()) {
                selected = i;
            }
        }
        const int rows = std::max(1, inner.Height() / kCellHeight);
        // The scroll position comes from the selection alone: with ten rows, a selected node at
        // index 14 puts index 5 at the top.
        const int top = ScrollTo(0, selected, rows);
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        for (int row = 0; row <= rows && top + row < static_cast<int>(nodes.size()); ++row) {
            const TTreeNode& node = *nodes[top + row];
            const int y = inner.Top + row * kCellHeight;
            // Two cells of indent for each level; rows count through the flat list of visible
            // nodes, not through the tree.
            const int x = inner.Left + 2 * kCellWidth * node.Level();
            if (node.HasChildren()) {
                const TRect box{x + 3, y + 4, x + 12, y + 13};
                canvas_.Outline(box, 0x808080);
                canvas_.HLine(box.Left + 2, box.Right - 2, y + 8, Fg(TElement::Edit));
                // The line across is a minus sign; the upright one added for a closed node turns
                // it into a plus.
                if (!node.Expanded()) {
                    canvas_.VLine(x + 7, box.Top + 2, box.Bottom - 2, Fg(TElement::Edit));
                }
            }
            // Leaves the box's two cells free even at nodes without children, so that texts of one
            // level line up.
            const int tx = x + 2 * kCellWidth;
            const int w = canvas_.TextWidth(node.Text()) + 2 * kPad;
            const bool isSelected = top + row == selected;
            if (isSelected) {
                canvas_.Fill({tx, y, tx + w, y + kCellHeight}, SelBg());
                FocusRect({tx, y, tx + w, y + kCellHeight});
            }
            canvas_.Text(tx + kPad, y, node.Text(), isSelected ? SelFg() : Fg(TElement::Edit));
        }
        canvas_.SetClip(clip);
    }

    void PageControl(const TPageControl& p) {
        canvas_.Fill(rect_, Bg(TElement::Form));
        const int tabHeight = kTabHeight;
        const TRect frame{rect_.Left, rect_.Top + tabHeight, rect_.Right, rect_.Bottom};
        canvas_.Bevel(frame, true);
        // The spans are indexed by page number, hidden pages included, and count from the
        // control's left edge.
        const std::vector<std::pair<int, int>> tabs = TX11Painter::TabSpans(canvas_, p);
        for (int i = 0; i < p.PageCount(); ++i) {
            const TTabSheet* sheet = p.Pages(i);
            if (!sheet->TabVisible()) {
                continue;
            }
            const bool active = sheet == p.ActivePage();
            const int x = rect_.Left + tabs[i].first;
            const int w = tabs[i].second - tabs[i].first;
            // The active tab stands two pixels higher than the others. The extra pixel at the
            // bottom covers the frame's top edge, which is why the frame is drawn first.
            const TRect tab{x, rect_.Top + (active ? 0 : 2), x + w, rect_.Top + tabHeight + 1};
            canvas_.Fill(tab, Bg(TElement::Button));
            canvas_.HLine(tab.Left, tab.Right - 1, tab.Top, 0xFFFFFF);
            canvas_.VLine(tab.Left, tab.Top, tab.Bottom - 1, 0xFFFFFF);
            canvas_.VLine(tab.Right - 1, tab.Top, tab.Bottom - 1, 0x404040);
            canvas_.Caption(x + 6, tab.Top + 2, sheet->Caption(), Fg(TElement::Button), active);
            if (active) {
                FocusRect({tab.Left + 3, tab.Top + 2, tab.Right - 3, tab.Top + 2 + kCellHeight});
            }
        }
    }

    void StatusBar(const TStatusBar& s) {
        canvas_.Fill(rect_, Bg(TElement::Button));
        const int y = Middle(rect_);
        // With no panels to show, the simple text takes the whole bar.
        if (s.SimplePanel() || s.PanelCount() == 0) {
            canvas_.Bevel(rect_, false);
            canvas_.Text(rect_.Left + 4, y, s.SimpleText(), Fg(TElement::Button));
            return;
        }
        int x = rect_.Left;
        for (int i = 0; i < s.PanelCount(); ++i) {
            // The last panel takes what is left, whatever its own Width: in a bar of 300 pixels
            // with widths 100, 80 and 50, the last one gets 120.
            const int w = i + 1 < s.PanelCount() ? s.Panel(i).Width : rect_.Right - x;
            // Two pixels less than the panel's share leave a gap before the next one.
            const TRect panel{x, rect_.Top, x + w - 2, rect_.Bottom};
            canvas_.Bevel(panel, false);
            const TRect clip = canvas_.Clip();
            canvas_.SetClip(Intersect(clip, panel));
            canvas_.Text(x + 4, y, s.Panel(i).Text, Fg(TElement::Button));
            canvas_.SetClip(clip);
            x += w;
        }
    }

    // One line a paragraph, a character a cell, as the editor lays it out;
    // words live spelling marks are red with a wavy red line under them.
    void RichText(const TRichTextEdit& r) {
        const TRect inner = Sunken();
        const TColor misspelled = palette_.Style(TElement::Misspelled).Fg;
        TRichPos from, to;
        r.GetSelection(from, to);
        const TRichPos caret = r.CaretPos();
        struct TRun {
            int Item, Row, Column;
        };
        // The first pass only gives the items their rows and columns and finds the caret. Drawing
        // has to wait for it, since the scroll position depends on the caret and is needed for the
        // first item already.
        std::vector<TRun> runs;
        int row = 0, column = 0, caretRow = 0, caretColumn = 0;
        for (int i = 0; i < r.ItemCount(); ++i) {
            const TRichItem& item = r.Item(i);
            // The first item opens row 0 even if it is marked as a new paragraph; counting it
            // would leave an empty row at the top.
            if (item.NewPara && i > 0) {
                ++row;
                column = 0;
            }
            runs.push_back({i, row, column});
            if (caret.Item == i) {
                caretRow = row;
                caretColumn = column + caret.Offset;
            }
            if (r.IsTextItem(i)) {
                column += static_cast<int>(item.Text.size());
            } else if (item.StyleNo != rvsBreak) {
                // An item that is not text takes one cell, filled by a star below; a break takes
                // none. Five characters, such an item and more text thus start at columns 0, 5 and
                // 6.
                column += 1;
            }
        }
        const int top = ScrollTo(0, caretRow, std::max(1, inner.Height() / kCellHeight));
        const int left = ScrollTo(0, caretColumn, std::max(1, inner.Width() / kCellWidth));
        // Orders positions by item and, within one item, by offset.
        auto before = [](TRichPos a, TRichPos b) {
            return a.Item < b.Item || (a.Item == b.Item && a.Offset < b.Offset);
        };
        const TRect clip = canvas_.Clip();
        canvas_.SetClip(Intersect(clip, inner));
        for (const TRun& run : runs) {
            const TRichItem& item = r.Item(run.Item);
            // Runs scrolled out of sight are not skipped: their place falls outside `inner`, and
            // the clip drops them.
            const int y = inner.Top + (run.Row - top) * kCellHeight;
            const int x0 = inner.Left + kPad + (run.Column - left) * kCellWidth;
            if (!r.IsTextItem(run.Item)) {
                if (item.StyleNo != rvsBreak) {
                    canvas_.CellText(x0, y, "*", Fg(TElement::Edit));
                }
                continue;
            }
            int wrongFrom = -1;
            // Goes one step past the last character, so that a misspelled stretch reaching the
            // item's end is closed as well. With characters 2 to 4 of five marked, the line is
            // drawn at k = 5, over 5 - 2 = 3 cells.
            for (int k = 0; k <= static_cast<int>(item.Text.size()); ++k) {
                const bool end = k == static_cast<int>(item.Text.size());
                const bool wrong = !end && r.IsMisspelled(run.Item, k);
                if (wrong && wrongFrom < 0) {
                    wrongFrom = k;
                } else if (!wrong && wrongFrom >= 0) {
                    // Drawn once the stretch's own cells are painted, so that the fill of selected
                    // cells does not cover it.
                    canvas_.Underline(x0 + wrongFrom * kCellWidth, y, k - wrongFrom, misspelled);
                    wrongFrom = -1;
                }
                if (end) {
                    break;
                }
                const TRichPos p{run.Item, k};
                // The selection takes in `from` and leaves out `to`, the position just after its
                // last character.
                const bool selected =
                    focused_ && r.SelectionExists() && !before(p, from) && before(p, to);
                const int x = x0 + k * kCellWidth;
                if (selected) {
                    canvas_.Fill({x, y, x + kCellWidth, y + kCellHeight}, SelBg());
                }
                canvas_.CellText(x, y, std::string_view(item.Text).substr(k, 1),
                                 selected ? SelFg()
                                 : wrong  ? misspelled
                                          : Fg(TElement::Edit));
            }
        }
        Caret(inner.Left + kPad + (caretColumn - left) * kCellWidth,
              inner.Top + (caretRow - top) * kCellHeight);
        canvas_.SetClip(clip);
    }

    void Source(const TSourceEdit& e) {
        const TRect inner = Sunken();
        const TSourceBuffer* buffer = e.Source();
        // An editor without a buffer shows as an empty field.
        if (!buffer) {
            return;
        }
        // Room for five digits and a blank cell.
        const int gutter = e.ShowLineNumbers() ? 6 * kCellWidth : 0;
        const int rows = std::max(1, inner.Height() / kCellHeight);
        const int top = ScrollTo(e.TopLine(), e.CaretLine(), rows);
        // The gutter is taken off first, as it hides that much of the width from the text.
        const int left =
            ScrollTo(0, e.CaretColumn(), std::max(1, (inner.Width() - gutter) / kCellWidth));
        const TRect clip = canvas_.Clip();
        if (gutter > 0) {
            // The clip is not narrowed to the field yet, so the fill is cut to it here.
            canvas_.Fill(
                Intersect(inner, {inner.Left, inner.Top, inner.Left + gutter, inner.Bottom}),
                Bg(TElement::Button));
        }
        for (int row = 0; row <= rows && top + row < buffer->LineCount(); ++row) {
            const int line = top + row;
            const int y = inner.Top + row * kCellHeight;
            // Two clips are used for a row: the whole field for the number, then the part right of
            // the gutter, so that text scrolled to the left does not run over the numbers.
            canvas_.SetClip(Intersect(clip, inner));
            if (gutter > 0) {
                const std::string number = std::to_string(line + 1);
                // Numbers are aligned to the right with one blank cell after them: 42 takes 2 + 1
                // cells and starts in the fourth of the six.
                canvas_.CellText(inner.Left + gutter -
                                     (static_cast<int>(number.size()) + 1) * kCellWidth,
                                 y, number, Fg(TElement::Button));
            }
            const TRect text{inner.Left + gutter, inner.Top, inner.Right, inner.Bottom};
            canvas_.SetClip(Intersect(clip, text));
            const std::string& s = buffer->Line(line);
            const int x0 = text.Left + kPad - left * kCellWidth;
            // The selection lies within a single line. Its bar takes the palette's colour directly
            // and not SelBg, so it keeps that colour without focus.
            if (line == e.SelLine() && e.SelLength() > 0) {
                canvas_.Fill({x0 + e.SelColumn() * kCellWidth, y,
                              x0 + (e.SelColumn() + e.SelLength()) * kCellWidth, y + kCellHeight},
                             palette_.Style(TElement::Selection).Bg);
            }
            for (int col = left; col < static_cast<int>(s.size()); ++col) {
                const bool selected = line == e.SelLine() && col >= e.SelColumn() &&
                                      col < e.SelColumn() + e.SelLength();
                canvas_.CellText(x0 + col * kCellWidth, y, std::string_view(s).substr(col, 1),
                                 selected ? SelFg() : Fg(TElement::Edit));
            }
            if (line == e.CaretLine()) {
                Caret(x0 + e.CaretColumn() * kCellWidth, y);
            }
        }
        canvas_.SetClip(clip);
    }

    void HotKey(const THotKey& h) {
        const TRect inner = Sunken();
        const std::string text = h.DisplayText();
        // The word shown for an empty hot key does not count as text, so the caret then stands in
        // front of it, at column 0.
        FieldText(inner, text.empty() ? "None" : text, 0, 0, static_cast<int>(text.size()), 0);
    }

    void Panel() { canvas_.Fill(rect_, Bg(TElement::Form)); }

    // For classes without a painter of their own: a window control gets a plain background, on
    // which its children are painted afterwards, and other controls show their display text.
    void Other(const TControl& c) {
        if (dynamic_cast<const TWinControl*>(&c)) {
            canvas_.Fill(rect_, Bg(TElement::Form));
            return;
        }
        canvas_.Text(rect_.Left, rect_.Top, c.DisplayText(), Fg(TElement::Form));
    }

private:
    TX11Canvas& canvas_;
    TRect rect_;
    TTerminalPalette palette_;
    bool enabled_;
    bool focused_;
};

} // namespace

// One entry for each page, so the page number is the index; a hidden page gets an empty span and
// takes no room. Captions of 30 and 40 pixels with a hidden page between them give {2, 44}, {44,
// 44} and {44, 96}.
std::vector<std::pair<int, int>> TX11Painter::TabSpans(const TX11Canvas& canvas,
                                                       const TPageControl& p) {
    std::vector<std::pair<int, int>> spans;
    int x = 2;
    for (int i = 0; i < p.PageCount(); ++i) {
        const TTabSheet* sheet = p.Pages(i);
        if (!sheet->TabVisible()) {
            spans.emplace_back(x, x);
            continue;
        }
        // The 12 pixels are 6 on either side of the caption, as PageControl starts it at x + 6.
        // The active page is measured with the same flag it is drawn with.
        const int w = canvas.CaptionWidth(sheet->Caption(), sheet == p.ActivePage()) + 12;
        spans.emplace_back(x, x + w);
        x += w;
    }
    return spans;
}

// Turns screen pixels into window pixels. It holds only for the form PaintForm was last called
// for: with that form at (200, 100), the screen point (210, 130) becomes (10, 30).
TRect TX11Painter::Local(const TRect& s) const {
    return {s.Left - origin_.X, s.Top - origin_.Y, s.Right - origin_.X, s.Bottom - origin_.Y};
}

void TX11Painter::PaintForm(const TForm& form, bool active, const terminal::TMenuTracker* menus) {
    const TTerminalPalette palette(SkinOf(form));
    const TRect screen = form.ScreenRect();
    // Has to be set before the menu bar and the children are placed, as both subtract it.
    origin_ = {screen.Left, screen.Top};
    const TRect whole{0, 0, screen.Width(), screen.Height()};
    canvas_.SetClip(whole);
    canvas_.Fill(whole, palette.Style(TElement::Form).Bg);
    const TPoint client = form.ClientOrigin();
    if (form.BorderStyle() != TFormBorderStyle::bsNone) {
        // The frame strip: the caption, or the menu bar where the form has one.
        const TRect strip{0, 0, whole.Right, client.Y};
        const std::vector<terminal::TBarItem> bar = terminal::TMenuTracker::BarLayout(form);
        if (bar.empty()) {
            const auto caption =
                palette.Style(active ? TElement::Caption : TElement::InactiveCaption);
            canvas_.Fill(strip, caption.Bg);
            canvas_.Text(4, 0, form.Caption(), caption.Fg, true);
        } else {
            canvas_.Fill(strip, palette.Style(TElement::Menu).Bg);
            // The caption before the bar, as far as the first item.
            canvas_.SetClip(
                Intersect(whole, {0, 0, bar.front().Left * kCellWidth - origin_.X, strip.Bottom}));
            canvas_.Text(4, 0, form.Caption(), palette.Style(TElement::Menu).Fg, true);
            canvas_.SetClip(whole);
            for (const terminal::TBarItem& item : bar) {
                // `menus` may be null and may belong to another form. BarIndex is tested before it
                // is used as an index, since a negative one means that no item of the bar is
                // chosen.
                const bool open = menus && menus->MainMenu() && menus->Form() == &form &&
                                  menus->BarIndex() >= 0 &&
                                  bar[menus->BarIndex()].Item == item.Item;
                const auto style = palette.Style(open ? TElement::MenuSelected : TElement::Menu);
                // The layout counts in cells of the screen, so it is first turned into pixels and
                // then moved by the form's origin.
                const TRect r{item.Left * kCellWidth - origin_.X, 0,
                              item.Right * kCellWidth - origin_.X + kCellWidth, strip.Bottom};
                if (open) {
                    canvas_.Fill(r, style.Bg);
                }
                canvas_.Caption(r.Left + kCellWidth, 0, item.Item->Caption(), style.Fg);
            }
        }
        // Comes after the strip, whose fill would otherwise cover the outline's upper part.
        canvas_.Outline(whole, 0x404040);
    }
    const TRect clientRect{client.X, client.Y, client.X + form.ClientWidth(),
                           client.Y + form.ClientHeight()};
    // Holds the children to the client area, off the caption strip; only a dropped-down combo list
    // goes beyond it.
    PaintChildren(form, Intersect(whole, clientRect), active);
    canvas_.SetClip(whole);
}

// Children are painted in the list's order, so where two overlap the later one covers the earlier.
void TX11Painter::PaintChildren(const TWinControl& parent, const TRect& clip, bool formActive) {
    for (const TControl* child : parent.ControlList()) {
        PaintControl(*child, clip, formActive);
    }
}

// Paints the control, then its children over it, then an open combo list over both. Returning
// early leaves out the whole branch, so the children of a hidden control are not painted either.
void TX11Painter::PaintControl(const TControl& c, const TRect& clip, bool formActive) {
    if (!c.Visible()) {
        return;
    }
    if (const auto* sheet = dynamic_cast<const TTabSheet*>(&c)) {
        // Just the active page is painted. A sheet that belongs to no page control passes this
        // test.
        if (sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) {
            return;
        }
    }
    const TRect rect = Local(c.ScreenRect());
    // How far the control itself may draw: its rectangle, widened below for captions that need
    // more pixels than the control's own size gives them.
    TRect limit = rect;
    if (dynamic_cast<const TLabel*>(&c) && static_cast<const TLabel&>(c).AutoSize() &&
        !static_cast<const TLabel&>(c).WordWrap()) {
        // An auto-sized label is as wide as its text.
        limit.Right = std::max(limit.Right, rect.Left + canvas_.CaptionWidth(c.Caption()) + 1);
        limit.Bottom = std::max(limit.Bottom, rect.Top + kCellHeight);
    } else if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c)) {
        // 17 is the mark of 13 pixels and the gap of 4 that Check leaves before the caption; 3
        // more make room for the focus dots, which end two pixels after the text.
        limit.Right = std::max(limit.Right, rect.Left + 17 + canvas_.CaptionWidth(c.Caption()) + 3);
    }
    canvas_.SetClip(Intersect(clip, limit));
    TControlPainter p(canvas_, c, rect, formActive);
    // The first class that matches wins, so a derived class has to be tested before its base: a
    // TMemo is a TCustomEdit too and would otherwise be painted as a single line.
    if (const auto* b = dynamic_cast<const TButton*>(&c)) {
        p.Button(*b);
    } else if (const auto* cb = dynamic_cast<const TCheckBox*>(&c)) {
        p.Check(false, cb->State(), c.Caption());
    } else if (const auto* rb = dynamic_cast<const TRadioButton*>(&c)) {
        p.Check(true, rb->Checked() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked,
                c.Caption());
    } else if (const auto* l = dynamic_cast<const TLabel*>(&c)) {
        p.Label(*l);
    } else if (dynamic_cast<const TGroupBox*>(&c)) {
        p.GroupBox(c);
    } else if (const auto* m = dynamic_cast<const TMemo*>(&c)) {
        p.Memo(*m);
    } else if (const auto* e = dynamic_cast<const TCustomEdit*>(&c)) {
        p.Edit(*e);
    } else if (const auto* lb = dynamic_cast<const TListBox*>(&c)) {
        p.ListBox(*lb);
    } else if (const auto* co = dynamic_cast<const TComboBox*>(&c)) {
        p.ComboBox(*co);
    } else if (const auto* lv = dynamic_cast<const TListView*>(&c)) {
        p.ListView(*lv);
    } else if (const auto* tv = dynamic_cast<const TTreeView*>(&c)) {
        p.TreeView(*tv);
    } else if (const auto* pc = dynamic_cast<const TPageControl*>(&c)) {
        p.PageControl(*pc);
    } else if (const auto* sb = dynamic_cast<const TStatusBar*>(&c)) {
        p.StatusBar(*sb);
    } else if (const auto* rt = dynamic_cast<const TRichTextEdit*>(&c)) {
        p.RichText(*rt);
    } else if (const auto* se = dynamic_cast<const TSourceEdit*>(&c)) {
        p.Source(*se);
    } else if (const auto* hk = dynamic_cast<const THotKey*>(&c)) {
        p.HotKey(*hk);
    } else if (dynamic_cast<const TPanel*>(&c)) {
        p.Panel();
    } else if (!dynamic_cast<const TTabSheet*>(&c)) {
        // A tab sheet draws nothing of its own; the background its page control has filled shows
        // through.
        p.Other(c);
    }
    if (const auto* w = dynamic_cast<const TWinControl*>(&c)) {
        // Children are cut by the client area and by what the parents allow, so a child does not
        // show outside any of them.
        const TRect client = Local(w->ClientScreenRect());
        PaintChildren(*w, Intersect(clip, client), formActive);
    }
    if (const auto* co = dynamic_cast<const TComboBox*>(&c); co && co->DroppedDown()) {
        // The list hangs below the box and may leave the parent's area too, so the clip is opened
        // to 32768 pixels each way. The next control sets its own clip again.
        canvas_.SetClip({0, 0, 1 << 15, 1 << 15});
        p.ComboList(*co);
    }
}

// `origin` is the screen position, in pixels, of the canvas's top left corner. The colours follow
// the skin of the form the menu belongs to, if there is one.
void TX11Painter::PaintMenus(const terminal::TMenuTracker& menus, TPoint origin) {
    const TTerminalPalette palette(menus.Form() ? SkinOf(*menus.Form()) : nullptr);
    canvas_.SetClip({0, 0, 1 << 15, 1 << 15});
    const TImageList* images = nullptr;
    // One image list serves all the levels: the popup menu's if one is open, otherwise the main
    // menu's.
    if (menus.Popup()) {
        images = menus.Popup()->Images();
    } else if (menus.MainMenu()) {
        images = menus.MainMenu()->Images();
    }
    for (const terminal::TMenuLevel& level : menus.Levels()) {
        const TRect box{
            level.Cells.Left * kCellWidth - origin.X, level.Cells.Top * kCellHeight - origin.Y,
            level.Cells.Right * kCellWidth - origin.X, level.Cells.Bottom * kCellHeight - origin.Y};
        const auto style = palette.Style(TElement::Menu);
        canvas_.Fill(box, style.Bg);
        canvas_.Bevel(box, true);
        // Rows and level.Highlight both count in the list of visible items, so hidden items must
        // not take an index here.
        const std::vector<TMenuItem*> items = terminal::TMenuTracker::VisibleItems(*level.Parent);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const TMenuItem& item = *items[i];
            // The first cell row of the box stays free, so item i stands 1 + i rows down: the
            // third item starts three rows below the top.
            const int y = box.Top + (1 + i) * kCellHeight;
            const TRect row{box.Left + 3, y, box.Right - 3, y + kCellHeight};
            if (item.IsLine()) {
                // A grey line with a white one below it looks engraved. A separator still takes a
                // full row, which keeps the items after it in step with their index.
                canvas_.HLine(row.Left, row.Right, y + kCellHeight / 2, 0x808080);
                canvas_.HLine(row.Left, row.Right, y + kCellHeight / 2 + 1, 0xFFFFFF);
                continue;
            }
            const auto s =
                palette.Style(i == level.Highlight ? TElement::MenuSelected : TElement::Menu);
            // A disabled item can still be highlighted; it keeps the bar and changes only its text
            // colour.
            const TColor fg = item.Enabled() ? s.Fg : palette.Style(TElement::Disabled).Fg;
            if (i == level.Highlight) {
                canvas_.Fill(row, s.Bg);
            }
            // The check mark goes before the picture, because both use the two cells in front of
            // the caption.
            if (item.Checked()) {
                canvas_.Fill({row.Left + 4, y + 5, row.Left + 10, y + 11}, fg);
            } else if (images) {
                // Keeps a picture larger than its place off the caption and the neighbouring rows.
                canvas_.SetClip({row.Left, y, row.Left + kCellWidth * 2, y + kCellHeight});
                Glyph(canvas_, images, item.ImageIndex(), row.Left, y);
                canvas_.SetClip({0, 0, 1 << 15, 1 << 15});
            }
            canvas_.Caption(row.Left + 2 * kCellWidth, y, item.Caption(), fg);
            // Shortcut and submenu arrow share the right edge; an item that has both shows the
            // shortcut.
            if (item.ShortCut() != 0) {
                const std::string keys = ShortCutToText(item.ShortCut());
                canvas_.Text(row.Right - canvas_.TextWidth(keys) - 4, y, keys, fg);
            } else if (item.Count() > 0) {
                const int cx = row.Right - 8, cy = y + kCellHeight / 2;
                // Upright strokes spanning 7, 5, 3 and 1 pixels make an arrow that points to the
                // right.
                for (int k = 0; k < 4; ++k) {
                    canvas_.VLine(cx + k, cy - 3 + k, cy + 4 - k, fg);
                }
            }
        }
    }
}

} // namespace lexmend::ui::x11
