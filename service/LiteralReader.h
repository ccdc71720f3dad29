// Where a string literal of program source ends, as the language writes it:
// Pascal's doubled quotes, C and C++ escapes, raw strings over several lines,
// and a C++ quote after a letter or digit that opens none (1'000'000, u8'x').
// The source run checks the parts it gives; the identifier scan steps over
// them the same way, so that both read the same identifiers.
#pragma once

#include <functional>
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

// The literal whose opening token `parser` has just read: moves the parser
// past it and returns its parts (more than one for a raw string over
// several lines, none for a quote that opens no literal). `language`: 0
// Pascal, 1 C and C++; any other gives the token as it stands and leaves the
// parser where it is. `previousToken` and `previousEnd` are the token
// before the quote on its line and where it ends (a raw string's prefix).
// `lineAt` gives each of the `lineCount` lines.
std::vector<TLiteralPart> ReadLiteralParts(TEasySourceParser& parser, int language,
                                           std::string_view previousToken, int previousEnd,
                                           int lineCount,
                                           const std::function<std::string_view(int)>& lineAt);

} // namespace lexmend
