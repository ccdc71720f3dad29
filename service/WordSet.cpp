// Accepted words with the dictionaries' letter-case rule.
#include "service/WordSet.h"

#include <algorithm>
#include <cctype>

namespace lexmend {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// True when there is at least one capital and no small letter; other characters do not matter.
// "A-1" passes, "12" does not.
bool AllUpper(std::string_view s) {
    bool letter = false;
    for (unsigned char c : s) {
        if (std::islower(c)) {
            return false;
        }
        letter = letter || std::isupper(c);
    }
    return letter;
}

} // namespace

void TWordSet::Add(std::string_view word) {
    if (word.empty()) {
        return;
    }
    exact_.emplace(word);
    lower_.insert(Lower(word));
}

// Tries the exact form, then all capitals, then an initial capital. A listed "word" also accepts
// "Word" and "WORD". A listed "McKay" accepts "MCKAY" through lower_, but neither "mckay" nor
// "Mckay", because the last step looks for the exact entry "mckay".
bool TWordSet::Contains(std::string_view word) const {
    if (word.empty() || exact_.empty()) {
        return false;
    }
    if (exact_.count(std::string(word))) {
        return true;
    }
    if (AllUpper(word)) {
        return lower_.count(Lower(word)) > 0;
    }
    // "Word" for a listed "word".
    if (std::isupper(static_cast<unsigned char>(word[0]))) {
        std::string first(word);
        first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
        return exact_.count(first) > 0;
    }
    return false;
}

} // namespace lexmend
