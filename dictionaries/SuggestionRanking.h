// The order of suggestions: candidates with a score (lower is better), the
// weighted edit cost that scores them, and the sort that ranks them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

struct TScoredWord {
    std::string Word;
    std::int32_t Score = 0;
    bool operator==(const TScoredWord&) const = default;
};

// How ties are ordered. Exchange: each place in turn takes every later
// candidate that scores better than the one it holds (the checker's order
// for plain edit distances); Stable: ties keep the order they came in.
enum class TTieOrder { Exchange, Stable };

// Sorts by ascending score.
void RankByScore(std::vector<TScoredWord>& candidates, TTieOrder ties = TTieOrder::Exchange);

// Cost units of one ordinary edit (an inserted, dropped or replaced letter).
inline constexpr std::int32_t kEditCost = 100;

// The cheapest way from `typed` to `candidate` by letter edits, in
// kEditCost units an edit, where the slips people make most cost less: a
// doubled letter written once or a single one twice, a vowel for another
// vowel, a key next to the intended one, two neighbours exchanged, and a
// letter in the wrong case. Both words are code-page bytes; words of 255
// bytes or more cost kEditCost for each byte of the longer.
std::int32_t WeightedEditCost(std::string_view typed, std::string_view candidate);

// What is known of a candidate beyond its spelling.
struct TCandidateTraits {
    // How common the word is: 1 (in the smallest word list) to 5 (only in
    // the largest); 0 when unknown.
    int Commonness = 0;
    // Sounds like the typed word (equal phonetic codes).
    bool SoundsAlike = false;
};

// The score of a candidate for the weighted ranking: its weighted edit
// cost, less for a word that sounds alike, more for a rarer word.
std::int32_t CandidateScore(std::string_view typed, std::string_view candidate,
                            const TCandidateTraits& traits);

} // namespace lexmend
