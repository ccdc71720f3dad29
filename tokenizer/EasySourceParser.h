// Iteration of the rule-driven lexer over a list of text lines, token by
// token. The lexer state carries over from one line to the next, so a
// comment or string state continues on the following line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"
#include "tokenizer/EasyParser.h"
#include "tokenizer/LineStore.h"

namespace lexmend {

class TEasySourceParser : public TEasyParser {
public:
    // The lines to tokenize, without line breaks; not owned, they must
    // outlive the iteration. Set them before Reset. The current line is read
    // in place: after the lines change, Reset or MoveTo before reading on.
    void SetLines(const std::vector<std::string>* lines);
    void SetLines(const TStringList* lines);
    void SetLines(const TLineStore* lines);
    void SetLines(const std::vector<std::string_view>* lines);

    // Back to line 0, column 1, state 0. Throws Exception "Strings can't be
    // nil" when no lines are set.
    void Reset();
    // Reads one token and returns its class, or -1 when the text is
    // exhausted (or the current state has no table).
    int NextToken();

    // The characters of the current line from TokenStart up to Column.
    std::string TokenText() const { return std::string(TokenView()); }
    // The same, valid until the next NextToken or Reset.
    std::string_view TokenView() const {
        const std::size_t size = line_.size();
        const std::size_t from = static_cast<std::size_t>(tokenStart_ - 1);
        const std::size_t to = static_cast<std::size_t>(column_ - 1);
        if (from >= size || to <= from) {
            return {};
        }
        return line_.substr(from, (to < size ? to : size) - from);
    }

    // 0-based line of the last token.
    int LineIndex() const { return lineIndex_; }
    // 1-based position of the next character to read.
    int Column() const { return column_; }
    // Moves the next read within the current line; values below 1 mean 1.
    void SetColumn(int column) { column_ = column < 1 ? 1 : column; }
    // Goes on reading at (line, column) in `state`, with the line's text as
    // the lines hold it now (after a change to them, or past a construct the
    // caller read itself). Past the last line the text is exhausted.
    void MoveTo(int line, int column, int state);
    // 1-based position where the last token began.
    int TokenStart() const { return tokenStart_; }
    int CurrentState() const { return currentState_; }
    int LastToken() const { return lastToken_; }
    bool AtEnd() const { return lastToken_ == -1 || lineIndex_ >= LineCount(); }
    // The text of the current line.
    std::string_view CurrentLine() const { return line_; }

private:
    void ForgetLines();
    int LineCount() const {
        return vector_  ? static_cast<int>(vector_->size())
               : list_  ? list_->Count()
               : store_ ? store_->LineCount()
               : views_ ? static_cast<int>(views_->size())
                        : 0;
    }
    std::string_view LineAt(int index) const {
        return vector_  ? std::string_view((*vector_)[static_cast<std::size_t>(index)])
               : list_  ? std::string_view(list_->begin()[index].text)
               : store_ ? store_->Line(index)
                        : (*views_)[static_cast<std::size_t>(index)];
    }
    // The first line at or after `index` that is not empty, or LineCount().
    int NextNonEmpty(int index) const;
    // Goes on to the next line that is not empty; false past the last.
    bool NextLine();
    template <typename TLines> bool NextLineOf(const TLines& lines);

    const std::vector<std::string>* vector_ = nullptr;
    const TStringList* list_ = nullptr;
    const TLineStore* store_ = nullptr;
    const std::vector<std::string_view>* views_ = nullptr;
    // The current line in the caller's lines (not a copy: a long line is
    // read in place), or an empty text.
    std::string_view line_;
    int lineIndex_ = 0;
    int column_ = 1;
    int tokenStart_ = 1;
    int currentState_ = 0;
    int lastToken_ = 0;
    // With a line store: its first entry after the current line.
    std::size_t entry_ = 0;
    TEasyRegExprScratch scratch_;
};

} // namespace lexmend
