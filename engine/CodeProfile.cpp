#include "engine/CodeProfile.h"

#include "engine/ParsingEngine.h"
#include "platform/CodePage.h"

namespace lexmend {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that mark the word next to them as part of a path, a file
// name, a variable or a call rather than prose.
bool MarksCodeBefore(char c) {
    switch (c) {
    case '.': // an extension: "*.pas", ".lfm"
    case '/':
    case '\\':
    case '$': // "$path", "$ff"
    case '#': // "#fade", "#define"
    case '@': // "@param"
    case '_':
        return true;
    default:
        return false;
    }
}

bool MarksCodeAfter(char c) {
    switch (c) {
    case '/':
    case '\\':
    case '(': // "resize()"
    case '_':
        return true;
    default:
        return false;
    }
}

} // namespace

bool TCodeProfile::IsCodeShaped(std::string_view word, char before, char after) {
    if (word.empty()) {
        return false;
    }
    if (MarksCodeBefore(before) || MarksCodeAfter(after)) {
        return true;
    }
    const TCodePage& cp = TCodePage::Active();
    int letters = 0;
    int uppers = 0;
    bool innerUpper = false;
    bool allHex = true;
    bool oneLetter = true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const auto u = static_cast<unsigned char>(c);
        if (IsDigit(c) || c == '_') {
            return true;
        }
        // An inner period joins two names ("javax.swing", "Form1.Caption");
        // a final one ends a sentence.
        if (c == '.' && i + 1 < word.size()) {
            return true;
        }
        allHex = allHex && IsHexDigit(c);
        oneLetter = oneLetter && c == word[0];
        if (cp.IsLetter(u)) {
            ++letters;
            if (cp.IsUpper(u)) {
                ++uppers;
                innerUpper = innerUpper || i > 0;
            }
        }
    }
    if (letters >= 2 && uppers == letters) {
        return true; // capitals: "ISR", "HTTP"
    }
    if (innerUpper) {
        return true; // "DoShowButtons", "QWidget", "IDs"
    }
    if (oneLetter && word.size() >= 2) {
        return true; // "xxx", "zzzz"
    }
    // Hexadecimal digits only, long enough not to be a short word
    // ("deadbeef", "ffaa").
    return allHex && word.size() >= 6;
}

std::string TCodeProfile::WordCharacters() {
    return TMainParsingEngine::DefaultWordCharacters() + "_";
}

bool TCodeProfile::Knows(std::string_view word) const {
    return (runVocabulary_ && runVocabulary_->Contains(word)) || unitVocabulary_.Contains(word);
}

} // namespace lexmend
