/*
 * Keeps text as lines in a buffer that several editors can share, and moves each editor's caret,
 * selection and scroll position over it. Editors and buffer hold plain pointers to each other, and
 * whichever is destroyed first removes the link. Typing goes through ReplaceSelection to the
 * buffer's Replace, whose Changed clamps and notifies every attached editor. The editor that made
 * the edit then places its own caret and sends a second notification for caret and selection.
 */
#include "platform/ui/SourceEdit.h"

#include <algorithm>

namespace lexmend::ui {

namespace {
// With keepLastEmpty, "a\n" gives "a" and an empty line; without it, just "a". Empty text gives
// one empty line either way.
std::vector<std::string> SplitLines(std::string_view text, bool keepLastEmpty) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty() || keepLastEmpty || lines.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}
} // namespace

TSourceBuffer::TSourceBuffer() = default;

// Editors may outlive the buffer, so their pointers are cleared here; their methods then treat the
// text as empty.
TSourceBuffer::~TSourceBuffer() {
    for (TSourceEdit* e : editors_) {
        e->source_ = nullptr;
    }
}

void TSourceBuffer::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    Changed();
}

void TSourceBuffer::SetText(std::string_view text) {
    lines_.clear();
    // Empty text leaves no lines at all, whereas SplitLines would return one empty line.
    if (!text.empty()) {
        lines_ = SplitLines(text, false);
    }
    Changed();
}

std::string TSourceBuffer::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) {
            out += "\r\n";
        }
        out += lines_[i];
    }
    return out;
}

// A line outside the buffer is ignored. For text with breaks, the line is cut into head and tail
// around the replaced part: on "abcdef", column 2, length 2 and text "X\nY" give the lines "abX"
// and "Yef".
void TSourceBuffer::Replace(int line, int column, int length, std::string_view text) {
    if (line < 0 || line >= LineCount()) {
        return;
    }
    std::string& l = lines_[line];
    std::size_t col = std::clamp<std::size_t>(column < 0 ? 0 : column, 0, l.size());
    std::size_t len = std::min<std::size_t>(length < 0 ? 0 : length, l.size() - col);
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        // Within the line: no other line moves.
        l.replace(col, len, text);
        Changed();
        return;
    }
    // Both parts are copied first, because l refers to the line that is erased below.
    std::string tail = l.substr(col + len);
    std::string head = l.substr(0, col);
    // The last empty piece must be kept, or inserting a lone line break would join head and tail
    // again instead of splitting the line.
    auto pieces = SplitLines(text, true);
    pieces.front().insert(0, head);
    pieces.back() += tail;
    lines_.erase(lines_.begin() + line);
    lines_.insert(lines_.begin() + line, pieces.begin(), pieces.end());
    Changed();
}

// Clamps before notifying, so an editor's handler finds its caret inside the new text.
void TSourceBuffer::Changed() {
    for (TSourceEdit* e : editors_) {
        e->ClampCaret();
        e->Notify(scText);
    }
}

TSourceEdit::TSourceEdit() {
    SetTabStop(true);
    SetBounds(0, 0, 300, 200);
}

TSourceEdit::~TSourceEdit() {
    // Leaves the buffer without telling anyone: no events from a destructor.
    if (source_) {
        auto& list = source_->editors_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Leaves the old buffer's list before joining the new one, so only the current buffer notifies
// this editor. Positions start again at zero because they referred to the old text; setting the
// same buffer again keeps them.
void TSourceEdit::SetSource(TSourceBuffer* s) {
    if (s == source_) {
        return;
    }
    if (source_) {
        auto& list = source_->editors_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source_ = s;
    if (s) {
        s->editors_.push_back(this);
    }
    caretLine_ = caretColumn_ = selLine_ = selColumn_ = selLength_ = topLine_ = 0;
    Notify(scText | scCaret);
}

void TSourceEdit::Notification(TComponent* removed) {
    TWinControl::Notification(removed);
}

// The line is clamped first, since the column's limit is the length of that line. Without lines
// everything becomes 0 and Line is not called. A selection on a line that no longer exists loses
// its length.
void TSourceEdit::ClampCaret() {
    int lines = source_ ? source_->LineCount() : 0;
    caretLine_ = std::clamp(caretLine_, 0, std::max(0, lines - 1));
    int len = lines ? static_cast<int>(source_->Line(caretLine_).size()) : 0;
    caretColumn_ = std::clamp(caretColumn_, 0, len);
    if (selLine_ >= lines) {
        selLength_ = 0;
    }
}

void TSourceEdit::Notify(TSourceChangeState state) {
    Invalidate();
    if (OnSourceChanged) {
        OnSourceChanged(*this, state);
    }
}

// Takes positions outside the text, which the key handler relies on, and drops the selection. It
// notifies only if the clamped caret differs from the old one.
void TSourceEdit::SetCaret(int line, int column) {
    int oldLine = caretLine_, oldColumn = caretColumn_;
    caretLine_ = line;
    caretColumn_ = column;
    ClampCaret();
    selLine_ = caretLine_;
    selColumn_ = caretColumn_;
    selLength_ = 0;
    ScrollToCaret();
    if (oldLine != caretLine_ || oldColumn != caretColumn_) {
        Notify(scCaret | scSelection);
    }
}

// A line outside the text is ignored, but column and length are cut to fit: on a line of 10
// characters, column 8 and length 5 select 2 characters and put the caret at column 10.
void TSourceEdit::SetSelection(int line, int column, int length) {
    int lines = source_ ? source_->LineCount() : 0;
    if (line < 0 || line >= lines) {
        return;
    }
    int len = static_cast<int>(source_->Line(line).size());
    selLine_ = line;
    selColumn_ = std::clamp(column, 0, len);
    selLength_ = std::clamp(length, 0, len - selColumn_);
    caretLine_ = line;
    caretColumn_ = selColumn_ + selLength_;
    ScrollToCaret();
    Notify(scCaret | scSelection);
}

std::string TSourceEdit::SelText() const {
    if (!source_ || selLength_ == 0 || selLine_ >= source_->LineCount()) {
        return {};
    }
    return source_->Line(selLine_).substr(selColumn_, selLength_);
}

void TSourceEdit::ReplaceSelection(std::string_view text) {
    if (!source_ || selLine_ >= source_->LineCount()) {
        return;
    }
    int line = selLine_, column = selColumn_, length = selLength_;
    // Caret after the inserted text (which may span lines).
    int endLine = line, endColumn = column;
    for (char c : text) {
        if (c == '\n') {
            ++endLine;
            endColumn = 0;
        } else if (c != '\r') {
            ++endColumn;
        }
    }
    // Cleared before the edit, because Replace notifies handlers at once and they would otherwise
    // see the old selection over new text.
    selLength_ = 0;
    source_->Replace(line, column, length, text);
    caretLine_ = endLine;
    caretColumn_ = endColumn;
    ClampCaret();
    selLine_ = caretLine_;
    selColumn_ = caretColumn_;
    ScrollToCaret();
    Notify(scCaret | scSelection);
}

// The last line may be scrolled up to the top row.
void TSourceEdit::SetTopLine(int l) {
    int lines = source_ ? source_->LineCount() : 0;
    topLine_ = std::clamp(l, 0, std::max(0, lines - 1));
    Invalidate();
}

// At least 1, so the page keys still move in a very low control.
int TSourceEdit::VisibleLineCount() const {
    return std::max(1, ClientHeight() / kCellHeight);
}

void TSourceEdit::ScrollToCaret() {
    int visible = VisibleLineCount();
    if (caretLine_ < topLine_) {
        topLine_ = caretLine_;
    } else if (caretLine_ >= topLine_ + visible) {
        topLine_ = caretLine_ - visible + 1;
    }
}

bool TSourceEdit::KeyDown(std::uint16_t key, TShiftState) {
    switch (key) {
    case vk::Up:
        SetCaret(caretLine_ - 1, caretColumn_);
        return true;
    case vk::Down:
        SetCaret(caretLine_ + 1, caretColumn_);
        return true;
    case vk::Left:
        SetCaret(caretLine_, caretColumn_ - 1);
        return true;
    case vk::Right:
        SetCaret(caretLine_, caretColumn_ + 1);
        return true;
    case vk::Home:
        SetCaret(caretLine_, 0);
        return true;
    case vk::End:
        // Larger than a line's length; ClampCaret brings it back to the end of the line.
        SetCaret(caretLine_, 1 << 30);
        return true;
    case vk::Prior:
        SetCaret(caretLine_ - VisibleLineCount(), caretColumn_);
        return true;
    case vk::Next:
        SetCaret(caretLine_ + VisibleLineCount(), caretColumn_);
        return true;
    default:
        return false;
    }
}

// The unsigned cast keeps bytes from 128 up from looking negative and being refused as control
// characters.
bool TSourceEdit::KeyChar(char ch) {
    if (readOnly_ || !source_ || static_cast<unsigned char>(ch) < 32) {
        return false;
    }
    // ReplaceSelection does nothing without a line, so the first character typed needs an empty
    // one.
    if (source_->LineCount() == 0) {
        source_->SetLines({""});
    }
    // ClampCaret can move the caret alone, so the insertion point is taken from the caret again.
    if (selLength_ == 0) {
        selLine_ = caretLine_;
        selColumn_ = caretColumn_;
    }
    ReplaceSelection(std::string(1, ch));
    return true;
}

std::string TSourceEdit::DisplayText() const {
    return source_ ? source_->Text() : std::string();
}

} // namespace lexmend::ui
