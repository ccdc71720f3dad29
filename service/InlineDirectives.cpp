// Finding the directives: the file's comment tokens by the lexer of its
// language, and the "lexmend:" commands in their text.
#include "service/InlineDirectives.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tokenizer/EasySourceParser.h"
#include "tokenizer/LineStore.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {

namespace {

bool IsBlank(char c) {
    // The cast matters for code-page text: isspace is undefined for a negative char.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next blank-separated item; comment closers and commas around it are
// not part of it.
std::string_view NextItem(std::string_view& rest) {
    while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == ',')) {
        rest.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < rest.size() && !IsBlank(rest[n]) && rest[n] != ',') {
        ++n;
    }
    std::string_view item = rest.substr(0, n);
    rest.remove_prefix(n);
    for (std::string_view closer : {"*/", "*)", "}"}) {
        if (item.ends_with(closer)) {
            item.remove_suffix(closer.size());
        }
    }
    return item;
}

// Returns the position just after the colon of the next "lexmend:", or npos. The letters may be in
// either case but must touch the colon, and no letter or digit may precede them. In "// Lexmend:
// ignore" the colon is at 10, the word starts at 3 after a blank, and the result is 11;
// "xlexmend:" is passed over.
std::size_t FindCommand(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find(':', from); at != std::string_view::npos;
         at = text.find(':', at + 1)) {
        if (at >= 7) {
            std::string word(text.substr(at - 7, 7));
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const bool start = at == 7 || !std::isalnum(static_cast<unsigned char>(text[at - 8]));
            if (word == "lexmend" && start) {
                return at + 1;
            }
        }
    }
    return std::string_view::npos;
}

// The two overloads let ScanLines read either kind of line container.
std::string_view LineOf(const std::vector<std::string>& lines, int i) {
    return lines[static_cast<std::size_t>(i)];
}

std::string_view LineOf(const TLineStore& lines, int i) {
    return lines.Line(i);
}

} // namespace

bool TInlineDirectives::MayHold(std::string_view text) {
    // "lexmend" in any letter case; its rare letter, the "x", is looked for
    // first (by memchr, which reads many bytes at a time).
    constexpr std::string_view kWord = "lexmend";
    if (text.size() < kWord.size()) {
        return false;
    }
    const char* const data = text.data();
    const char* const last = data + text.size() - (kWord.size() - 2); // past the last "x" that fits
    for (const char x : {'x', 'X'}) {
        // The "x" is the third letter, so starting at offset 2 keeps `p - 2` inside the text.
        for (const char* p = data + 2; p < last;) {
            p = static_cast<const char*>(std::memchr(p, x, static_cast<std::size_t>(last - p)));
            if (p == nullptr) {
                break;
            }
            const char* const word = p - 2;
            std::size_t k = 0;
            // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form ('E' 0x45
            // becomes 'e' 0x65), and no other character turns into one of these letters.
            while (k < kWord.size() && (word[k] | 0x20) == kWord[k]) {
                ++k;
            }
            if (k == kWord.size()) {
                return true;
            }
            ++p;
        }
    }
    return false;
}

bool TInlineDirectives::Apply(std::string_view comment, int line) {
    bool any = false;
    for (std::size_t at = FindCommand(comment, 0); at != std::string_view::npos;
         at = FindCommand(comment, at)) {
        std::string_view rest = comment.substr(at);
        const std::string_view command = NextItem(rest);
        // An unknown command counts as well, so its comment is still marked as a directive rather
        // than text.
        any = true;
        if (command == "ignore") {
            for (std::string_view word = NextItem(rest); !word.empty(); word = NextItem(rest)) {
                if (FindCommand(word, 0) != std::string_view::npos) {
                    break;
                }
                words_.Add(word);
            }
        } else if (command == "disable-next-line") {
            ranges_.emplace_back(line + 1, line + 1);
        } else if (command == "disable") {
            // A second "disable" inside an open region changes nothing: the region keeps its first
            // line.
            if (openFrom_ < 0) {
                openFrom_ = line;
            }
        } else if (command == "enable") {
            if (openFrom_ >= 0) {
                ranges_.emplace_back(openFrom_, line);
                openFrom_ = -1;
            }
        }
        // `rest` is always the tail of `comment`, so the difference in size is the offset where
        // reading stopped.
        at = comment.size() - rest.size();
    }
    return any;
}

bool TInlineDirectives::InDirective(int line, int column) const {
    return std::any_of(spans_.begin(), spans_.end(), [&](const TSpan& s) {
        return s.Line == line && column >= s.From && column < s.To;
    });
}

void TInlineDirectives::Finish(int lineCount) {
    if (openFrom_ >= 0) {
        ranges_.emplace_back(openFrom_, std::max(lineCount, openFrom_));
        openFrom_ = -1;
    }
}

bool TInlineDirectives::LineDisabled(int line) const {
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [&](const auto& r) { return line >= r.first && line <= r.second; });
}

template <class TLines>
TInlineDirectives TInlineDirectives::ScanLines(const TLines& lines, int lineCount,
                                               TSourceLanguage language) {
    TInlineDirectives directives;
    // Most files hold no directive: look for one before lexing.
    bool any = false;
    // This test also matches text outside comments, such as a string; it only decides whether
    // lexing is worth it, and the comment tokens decide the rest.
    for (int i = 0; i < lineCount && !any; ++i) {
        any = FindCommand(LineOf(lines, i), 0) != std::string_view::npos;
    }
    if (!any) {
        return directives;
    }
    // Loaded on the first scan that gets this far and shared by later ones.
    static const std::vector<std::string> pascal = LoadRuleLines(kPascalRules);
    static const std::vector<std::string> cpp = LoadRuleLines(kCppRules);
    TEasySourceParser parser;
    parser.SetRules(language == TSourceLanguage::Cpp ? cpp : pascal);
    parser.SetLines(&lines);
    parser.Reset();
    const std::vector<std::string>& names = parser.TokenNames();
    const auto found = std::find(names.begin(), names.end(), "tcomment");
    // -2 equals neither a token index nor the -1 that ends the token loop, so rules without
    // "tcomment" yield no directives.
    const int comment = found == names.end() ? -2 : static_cast<int>(found - names.begin());
    // The comment tokens of one line, joined: the lexer may cut a comment
    // into several.
    std::string text;
    int textLine = -1, textFrom = 0;
    auto flush = [&] {
        if (!text.empty()) {
            // Only comments that held a directive get a span; other comments remain ordinary text
            // for InDirective.
            if (directives.Apply(text, textLine)) {
                directives.spans_.push_back(
                    {textLine, textFrom, textFrom + static_cast<int>(text.size())});
            }
            text.clear();
        }
    };
    for (int token = parser.NextToken(); token != -1; token = parser.NextToken()) {
        // A block comment over several lines is applied line by line, so the words of an "ignore"
        // do not carry on to the next line, and "disable-next-line" counts from the line it stands
        // on.
        if (token != comment || parser.LineIndex() != textLine) {
            flush();
        }
        if (token == comment) {
            // Only the first piece sets the start column, and TokenStart counts from 1 while spans
            // count from 0. A comment of 20 characters whose TokenStart is 5 gets the span 4 to
            // 24, with 24 excluded.
            if (text.empty()) {
                textFrom = parser.TokenStart() - 1;
            }
            textLine = parser.LineIndex();
            text += parser.TokenView();
        }
    }
    // A comment that ends the file has no token after it to trigger the flush. Finish must follow,
    // since this last comment may open or close a region.
    flush();
    directives.Finish(lineCount);
    return directives;
}

TInlineDirectives TInlineDirectives::Scan(const std::vector<std::string>& lines,
                                          TSourceLanguage language) {
    return ScanLines(lines, static_cast<int>(lines.size()), language);
}

TInlineDirectives TInlineDirectives::Scan(const TLineStore& lines, TSourceLanguage language) {
    return ScanLines(lines, lines.LineCount(), language);
}

bool TInlineDirectives::InDirective(int line, int begin, int end) const {
    // Both ends are exclusive, hence `<=`: with a span of 4 to 24, columns 10 to 24 are inside,
    // while 10 to 25 stick out and give false.
    return std::any_of(spans_.begin(), spans_.end(), [&](const TSpan& s) {
        return s.Line == line && begin >= s.From && end <= s.To;
    });
}

} // namespace lexmend
