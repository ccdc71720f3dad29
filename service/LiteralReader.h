// Where a string literal of program source ends, as the language writes it:
// Pascal's doubled quotes, C and C++ escapes, raw strings over several lines,
// and a C++ quote after a letter or digit that opens none (1'000'000, u8'x').
// The source run checks the parts it gives; the identifier scan steps over
// them the same way, so that both read the same identifiers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/LiteralText.h"

namespace lexmend {

class TEasySourceParser;

// One line's part of a literal: columns [Begin, End) of a line (from 0).
struct TLiteralPart {
    int Line, Begin, End;
    TLiteralSyntax Syntax;
};

// The lexer state every rule set starts in and returns to after a literal
// or a comment.
constexpr int kLexerNormalState = 0;

// The last token read outside literals and comments, for a quote right
// after it: "R", "u8R" and the like make it a raw string's.
class TLiteralPrefix {
public:
    // A token at `tokenStart` (from 1) of `line`: its text without the
    // blanks around it, empty for blanks only (which leave the last token
    // as it was).
    std::string_view Saw(std::string_view token, int line, int tokenStart);
    // After a literal: no token stands before the next quote.
    void Clear() { size_ = 0; }
    // The token before a quote on `line` (empty when it stood on another
    // line, or is longer than any prefix), and where it ends (from 0).
    std::string_view On(int line) const {
        return line == line_ ? std::string_view(text_, size_) : std::string_view();
    }
    int End() const { return end_; }

private:
    // A prefix is at most three characters ("u8R"): it is kept here, with no
    // allocation a token.
    char text_[3] = {};
    std::size_t size_ = 0;
    int line_ = -1;
    int end_ = -1;
};

// The literal whose opening token `parser` has just read: moves the parser
// past it and returns its parts (more than one for a raw string over
// several lines, none for a quote that opens no literal). `language`: 0
// Pascal, 1 C and C++; any other gives the token as it stands and leaves the
// parser where it is. `prefix` holds the token read before the quote.
// `lineAt` gives each of the `lineCount` lines.
std::vector<TLiteralPart> ReadLiteralParts(TEasySourceParser& parser, int language,
                                           const TLiteralPrefix& prefix, int lineCount,
                                           const std::function<std::string_view(int)>& lineAt);

} // namespace lexmend
