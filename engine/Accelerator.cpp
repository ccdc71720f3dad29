/*
 * Strips accelerator marks from a word and puts one back into its replacement. KeepAccelerator
 * takes the marked position from AcceleratorIndex, counted as in the stripped word, and inserts
 * "&" there or before the first letter.
 */
#include "engine/Accelerator.h"

namespace lexmend {

namespace {
bool IsLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
}

// The letter index (in the word as it reads) the accelerator marks, or -1.
int AcceleratorIndex(std::string_view word) {
    int letters = 0;
    for (std::size_t i = 0; i < word.size(); ++i, ++letters) {
        if (word[i] == '&' && i + 1 < word.size()) {
            if (word[i + 1] == '&') {
                // A doubled "&" moves i two places but the count only one, so "A&&B&c" gives 3,
                // the index of "c" in "A&Bc".
                ++i;
            } else if (IsLetter(word[i + 1])) {
                return letters;
            }
        }
    }
    return -1;
}
} // namespace

std::string WithoutAccelerator(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        // An "&" at the end or before a non-letter is plain text and stays: "A&1" is unchanged.
        if (word[i] == '&' && i + 1 < word.size() &&
            (word[i + 1] == '&' || IsLetter(word[i + 1]))) {
            ++i;
        }
        out += word[i];
    }
    return out;
}

std::string KeepAccelerator(std::string_view word, std::string_view replacement) {
    const int at = AcceleratorIndex(word);
    if (at < 0 || replacement.find('&') != std::string_view::npos) {
        return std::string(replacement);
    }
    int place = -1;
    // "E&xit" with "Exist" gives "E&xist"; "Sa&ve" with "A" has no index 2, so the search below
    // gives "&A".
    if (static_cast<std::size_t>(at) < replacement.size() &&
        IsLetter(replacement[static_cast<std::size_t>(at)])) {
        place = at;
    } else {
        for (std::size_t j = 0; j < replacement.size() && place < 0; ++j) {
            if (IsLetter(replacement[j])) {
                place = static_cast<int>(j);
            }
        }
    }
    std::string out(replacement);
    if (place >= 0) {
        out.insert(static_cast<std::size_t>(place), 1, '&');
    }
    return out;
}

} // namespace lexmend
