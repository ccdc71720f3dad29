// What the batch check applies to one file beyond the checker's stops: the
// words its project and the command line accept, its inline directives, the
// corrections of the project and the dictionaries, and check --write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/WordSet.h"

namespace lexmend::host {

struct TFileRules {
    TWordSet Words; // UTF-8
    // wrong = right (UTF-8), the first pair for a word counts.
    std::vector<std::pair<std::string, std::string>> Corrections;
    std::optional<bool> Comments;
    std::optional<int> Suggestions;

    // The correction for a word, with the word's letter case carried over
    // (an initial capital or all capitals); empty when there is none.
    std::string CorrectionFor(std::string_view word) const;
};

} // namespace lexmend::host
