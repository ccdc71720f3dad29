/*
 * Keeps an editor's text as one byte string and turns edits into undoable steps. A TBufferEdit
 * walks the old text forwards, building the new text in `out_` and a list of the changed parts
 * beside it; its destructor hands both to Change, which puts the whole old text on the undo list
 * and then calls OnChange. The buffer must outlive the writer and keep its text unchanged
 * meanwhile, because the writer's position counts in that text.
 */
#include "host/ide/EditBuffer.h"

#include <algorithm>
#include <cstring>

namespace lexmend::host::ide {

void TEditBuffer::Change(std::string text, std::vector<TTextEdit> edits) {
    if (text == text_) {
        return;
    }
    // Without parts from the caller, the two texts are compared from both ends and the middle
    // becomes one part. The tail may not reach into the head: "ab" to "aab" gives head 1 and tail
    // 1, so "a" is inserted at offset 1.
    if (edits.empty()) {
        std::size_t head = 0;
        while (head < text.size() && head < text_.size() && text[head] == text_[head]) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < text.size() - head && tail < text_.size() - head &&
               text[text.size() - 1 - tail] == text_[text_.size() - 1 - tail]) {
            ++tail;
        }
        edits.push_back(
            {head, text_.size() - head - tail, text.substr(head, text.size() - head - tail)});
    }
    undo_.push_back(std::move(text_));
    text_ = std::move(text);
    modified_ = true;
    if (OnChange) {
        OnChange(edits);
    }
}

bool TEditBuffer::Undo() {
    if (undo_.empty()) {
        return false;
    }
    text_ = std::move(undo_.back());
    undo_.pop_back();
    modified_ = true;
    // The block's positions belong to the text just replaced, so it is hidden.
    BlockVisible = false;
    if (OnUndo) {
        OnUndo();
    }
    return true;
}

int TEditBuffer::LineCount() const {
    return static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1;
}

int TEditBuffer::LineStart(int line) const {
    if (line <= 1) {
        return 0;
    }
    std::size_t pos = 0;
    for (int l = 1; l < line; ++l) {
        pos = text_.find('\n', pos);
        if (pos == std::string::npos) {
            return static_cast<int>(text_.size());
        }
        ++pos;
    }
    return static_cast<int>(pos);
}

int TEditBuffer::LineLength(int line) const {
    const std::size_t start = static_cast<std::size_t>(LineStart(line));
    std::size_t end = text_.find('\n', start);
    if (end == std::string::npos) {
        end = text_.size();
    }
    // The '\r' of a CRLF line end does not count as part of the line.
    if (end > start && text_[end - 1] == '\r') {
        --end;
    }
    return static_cast<int>(end - start);
}

int TEditBuffer::CharPosToPos(const TOTACharPos& pos) const {
    const int index = std::clamp<int>(pos.CharIndex, 0, LineLength(pos.Line));
    return LineStart(pos.Line) + index;
}

TOTACharPos TEditBuffer::PosToCharPos(int pos) const {
    pos = std::clamp<int>(pos, 0, static_cast<int>(text_.size()));
    TOTACharPos p;
    int start = 0;
    for (int i = 0; i < pos; ++i) {
        if (text_[static_cast<std::size_t>(i)] == '\n') {
            ++p.Line;
            start = i + 1;
        }
    }
    p.CharIndex = static_cast<std::int16_t>(pos - start);
    return p;
}

TBufferEdit::~TBufferEdit() {
    const std::string& text = buffer_->Text();
    out_.append(text, pos_, std::string::npos);
    std::erase_if(edits_, [](const TTextEdit& e) { return e.Removed == 0 && e.Inserted.empty(); });
    if (edits_.empty()) {
        return;
    }
    buffer_->Change(std::move(out_), std::move(edits_));
}

TTextEdit& TBufferEdit::Here() {
    // The last part is extended as long as nothing was copied after it. With "aX" in `out_` and
    // the part {1, 1, "X"}, 1 + 1 equals the size 2, so further text joins that part.
    if (edits_.empty() || edits_.back().Offset + edits_.back().Inserted.size() != out_.size()) {
        edits_.push_back({out_.size(), 0, {}});
    }
    return edits_.back();
}

std::size_t TBufferEdit::Clamp(int position) const {
    const std::size_t p = static_cast<std::size_t>(std::max(position, 0));
    // The lower bound is `pos_`, so the writer never moves back.
    return std::clamp(p, pos_, buffer_->Text().size());
}

void TBufferEdit::CopyTo(int position) {
    const std::size_t p = Clamp(position);
    out_.append(buffer_->Text(), pos_, p - pos_);
    pos_ = p;
}

void TBufferEdit::DeleteTo(int position) {
    const std::size_t p = Clamp(position);
    if (p > pos_) {
        Here().Removed += p - pos_;
    }
    pos_ = p;
}

void TBufferEdit::Insert(std::string_view text) {
    if (!text.empty()) {
        // Must come before `out_` grows, since Here compares against its size.
        Here().Inserted += text;
    }
    out_ += text;
}

int ReadBuffer(const TEditBuffer& buffer, int position, char* out, int count) {
    const std::string& text = buffer.Text();
    if (position < 0 || count <= 0 || static_cast<std::size_t>(position) >= text.size()) {
        return 0;
    }
    const std::size_t n =
        std::min(static_cast<std::size_t>(count), text.size() - static_cast<std::size_t>(position));
    std::memcpy(out, text.data() + position, n);
    return static_cast<int>(n);
}

} // namespace lexmend::host::ide
