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
    Index(0);
}

void TLspDocument::SetText(std::string text) {
    text_ = std::move(text);
    Index(0);
}

void TLspDocument::Index(std::size_t fromLine) {
    fromLine = std::min(fromLine, starts_.size());
    std::size_t at = 0;
    if (fromLine > 0) {
        at = starts_[fromLine];
        starts_.resize(fromLine + 1);
    } else {
        starts_.assign(1, 0);
    }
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
    const int reindex = std::max(first - 1, 0);
    Index(static_cast<std::size_t>(reindex));
    return first;
}

} // namespace lexmend::host::lsp
