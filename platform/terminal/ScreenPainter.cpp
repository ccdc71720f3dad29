/*
 * Draws the whole terminal screen into a cell canvas: desktop, inactive forms, active form, open
 * menus, then the busy mark, each over what came before. For a form, the control tree is walked
 * parent first; each control gets its cells and a clip, then a short-lived TControlPainter that
 * draws it by its type. The canvas clip is shared state: code that narrows it for a title or a
 * column puts the old one back. layout_ is also shared, and set just while a form's children are
 * painted. Columns are counted as one per char of a string.
 */
#include "platform/terminal/ScreenPainter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/CellGeometry.h"
#include "platform/terminal/FormLayout.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/TerminalPalette.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HotKey.h"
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

namespace lexmend::ui::terminal {

namespace {

// Walks from the control up through its parents, so the nearest skin wins. The result is null when
// neither the control nor a parent has one, and callers hand that null on to the palette.
const TSkinData* SkinOf(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent()) {
        if (c->SkinData()) {
            return c->SkinData();
        }
    }
    return nullptr;
}

// Lines of a CR LF text.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starts with one empty line, so an empty text still gives one line and a closing line break
    // gives an empty last one: "a\r\nb\n" becomes "a", "b", "". A CR or LF on its own also ends a
    // line.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.emplace_back();
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// The first row or column to show so that `index` lies among `visible`.
int ScrollTo(int first, int index, int visible) {
    // An index of -1 means there is nothing to keep in view, so the old position stays, raised to
    // 0 if it was negative.
    if (visible <= 0 || index < 0) {
        return std::max(first, 0);
    }
    if (index < first) {
        return index;
    }
    // Scrolls just far enough to make `index` the last one shown: with first 0, index 12 and 10
    // visible the result is 3, which shows 3 to 12.
    if (index >= first + visible) {
        return index - visible + 1;
    }
    return std::max(first, 0);
}

// Breaks at blanks, paragraph by paragraph, with greedy filling. With width 10, "the quick fox"
// gives "the quick" (3 + 1 + 5 = 9 fits) and "fox" (9 + 1 + 3 = 13 does not). A word longer than
// the width is not split but stands on a line of its own, and the clip cuts it.
std::vector<std::string> WrapWords(std::string_view text, int width) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : SplitLines(std::string(text))) {
        std::string line;
        std::size_t i = 0;
        // The test is <= so that an empty paragraph still runs once, with an empty word, and keeps
        // its blank line in the result.
        while (i <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', i);
            if (end == std::string::npos) {
                end = paragraph.size();
            }
            const std::string word = paragraph.substr(i, end - i);
            if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += line.empty() ? word : " " + word;
            i = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// Draws one control into its cells. It is built anew for each control and takes the palette, the
// enabled state and the focus once, in the constructor. Its methods rely on the caller having set
// the canvas clip first, since many of them write past the cells and leave the cutting to the
// clip.
class TControlPainter {
public:
    // Focus counts only in the active form and only for a TWinControl; the dynamic_cast comes
    // first in the && chain, so the static_cast after it is reached just for controls of that
    // type.
    TControlPainter(TCellCanvas& canvas, const TControl& control, const TRect& cells,
                    bool formActive)
        : canvas_(canvas), cells_(cells), palette_(SkinOf(control)),
          enabled_(control.EffectivelyEnabled()),
          focused_(formActive && dynamic_cast<const TWinControl*>(&control) &&
                   static_cast<const TWinControl&>(control).Focused()) {}

    // For a disabled control the foreground is replaced and dimmed while the background of the
    // element stays, so the control keeps its shape on the form.
    TCellStyle Style(TElement element, unsigned attr = caNone) const {
        TCellStyle s = palette_.Style(element, attr);
        if (!enabled_) {
            s.Fg = palette_.Style(TElement::Disabled).Fg;
            s.Attr |= caDim;
        }
        return s;
    }
    // Without focus the selection stays visible but dim. This bypasses Style(), so a disabled
    // control's selected row does not take the disabled colour.
    TCellStyle Selected() const {
        return focused_ ? palette_.Style(TElement::Selection)
                        : palette_.Style(TElement::Selection, caDim);
    }
    // Ignores a position outside the clip, so a caret in a part of the control that is cut off is
    // not placed over some other control. Call it with the control's own clip in force, after any
    // narrower one has been undone.
    void Caret(int x, int y) {
        if (focused_ && canvas_.Clip().Contains({x, y})) {
            canvas_.SetCaret({x, y});
        }
    }

    // "[ Caption ]" when there is room, "[Caption]" when the blanks do not
    // fit, else the caption alone, centred: the whole caption comes first.
    // The default button is bold and the focused one has the selection's
    // colours, with brackets or without.
    void Button(const TButton& b) {
        // The accelerator mark takes no column on the screen, so it is stripped before measuring;
        // counting it would put the caption off centre.
        const int length = static_cast<int>(StripAccelerator(b.Caption()).size());
        const int width = cells_.Width();
        TCellStyle style = Style(TElement::Button, b.Default() ? caBold : caNone);
        // The focused style replaces the other one entirely, including the dim look of a disabled
        // button.
        if (focused_) {
            style = palette_.Style(TElement::Selection, caBold);
        }
        canvas_.Fill(cells_, U' ', style);
        const int x = cells_.Left + std::max(0, (width - length) / 2);
        const char32_t open = b.Default() ? U'<' : U'[', close = b.Default() ? U'>' : U']';
        // The 4 stands for two brackets and two blanks. "OK" in 10 columns starts at column 4 with
        // brackets at 0 and 9. In 4 columns only the second case fits: the caption starts at 1 and
        // the brackets hug it at 0 and 3.
        if (length + 4 <= width) {
            canvas_.Put(cells_.Left, cells_.Top, open, style);
            canvas_.Put(cells_.Right - 1, cells_.Top, close, style);
        } else if (length + 2 <= width) {
            canvas_.Put(x - 1, cells_.Top, open, style);
            canvas_.Put(x + length, cells_.Top, close, style);
        }
        canvas_.Caption(x, cells_.Top, b.Caption(), style);
        Caret(x, cells_.Top);
    }

    // A check box or radio button: its mark, then the caption, which may
    // run out of the box as far as the clip allows.
    void Check(std::string_view mark, const std::string& caption) {
        const TCellStyle style = Style(TElement::Form);
        canvas_.Fill(cells_, U' ', style);
        // The column returned by Text is where the mark ends; one blank is left before the
        // caption. The caret goes to the middle character of the mark, the one that changes with
        // the state.
        const int x = canvas_.Text(cells_.Left, cells_.Top, mark, style);
        canvas_.Caption(x + 1, cells_.Top, caption, focused_ ? Selected() : style);
        Caret(cells_.Left + 1, cells_.Top);
    }

    // Does not fill its cells, so the background painted by the parent shows through. Lines below
    // the label's box are still sent to the canvas and dropped by the clip.
    void Label(const TLabel& l) {
        const TCellStyle style = Style(TElement::Form);
        if (l.WordWrap()) {
            int y = cells_.Top;
            for (const std::string& line : WrapWords(l.Caption(), cells_.Width())) {
                canvas_.Caption(cells_.Left, y++, line, style);
            }
            return;
        }
        int y = cells_.Top;
        for (const std::string& line : SplitLines(l.Caption())) {
            canvas_.Caption(cells_.Left, y++, line, style);
        }
    }

    void GroupBox(const TControl& g) {
        const TCellStyle style = Style(TElement::Form);
        canvas_.Fill(cells_, U' ', style);
        canvas_.Frame(cells_, style);
        if (!g.Caption().empty()) {
            // The title gets a clip one column in from each side, so a long caption cannot
            // overwrite the corners of the frame. In a box 20 columns wide it may use columns 1 to
            // 18. The old clip must come back, as the canvas is shared.
            const TRect clip = canvas_.Clip();
            canvas_.SetClip(IntersectCells(
                clip, {cells_.Left + 1, cells_.Top, cells_.Right - 1, cells_.Top + 1}));
            const int x = canvas_.Caption(cells_.Left + 2, cells_.Top, " " + g.Caption(), style);
            canvas_.Put(x, cells_.Top, U' ', style);
            canvas_.SetClip(clip);
        }
    }

    // A one-line field: text from column `first`, a selection, the caret.
    void Field(const std::string& text, int selStart, int selLength, int caret, int first) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        const int width = cells_.Width();
        // The caret may stand one past the last character, and that column has to be visible too.
        // Ten characters in a field of 10 with the caret at the end move `first` from 0 to 1,
        // which leaves the last cell free for the caret.
        first = ScrollTo(first, caret, width);
        // substr throws when its start lies beyond the text, so the start is limited to the text's
        // size; the field is then just blank.
        canvas_.Text(cells_.Left, cells_.Top,
                     text.substr(std::min<std::size_t>(first, text.size())), style);
        // Recolours the selection after the text is drawn, by reading each character back from the
        // canvas and putting it again in the selection's style. The column read is clamped to the
        // canvas because a long selection runs on past the field; the Put at the unclamped column
        // is left to the clip.
        if (selLength > 0 && focused_) {
            for (int i = std::max(selStart, first); i < selStart + selLength; ++i) {
                canvas_.Put(cells_.Left + i - first, cells_.Top,
                            canvas_
                                .At(std::clamp(cells_.Left + i - first, 0, canvas_.Columns() - 1),
                                    cells_.Top)
                                .Ch,
                            Selected());
            }
        }
        Caret(cells_.Left + caret - first, cells_.Top);
    }

    void Edit(const TCustomEdit& e) {
        // The caret is taken to be at the end of the selection: start 3 and length 4 put it at 7.
        // Without a selection it is at the start position itself.
        const int caret = e.SelStart() + e.SelLength();
        Field(e.Text(), e.SelStart(), e.SelLength(), caret, e.FirstVisibleColumn());
    }

    // Scrolls both ways from the position the control keeps, and only as far as the caret needs.
    // Characters are drawn one at a time because each can differ in style.
    void Memo(const TCustomEdit& e) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        const int caret = e.SelStart() + e.SelLength();
        const int caretLine = e.LineFromChar(caret);
        const int top = ScrollTo(e.FirstVisibleLine(), caretLine, cells_.Height());
        const int caretColumn = caret - e.LineIndex(caretLine);
        const int left = ScrollTo(e.FirstVisibleColumn(), caretColumn, cells_.Width());
        for (int row = 0; row < cells_.Height() && top + row < e.LineCount(); ++row) {
            const int line = top + row;
            const std::string text = e.GetLine(line);
            const int start = e.LineIndex(line);
            for (int col = left; col < static_cast<int>(text.size()); ++col) {
                // Selection offsets count from the start of the whole text, so the line's own
                // start is added: column 3 of a line that begins at 20 is offset 23. The end is
                // exclusive.
                const bool selected =
                    start + col >= e.SelStart() && start + col < e.SelStart() + e.SelLength();
                canvas_.Text(cells_.Left + col - left, cells_.Top + row,
                             std::string_view(text).substr(col, 1),
                             selected && focused_ ? Selected() : style);
            }
        }
        Caret(cells_.Left + caretColumn - left, cells_.Top + caretLine - top);
    }

    // With no item chosen (index -1) the list keeps its top row, no line is highlighted, and the
    // caret rests on the first row through the max below.
    void ListBox(const TListBox& l) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        const int rows = cells_.Height();
        const int top = ScrollTo(l.TopIndex(), l.ItemIndex(), rows);
        for (int row = 0; row < rows && top + row < l.Items().Count(); ++row) {
            const int index = top + row;
            const TRect line{cells_.Left, cells_.Top + row, cells_.Right, cells_.Top + row + 1};
            const TCellStyle s = index == l.ItemIndex() ? Selected() : style;
            canvas_.Fill(line, U' ', s);
            canvas_.Text(cells_.Left + 1, line.Top, l.Items()[index], s);
        }
        ScrollMarks(top, rows, l.Items().Count());
        Caret(cells_.Left, cells_.Top + std::max(0, l.ItemIndex() - top));
    }

    // Draws over the last column, so it has to come after the rows. With 10 rows and 25 items, top
    // 5 gives both arrows; at top 15 the last item is in view and the down arrow goes away.
    void ScrollMarks(int top, int rows, int count) {
        const TCellStyle style = Style(TElement::Edit);
        if (top > 0) {
            canvas_.Put(cells_.Right - 1, cells_.Top, box::Up, style);
        }
        if (top + rows < count) {
            canvas_.Put(cells_.Right - 1, cells_.Bottom - 1, box::Down, style);
        }
    }

    // Draws just the closed field, one row high however tall the control is; the dropped list is
    // painted by PaintControl from its own copy of the cells. Field scrolls a long text to its
    // end: 12 characters in 10 columns are shown from character 3. The arrow comes last, as Field
    // fills the whole row.
    void ComboBox(const TComboBox& c) {
        TRect field = cells_;
        field.Bottom = field.Top + 1;
        cells_ = field;
        Field(c.Text(), 0, 0, static_cast<int>(c.Text().size()), 0);
        canvas_.Put(field.Right - 1, field.Top, box::Down, Style(TElement::Button));
    }

    void ListView(const TListView& v) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        int y = cells_.Top;
        // Without columns a report view is drawn as a plain list. The reads of Columns()[0] below
        // depend on this test.
        const bool report = v.ViewStyle() == TViewStyle::vsReport && !v.Columns().empty();
        if (report && v.ShowColumnHeaders()) {
            const TCellStyle header = Style(TElement::Button, caBold);
            canvas_.Fill({cells_.Left, y, cells_.Right, y + 1}, U' ', header);
            int x = cells_.Left;
            for (const TListColumn& column : v.Columns()) {
                canvas_.Text(x + 1, y, column.Caption, header);
                // Column widths are converted to cells and count at least 1, so a very narrow
                // column still moves on. The same sum is used for the rows, which keeps headers
                // and cells in line.
                x += std::max(1, RoundDiv(column.Width, kCellWidth));
            }
            ++y;
        }
        const int rows = cells_.Bottom - y;
        // The row to keep in view is the focused item, else the selected one, else none (-1), in
        // which case the list stays at its own top index.
        const int focusedIndex = v.ItemFocused() ? v.IndexOf(v.ItemFocused())
                                 : v.Selected()  ? v.IndexOf(v.Selected())
                                                 : -1;
        const int top = ScrollTo(v.TopIndex(), focusedIndex, rows);
        for (int row = 0; row < rows && top + row < v.ItemCount(); ++row) {
            const TListItem& item = *v.Item(top + row);
            const bool selected = item.Selected() && (focused_ || !v.HideSelection());
            const TCellStyle s = selected ? Selected() : style;
            int x = cells_.Left;
            if (v.Checkboxes()) {
                canvas_.Text(x, y + row, item.Checked() ? "[x]" : "[ ]", style);
                // Three columns for the mark and one blank. They come out of the first column's
                // width: a column of 12 cells leaves 8 for the caption.
                x += 4;
            }
            const int firstWidth =
                report ? std::max(1, RoundDiv(v.Columns()[0].Width, kCellWidth)) - (x - cells_.Left)
                       : cells_.Right - x;
            // Reuses Field for the item being renamed by lending it the item's cells and the
            // focus, since Field places the caret only when focused_ is set. Both must be
            // restored, as the rows that follow still use them. The editor is at least 8 columns
            // wide unless the right edge comes first.
            if (v.EditingItem() == &item) {
                const TRect saved = cells_;
                cells_ = {x, y + row, std::min(cells_.Right, x + std::max(firstWidth, 8)),
                          y + row + 1};
                const bool wasFocused = focused_;
                focused_ = true;
                Field(v.EditText(), 0, 0, static_cast<int>(v.EditText().size()), 0);
                focused_ = wasFocused;
                cells_ = saved;
            } else {
                const TRect clip = canvas_.Clip();
                // Each column is clipped to its own width, so a long caption does not run into the
                // next one. The clip is intersected with the current one to stay inside the list
                // as well.
                canvas_.SetClip(IntersectCells(clip, {x, y + row, x + firstWidth, y + row + 1}));
                canvas_.Fill({x, y + row, x + firstWidth, y + row + 1}, U' ', s);
                canvas_.Text(x, y + row, item.Caption(), s);
                canvas_.SetClip(clip);
            }
            if (report) {
                int cx = cells_.Left + std::max(1, RoundDiv(v.Columns()[0].Width, kCellWidth));
                for (std::size_t c = 1; c < v.Columns().size(); ++c) {
                    const int w = std::max(1, RoundDiv(v.Columns()[c].Width, kCellWidth));
                    const TRect clip = canvas_.Clip();
                    canvas_.SetClip(IntersectCells(clip, {cx, y + row, cx + w, y + row + 1}));
                    // Column 0 shows the caption, so column c shows sub-item c - 1. The highlight
                    // goes beyond the first column only with RowSelect.
                    canvas_.Text(cx + 1, y + row, item.SubItem(static_cast<int>(c) - 1),
                                 v.RowSelect() && selected ? s : style);
                    canvas_.SetClip(clip);
                    cx += w;
                }
            }
            // While an item is being edited Field has already put the caret in the text, and this
            // must not move it back to the start.
            if (top + row == focusedIndex && v.EditingItem() != &item) {
                Caret(x, y + row);
            }
        }
        ScrollMarks(top, rows, v.ItemCount());
    }

    void TreeView(const TTreeView& t) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        const std::vector<TTreeNode*> nodes = t.VisibleNodes();
        // Stays -1 when the selected node is hidden under a collapsed parent; then no row is
        // highlighted and the tree shows from its first node.
        int selected = -1;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (nodes[i] == t.Selected()) {
                selected = i;
            }
        }
        const int rows = cells_.Height();
        // No scroll position is read from the tree, so it is worked out anew from 0 each time:
        // with 10 rows and node 14 selected, the top is 5.
        const int top = ScrollTo(0, selected, rows);
        for (int row = 0; row < rows && top + row < static_cast<int>(nodes.size()); ++row) {
            const TTreeNode& node = *nodes[top + row];
            // Two columns for each level, and the sign is two columns wide even when it is blank,
            // so that siblings with and without children line up. A node at level 2 has its sign
            // at column 4 and its text at 6.
            const int x = cells_.Left + 2 * node.Level();
            const char* sign = node.HasChildren() ? (node.Expanded() ? "- " : "+ ") : "  ";
            const int after = canvas_.Text(x, cells_.Top + row, sign, style);
            canvas_.Text(after, cells_.Top + row, node.Text(),
                         top + row == selected ? Selected() : style);
            if (top + row == selected) {
                Caret(after, cells_.Top + row);
            }
        }
        ScrollMarks(top, rows, static_cast<int>(nodes.size()));
    }

    // The tabs take the first row and the page frame starts one row below. The pages themselves
    // are children and are painted afterwards by PaintControl, which skips the sheets that are not
    // active.
    void PageControl(const TPageControl& p) {
        const TCellStyle style = Style(TElement::Form);
        canvas_.Fill(cells_, U' ', style);
        TRect frame = cells_;
        frame.Top += 1;
        canvas_.Frame(frame, style);
        int x = cells_.Left + 1;
        for (int i = 0; i < p.PageCount(); ++i) {
            const TTabSheet* sheet = p.Pages(i);
            if (!sheet->TabVisible()) {
                continue;
            }
            const bool active = sheet == p.ActivePage();
            const TCellStyle s = active ? (focused_ ? Selected() : Style(TElement::Button, caBold))
                                        : Style(TElement::Button);
            // A tab is a blank, the caption and a blank, with one free column before the next.
            // "One" at column 1 has its letters at 2 to 4 and its last blank at 5; the caret then
            // goes to 6 - 2 = 4, the last letter, and the next tab starts at 7.
            canvas_.Put(x, cells_.Top, U' ', s);
            x = canvas_.Caption(x + 1, cells_.Top, sheet->Caption(), s);
            canvas_.Put(x++, cells_.Top, U' ', s);
            if (active) {
                Caret(x - 2, cells_.Top);
            }
            ++x;
        }
    }

    void StatusBar(const TStatusBar& s) {
        const TCellStyle style = Style(TElement::Button);
        canvas_.Fill(cells_, U' ', style);
        if (s.SimplePanel() || s.PanelCount() == 0) {
            canvas_.Text(cells_.Left + 1, cells_.Top, s.SimpleText(), style);
            return;
        }
        int x = cells_.Left;
        for (int i = 0; i < s.PanelCount(); ++i) {
            canvas_.Text(x + 1, cells_.Top, s.Panel(i).Text, style);
            x += std::max(1, RoundDiv(s.Panel(i).Width, kCellWidth));
            // The separator takes the last column of its panel and is drawn after the text, so it
            // stays visible over a long one. With a first panel 10 cells wide the text starts at
            // column 1, the bar is at 9 and the next text at 11. The last panel has none.
            if (i + 1 < s.PanelCount()) {
                canvas_.Put(x - 1, cells_.Top, box::V, style);
            }
        }
    }

    // Works in two passes, because the scroll position depends on where the caret lands: the first
    // gives each item a row and column, the second draws them moved by the scroll. Paragraphs are
    // not wrapped; each takes one row and the view scrolls sideways.
    void RichText(const TRichTextEdit& r) {
        const TCellStyle style = Style(TElement::Edit);
        const TCellStyle misspelled = Style(TElement::Misspelled, caUnderline);
        canvas_.Fill(cells_, U' ', style);
        TRichPos from, to;
        r.GetSelection(from, to);
        const TRichPos caret = r.CaretPos();
        // Lay paragraphs out as lines: (row, column) of every character.
        struct TRun {
            int Item, Row, Column;
        };
        std::vector<TRun> runs;
        int row = 0, column = 0, caretRow = 0, caretColumn = 0;
        for (int i = 0; i < r.ItemCount(); ++i) {
            const TRichItem& item = r.Item(i);
            // The first item is already on row 0, so its paragraph flag must not start another row
            // and leave an empty one above the text.
            if (item.NewPara && i > 0) {
                ++row;
                column = 0;
            }
            runs.push_back({i, row, column});
            // The caret is kept as an item and an offset within it, so its column is known once
            // its item has been placed.
            if (caret.Item == i) {
                caretRow = row;
                caretColumn = column + caret.Offset;
            }
            // A text item takes as many columns as it has characters, another item one, and a
            // break none. "Hello", a non-text item and "world" stand at columns 0, 5 and 6, so a
            // caret at offset 3 of the last is at column 9.
            if (r.IsTextItem(i)) {
                column += static_cast<int>(item.Text.size());
            } else if (item.StyleNo != rvsBreak) {
                column += 1;
            }
        }
        const int top = ScrollTo(0, caretRow, cells_.Height());
        const int left = ScrollTo(0, caretColumn, cells_.Width());
        // Positions are compared by item first and offset second. The range includes `from` and
        // excludes `to`, and relies on `from` not lying after `to`.
        auto inSelection = [&](int item, int offset) {
            const TRichPos p{item, offset};
            auto before = [](TRichPos a, TRichPos b) {
                return a.Item < b.Item || (a.Item == b.Item && a.Offset < b.Offset);
            };
            return r.SelectionExists() && !before(p, from) && before(p, to);
        };
        // Goes through all the runs, also those scrolled out of view; their rows or columns then
        // fall outside the cells and the clip drops them.
        for (const TRun& run : runs) {
            const TRichItem& item = r.Item(run.Item);
            const int y = cells_.Top + run.Row - top;
            // Items that are not text are shown as a single star, matching the one column they
            // were given above. A break took no column and draws nothing.
            if (!r.IsTextItem(run.Item)) {
                if (item.StyleNo != rvsBreak) {
                    canvas_.Put(cells_.Left + run.Column - left, y, U'*', style);
                }
                continue;
            }
            for (int k = 0; k < static_cast<int>(item.Text.size()); ++k) {
                // The selection is applied second and so hides the misspelling underline while the
                // control has the focus.
                TCellStyle s = r.IsMisspelled(run.Item, k) ? misspelled : style;
                if (inSelection(run.Item, k) && focused_) {
                    s = Selected();
                }
                canvas_.Text(cells_.Left + run.Column + k - left, y,
                             std::string_view(item.Text).substr(k, 1), s);
            }
        }
        Caret(cells_.Left + caretColumn - left, cells_.Top + caretRow - top);
    }

    void Source(const TSourceEdit& e) {
        const TCellStyle style = Style(TElement::Edit);
        canvas_.Fill(cells_, U' ', style);
        const TSourceBuffer* buffer = e.Source();
        // Without a buffer there are no lines to show, so the control stays an empty field without
        // a caret.
        if (!buffer) {
            return;
        }
        const int gutter = e.ShowLineNumbers() ? 6 : 0;
        const int top = ScrollTo(e.TopLine(), e.CaretLine(), cells_.Height());
        // The gutter is not part of the text's width: 40 columns with line numbers leave 34 for
        // scrolling.
        const int left = ScrollTo(0, e.CaretColumn(), cells_.Width() - gutter);
        const TCellStyle numbers = Style(TElement::Button);
        for (int row = 0; row < cells_.Height() && top + row < buffer->LineCount(); ++row) {
            const int line = top + row;
            const int y = cells_.Top + row;
            if (gutter > 0) {
                std::string number = std::to_string(line + 1);
                number =
                    std::string(std::max(0, gutter - 1 - static_cast<int>(number.size())), ' ') +
                    number + " ";
                canvas_.Text(cells_.Left, y, number, numbers);
            }
            const std::string& text = buffer->Line(line);
            const TRect clip = canvas_.Clip();
            canvas_.SetClip(IntersectCells(
                clip, {cells_.Left + gutter, cells_.Top, cells_.Right, cells_.Bottom}));
            for (int col = left; col < static_cast<int>(text.size()); ++col) {
                // The selection lies within one line here, given by a line, a column and a length.
                // It is shown in full colour with or without the focus, unlike in a memo.
                const bool selected = line == e.SelLine() && col >= e.SelColumn() &&
                                      col < e.SelColumn() + e.SelLength();
                canvas_.Text(cells_.Left + gutter + col - left, y,
                             std::string_view(text).substr(col, 1),
                             selected ? palette_.Style(TElement::Selection) : style);
            }
            canvas_.SetClip(clip);
        }
        Caret(cells_.Left + gutter + e.CaretColumn() - left, cells_.Top + e.CaretLine() - top);
    }

    void HotKey(const THotKey& h) {
        const std::string text = h.DisplayText();
        // "None" is only a display for an empty key. The caret uses the length of the real text,
        // so it stands at column 0 in that case.
        Field(text.empty() ? "None" : text, 0, 0, static_cast<int>(text.size()), 0);
    }

    // Fallback for types PaintControl has no drawing for. A windowed control is blanked to give
    // its children a background, as they are painted next; others show their display text.
    void Other(const TControl& c) {
        if (dynamic_cast<const TWinControl*>(&c)) {
            canvas_.Fill(cells_, U' ', Style(TElement::Form));
            return;
        }
        canvas_.Text(cells_.Left, cells_.Top, c.DisplayText(), Style(TElement::Form));
    }

    void SetCells(const TRect& cells) { cells_ = cells; }

private:
    // Belongs to the caller and is shared by all painters, so a clip left narrowed here would
    // still be in force for the next one.
    TCellCanvas& canvas_;
    // Not constant during drawing: ComboBox and the list view's item editor point it at a smaller
    // field so that Field can draw there.
    TRect cells_;
    TTerminalPalette palette_;
    bool enabled_;
    bool focused_;
};

} // namespace

void TScreenPainter::Paint(const TMenuTracker* menus, bool busy) {
    // The desktop and the busy mark use the default palette, as they belong to no form whose skin
    // could be looked up.
    const TTerminalPalette defaults;
    canvas_.SetClip(canvas_.Whole());
    canvas_.Clear(defaults.Style(TElement::Desktop));
    canvas_.Fill(canvas_.Whole(), box::Shade, defaults.Style(TElement::Desktop));
    const TForm* active = Screen().ActiveForm();
    // The active form is left out of this loop and painted last, so it ends up on top wherever it
    // stands in the list.
    for (const TForm* form : Screen().Forms()) {
        if (form != active && form->Visible()) {
            PaintForm(*form, false, menus);
        }
    }
    if (active && active->Visible()) {
        PaintForm(*active, true, menus);
    }
    if (menus && menus->Active()) {
        PaintMenus(*menus);
    }
    if (busy) {
        PaintBusy();
    }
}

// Paints the frame row first (border, caption, then menu bar) and the children after it. A form
// without a border gets no caption and no bar either.
void TScreenPainter::PaintForm(const TForm& form, bool active, const TMenuTracker* menus) {
    const TTerminalPalette palette(SkinOf(form));
    const TFormLayout layout(form);
    const TRect frame = layout.Frame();
    canvas_.SetClip(canvas_.Whole());
    const TCellStyle style = palette.Style(TElement::Form);
    canvas_.Fill(frame, U' ', style);
    if (form.BorderStyle() != TFormBorderStyle::bsNone) {
        canvas_.Frame(frame, active ? palette.Style(TElement::Form, caBold) : style, active);
        // Keeps the caption and the bar off the two corners of the frame when they are too long
        // for it.
        canvas_.SetClip(IntersectCells(
            canvas_.Whole(), {frame.Left + 1, frame.Top, frame.Right - 1, frame.Top + 1}));
        const TCellStyle caption =
            palette.Style(active ? TElement::Caption : TElement::InactiveCaption, caBold);
        canvas_.Text(frame.Left + 1, frame.Top, " " + form.Caption() + " ", caption);
        for (const TBarItem& bar : TMenuTracker::BarLayout(form)) {
            // The bar is matched by item: the tracker's index is looked up in this form's layout
            // and compared with the one being drawn. The earlier conditions guard the lookup,
            // since the index is -1 for a popup and belongs to one form only.
            const bool open = menus && menus->MainMenu() && menus->Form() == &form &&
                              TMenuTracker::BarLayout(form)[menus->BarIndex()].Item == bar.Item;
            const TCellStyle s =
                open ? palette.Style(TElement::MenuSelected) : palette.Style(TElement::Menu);
            canvas_.Put(bar.Left, frame.Top, U' ', s);
            const int x = canvas_.Caption(bar.Left + 1, frame.Top, bar.Item->Caption(), s);
            canvas_.Put(x, frame.Top, U' ', s);
        }
    }
    const TRect client = IntersectCells(canvas_.Whole(), layout.ClientCells(form));
    // Points at a local object, so it is valid for this call alone and must be cleared before
    // returning. PaintControl reads it to place each child.
    layout_ = &layout;
    PaintChildren(form, client, active);
    layout_ = nullptr;
    canvas_.SetClip(canvas_.Whole());
}

// Children are painted in list order, so where two overlap the later one covers the earlier.
void TScreenPainter::PaintChildren(const TWinControl& parent, const TRect& clip, bool formActive) {
    for (const TControl* child : parent.ControlList()) {
        PaintControl(*child, clip, formActive);
    }
}

// Places one control, draws it by type, then paints its children inside its client cells.
// Returning early for a hidden control or an inactive sheet also leaves out everything below it.
void TScreenPainter::PaintControl(const TControl& c, const TRect& clip, bool formActive) {
    if (!c.Visible()) {
        return;
    }
    if (const auto* sheet = dynamic_cast<const TTabSheet*>(&c)) {
        if (sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) {
            return;
        }
    }
    const bool singleLine = IsSingleLine(c);
    // The form's layout decides the cells when there is one; otherwise they come straight from the
    // control's geometry.
    TRect cells = layout_ ? layout_->Cells(c, singleLine) : ControlCells(c, singleLine);
    int limit = cells.Right;
    if (const auto* label = dynamic_cast<const TLabel*>(&c)) {
        if (label->AutoSize() && !label->WordWrap()) {
            // An auto-sized label is as wide as its text, up to the next
            // control on its row or its parent's edge.
            limit = layout_ ? layout_->CaptionLimit(c) : cells.Right;
            // A caption of 12 at column 5 with a limit of 14 gets 9 columns, up to the limit. The
            // inner max keeps the bound at least one column right of the start.
            cells.Right = std::min(cells.Left + CaptionWidth(c), std::max(limit, cells.Left + 1));
        }
    } else if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c)) {
        // Widens just the clip, not the cells: the caption may run on past the box, while the
        // background fill stays within it.
        limit = std::max(cells.Right, layout_ ? layout_->CaptionLimit(c) : cells.Right);
    }
    canvas_.SetClip(IntersectCells(clip, {cells.Left, cells.Top, limit, cells.Bottom}));
    TControlPainter p(canvas_, c, cells, formActive);
    // The order of the tests matters where one type derives from another: a TMemo is also a
    // TCustomEdit, so it has to be tested first or it would be drawn as a one-line field.
    if (const auto* b = dynamic_cast<const TButton*>(&c)) {
        p.Button(*b);
    } else if (const auto* cb = dynamic_cast<const TCheckBox*>(&c)) {
        const char* mark = cb->State() == TCheckBoxState::cbChecked  ? "[x]"
                           : cb->State() == TCheckBoxState::cbGrayed ? "[-]"
                                                                     : "[ ]";
        p.Check(mark, c.Caption());
    } else if (const auto* rb = dynamic_cast<const TRadioButton*>(&c)) {
        p.Check(rb->Checked() ? "(*)" : "( )", c.Caption());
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
        // Tab sheets and panels draw nothing of their own and let the background beneath them
        // show; just their children appear.
        p.HotKey(*hk);
    } else if (!dynamic_cast<const TTabSheet*>(&c) && !dynamic_cast<const TPanel*>(&c)) {
        p.Other(c);
    }
    // Starts again from the clip that was passed in, not from the one narrowed to this control,
    // and cuts it to the client cells so that children stay inside the parent's frame.
    if (const auto* w = dynamic_cast<const TWinControl*>(&c)) {
        PaintChildren(*w, IntersectCells(clip, layout_ ? layout_->ClientCells(c) : ClientCells(c)),
                      formActive);
    }
    // A dropped-down combo box lists its items below itself, over the form.
    if (const auto* co = dynamic_cast<const TComboBox*>(&c); co && co->DroppedDown()) {
        // Shows at most 8 items. With item 11 chosen the list starts at 4 and ends with it; as
        // `rows` is never more than the count, top + r stays a valid index for an item index
        // within the list.
        const int rows = std::min(co->Items().Count(), 8);
        TRect list{cells.Left, cells.Top + 1, cells.Right, cells.Top + 1 + rows};
        // Lifts the clip so that the list can reach beyond the parent's client cells. It is not
        // put back, because each control sets its own clip before it draws.
        canvas_.SetClip(canvas_.Whole());
        TTerminalPalette palette(SkinOf(c));
        const int top = ScrollTo(0, co->ItemIndex(), rows);
        for (int r = 0; r < rows; ++r) {
            const TCellStyle s = top + r == co->ItemIndex() ? palette.Style(TElement::Selection)
                                                            : palette.Style(TElement::Edit);
            canvas_.Fill({list.Left, list.Top + r, list.Right, list.Top + r + 1}, U' ', s);
            canvas_.Text(list.Left + 1, list.Top + r, co->Items()[top + r], s);
        }
    }
}

void TScreenPainter::PaintMenus(const TMenuTracker& menus) {
    const TTerminalPalette palette(menus.Form() ? SkinOf(*menus.Form()) : nullptr);
    canvas_.SetClip(canvas_.Whole());
    // Levels go from the outermost to the deepest, so a sub-menu covers the box it was opened from
    // where they overlap.
    for (const TMenuLevel& level : menus.Levels()) {
        const TCellStyle style = palette.Style(TElement::Menu);
        canvas_.Fill(level.Cells, U' ', style);
        canvas_.Frame(level.Cells, style);
        const std::vector<TMenuItem*> items = TMenuTracker::VisibleItems(*level.Parent);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const TMenuItem& item = *items[i];
            // Row i inside the frame is item i of the visible items, with separator lines counted
            // too. The tracker's highlight is compared with that same index, so both sides must
            // number the items alike.
            const int y = level.Cells.Top + 1 + i;
            if (item.IsLine()) {
                for (int x = level.Cells.Left + 1; x < level.Cells.Right - 1; ++x) {
                    canvas_.Put(x, y, box::H, style);
                }
                continue;
            }
            TCellStyle s = i == level.Highlight ? palette.Style(TElement::MenuSelected) : style;
            // Changes just the foreground, so a disabled item that is highlighted still shows the
            // highlight's background.
            if (!item.Enabled()) {
                s.Fg = palette.Style(TElement::Disabled).Fg;
                s.Attr |= caDim;
            }
            const TRect row{level.Cells.Left + 1, y, level.Cells.Right - 1, y + 1};
            canvas_.Fill(row, U' ', s);
            if (item.Checked()) {
                canvas_.Put(row.Left, y, U'*', s);
            }
            canvas_.Caption(row.Left + 1, y, item.Caption(), s);
            // The shortcut is set against the right side with one blank after it: "Ctrl+S" in a
            // row that ends before column 30 takes 23 to 28. An item with a shortcut shows no
            // sub-menu arrow, as both use this end of the row.
            if (item.ShortCut() != 0) {
                const std::string keys = ShortCutToText(item.ShortCut());
                canvas_.Text(row.Right - 1 - static_cast<int>(keys.size()), y, keys, s);
            } else if (item.Count() > 0) {
                canvas_.Put(row.Right - 1, y, box::Right, s);
            }
            // Set directly on the canvas, without a focus test, and after the forms have been
            // painted. Among several open levels the deepest one with a highlight is the last to
            // set it.
            if (i == level.Highlight) {
                canvas_.SetCaret({row.Left, y});
            }
        }
    }
}

void TScreenPainter::PaintBusy() {
    const TTerminalPalette defaults;
    const std::string mark = " Busy... ";
    canvas_.SetClip(canvas_.Whole());
    // Ends at the right edge of the top row: the mark has 9 characters, so on 80 columns it starts
    // at 71. On a screen narrower than the mark it starts at 0 and is cut on the right.
    canvas_.Text(std::max(0, canvas_.Columns() - static_cast<int>(mark.size())), 0, mark,
                 defaults.Style(TElement::Busy, caBold));
}

} // namespace lexmend::ui::terminal
