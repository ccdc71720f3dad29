#include "engine/SpellSuggester.h"

#include <algorithm>
#include <typeinfo>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/LanguageIds.h"
#include "dictionaries/MainDictionary.h"
#include "engine/DictionarySet.h"
#include "platform/CodePage.h"

namespace lexmend {

namespace {

// Nodes a two-edit walk of the primary dictionary may visit for one word.
constexpr std::uint32_t kNearWordNodeBudget = 8000;
// English rules find too little for some words below this many candidates:
// the general table is tried too.
constexpr int kEnoughPhoneticCandidates = 20;

bool IsEnglish(std::int32_t language) {
    return PrimaryLanguageOf(language) == kPrimaryLanguageEnglish;
}

} // namespace

TSpellSuggester::TSpellSuggester()
    : generator_(std::make_unique<TSuggestionsGenerator>()),
      phonetics_(std::make_unique<TPhoneticsMap>()) {}

void TSpellSuggester::SetGenerator(std::unique_ptr<TSuggestionsGenerator> generator) {
    generator_ = std::move(generator);
}

void TSpellSuggester::SetPhonetics(std::unique_ptr<TPhoneticsMap> map) {
    phonetics_ = std::move(map);
    spareMap_.reset();
}

TSuggestions TSpellSuggester::Suggest(const std::string& word, int maximum, TDictionarySet& set,
                                      const TSuggestionOptions& options, ISuggestionHost& host) {
    TSuggestions result;
    if (TCustomDictionary* mapping = set.Mapping();
        mapping && set.CanRead(*mapping) && mapping->FindCorrection(word, result.Replacement)) {
        result.Mapped = true;
        return result;
    }
    // With primary-only suggestions, a candidate holding a byte that no main
    // dictionary word holds (in either case) cannot pass: skip its look-ups.
    TCall call{word,
               maximum,
               generator_->WeightedRanking(),
               options.PrimaryOnly && !options.CustomCases,
               {}};
    if (call.ByteFilter) {
        PrepareByteFilter(set);
    }
    GenerateCandidates(call, set, host);
    TMainDictionary* primary = set.Primary();
    if (options.Phonetic && primary && set.CanRead(*primary)) {
        AddPhoneticCandidates(call, *primary, host);
    }
    result.Ranked = ScoreCandidates(call, set, options, host);
    PreferLearned(call, set, host, result.Ranked);
    RankByScore(result.Ranked, call.Weighted ? TTieOrder::Stable : TTieOrder::Exchange);
    if (maximum >= 0 && result.Ranked.size() > static_cast<std::size_t>(maximum)) {
        result.Ranked.resize(static_cast<std::size_t>(maximum));
    }
    return result;
}

void TSpellSuggester::PrepareByteFilter(TDictionarySet& set) {
    if (mainBytesValid_) {
        return;
    }
    mainBytes_.fill(false);
    mainPairs_.fill(0);
    // The possessive endings pass whatever the dictionaries hold.
    for (const char c : std::string_view("'\x92sS")) {
        mainBytes_[static_cast<unsigned char>(c)] = true;
    }
    const auto addPairs = [this](std::string_view w) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            const unsigned pair =
                static_cast<unsigned char>(w[i - 1]) * 256u + static_cast<unsigned char>(w[i]);
            mainPairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
        }
    };
    for (auto& d : set.Main()) {
        if (set.CanRead(*d)) {
            d->EnumerateWords([&](std::string_view w) {
                for (const char c : w) {
                    mainBytes_[static_cast<unsigned char>(c)] = true;
                }
                addPairs(w);
            });
        }
    }
    // The profile's words pass the host's test too: their pairs count.
    if (TMainDictionary* profile = set.ProfileDictionary(); profile && set.CanRead(*profile)) {
        profile->EnumerateWords(addPairs);
    }
    mainBytesValid_ = true;
}

inline bool TSpellSuggester::PassesByteFilter(std::string_view candidate,
                                              const TCodePage& cp) const {
    for (const char c : candidate) {
        if (!mainBytes_[static_cast<unsigned char>(c)] &&
            !mainBytes_[static_cast<unsigned char>(cp.Lower(c))]) {
            return false;
        }
    }
    // Each pair of neighbours must stand in a word as it is, in lower case,
    // or (the first pair, for a capitalised word) with the first in lower
    // case: the forms the host looks up. A pair with an apostrophe may be a
    // possessive ending, which the host takes off before it looks.
    for (std::size_t i = 1; i < candidate.size(); ++i) {
        const auto a = static_cast<unsigned char>(candidate[i - 1]);
        const auto b = static_cast<unsigned char>(candidate[i]);
        if (a == '\'' || b == '\'' || a == 0x92 || b == 0x92 || HasPair(a, b)) {
            continue;
        }
        const auto lowerA = static_cast<unsigned char>(cp.Lower(static_cast<char>(a)));
        if (HasPair(lowerA, static_cast<unsigned char>(cp.Lower(static_cast<char>(b)))) ||
            (i == 1 && HasPair(lowerA, b))) {
            continue;
        }
        return false;
    }
    return true;
}

void TSpellSuggester::GenerateCandidates(TCall& call, TDictionarySet& set, ISuggestionHost& host) {
    const TCodePage& cp = TCodePage::Active();
    const TSuggestionsGenerator::TCandidateTest test = [&](std::string_view candidate) {
        return (!call.ByteFilter || PassesByteFilter(candidate, cp)) &&
               host.AcceptsCandidate(candidate);
    };
    // The weighted ranking looks at more candidates than it keeps.
    const int pool =
        call.Weighted && call.Maximum >= 0 ? std::max(4 * call.Maximum, 30) : call.Maximum;
    if (generator_->ExtendedKinds() & sgTwoEdits) {
        generator_->SetNearWords([&set](std::string_view typed, int edits,
                                        const std::function<void(std::string_view)>& visit) {
            TMainDictionary* primary = set.Primary();
            if (primary && set.CanRead(*primary)) {
                primary->FindNearWords(typed, edits, kNearWordNodeBudget, visit);
            }
        });
    }
    generator_->GenerateWithCase(call.Word, pool, test, &call.Candidates);
    call.Generated = call.Candidates.Count();
}

void TSpellSuggester::AddPhoneticCandidates(TCall& call, TMainDictionary& primary,
                                            ISuggestionHost& host) {
    if (phonetics_->RuleLanguage() != primary.LanguageId()) {
        SwitchPhoneticLanguage(primary.LanguageId());
        host.PhoneticsMapSwitched();
    }
    primary.FindPhoneticCandidates(call.Word, *phonetics_, call.Candidates);
    if (IsEnglish(phonetics_->RuleLanguage()) &&
        call.Candidates.Count() < kEnoughPhoneticCandidates) {
        SwitchPhoneticLanguage(0);
        host.PhoneticsMapSwitched();
        primary.FindPhoneticCandidates(call.Word, *phonetics_, call.Candidates);
    }
}

std::vector<TScoredWord> TSpellSuggester::ScoreCandidates(const TCall& call, TDictionarySet& set,
                                                          const TSuggestionOptions& options,
                                                          ISuggestionHost& host) {
    const TStringList& work = call.Candidates;
    std::vector<TScoredWord> ranked;
    ranked.reserve(static_cast<std::size_t>(work.Count()));
    TMainDictionary* primary = set.Primary();
    const TWordCommonness* commonness = call.Weighted && primary ? &Commonness(*primary) : nullptr;
    for (int i = 0; i < work.Count(); ++i) {
        const std::int32_t distance = EditDistance(call.Word, work[i]);
        // Phonetic candidates further away than the map allows are left out.
        if (i >= call.Generated && !phonetics_->DistanceAcceptable(call.Word, distance)) {
            continue;
        }
        if (!call.Weighted) {
            ranked.push_back({work[i], distance});
            continue;
        }
        // Never the word itself, nor a word the user excluded.
        if (work[i] == call.Word || (options.UseExcludeWords && host.ExcludesWord(work[i]))) {
            continue;
        }
        TCandidateTraits traits;
        traits.SoundsAlike = i >= call.Generated;
        traits.Commonness = commonness ? commonness->Rank(work[i]) : 0;
        ranked.push_back({work[i], CandidateScore(call.Word, work[i], traits)});
    }
    return ranked;
}

void TSpellSuggester::PreferLearned(const TCall& call, TDictionarySet& set, ISuggestionHost& host,
                                    std::vector<TScoredWord>& ranked) {
    TCustomDictionary* learning = set.Learning();
    if (!learning || !set.CanRead(*learning)) {
        return;
    }
    if (std::string replacement; learning->FindCorrection(call.Word, replacement)) {
        auto at = std::find_if(ranked.begin(), ranked.end(),
                               [&](const TScoredWord& c) { return c.Word == replacement; });
        if (at != ranked.end()) {
            at->Score = 0;
        } else if (host.AcceptsWord(replacement)) {
            ranked.insert(ranked.begin(), TScoredWord{replacement, 0});
        }
    }
    for (TScoredWord& c : ranked) {
        c.Score = learning->IsIgnored(c.Word) ? 2 * c.Score - 1 : 2 * c.Score;
    }
}

const TWordCommonness& TSpellSuggester::Commonness(const TMainDictionary& primary) {
    if (!commonness_) {
        commonness_ = std::make_unique<TWordCommonness>();
    }
    const std::string side = TWordCommonness::SideFileOf(primary.DictionaryFile());
    if (side != commonnessTried_) {
        commonnessTried_ = side;
        commonness_->Close();
        if (!primary.DictionaryFile().empty()) {
            commonness_->Open(side);
        }
    }
    return *commonness_;
}

// The English pass and the general pass alternate on every suggestion: the
// map of the other language is kept, settings copied, instead of rebuilding
// the rule tree each time. A host's own map class is switched in place.
void TSpellSuggester::SwitchPhoneticLanguage(std::int32_t language) {
    const TPhoneticsMap& current = *phonetics_;
    if (typeid(current) != typeid(TPhoneticsMap)) {
        phonetics_->SetLanguage(language);
        return;
    }
    if (!spareMap_) {
        spareMap_ = std::make_unique<TPhoneticsMap>();
    }
    spareMap_->SetStartDepth(phonetics_->PrefixDepth());
    spareMap_->SetCollapseRepeats(phonetics_->CollapseRepeats());
    spareMap_->SetCodeLimit(phonetics_->CodeLimit());
    spareMap_->SetDistanceDivisor(phonetics_->DistanceDivisor());
    spareMap_->SetMaxDistance(phonetics_->MaxDistance());
    spareMap_->SetLanguage(language);
    std::swap(phonetics_, spareMap_);
}

} // namespace lexmend
