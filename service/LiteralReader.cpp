/*
 * Finds the end of a string or character literal once its opening token has been read, and gives
 * the columns of its content. Saw has to be called for the token before the quote, because
 * ReadLiteralParts compares that token's text, line and end with the quote to recognise a raw
 * string. It then takes the Pascal scan, steps over a quote behind a word character, gathers a raw
 * string line by line, or scans with backslash escapes. The parser counts columns from 1 and the
 * parts from 0, which explains the small offsets in the calls to MoveTo.
 */
#include "service/LiteralReader.h"

#include <algorithm>
#include <string>

#include "tokenizer/EasySourceParser.h"

namespace lexmend {

namespace {
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
} // namespace

std::string_view TLiteralPrefix::Saw(std::string_view token, int line, int tokenStart) {
    std::size_t lead = 0;
    while (lead < token.size() && static_cast<unsigned char>(token[lead]) <= ' ') {
        ++lead;
    }
    token.remove_prefix(lead);
    while (!token.empty() && static_cast<unsigned char>(token.back()) <= ' ') {
        token.remove_suffix(1);
    }
    if (token.empty()) {
        return token;
    }
    // Only a raw string's prefix is looked at: longer tokens need no copy.
    size_ = token.size() <= sizeof text_ ? token.size() : 0;
    // A token longer than text_ gets size 0 and copies nothing, so On then gives an empty view
    // that equals no raw prefix.
    std::copy_n(token.data(), size_, text_);
    line_ = line;
    // An R in column 1 ends at 1 - 1 + 1 = 1, which is the index of a quote right behind it.
    end_ = tokenStart - 1 + static_cast<int>(token.size());
    return token;
}

std::vector<TLiteralPart> ReadLiteralParts(TEasySourceParser& parser, int language,
                                           const TLiteralPrefix& prefix, int lineCount,
                                           const std::function<std::string_view(int)>& lineAt) {
    const int line = parser.LineIndex();
    const std::string_view previousToken = prefix.On(line);
    const int previousEnd = prefix.End();
    const std::string_view text = parser.CurrentLine();
    const int open = parser.TokenStart() - 1;
    const int length = static_cast<int>(text.size());
    const std::string_view token = parser.TokenView();
    const int contentBegin = parser.Column() - 1;
    std::vector<TLiteralPart> segments;
    if (language != 0 && language != 1) {
        // Unknown rules: the literal's tokens as the lexer gives them.
        segments.push_back({line, open, contentBegin, TLiteralSyntax::Plain});
        return segments;
    }
    const char quote = token.empty() ? '\'' : token.back();

    if (language == 0) {
        int i = contentBegin;
        // Stops at the first quote that is not doubled. For 'it''s' at the line's start, the scan
        // begins at 1, jumps from 3 to 5 over the pair and stops at 6, so the part is [1, 6).
        while (i < length && !(text[i] == '\'' && (i + 1 >= length || text[i + 1] != '\''))) {
            i += text[i] == '\'' ? 2 : 1;
        }
        segments.push_back({line, contentBegin, std::min(i, length), TLiteralSyntax::Pascal});
        parser.MoveTo(line, i + 2, kLexerNormalState);
        return segments;
    }

    // Only the quote itself is stepped over, so the parser goes on reading with the character
    // behind it.
    if (quote == '\'' && open > 0 && IsWordByte(text[static_cast<std::size_t>(open) - 1])) {
        // A digit separator (1'000'000) or a character prefix: no literal.
        parser.MoveTo(line, open + 2, kLexerNormalState);
        return segments;
    }
    if (quote == '"' && previousEnd == open &&
        (previousToken == "R" || previousToken == "LR" || previousToken == "uR" ||
         previousToken == "UR" || previousToken == "u8R")) {
        // A raw string: R"delimiter( ... )delimiter", over lines if need be.
        const std::size_t paren = text.find('(', static_cast<std::size_t>(contentBegin));
        const std::string_view delimiter =
            paren == std::string::npos
                ? std::string_view()
                : std::string_view(text).substr(static_cast<std::size_t>(contentBegin),
                                                paren - static_cast<std::size_t>(contentBegin));
        // A delimiter that breaks these rules is not a raw string's; the quote then falls through
        // to the ordinary scan below.
        if (paren != std::string::npos && delimiter.size() <= 16 &&
            delimiter.find_first_of(" ()\\\t\"") == std::string_view::npos) {
            const std::string closing = ")" + std::string(delimiter) + "\"";
            int at = static_cast<int>(paren) + 1;
            // Only the first line starts behind the parenthesis; `at` is 0 for each later one.
            for (int l = line; l < lineCount; ++l, at = 0) {
                const std::string_view body = lineAt(l);
                const std::size_t end = body.find(closing, static_cast<std::size_t>(at));
                if (end != std::string::npos) {
                    segments.push_back({l, at, static_cast<int>(end), TLiteralSyntax::CRaw});
                    parser.MoveTo(l, static_cast<int>(end + closing.size()) + 1, kLexerNormalState);
                    return segments;
                }
                segments.push_back({l, at, static_cast<int>(body.size()), TLiteralSyntax::CRaw});
            }
            // Without a closing sequence, every remaining line has become a part and the parser
            // goes past the last line.
            parser.MoveTo(lineCount, 1, kLexerNormalState);
            return segments;
        }
    }
    int i = contentBegin;
    while (i < length && text[i] != quote) {
        i += text[i] == '\\' ? 2 : 1;
    }
    // A backslash at the line's end takes the scan one past it, and the part must not reach beyond
    // the text.
    i = std::min(i, length);
    segments.push_back(
        {line, contentBegin, i, quote == '\'' ? TLiteralSyntax::CSingle : TLiteralSyntax::CDouble});
    parser.MoveTo(line, i + 2, kLexerNormalState);
    return segments;
}

} // namespace lexmend
