/*
 * Turns a stretch of a source line into readable text, keeps a map from text positions to source
 * columns, and encodes replacements for the way back. The constructor decodes the literal and
 * feeds the map through Add, which stores a break just where text and source stop advancing
 * together; Source reads the map. Encode uses it to build the bytes for a replacement without
 * changing the object. Once those bytes are in the line, Replaced brings the map up to date, while
 * Text stays as it was.
 */
#include "tokenizer/LiteralText.h"

#include <algorithm>
#include <cstring>

namespace lexmend {

namespace {
// Bytes from 0xC0 up count as letters; the cast matters because a plain char may be negative
// there.
bool IsLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Needs at <= s.size(), as substr throws beyond that; at the very end it compares an empty view.
bool StartsWith(std::string_view s, std::size_t at, std::string_view what) {
    return s.substr(at, what.size()) == what;
}
} // namespace

// Returns the directive's length with its "%", or 0 if there is none. "%-5.2f" passes flag, width
// and precision and gives 6.
int TLiteralText::PrintfDirective(std::string_view s, std::size_t at) {
    std::size_t j = at + 1;
    if (j < s.size() && s[j] == '%') {
        return 2;
    }
    // A position ("%2$s"), then flags (no blank: "50% off" is no directive).
    std::size_t k = j;
    while (k < s.size() && IsDigit(s[k])) {
        ++k;
    }
    // Digits without a "$" leave j in place, so they are read again below as a flag or width.
    if (k > j && k < s.size() && s[k] == '$') {
        j = k + 1;
    }
    // strchr also finds the terminating zero of its list, hence the separate test for a zero
    // character.
    while (j < s.size() && std::strchr("-+#0'", s[j]) != nullptr && s[j] != '\0') {
        ++j;
    }
    auto number = [&] {
        if (j < s.size() && s[j] == '*') {
            ++j;
        } else {
            while (j < s.size() && IsDigit(s[j])) {
                ++j;
            }
        }
    };
    number();
    if (j < s.size() && s[j] == '.') {
        ++j;
        number();
    }
    // Longer sizes come before their own prefixes: were "h" tried first, "%hhd" would stop at the
    // second "h" and be refused.
    for (std::string_view length : {"hh", "ll", "I64", "I32", "h", "l", "L", "j", "z", "t", "q"}) {
        if (StartsWith(s, j, length)) {
            j += length.size();
            break;
        }
    }
    if (j < s.size() && std::strchr("diouxXeEfFgGaAcspnmCS", s[j]) != nullptr && s[j] != '\0') {
        return static_cast<int>(j + 1 - at);
    }
    return 0;
}

// Same result convention as PrintfDirective. "%0:-8s" passes index, alignment and width and gives
// 6.
int TLiteralText::PascalDirective(std::string_view s, std::size_t at) {
    std::size_t j = at + 1;
    if (j < s.size() && s[j] == '%') {
        return 2;
    }
    auto number = [&] {
        if (j < s.size() && s[j] == '*') {
            ++j;
        } else {
            while (j < s.size() && IsDigit(s[j])) {
                ++j;
            }
        }
    };
    // An argument index ("%0:s"), then left alignment, width and precision.
    const std::size_t start = j;
    number();
    if (j < s.size() && s[j] == ':') {
        ++j;
    } else {
        // Without a colon the digits are a width, which must follow the "-". Going back makes
        // "%8-s" fail instead of passing as an index and an alignment.
        j = start;
    }
    if (j < s.size() && s[j] == '-') {
        ++j;
    }
    number();
    if (j < s.size() && s[j] == '.') {
        ++j;
        number();
    }
    if (j < s.size() && std::strchr("dDuUeEfFgGnNmMpPsSxX", s[j]) != nullptr && s[j] != '\0') {
        return static_cast<int>(j + 1 - at);
    }
    return 0;
}

// Returns the length of the escape with its backslash, and never reaches past end. An escape with
// no special form takes two characters.
int TLiteralText::Escape(std::string_view s, std::size_t at, std::size_t end) {
    end = std::min(end, s.size());
    // A backslash with nothing after it stands alone.
    if (at + 1 >= end) {
        return 1;
    }
    const char c = s[at + 1];
    std::size_t j = at + 2;
    auto braced = [&] {
        if (j < end && s[j] == '{') {
            while (j < end && s[j] != '}') {
                ++j;
            }
            // An unclosed brace runs to end, and the min keeps j from stepping over it.
            j = std::min(end, j + 1);
            return true;
        }
        return false;
    };
    auto hex = [&](std::size_t most) {
        const std::size_t from = j;
        while (j < end && j - from < most && IsHex(s[j])) {
            ++j;
        }
    };
    if (c >= '0' && c <= '7') {
        j = at + 1;
        // Takes up to three octal digits: "\1234" gives 4 and leaves the last "4" as text.
        while (j < end && j < at + 4 && s[j] >= '0' && s[j] <= '7') {
            ++j;
        }
    } else if (c == 'x') {
        if (!braced()) {
            // The cast yields the largest size_t, so the number of hex digits has no limit.
            hex(static_cast<std::size_t>(-1));
        }
    } else if (c == 'u') {
        if (!braced()) {
            hex(4);
        }
    } else if (c == 'U') {
        hex(8);
    } else if (c == 'N' || c == 'o') {
        braced();
    }
    return static_cast<int>(j - at);
}

// Records that position text comes from column source. Calls must come in rising text order. For
// "a%db" from column 0, "a" and the blank continue the run {0,0}, while "b" is at text 2 but
// source 3, so {2,3} is added.
void TLiteralText::Add(int text, int source) {
    if (!breaks_.empty()) {
        TBreak& last = breaks_.back();
        if (last.text == text) {
            last.source = source;
            if (breaks_.size() > 1) {
                const TBreak& before = breaks_[breaks_.size() - 2];
                // A corrected break that now continues the run before it carries no information
                // and is dropped.
                if (before.source + (last.text - before.text) == last.source) {
                    breaks_.pop_back();
                }
            }
            return;
        }
        if (last.source + (text - last.text) == source) {
            return;
        }
    }
    breaks_.push_back({text, source});
}

TLiteralText::TLiteralText(std::string_view line, int begin, int end, TLiteralSyntax syntax)
    : Syntax(syntax) {
    // end is clamped first because it is the upper limit for begin.
    end = std::clamp(end, 0, static_cast<int>(line.size()));
    begin = std::clamp(begin, 0, end);
    // Source relies on there being at least one break.
    breaks_.push_back({0, begin});
    // Cut at end but not at begin: directives can't read beyond the literal, and indexes remain
    // columns of the line.
    const std::string_view s = line.substr(0, static_cast<std::size_t>(end));
    if (syntax == TLiteralSyntax::Plain) {
        Text.assign(s.substr(static_cast<std::size_t>(begin)));
        return;
    }
    Text.reserve(static_cast<std::size_t>(end - begin));
    auto push = [&](char c, int source) {
        Add(static_cast<int>(Text.size()), source);
        Text += c;
    };
    int i = begin;
    while (i < end) {
        const char c = s[static_cast<std::size_t>(i)];
        // A zero stands for "no next character" and matches none of the pair tests below.
        const char next = i + 1 < end ? s[static_cast<std::size_t>(i) + 1] : '\0';
        int length = 1;
        char as = c;
        // The pair becomes one quote, so "it''s" reads as "it's".
        if (syntax == TLiteralSyntax::Pascal && c == '\'' && next == '\'') {
            length = 2;
        } else if (c == '\\' &&
                   (syntax == TLiteralSyntax::CDouble || syntax == TLiteralSyntax::CSingle)) {
            // A blank takes the place of the whole escape, so "\nName" reads as " Name" and the
            // "n" doesn't stick to the word.
            length = Escape(s, static_cast<std::size_t>(i), static_cast<std::size_t>(end));
            as = ' ';
        } else if (c == '%') {
            const int n = syntax == TLiteralSyntax::Pascal
                              ? PascalDirective(s, static_cast<std::size_t>(i))
                              : PrintfDirective(s, static_cast<std::size_t>(i));
            if (n > 0) {
                length = n;
                as = ' ';
            }
        } else if (c == '&' && next == '&') {
            length = 2;
            as = ' ';
        } else if (c == '&' && IsLetter(next)) {
            // The accelerator's letter stands where the "&" is.
            length = 2;
            as = next;
        }
        // The source is the first column of the construct, however many columns it spans.
        push(as, i);
        i += length;
    }
    // Maps the position after the last character, so a range that ends with the text has a source
    // end. For "ab%d" from column 0 this adds {3,4}.
    Add(static_cast<int>(Text.size()), end);
}

int TLiteralText::Source(int i) const {
    // Finds the last break at or before i and counts on from it: with {0,0} and {2,3}, position 3
    // gives 3 + 1 = 4.
    auto it = std::upper_bound(breaks_.begin(), breaks_.end(), i,
                               [](int t, const TBreak& b) { return t < b.text; });
    const TBreak& b = it == breaks_.begin() ? breaks_.front() : *(it - 1);
    return b.source + (i - b.text);
}

void TLiteralText::EncodeChar(std::string& out, char c) const {
    const bool escapes = Syntax == TLiteralSyntax::CDouble || Syntax == TLiteralSyntax::CSingle;
    if (c == '\n' || c == '\r') {
        // A replacement never breaks the line.
        out += escapes ? (c == '\n' ? "\\n" : "\\r") : " ";
        return;
    }
    switch (Syntax) {
    case TLiteralSyntax::Pascal:
        out += c;
        // An apostrophe is doubled, the reverse of what the constructor does.
        if (c == '\'') {
            out += c;
        }
        return;
    case TLiteralSyntax::CDouble:
    case TLiteralSyntax::CSingle:
        // Besides the backslash, just the literal's own kind of quote needs escaping.
        if (c == '\\' || (c == '"' && Syntax == TLiteralSyntax::CDouble) ||
            (c == '\'' && Syntax == TLiteralSyntax::CSingle)) {
            out += '\\';
        }
        out += c;
        return;
    case TLiteralSyntax::Plain:
    case TLiteralSyntax::CRaw:
        out += c;
        return;
    }
}

TLiteralText::TEncoded TLiteralText::Encode(std::string_view line, int from, int to,
                                            std::string_view replacement) const {
    // Where the word's accelerator stands, counted in text characters.
    int accelerator = -1;
    // Plain text is taken over undecoded, so an "&" in it is an ordinary character.
    if (Syntax != TLiteralSyntax::Plain) {
        for (int i = from; i < to; ++i) {
            const auto at = static_cast<std::size_t>(Source(i));
            if (at + 1 < line.size() && line[at] == '&' && line[at + 1] != '&') {
                accelerator = i - from;
                break;
            }
        }
    }
    int place = -1;
    if (accelerator >= 0) {
        // The accelerator keeps its place if a letter stands there, or else moves to the first
        // letter. With no letter at all, place stays -1 and no "&" is written.
        if (static_cast<std::size_t>(accelerator) < replacement.size() &&
            IsLetter(replacement[static_cast<std::size_t>(accelerator)])) {
            place = accelerator;
        } else {
            for (std::size_t j = 0; j < replacement.size(); ++j) {
                if (IsLetter(replacement[j])) {
                    place = static_cast<int>(j);
                    break;
                }
            }
        }
    }
    TEncoded encoded;
    encoded.Bytes.reserve(replacement.size() + 2);
    encoded.Offsets.reserve(replacement.size());
    for (std::size_t j = 0; j < replacement.size(); ++j) {
        // Taken before the "&" is added, so an accelerator's letter maps to its "&" as in the
        // constructor. In Pascal syntax "don't" becomes "don''t" with offsets 0, 1, 2, 3 and 5.
        encoded.Offsets.push_back(static_cast<int>(encoded.Bytes.size()));
        if (static_cast<int>(j) == place) {
            encoded.Bytes += '&';
        }
        EncodeChar(encoded.Bytes, replacement[j]);
    }
    return encoded;
}

void TLiteralText::Replaced(int from, int to, const TEncoded& encoded) {
    // Both ends are read from the old map, before breaks_ is emptied below.
    const int s0 = Source(from);
    const int s1 = Source(to);
    const int m = static_cast<int>(encoded.Offsets.size());
    const int n = static_cast<int>(encoded.Bytes.size());
    // Replacing "&Flie" by "&Files" changes 4 text characters to 5 and 5 source bytes to 6, so
    // both shifts are 1.
    const int textShift = m - (to - from);
    const int sourceShift = n - (s1 - s0);
    std::vector<TBreak> old;
    old.swap(breaks_);
    breaks_.reserve(old.size() + 2);
    std::size_t k = 0;
    for (; k < old.size() && old[k].text < from; ++k) {
        breaks_.push_back(old[k]);
    }
    for (int j = 0; j < m; ++j) {
        Add(from + j, s0 + encoded.Offsets[static_cast<std::size_t>(j)]);
    }
    // Fixes where the text after the replacement resumes; it also keeps breaks_ filled when the
    // replacement is empty and from is 0.
    Add(from + m, s0 + n);
    for (; k < old.size(); ++k) {
        // Breaks from from up to to described the old word, and the one at to has just been set
        // anew, so just the later ones are moved.
        if (old[k].text > to) {
            Add(old[k].text + textShift, old[k].source + sourceShift);
        }
    }
}

} // namespace lexmend
