#include "engine/SpeltAddress.h"

#include <cstring>

namespace lexmend {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A character of a mailbox or host part ("." only before the "at").
bool IsPartChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `word` (lower case) at `at` in any letter case.
bool HasFolded(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

bool Has(std::string_view text, std::size_t at, std::string_view word) {
    return text.substr(at).starts_with(word);
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

bool IsOpening(char c) {
    return std::strchr("[(<{", c) != nullptr && c != '\0';
}
bool IsClosing(char c) {
    return std::strchr("])>}", c) != nullptr && c != '\0';
}

// "[at]", "( dot )" and the like at `at`: the end, or npos.
std::size_t Bracketed(std::string_view text, std::size_t at, std::string_view lower,
                      std::string_view upper) {
    if (at >= text.size() || !IsOpening(text[at])) {
        return std::string_view::npos;
    }
    std::size_t i = SkipBlanks(text, at + 1);
    if (!Has(text, i, lower) && !Has(text, i, upper)) {
        return std::string_view::npos;
    }
    i = SkipBlanks(text, i + lower.size());
    return i < text.size() && IsClosing(text[i]) ? i + 1 : std::string_view::npos;
}

// A separator at `at` after a part that ended at `end` (blanks between):
// its end, or npos. `doubled` is "att" or "dott", `word` "at" or "dot".
std::size_t Separator(std::string_view text, std::size_t end, std::string_view doubled,
                      std::string_view word, std::string_view capitals) {
    const std::size_t at = SkipBlanks(text, end);
    if (at > end) {
        // A blank, the word doubled in any case or in capitals, a blank.
        const std::size_t after = at + doubled.size();
        if (HasFolded(text, at, doubled) && after < text.size() && IsBlank(text[after])) {
            return after + 1;
        }
        const std::size_t afterCapitals = at + capitals.size();
        if (Has(text, at, capitals) && afterCapitals < text.size() &&
            IsBlank(text[afterCapitals])) {
            return afterCapitals + 1;
        }
    }
    return Bracketed(text, at, word, capitals);
}

// A part of letters, digits, "_" and "-" at `at` (after blanks): its end, or
// npos.
std::size_t Part(std::string_view text, std::size_t at) {
    std::size_t i = SkipBlanks(text, at);
    const std::size_t start = i;
    while (i < text.size() && IsPartChar(text[i])) {
        ++i;
    }
    return i > start ? i : std::string_view::npos;
}

} // namespace

bool TSpeltAddress::In(std::string_view text) {
    // A mailbox, an "at" that cannot be the English word, a host part, and
    // one or more parts after a period or a "dot" of the same kinds.
    for (std::size_t end = 0; end < text.size(); ++end) {
        const char c = text[end - (end > 0 ? 1 : 0)];
        if (end == 0 || !(IsPartChar(c) || c == '.')) {
            continue; // `end` is where a mailbox ends
        }
        if (end < text.size() && (IsPartChar(text[end]) || text[end] == '.')) {
            continue;
        }
        const std::size_t at = Separator(text, end, "att", "at", "AT");
        if (at == std::string_view::npos) {
            continue;
        }
        std::size_t host = Part(text, at);
        if (host == std::string_view::npos) {
            continue;
        }
        for (;;) {
            std::size_t dot = Separator(text, host, "dott", "dot", "DOT");
            if (dot == std::string_view::npos) {
                const std::size_t period = SkipBlanks(text, host);
                dot = period < text.size() && text[period] == '.' ? period + 1
                                                                  : std::string_view::npos;
            }
            const std::size_t next = dot == std::string_view::npos ? dot : Part(text, dot);
            if (next == std::string_view::npos) {
                break;
            }
            return true;
        }
    }
    return false;
}

} // namespace lexmend
