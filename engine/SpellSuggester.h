// The suggestions of a spell checker: candidates from the generator and the
// phonetic search of the primary main dictionary, scored (plain edit
// distance, or the weighted ranking with word commonness), the learned
// replacement put first, ranked and cut to the maximum.
//
// The generator, the phonetic maps and the byte filter keep per-call state:
// a caller holds Mutex() for a suggestion and for any change of them, and
// the dictionary set's lock (shared at least) for a suggestion.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dictionaries/PhoneticsMap.h"
#include "dictionaries/SuggestionRanking.h"
#include "dictionaries/SuggestionsGenerator.h"
#include "dictionaries/WordCommonness.h"
#include "platform/StringList.h"

namespace lexmend {

class TCodePage;
class TDictionarySet;
class TMainDictionary;

// The checker's answers that suggestions depend on.
class ISuggestionHost {
public:
    // Whether a candidate is a word (the checker's suggestion filter).
    virtual bool AcceptsCandidate(std::string_view candidate) = 0;
    // Whether the user excluded the word.
    virtual bool ExcludesWord(const std::string& word) = 0;
    // Whether the checker takes the word as it is written.
    virtual bool AcceptsWord(const std::string& word) = 0;
    // The phonetic map was switched to another language.
    virtual void PhoneticsMapSwitched() = 0;

protected:
    ~ISuggestionHost() = default;
};

// The options a suggestion reads, taken once for the call.
struct TSuggestionOptions {
    bool PrimaryOnly = false;
    // Letter case is decided by the checker's event: no byte filter.
    bool CustomCases = false;
    bool Phonetic = true;
    bool UseExcludeWords = true;
};

// What a suggestion gives: the mapping dictionary's replacement alone, or
// the ranked candidates.
struct TSuggestions {
    bool Mapped = false;
    std::string Replacement;
    std::vector<TScoredWord> Ranked;
};

class TSpellSuggester {
public:
    TSpellSuggester();
    TSpellSuggester(const TSpellSuggester&) = delete;
    TSpellSuggester& operator=(const TSpellSuggester&) = delete;

    std::mutex& Mutex() { return mutex_; }
    TSuggestionsGenerator& Generator() { return *generator_; }
    TPhoneticsMap& Phonetics() { return *phonetics_; }
    const TPhoneticsMap& Phonetics() const { return *phonetics_; }
    void SetGenerator(std::unique_ptr<TSuggestionsGenerator> generator);
    void SetPhonetics(std::unique_ptr<TPhoneticsMap> map);
    // The main dictionaries changed: the byte filter is built again.
    void ForgetMainBytes() { mainBytesValid_ = false; }

    // Ranked suggestions for `word`; a maximum of -1 means no limit.
    TSuggestions Suggest(const std::string& word, int maximum, TDictionarySet& set,
                         const TSuggestionOptions& options, ISuggestionHost& host);

private:
    // One suggestion's candidates as they are gathered.
    struct TCall {
        const std::string& Word;
        int Maximum;
        bool Weighted;
        bool ByteFilter;
        TStringList Candidates;
        int Generated = 0; // candidates before the phonetic ones
    };
    // The bytes of the main dictionaries' words, for the byte filter.
    void PrepareByteFilter(TDictionarySet& set);
    bool PassesByteFilter(std::string_view candidate, const TCodePage& cp) const;
    void GenerateCandidates(TCall& call, TDictionarySet& set, ISuggestionHost& host);
    void AddPhoneticCandidates(TCall& call, TMainDictionary& primary, ISuggestionHost& host);
    std::vector<TScoredWord> ScoreCandidates(const TCall& call, TDictionarySet& set,
                                             const TSuggestionOptions& options,
                                             ISuggestionHost& host);
    // The learned replacement scores best; a word chosen before wins among equals.
    static void PreferLearned(const TCall& call, TDictionarySet& set, ISuggestionHost& host,
                              std::vector<TScoredWord>& ranked);
    // The commonness of words of the primary main dictionary (its side file).
    const TWordCommonness& Commonness(const TMainDictionary& primary);
    void SwitchPhoneticLanguage(std::int32_t language);

    std::mutex mutex_;
    std::unique_ptr<TSuggestionsGenerator> generator_;
    std::unique_ptr<TPhoneticsMap> phonetics_;
    std::unique_ptr<TPhoneticsMap> spareMap_;     // the other language's map
    std::unique_ptr<TWordCommonness> commonness_; // of the primary main dictionary
    std::string commonnessTried_;                 // the side file last looked for
    std::array<bool, 256> mainBytes_{};           // bytes of the main dictionaries' words
    // Byte pairs (first * 256 + second) that stand side by side in a word of
    // the main dictionaries or the profile's, one bit each.
    std::array<std::uint64_t, 65536 / 64> mainPairs_{};
    bool HasPair(unsigned char first, unsigned char second) const {
        const unsigned pair = first * 256u + second;
        return (mainPairs_[pair >> 6] >> (pair & 63)) & 1;
    }
    bool mainBytesValid_ = false;
};

} // namespace lexmend
