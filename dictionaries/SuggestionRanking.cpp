#include "dictionaries/SuggestionRanking.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace lexmend {

namespace {

// Costs of the cheaper slips, in kEditCost units.
constexpr std::int32_t kDoubledLetterCost = 40; // "adress", "occured", "untill"
constexpr std::int32_t kVowelCost = 60;         // "seperate", "definately"
constexpr std::int32_t kNeighbourKeyCost = 60;  // "tesy" for "test"
constexpr std::int32_t kExchangeCost = 55;      // "teh", "recieve"
constexpr std::int32_t kCaseCost = 10;          // "english"
constexpr std::int32_t kVowelLeftOutCost = 75;  // "happend", "intresting"
constexpr std::int32_t kApostropheCost = 150;   // a possessive is seldom meant
constexpr std::int32_t kSplitCost = 60;         // on top of the inserted blank
// Score changes of the weighted ranking.
constexpr std::int32_t kSoundsAlikeBonus = 30;
constexpr std::int32_t kCommonnessStep = 12;
constexpr std::int32_t kUnknownCommonness = 6;

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsVowel(char c) {
    switch (AsciiLower(c)) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
        return true;
    default:
        return false;
    }
}

// Position of a letter on a QWERTY keyboard in quarter keys: the row, and
// the column shifted by the row's offset (0, 1/4 and 3/4 of a key).
struct TKey {
    int Row = -1;
    int X = 0;
};

TKey KeyOf(char c) {
    // Built once: the key of every byte.
    static const std::array<TKey, 256> keys = [] {
        static constexpr std::array<std::string_view, 3> kRows{"qwertyuiop", "asdfghjkl",
                                                               "zxcvbnm"};
        static constexpr std::array<int, 3> kOffsets{0, 1, 3};
        std::array<TKey, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char lower = AsciiLower(static_cast<char>(b));
            for (int r = 0; r < 3; ++r) {
                const std::size_t at = kRows[r].find(lower);
                if (at != std::string_view::npos) {
                    table[static_cast<std::size_t>(b)] = {r,
                                                          static_cast<int>(at) * 4 + kOffsets[r]};
                }
            }
        }
        return table;
    }();
    return keys[static_cast<unsigned char>(c)];
}

bool NeighbourKeys(char a, char b) {
    const TKey ka = KeyOf(a), kb = KeyOf(b);
    if (ka.Row < 0 || kb.Row < 0) {
        return false;
    }
    const int dx = std::abs(ka.X - kb.X);
    if (ka.Row == kb.Row) {
        return dx == 4;
    }
    return std::abs(ka.Row - kb.Row) == 1 && dx <= 3;
}

std::int32_t ReplaceCost(char typed, char meant) {
    if (typed == meant) {
        return 0;
    }
    const char a = AsciiLower(typed), b = AsciiLower(meant);
    if (a == b) {
        return kCaseCost;
    }
    if (IsVowel(a) && IsVowel(b)) {
        return kVowelCost;
    }
    if (NeighbourKeys(a, b)) {
        return kNeighbourKeyCost;
    }
    return kEditCost;
}

// The cost of the letter at `i` of `s` being there too many (or too few)
// times: less when it doubles a neighbour.
std::int32_t ExtraLetterCost(std::string_view s, std::size_t i) {
    const bool doubles = (i > 0 && AsciiLower(s[i - 1]) == AsciiLower(s[i])) ||
                         (i + 1 < s.size() && AsciiLower(s[i + 1]) == AsciiLower(s[i]));
    if (doubles) {
        return kDoubledLetterCost;
    }
    if (s[i] == '\'') {
        return kApostropheCost;
    }
    return IsVowel(s[i]) ? kVowelLeftOutCost : kEditCost;
}

} // namespace

void RankByScore(std::vector<TScoredWord>& candidates, TTieOrder ties) {
    if (ties == TTieOrder::Stable) {
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const TScoredWord& a, const TScoredWord& b) { return a.Score < b.Score; });
        return;
    }
    const std::size_t n = candidates.size();
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t l = j + 1; l < n; ++l) {
            if (candidates[l].Score < candidates[j].Score) {
                std::swap(candidates[l], candidates[j]);
            }
        }
    }
}

std::int32_t WeightedEditCost(std::string_view typed, std::string_view candidate) {
    const std::size_t n = typed.size();
    const std::size_t m = candidate.size();
    if (n >= 255 || m >= 255) {
        return static_cast<std::int32_t>(std::max(n, m)) * kEditCost;
    }
    // Three rows, turned round after each letter: the one two back serves
    // the exchange of neighbours.
    std::array<std::int32_t, 256> rows[3];
    std::int32_t* back = rows[0].data();
    std::int32_t* prev = rows[1].data();
    std::int32_t* cur = rows[2].data();
    std::array<std::int32_t, 256> extra; // of each letter of the candidate
    prev[0] = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        extra[j - 1] = ExtraLetterCost(candidate, j - 1);
        prev[j] = prev[j - 1] + extra[j - 1];
    }
    for (std::size_t i = 1; i <= n; ++i) {
        const std::int32_t typedExtra = ExtraLetterCost(typed, i - 1);
        cur[0] = prev[0] + typedExtra;
        for (std::size_t j = 1; j <= m; ++j) {
            std::int32_t best = prev[j - 1] + ReplaceCost(typed[i - 1], candidate[j - 1]);
            best = std::min(best, prev[j] + typedExtra);
            best = std::min(best, cur[j - 1] + extra[j - 1]);
            if (i >= 2 && j >= 2 && typed[i - 1] == candidate[j - 2] &&
                typed[i - 2] == candidate[j - 1] && typed[i - 1] != typed[i - 2]) {
                best = std::min(best, back[j - 2] + kExchangeCost);
            }
            cur[j] = best;
        }
        std::int32_t* const spare = back;
        back = prev;
        prev = cur;
        cur = spare;
    }
    return prev[m];
}

std::int32_t CandidateScore(std::string_view typed, std::string_view candidate,
                            const TCandidateTraits& traits) {
    std::int32_t score = WeightedEditCost(typed, candidate);
    if (candidate.find(' ') != std::string_view::npos &&
        typed.find(' ') == std::string_view::npos) {
        score += kSplitCost;
    }
    if (traits.SoundsAlike) {
        score -= kSoundsAlikeBonus;
    }
    const int commonness = traits.Commonness > 0 ? traits.Commonness : kUnknownCommonness;
    score += (commonness - 1) * kCommonnessStep;
    return score;
}

} // namespace lexmend
