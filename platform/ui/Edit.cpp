/*
 * Implements the text, selection, scrolling and input handling shared by the single-line and
 * multi-line edits. Lines are not stored: they are worked out from the one text string whenever
 * asked for, which relies on multi-line text having CR LF breaks only. Typing and deleting set a
 * selection where needed and pass through ReplaceSel, while whole texts come in through
 * SetCaption; both end in Change. Both also keep the selection inside the text, which SelText and
 * the key handlers depend on.
 */
#include "platform/ui/Edit.h"

#include <algorithm>

namespace lexmend::ui {

namespace {
// Character positions where each line starts; lines end in CR LF.
std::vector<int> LineStarts(const std::string& text, bool multiLine) {
    // There is always at least one line, even for empty text. "ab\r\ncd" gives 0 and 4, and a
    // break at the end of the text opens an empty last line.
    std::vector<int> starts{0};
    if (!multiLine) {
        return starts;
    }
    // Written as i + 1 < size() because size() - 1 would wrap around for empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            starts.push_back(static_cast<int>(i + 2));
            ++i;
        }
    }
    return starts;
}

// CR LF for every kind of line break.
std::string NormalizeBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // "a\nb\rc\r\n" becomes "a\r\nb\r\nc\r\n"; a CR LF pair is taken as one break, so normalized
    // text passes unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

TCustomEdit::TCustomEdit() {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetCaption(std::string text) {
    if (MultiLine()) {
        text = NormalizeBreaks(text);
    }
    // Compared after normalizing, so setting the same text with other line breaks does not fire
    // OnChange.
    if (text == Caption()) {
        return;
    }
    TControl::SetCaption(std::move(text));
    int n = static_cast<int>(Text().size());
    // The start is limited first, since the length depends on it: a selection of 3 at 5 becomes 1
    // at 5 when the new text has 6 characters.
    selStart_ = std::min(selStart_, n);
    selLength_ = std::min(selLength_, n - selStart_);
    if (topLine_ >= LineCount()) {
        topLine_ = std::max(0, LineCount() - 1);
    }
    Change();
}

// Sets the modified flag for changes made by code too; a caller that loads a text has to clear it
// afterwards. OnChange comes last, so its handler sees the finished state.
void TCustomEdit::Change() {
    modified_ = true;
    Invalidate();
    if (OnChange) {
        OnChange(*this);
    }
}

void TCustomEdit::SetSel(int start, int end) {
    int n = static_cast<int>(Text().size());
    if (end < 0) {
        end = n;
    }
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    // SetSel(5, 2) selects 3 characters from 2 and leaves the caret at 2, so that Shift with an
    // arrow key goes on moving that end.
    caretAtStart_ = end < start;
    selStart_ = std::min(start, end);
    selLength_ = std::abs(end - start);
    Invalidate();
}

void TCustomEdit::GetSel(int& start, int& end) const {
    start = selStart_;
    end = selStart_ + selLength_;
}

// Collapses the selection, so set the start before the length.
void TCustomEdit::SetSelStart(int pos) {
    SetSel(pos, pos);
}

void TCustomEdit::SetSelLength(int len) {
    SetSel(selStart_, selStart_ + std::max(0, len));
}

std::string TCustomEdit::SelText() const {
    return Text().substr(selStart_, selLength_);
}

// Does not look at readOnly_; the key handlers check it before they call this.
void TCustomEdit::ReplaceSel(std::string_view text) {
    std::string insert = MultiLine() ? NormalizeBreaks(text) : std::string(text);
    std::string value = Text();
    if (maxLength_ > 0) {
        // With a limit of 10, a text of 8 and 3 selected, 5 characters fit. A text already over
        // the limit makes this negative; then nothing is inserted, but the selection is still
        // removed.
        int room = maxLength_ - (static_cast<int>(value.size()) - selLength_);
        if (room < static_cast<int>(insert.size())) {
            insert.resize(std::max(0, room));
        }
    }
    value.replace(selStart_, selLength_, insert);
    int caret = selStart_ + static_cast<int>(insert.size());
    // An empty selection at 0 is valid for any text, so it stays in range while the text is being
    // exchanged.
    selLength_ = 0;
    selStart_ = 0;
    TControl::SetCaption(std::move(value));
    selStart_ = caret;
    caretAtStart_ = false;
    ScrollCaret();
    Change();
}

int TCustomEdit::LineCount() const {
    return static_cast<int>(LineStarts(Text(), MultiLine()).size());
}

std::string TCustomEdit::GetLine(int line) const {
    auto starts = LineStarts(Text(), MultiLine());
    if (line < 0 || line >= static_cast<int>(starts.size())) {
        return {};
    }
    int from = starts[line];
    // The 2 leaves out the CR LF before the next line; the last line runs to the end of the text.
    int to = line + 1 < static_cast<int>(starts.size()) ? starts[line + 1] - 2
                                                        : static_cast<int>(Text().size());
    return Text().substr(from, to - from);
}

int TCustomEdit::LineIndex(int line) const {
    if (line == -1) {
        line = LineFromChar(-1);
    }
    auto starts = LineStarts(Text(), MultiLine());
    if (line < 0 || line >= static_cast<int>(starts.size())) {
        return -1;
    }
    return starts[line];
}

int TCustomEdit::LineFromChar(int pos) const {
    if (pos < 0) {
        pos = selStart_;
    }
    auto starts = LineStarts(Text(), MultiLine());
    auto it = std::upper_bound(starts.begin(), starts.end(), pos);
    return static_cast<int>(it - starts.begin()) - 1;
}

void TCustomEdit::LineScroll(int columns, int lines) {
    topLine_ = std::clamp(topLine_ + lines, 0, std::max(0, LineCount() - 1));
    leftColumn_ = std::max(0, leftColumn_ + columns);
    Invalidate();
}

int TCustomEdit::VisibleLineCount() const {
    // At least 1, because with 0 ScrollCaret would put the first visible line below the caret's.
    return std::max(1, ClientHeight() / LineHeight());
}

void TCustomEdit::ScrollCaret() {
    int caret = caretAtStart_ ? selStart_ : selStart_ + selLength_;
    int line = LineFromChar(caret);
    int visible = VisibleLineCount();
    if (line < topLine_) {
        topLine_ = line;
    } else if (line >= topLine_ + visible) {
        topLine_ = line - visible + 1;
    }
    int column = caret - LineIndex(line);
    int columns = std::max(1, ClientWidth() / kCellWidth);
    if (column < leftColumn_) {
        leftColumn_ = column;
    } else if (column >= leftColumn_ + columns) {
        leftColumn_ = column - columns + 1;
    }
}

TPoint TCustomEdit::PosFromChar(int pos) const {
    // The end of the text has a place too: just after its last character.
    if (pos < 0 || pos > static_cast<int>(Text().size())) {
        return {-1, -1};
    }
    int line = LineFromChar(pos);
    int column = pos - LineIndex(line);
    // Text scrolled out above or to the left gets negative coordinates.
    return {(column - leftColumn_) * kCellWidth, (line - topLine_) * LineHeight()};
}

int TCustomEdit::CharFromPos(TPoint p) const {
    int line = std::clamp(topLine_ + p.Y / LineHeight(), 0, LineCount() - 1);
    // Half a cell is added to round to the nearer gap, so a click on the right half of a character
    // puts the caret after it.
    int column = std::max(0, leftColumn_ + (p.X + kCellWidth / 2) / kCellWidth);
    return LineIndex(line) + std::min(column, LineLength(line));
}

void TCustomEdit::PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Other buttons leave the selection as it is.
    if (button == TMouseButton::mbLeft) {
        SetSelStart(CharFromPos({x, y}));
    }
    TWinControl::PerformMouseDown(button, shift, x, y);
}

bool TCustomEdit::KeyDown(std::uint16_t key, TShiftState shift) {
    int n = static_cast<int>(Text().size());
    int caret = caretAtStart_ ? selStart_ : selStart_ + selLength_;
    // The anchor is the end that stays put while Shift is held: with 2 to 5 selected backwards,
    // the caret is 2 and the anchor 5, and Shift+Left selects 1 to 5.
    int anchor = caretAtStart_ ? selStart_ + selLength_ : selStart_;
    auto moveTo = [&](int pos) {
        pos = std::clamp(pos, 0, n);
        if (shift & ssShift) {
            SetSel(anchor, pos);
        } else {
            SetSel(pos, pos);
        }
        ScrollCaret();
        return true;
    };
    int line = LineFromChar(caret);
    int column = caret - LineIndex(line);
    switch (key) {
    case vk::Left:
        // A CR LF pair is crossed in one step, so the caret does not stop between its two
        // characters.
        if (caret > 1 && Text()[caret - 1] == '\n' && Text()[caret - 2] == '\r') {
            return moveTo(caret - 2);
        }
        return moveTo(caret - 1);
    case vk::Right:
        if (caret + 1 < n && Text()[caret] == '\r' && Text()[caret + 1] == '\n') {
            return moveTo(caret + 2);
        }
        return moveTo(caret + 1);
    case vk::Home:
        return moveTo(LineIndex(line));
    case vk::End:
        return moveTo(LineIndex(line) + LineLength(line));
    case vk::Up:
    case vk::Down: {
        if (!MultiLine()) {
            return false;
        }
        int target = line + (key == vk::Up ? -1 : 1);
        // On the first or last line the key is used up without moving the caret.
        if (target < 0 || target >= LineCount()) {
            return true;
        }
        return moveTo(LineIndex(target) + std::min(column, LineLength(target)));
    }
    case vk::Delete:
        if (readOnly_) {
            return true;
        }
        if (selLength_ == 0) {
            int len = caret + 1 < n && Text()[caret] == '\r' && Text()[caret + 1] == '\n' ? 2 : 1;
            if (caret >= n) {
                return true;
            }
            SetSel(caret, caret + len);
        }
        ReplaceSel("");
        return true;
    default:
        return false;
    }
}

bool TCustomEdit::KeyChar(char ch) {
    // Unsigned, so that bytes from 128 up count as text; as negative values they would fall under
    // the test for control characters.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 8) {
        if (readOnly_) {
            return true;
        }
        if (selLength_ == 0) {
            // With nothing selected, the start of the selection is the caret.
            int caret = selStart_;
            if (caret == 0) {
                return true;
            }
            int len = caret > 1 && Text()[caret - 1] == '\n' && Text()[caret - 2] == '\r' ? 2 : 1;
            SetSel(caret - len, caret);
        }
        ReplaceSel("");
        return true;
    }
    if (c == '\r') {
        if (MultiLine() && WantsReturn() && !readOnly_) {
            ReplaceSel("\r\n");
            return true;
        }
        return false;
    }
    if (c < 32 || c == 127) {
        return false;
    }
    // A read-only edit still uses up printable characters, but ignores them.
    if (!readOnly_) {
        ReplaceSel(std::string(1, ch));
    }
    return true;
}

TEdit::TEdit() = default;

TMemo::TMemo() {
    SetBounds(0, 0, 185, 89);
}

TStringList TMemo::Lines() const {
    TStringList lines;
    lines.SetText(Text());
    return lines;
}

void TMemo::SetLines(const TStringList& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        // Breaks go between lines only; one after the last line would count as a further, empty
        // line.
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    SetCaption(std::move(text));
}

} // namespace lexmend::ui
