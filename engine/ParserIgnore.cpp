#include "engine/ParserIgnore.h"

#include <array>

#include "platform/CodePage.h"

namespace lexmend {

bool MatchAhead(std::string_view S, TControlParser* Parser) {
    if (S.empty()) {
        return true;
    }
    if (!Parser || Parser->GetCurrentChar() != S.front()) {
        return false;
    }
    if (S.size() == 1) {
        return true;
    }
    int x = 0, y = 0;
    Parser->GetPosition(x, y);
    bool matched = Parser->MoveNext() && MatchAhead(S.substr(1), Parser);
    if (!matched) {
        // A failed MoveNext may still have moved the cursor (the string
        // parser does); step back only when it did.
        int nowX = 0, nowY = 0;
        Parser->GetPosition(nowX, nowY);
        if (nowX != x || nowY != y) {
            Parser->MovePrevious();
        }
    }
    return matched;
}

bool THTMLIgnore::IgnoreAtCharacter(char Ch, TControlParser* Parser) {
    if (Ch != '<' || !Parser) {
        return false;
    }
    if (!Parser->MoveNext()) {
        return true;
    }
    const bool comment = MatchAhead("!--", Parser);
    const char q = Parser->GetCurrentChar();
    const bool script = !comment && (q == '%' || q == '?');
    bool previousWasQ = false;
    for (;;) {
        bool closes = false;
        if (comment) {
            closes = MatchAhead("-->", Parser);
        } else if (Parser->GetCurrentChar() == '>') {
            closes = !script || previousWasQ;
        }
        if (closes) {
            return true;
        }
        previousWasQ = Parser->GetCurrentChar() == q;
        if (!Parser->MoveNext()) {
            return true; // an unterminated tag swallows the rest of the text
        }
    }
}

bool THTMLIgnore::IgnoreWord(const std::string& Word, TControlParser*) {
    return !Word.empty() && Word.front() == '&';
}

namespace {

bool StartsWithWww(const std::string& Word) {
    return TCodePage::Active().LowerCase(Word.substr(0, 4)) == "www.";
}

bool IsAddressDelimiter(char c) {
    switch (c) {
    case '\r':
    case '\n':
    case '\t':
    case ' ':
    case '"':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case ',':
    case '<':
    case '>':
    case '\'':
        return true;
    default:
        return false;
    }
}

} // namespace

bool TURLIgnore::IgnoreAfterWord(const std::string& Word, TControlParser* Parser) {
    if (!Parser) {
        return false;
    }
    static constexpr std::array<std::string_view, 9> kSchemes = {
        "http", "ftp", "news", "mailto", "nntp", "file", "https", "telnet", "wais"};
    const char c = Parser->GetCurrentChar();
    bool address = false;
    if (c == ':') {
        const std::string lower = TCodePage::Active().LowerCase(Word);
        for (std::string_view scheme : kSchemes) {
            address = address || lower == scheme;
        }
    } else if (c == '@') {
        address = true;
    } else if ((c == '\\' || c == '/') && StartsWithWww(Word)) {
        address = true;
    }
    if (!address) {
        return false;
    }
    while (!IsAddressDelimiter(Parser->GetCurrentChar())) {
        if (!Parser->MoveNext()) {
            break;
        }
    }
    return true;
}

bool TURLIgnore::IgnoreWord(const std::string& Word, TControlParser*) {
    return StartsWithWww(Word);
}

bool TQuotedLineIgnore::IgnoreWord(const std::string&, TControlParser* Parser) {
    if (!Parser) {
        return false;
    }
    std::string line;
    Parser->GetCurrentLine(line);
    return IgnoreLine(line);
}

bool TQuotedLineIgnore::IgnoreLine(const std::string& Line) {
    return !Line.empty() && QuoteChars.find(Line.front()) != std::string::npos;
}

bool TUppercaseWordIgnore::IgnoreWord(const std::string& Word, TControlParser*) {
    return TCodePage::Active().UpperCase(Word) == Word;
}

bool TNumbersIgnore::IgnoreWord(const std::string& Word, TControlParser*) {
    return Word.find_first_of("0123456789") != std::string::npos;
}

bool TAbbreviationsIgnore::IgnoreWord(const std::string& Word, TControlParser*) {
    if (Word.find('.') == std::string::npos) {
        return false;
    }
    std::string_view s = Word;
    while (s.size() >= 3 && s[1] == '.') {
        s.remove_prefix(2);
    }
    return s.size() < 3;
}

} // namespace lexmend
