// An open document of the language server: its text (as the client sent it,
// UTF-8), where its lines begin, and the conversion between byte offsets and
// protocol positions (line and character, the character counted in UTF-16
// code units or in bytes, as negotiated).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend::host::lsp {

enum class TPositionEncoding { Utf16, Utf8 };

struct TLspPosition {
    int Line = 0;
    int Character = 0;
};

class TLspDocument {
public:
    TLspDocument(std::string text, TPositionEncoding encoding);

    const std::string& Text() const { return text_; }
    int LineCount() const { return static_cast<int>(starts_.size()); }
    // Line `line` (from 0) without its line end; empty past the last line.
    std::string_view Line(int line) const;
    // The byte offset where a line begins (the text's size past the last).
    std::size_t LineStart(int line) const {
        return line < LineCount() ? starts_[static_cast<std::size_t>(line)] : text_.size();
    }

    // The byte offset of a position; a character past the line's end means
    // its end, a line past the last line the end of the text.
    std::size_t Offset(TLspPosition position) const;
    // The protocol character of a character column (code points from the
    // line's start, as the check counts them) of a line.
    int CharacterOfColumn(int line, int column) const;
    // The same for ascending columns of one line, each going on from where
    // the one before stopped (a long line with many words is walked once).
    struct TColumnCursor {
        int Line = -1;
        int Column = 0;
        std::size_t Byte = 0;
        int Units = 0;
    };
    int CharacterOfColumn(int line, int column, TColumnCursor& cursor) const;
    // The protocol length of UTF-8 text.
    int Units(std::string_view utf8) const;

    // Replaces [from, to) with `text` (a didChange with a range); returns
    // the first line whose text changed.
    int Replace(TLspPosition from, TLspPosition to, std::string_view text);
    void SetText(std::string text);

private:
    void Index();

    std::string text_;
    TPositionEncoding encoding_;
    std::vector<std::size_t> starts_; // byte offset where each line begins
};

} // namespace lexmend::host::lsp
