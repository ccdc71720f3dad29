// Edit-distance-one candidates for a misspelt word: inserted, swapped,
// dropped and replaced letters and splits into two words, each kept when the
// caller's candidate test says it is a word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace lexmend {

// Bits of TSuggestionsGenerator::SuggestionKinds.
enum TSuggestionKind : std::uint8_t {
    sgInsertLetter = 1,
    sgSwapLetters = 2,
    sgDropLetter = 4,
    sgReplaceLetter = 8,
    sgTwoWords = 16,
};
inline constexpr std::uint8_t kAllSuggestionKinds =
    sgInsertLetter | sgSwapLetters | sgDropLetter | sgReplaceLetter | sgTwoWords;

class TSuggestionsGenerator {
public:
    // Answers whether a byte string is a word.
    using TCandidateTest = std::function<bool(std::string_view)>;

    TSuggestionsGenerator();
    virtual ~TSuggestionsGenerator() = default;
    TSuggestionsGenerator(const TSuggestionsGenerator&) = delete;
    TSuggestionsGenerator& operator=(const TSuggestionsGenerator&) = delete;

    // Language of the primary main dictionary: picks the default kinds and
    // appends the language's extra letters to both letter sets (for good).
    virtual void SetLanguage(std::int32_t language);
    virtual void SetDefaultKinds(bool on);
    virtual void SetKinds(std::uint8_t kinds);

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
};

} // namespace lexmend
