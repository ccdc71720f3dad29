// Edit-distance-one candidates for a misspelt word: inserted, swapped,
// dropped and replaced letters and splits into two words, each kept when the
// caller's candidate test says it is a word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/StringList.h"

namespace lexmend {

// Bits of TSuggestionsGenerator::SuggestionKinds.
enum TSuggestionKind : std::uint8_t {
    sgInsertLetter = 1,
    sgSwapLetters = 2,
    sgDropLetter = 4,
    sgReplaceLetter = 8,
    sgTwoWords = 16,
    // Beyond the first stage (not among the default kinds): words two edits
    // away from the dictionary's tree, and a word written with a space or a
    // hyphen joined into one.
    sgTwoEdits = 32,
    sgJoinWords = 64,
};
inline constexpr std::uint8_t kAllSuggestionKinds =
    sgInsertLetter | sgSwapLetters | sgDropLetter | sgReplaceLetter | sgTwoWords;
inline constexpr std::uint8_t kExtendedSuggestionKinds = sgTwoEdits | sgJoinWords;

class TSuggestionsGenerator {
public:
    // Answers whether a byte string is a word.
    using TCandidateTest = std::function<bool(std::string_view)>;
    // Calls the visitor with each dictionary word within the number of
    // edits of the word (letter case ignored).
    using TNearWords = std::function<void(std::string_view word, int maxEdits,
                                          const std::function<void(std::string_view)>& visit)>;

    TSuggestionsGenerator();
    virtual ~TSuggestionsGenerator() = default;
    TSuggestionsGenerator(const TSuggestionsGenerator&) = delete;
    TSuggestionsGenerator& operator=(const TSuggestionsGenerator&) = delete;

    // Language of the primary main dictionary: picks the default kinds and
    // appends the language's extra letters to both letter sets (for good).
    virtual void SetLanguage(std::int32_t language);
    virtual void SetDefaultKinds(bool on);
    virtual void SetKinds(std::uint8_t kinds);
    // The kinds beyond the first stage (kExtendedSuggestionKinds bits), kept
    // apart from the first stage's kinds and their language defaults.
    void SetExtendedKinds(std::uint8_t kinds) { extendedKinds_ = kinds & kExtendedSuggestionKinds; }
    std::uint8_t ExtendedKinds() const { return extendedKinds_; }
    // Rank by weighted edits, sound and commonness instead of plain edit
    // distance, over a larger pool of candidates than the list shows.
    void SetWeightedRanking(bool on) { weightedRanking_ = on; }
    bool WeightedRanking() const { return weightedRanking_; }
    // All the kinds and the weighted ranking on, or back to the first stage.
    void SetExtended(bool on) {
        SetExtendedKinds(on ? kExtendedSuggestionKinds : 0);
        SetWeightedRanking(on);
    }
    bool Extended() const { return weightedRanking_ || extendedKinds_ != 0; }
    // Where two-edit candidates come from; without it there are none.
    void SetNearWords(TNearWords nearWords) { nearWords_ = std::move(nearWords); }

    // Adds to `list` the candidates that pass `test`, at most maximum + 1 of
    // them (-1 = no limit); the caller ranks and cuts.
    virtual void Generate(std::string_view word, int maximum, const TCandidateTest& test,
                          TStringList* list);
    // Generate, then once more with the word's case flattened when it mixes cases.
    virtual void GenerateWithCase(std::string_view word, int maximum, const TCandidateTest& test,
                                  TStringList* list);

    std::int32_t GeneratorLanguage() const { return language_; }
    const std::string& InnerLetters() const { return innerLetters_; }
    const std::string& FirstLetters() const { return firstLetters_; }
    bool DefaultKinds() const { return defaultKinds_; }
    std::uint8_t SuggestionKinds() const { return kinds_; }

protected:
    virtual void AddCandidate(const std::string& candidate);
    // Returns true when the list is full and generation must stop.
    virtual bool TryCandidate(const std::string& candidate);
    virtual bool TryInsertions();
    virtual bool TrySwaps(int distance);
    virtual bool TryDeletions();
    virtual bool TryReplacements();
    virtual bool TrySplits();
    virtual bool TryJoins();
    virtual bool TryTwoEdits();

    bool ListFull() const { return list_->Count() > maximum_; }

    std::string word_;
    int wordLength_ = 0;
    TStringList* list_ = nullptr;
    const TCandidateTest* test_ = nullptr;
    std::int32_t language_ = 0;
    std::string innerLetters_;
    std::string firstLetters_;
    int maximum_ = 0;
    bool defaultKinds_ = true;
    std::uint8_t kinds_ = kAllSuggestionKinds;
    bool wordIsLower_ = false;
    std::uint8_t extendedKinds_ = 0;
    bool weightedRanking_ = false;
    std::string walked_; // the word (in lower case) last walked for two edits
    TNearWords nearWords_;
};

// The dictionary word `word` in the letter case that the typed word asks
// for: all capitals for a word typed in capitals, a capital first letter
// for a capitalised one (unless the dictionary has capitals inside it), and
// the dictionary's own case otherwise.
std::string InTypedCase(std::string_view typed, std::string_view word);
// The same into `result`, reusing its storage.
void InTypedCaseInto(std::string_view typed, std::string_view word, std::string& result);

} // namespace lexmend
