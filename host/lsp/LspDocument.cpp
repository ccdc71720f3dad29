// Document text and protocol positions.
#include "host/lsp/LspDocument.h"

#include <algorithm>

namespace lexmend::host::lsp {

namespace {

// Length of the UTF-8 sequence that begins with `lead`; a stray byte counts
// as one character.
int SequenceLength(unsigned char lead) {
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return 4;
}

} // namespace

TLspDocument::TLspDocument(std::string text, TPositionEncoding encoding)
    : text_(std::move(text)), encoding_(encoding) {
    Index();
}

void TLspDocument::SetText(std::string text) {
    text_ = std::move(text);
    Index();
}

void TLspDocument::Index() {
    starts_.assign(1, 0);
    const std::size_t at = 0;
    // A line ends at LF, CR LF or a lone CR, as the check splits lines.
    const std::size_t size = text_.size();
    for (std::size_t i = at; i < size; ++i) {
        const char c = text_[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < size && text_[i + 1] == '\n') {
                ++i;
            }
            starts_.push_back(i + 1);
        }
    }
}

std::string_view TLspDocument::Line(int line) const {
    if (line < 0 || line >= LineCount()) {
        return {};
    }
    const std::size_t begin = starts_[static_cast<std::size_t>(line)];
    std::size_t end =
        line + 1 < LineCount() ? starts_[static_cast<std::size_t>(line) + 1] : text_.size();
    if (end > begin && text_[end - 1] == '\n') {
        --end;
    }
    if (end > begin && text_[end - 1] == '\r') {
        --end;
    }
    return std::string_view(text_).substr(begin, end - begin);
}

std::size_t TLspDocument::Offset(TLspPosition position) const {
    if (position.Line < 0) {
        return 0;
    }
    if (position.Line >= LineCount()) {
        return text_.size();
    }
    const std::string_view line = Line(position.Line);
    const std::size_t begin = starts_[static_cast<std::size_t>(position.Line)];
    int units = 0;
    std::size_t i = 0;
    while (i < line.size() && units < position.Character) {
        const int n = std::min<int>(SequenceLength(static_cast<unsigned char>(line[i])),
                                    static_cast<int>(line.size() - i));
        units += encoding_ == TPositionEncoding::Utf8 ? n : (n == 4 ? 2 : 1);
        i += static_cast<std::size_t>(n);
    }
    return begin + i;
}

int TLspDocument::CharacterOfColumn(int line, int column) const {
    const std::string_view text = Line(line);
    int units = 0;
    std::size_t i = 0;
    for (int c = 0; c < column && i < text.size(); ++c) {
        const int n = std::min<int>(SequenceLength(static_cast<unsigned char>(text[i])),
                                    static_cast<int>(text.size() - i));
        units += encoding_ == TPositionEncoding::Utf8 ? n : (n == 4 ? 2 : 1);
        i += static_cast<std::size_t>(n);
    }
    return units;
}

int TLspDocument::CharacterOfColumn(int line, int column, TColumnCursor& cursor) const {
    if (cursor.Line != line || column < cursor.Column) {
        cursor = TColumnCursor{line, 0, 0, 0};
    }
    const std::string_view text = Line(line);
    while (cursor.Column < column && cursor.Byte < text.size()) {
        const int n = std::min<int>(SequenceLength(static_cast<unsigned char>(text[cursor.Byte])),
                                    static_cast<int>(text.size() - cursor.Byte));
        cursor.Units += encoding_ == TPositionEncoding::Utf8 ? n : (n == 4 ? 2 : 1);
        cursor.Byte += static_cast<std::size_t>(n);
        ++cursor.Column;
    }
    return cursor.Units;
}

int TLspDocument::Units(std::string_view utf8) const {
    if (encoding_ == TPositionEncoding::Utf8) {
        return static_cast<int>(utf8.size());
    }
    int units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const int n = SequenceLength(static_cast<unsigned char>(utf8[i]));
        units += n == 4 ? 2 : 1;
        i += static_cast<std::size_t>(n);
    }
    return units;
}

int TLspDocument::Replace(TLspPosition from, TLspPosition to, std::string_view text) {
    std::size_t a = Offset(from), b = Offset(to);
    if (b < a) {
        std::swap(a, b);
    }
    text_.replace(a, b - a, text);
    // Lines before the edit keep their starts; a CR LF split or joined at
    // the start of the edit moves the line before it too.
    const int first = std::clamp(std::min(from.Line, to.Line), 0, LineCount() - 1);
    const std::size_t reindex = static_cast<std::size_t>(std::max(first - 1, 0));
    // Whether a line begins at an offset depends only on the two bytes
    // before and at it, so past the inserted text the old starts hold,
    // moved by the change in length: only the edit's own lines are read.
    const std::size_t end = a + text.size();
    const std::size_t size = text_.size();
    std::vector<std::size_t> middle;
    std::size_t i = starts_[reindex];
    for (; i < size && i <= end; ++i) {
        const char c = text_[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < size && text_[i + 1] == '\n') {
                ++i;
            }
            middle.push_back(i + 1);
        }
    }
    // Old starts at or before `i` (in the new text's offsets) were read anew.
    const std::size_t removed = b - a;
    auto tail = starts_.begin() + static_cast<std::ptrdiff_t>(reindex) + 1;
    if (i < size) {
        tail = std::upper_bound(tail, starts_.end(), i + removed - text.size());
    } else {
        tail = starts_.end();
    }
    std::vector<std::size_t> rest(tail, starts_.end());
    starts_.resize(reindex + 1);
    starts_.reserve(reindex + 1 + middle.size() + rest.size());
    starts_.insert(starts_.end(), middle.begin(), middle.end());
    for (const std::size_t s : rest) {
        starts_.push_back(s + text.size() - removed);
    }
    return first;
}

} // namespace lexmend::host::lsp
