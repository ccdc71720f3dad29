#include "engine/ZelvikSpell3Base.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <typeinfo>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/LanguageIds.h"
#include "dictionaries/PathMacros.h"
#include "dictionaries/SuggestionRanking.h"
#include "engine/Accelerator.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace lexmend {

namespace {

bool IsEnglish(std::int32_t language) {
    return PrimaryLanguageOf(language) == kPrimaryLanguageEnglish;
}

// True when the whole word reads as a decimal number ("3.5", "42", "1e3").
bool IsFloat(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    const char c = s.front();
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
        return false;
    }
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

// Nodes a two-edit walk of the primary dictionary may visit for one word.
constexpr std::uint32_t kNearWordNodeBudget = 8000;

void* DistanceObject(int distance) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(distance));
}

} // namespace

// ---- construction ---------------------------------------------------------------

TZelvikSpell3Base::TZelvikSpell3Base()
    : engine_(std::make_unique<TMainParsingEngine>()),
      generator_(std::make_unique<TSuggestionsGenerator>()),
      phonetics_(std::make_unique<TPhoneticsMap>()),
      internalDictionary_(std::make_unique<TCustomDictionary>()),
      ownerThread_(std::this_thread::get_id()) {
    config_ = std::make_unique<TZelvikConfig>(this);
    BindEngine();
    configDictionaryDir_.Add("%AppDir%");
    configDictionaryDir_.OnChange = [this](TStringList&) { DictionaryDirChanged(); };
    configDefaultMain_.Add("American.zvm");
    dictionaryFolders_.Add("%AppDir%");
}

TZelvikSpell3Base::~TZelvikSpell3Base() {
    // The configuration saves itself through this component: it goes first.
    config_.reset();
    configDictionaryDir_.OnChange = nullptr;
}

void TZelvikSpell3Base::BindEngine() {
    engine_->OnCharacter = [this](char ch, TControlParser* parser, bool& skip) {
        EngineCharacter(ch, parser, skip);
    };
    engine_->OnWordFound = [this](const std::string& word, TControlParser* parser, bool& again) {
        EngineWordFound(word, parser, again);
    };
}

void TZelvikSpell3Base::SetParsingEngine(std::unique_ptr<TParsingEngine> engine) {
    if (!engine) {
        return;
    }
    TDictionaryChange change(*this);
    engine_ = std::move(engine);
    BindEngine();
    RebuildIgnoreRules(true);
}

void TZelvikSpell3Base::SetCodeProfile(std::shared_ptr<TCodeProfile> profile) {
    TDictionaryChange change(*this);
    codeProfile_ = std::move(profile);
    if (auto* engine = dynamic_cast<TMainParsingEngine*>(engine_.get())) {
        engine->SetWordCharacters(codeProfile_ ? TCodeProfile::WordCharacters()
                                               : TMainParsingEngine::DefaultWordCharacters());
    }
    if (config_->ConfigReady()) {
        OpenProfileDictionary();
    }
    // Code is checked with the suggestions beyond the first stage.
    if (codeProfile_) {
        std::lock_guard guard(suggestMutex_);
        generator_->SetExtended(true);
    }
}

void TZelvikSpell3Base::OpenProfileDictionary() {
    profileDictionary_.reset();
    mainBytesValid_ = false;
    if (codeProfile_) {
        profileDictionary_ = OpenMainDictionary(std::string(TCodeProfile::kDictionaryName));
    }
}

void TZelvikSpell3Base::SetUnitVocabulary(TProjectVocabulary vocabulary) {
    if (codeProfile_) {
        TDictionaryChange change(*this);
        codeProfile_->SetUnitVocabulary(std::move(vocabulary));
    }
}

void TZelvikSpell3Base::SetMainDictionaryOverride(const TStringList& names) {
    TDictionaryChange change(*this);
    mainOverride_.Assign(names);
    if (config_->ConfigReady()) {
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetSuggestionsGenerator(std::unique_ptr<TSuggestionsGenerator> generator) {
    if (generator) {
        std::lock_guard guard(suggestMutex_);
        generator_ = std::move(generator);
    }
}

void TZelvikSpell3Base::SetPhoneticsMap(std::unique_ptr<TPhoneticsMap> map) {
    if (map) {
        std::lock_guard guard(suggestMutex_);
        phonetics_ = std::move(map);
        spareMap_.reset();
    }
}

// ---- properties --------------------------------------------------------------------

void TZelvikSpell3Base::SetConfigStorage(TConfigStorage value) {
    configStorage_ = value;
    ReloadConfig();
}

void TZelvikSpell3Base::SetConfigID(const std::string& value) {
    configId_ = value;
    ReloadConfig();
}

void TZelvikSpell3Base::SetConfigFilename(const std::string& value) {
    configFilename_ = value;
    if (configStorage_ == TConfigStorage::csFile) {
        ReloadConfig();
    }
}

void TZelvikSpell3Base::SetConfigRegistryKey(const std::string& value) {
    configRegistryKey_ = value;
    if (configStorage_ == TConfigStorage::csRegistry) {
        ReloadConfig();
    }
}

void TZelvikSpell3Base::SetConfigDictionaryDir(const TStringList& value) {
    TDictionaryChange change(*this);
    auto handler = std::move(configDictionaryDir_.OnChange);
    configDictionaryDir_.OnChange = nullptr;
    configDictionaryDir_.Assign(value);
    configDictionaryDir_.OnChange = std::move(handler);
    RebuildFolders();
}

void TZelvikSpell3Base::SetConfigDefaultMain(const TStringList& value) {
    configDefaultMain_.Assign(value);
}

void TZelvikSpell3Base::SetConfigDefaultCustom(const TStringList& value) {
    configDefaultCustom_.Assign(value);
}

void TZelvikSpell3Base::SetKeepDictionariesActive(bool value) {
    keepDictionariesActive_ = value;
    if (!value) {
        DeactivateDictionaries();
    }
}

void TZelvikSpell3Base::SetMappingDictionaryName(const std::string& value) {
    if (value == mappingDictionaryName_) {
        return;
    }
    TDictionaryChange change(*this);
    mappingDictionaryName_ = value;
    mappingDictionary_.reset();
    if (!mainDictionaries_.empty()) {
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetSuggestionsLearning(bool value) {
    if (value == suggestionsLearning_) {
        return;
    }
    TDictionaryChange change(*this);
    learningDictionary_.reset();
    suggestionsLearning_ = value;
    if (value && config_->ConfigReady()) {
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetSuggestionsLearningDict(const std::string& value) {
    if (value == suggestionsLearningDict_) {
        return;
    }
    TDictionaryChange change(*this);
    suggestionsLearningDict_ = value;
    if (learningDictionary_ && suggestionsLearning_) {
        learningDictionary_.reset();
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetQuoteChars(const std::string& value) {
    quoteChars_ = value;
    RebuildIgnoreRules(true);
}

int TZelvikSpell3Base::PhoneticMaxDistance() const {
    return phonetics_->MaxDistance();
}
void TZelvikSpell3Base::SetPhoneticMaxDistance(int value) {
    std::lock_guard guard(suggestMutex_);
    phonetics_->SetMaxDistance(value);
}
int TZelvikSpell3Base::PhoneticDivisor() const {
    return phonetics_->DistanceDivisor();
}
void TZelvikSpell3Base::SetPhoneticDivisor(int value) {
    std::lock_guard guard(suggestMutex_);
    phonetics_->SetDistanceDivisor(value);
}
int TZelvikSpell3Base::PhoneticDepth() const {
    return phonetics_->PrefixDepth();
}
void TZelvikSpell3Base::SetPhoneticDepth(int value) {
    std::lock_guard guard(suggestMutex_);
    phonetics_->SetStartDepth(value);
}

// ---- reading the set ----------------------------------------------------------------

template <class Question> auto TZelvikSpell3Base::Ask(Question&& question) {
    if (lock_.Held() != TDictionaryLock::THeld::None) {
        return question();
    }
    for (;;) {
        {
            TDictionaryLock::TRead read(lock_);
            if (ready_.load() && config_->ConfigReady()) {
                return question();
            }
        }
        TDictionaryLock::TWrite write(lock_);
        MakeReady();
    }
}

void TZelvikSpell3Base::MakeReady() {
    config_->SetConfigLoaded(true);
    for (auto& d : mainDictionaries_) {
        d->SetMapped(true);
    }
    if (profileDictionary_) {
        profileDictionary_->SetMapped(true);
    }
    for (auto* list : {&customDictionaries_, &msWordDictionaries_}) {
        for (auto& d : *list) {
            d->SetContentLoaded(true);
        }
    }
    for (TCustomDictionary* d : {activeCustom_.get(), mappingDictionary_.get(),
                                 learningDictionary_.get(), internalDictionary_.get()}) {
        if (d != nullptr) {
            d->SetContentLoaded(true);
        }
    }
    ready_.store(true);
}

// Under the shared lock only what MakeReady mapped or loaded is read: a
// dictionary that failed to load would otherwise try again, which writes.
bool TZelvikSpell3Base::CanRead(TMainDictionary& d) const {
    return d.Mapped() || lock_.Held() != TDictionaryLock::THeld::Shared;
}

bool TZelvikSpell3Base::CanRead(TCustomDictionary& d) const {
    return d.ContentLoaded() || lock_.Held() != TDictionaryLock::THeld::Shared;
}

TControlParser* TZelvikSpell3Base::QuestionParser() const {
    return std::this_thread::get_id() == ownerThread_ ? CurrentParser : nullptr;
}

bool TZelvikSpell3Base::MainKnows(std::size_t index, const std::string& word) {
    TMainDictionary& d = *mainDictionaries_[index];
    if (CanRead(d) && d.IsWord(word)) {
        mainHits_[index]->fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    return false;
}

bool TZelvikSpell3Base::InMainDictionaries(const std::string& word) {
    for (std::size_t i = 0; i < mainDictionaries_.size(); ++i) {
        if (MainKnows(i, word)) {
            return true;
        }
    }
    // The profile's dictionary counts no hits: it never becomes the primary one.
    return profileDictionary_ && CanRead(*profileDictionary_) && profileDictionary_->IsWord(word);
}

bool TZelvikSpell3Base::InAnyDictionary(const std::string& word) {
    if (InMainDictionaries(word)) {
        return true;
    }
    if (activeCustom_ && CanRead(*activeCustom_) && activeCustom_->IsIgnored(word)) {
        return true;
    }
    for (auto* list : {&customDictionaries_, &msWordDictionaries_}) {
        for (auto& d : *list) {
            if (CanRead(*d) && d->IsIgnored(word)) {
                return true;
            }
        }
    }
    return CanRead(*internalDictionary_) && internalDictionary_->IsIgnored(word);
}

void TZelvikSpell3Base::AdjustCase(const std::string& word, std::string& adjusted) {
    adjusted = word;
    if (word.empty()) {
        return;
    }
    const TCodePage& cp = TCodePage::Active();
    switch (AllowedCases) {
    case cmNone:
        break;
    case cmInitialCaps:
        adjusted[0] = cp.Lower(word[0]);
        break;
    case cmInitialCapsOrUpcase:
        if (std::all_of(word.begin(), word.end(), [&](char c) { return cp.Upper(c) == c; })) {
            adjusted = cp.LowerCase(word);
        } else {
            adjusted[0] = cp.Lower(word[0]);
        }
        break;
    case cmAnyCase:
        adjusted = cp.LowerCase(word);
        break;
    case cmCustom:
        if (OnCaseModification) {
            OnCaseModification(*this, adjusted);
        }
        break;
    }
}

bool TZelvikSpell3Base::PossessiveOfKnownWord(const std::string& word) {
    static const std::string_view suffixes[] = {"'s", "'S", "\x92s", "\x92S"};
    const std::size_t n = word.size();
    if (n < 2 || (word[n - 2] != '\'' && word[n - 2] != '\x92') ||
        (word[n - 1] != 's' && word[n - 1] != 'S')) {
        return false;
    }
    bool possessive = false;
    for (std::string_view suffix : suffixes) {
        const auto at = word.find(suffix);
        if (at != std::string::npos && at + 2 == word.size()) {
            possessive = true;
            break;
        }
    }
    if (!possessive) {
        return false;
    }
    const std::string stem = word.substr(0, word.size() - 2);
    std::string adjusted;
    AdjustCase(stem, adjusted);
    for (auto& d : mainDictionaries_) {
        if (IsEnglish(d->LanguageId()) && CanRead(*d) && (d->IsWord(adjusted) || d->IsWord(stem))) {
            return true;
        }
    }
    return false;
}

bool TZelvikSpell3Base::WordExcluded(const std::string& word) {
    if (activeCustom_ && CanRead(*activeCustom_) && activeCustom_->IsExcluded(word)) {
        return true;
    }
    for (auto& d : customDictionaries_) {
        if (CanRead(*d) && d->IsExcluded(word)) {
            return true;
        }
    }
    std::string replacement;
    return mappingDictionary_ && CanRead(*mappingDictionary_) &&
           mappingDictionary_->FindCorrection(word, replacement);
}

bool TZelvikSpell3Base::WordAcceptable(const std::string& word) {
    if (WordAcceptableAsItStands(word)) {
        return true;
    }
    // A form's text marks a menu key with "&": "E&xit" reads "Exit" (after
    // the word as it stands, so that the rules still see "&nbsp").
    if (word.find('&') == std::string::npos) {
        return false;
    }
    const std::string reads = WithoutAccelerator(word);
    return reads != word && !reads.empty() && WordAcceptableAsItStands(reads);
}

bool TZelvikSpell3Base::WordAcceptableAsItStands(const std::string& word) {
    if (InAnyDictionary(word)) {
        return !(UseExcludeWords && WordExcluded(word));
    }
    std::string adjusted;
    AdjustCase(word, adjusted);
    if (InAnyDictionary(adjusted)) {
        return !(UseExcludeWords && WordExcluded(adjusted));
    }
    return (EnglishLoaded_ && PossessiveOfKnownWord(word)) || IsFloat(word) || word.size() == 1 ||
           (codeProfile_ && CodeProfileAccepts(word, adjusted)) ||
           RulesIgnoreWord(word, QuestionParser());
}

bool TZelvikSpell3Base::CodeProfileAccepts(const std::string& word, const std::string& adjusted) {
    // What the user excludes stays excluded, code-shaped or not.
    if (UseExcludeWords && (WordExcluded(word) || WordExcluded(adjusted))) {
        return false;
    }
    char before = '\0';
    char after = '\0';
    if (TControlParser* parser = QuestionParser()) {
        // The cursor stands on the character after the word.
        after = parser->GetCurrentChar();
        int x = 0;
        int y = 0;
        parser->GetPosition(x, y);
        std::size_t moved = 0;
        while (moved <= word.size() && parser->MovePrevious()) {
            ++moved;
        }
        if (moved == word.size() + 1) {
            before = parser->GetCurrentChar();
        }
        parser->SetPosition(x, y, ppCursor);
    }
    return codeProfile_->Accepts(word, before, after);
}

bool TZelvikSpell3Base::IsWordAcceptable(const std::string& word) {
    return Ask([&] { return WordAcceptable(word); });
}

bool TZelvikSpell3Base::IsWordExcluded(const std::string& word) {
    return Ask([&] { return WordExcluded(word); });
}

bool TZelvikSpell3Base::IsInMainDictionaries(const std::string& word) {
    return Ask([&] { return InMainDictionaries(word); });
}

bool TZelvikSpell3Base::IsInAnyDictionary(const std::string& word) {
    return Ask([&] { return InAnyDictionary(word); });
}

bool TZelvikSpell3Base::IsPossessiveOfKnownWord(const std::string& word) {
    return Ask([&] { return PossessiveOfKnownWord(word); });
}

bool TZelvikSpell3Base::FindAutoCorrection(const std::string& word, std::string& replacement) {
    return Ask([&] {
        auto found = [&](TCustomDictionary* d) {
            return d != nullptr && CanRead(*d) && d->FindCorrection(word, replacement);
        };
        if (found(activeCustom_.get()) || found(internalDictionary_.get())) {
            return true;
        }
        for (auto& d : customDictionaries_) {
            if (found(d.get())) {
                return true;
            }
        }
        if (MappingAutoReplace && found(mappingDictionary_.get())) {
            return true;
        }
        if (SuggestionsAutoReplace && found(learningDictionary_.get())) {
            if (WordAcceptable(replacement)) {
                return true;
            }
            replacement.clear();
        }
        // "THe" for "The": two capitals typed in a row.
        if (FixDualCaps && word.size() > 2) {
            const TCodePage& cp = TCodePage::Active();
            const std::string rest = word.substr(2);
            if (cp.LowerCase(rest) == rest && cp.Upper(word[0]) == word[0] &&
                cp.Upper(word[1]) == word[1]) {
                replacement = word;
                replacement[1] = cp.Lower(word[1]);
                const auto isLetter = [&](char c) { return cp.Lower(c) != cp.Upper(c); };
                if (replacement != word && isLetter(word[0]) && isLetter(word[1])) {
                    return WordAcceptable(replacement);
                }
            }
        }
        return false;
    });
}

void TZelvikSpell3Base::SuggestionFilter(std::string_view candidate, bool& accept) {
    const std::string word(candidate);
    accept = Ask([&] {
        // The adjusted form is looked up only when it differs: the same
        // look-up again could only fail again.
        std::string adjusted;
        bool ok;
        if (PrimaryOnly) {
            ok = InMainDictionaries(word) ||
                 (AdjustCase(word, adjusted), adjusted != word && InMainDictionaries(adjusted));
        } else {
            ok = InAnyDictionary(word) ||
                 (AdjustCase(word, adjusted), adjusted != word && InAnyDictionary(adjusted));
        }
        if (!ok && EnglishLoaded_) {
            ok = PossessiveOfKnownWord(word);
        }
        return ok;
    });
}

bool TZelvikSpell3Base::IsRepeatedWord(const std::string& word, TControlParser* parser) {
    if (parser == nullptr || word.empty()) {
        return false;
    }
    int x = 0, y = 0;
    parser->GetPosition(x, y);
    bool repeated = true;
    for (std::size_t i = 0; i < word.size() + 1 && repeated; ++i) {
        repeated = parser->MovePrevious();
    }
    if (repeated && parser->GetCurrentChar() == ' ') {
        for (std::size_t i = word.size(); i-- > 0 && repeated;) {
            repeated = parser->MovePrevious() && parser->GetCurrentChar() == word[i];
        }
    } else {
        repeated = false;
    }
    parser->SetPosition(x, y, ppCursor);
    return repeated;
}

// ---- suggestions ---------------------------------------------------------------------

int TZelvikSpell3Base::SuggestionDistance(const TStringList& list, int index) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list.Objects(index)));
}

void TZelvikSpell3Base::Suggest(const std::string& word, int maximum, TStringList& list) {
    Ask([&] {
        std::lock_guard guard(suggestMutex_);
        const std::string reads = WithoutAccelerator(word);
        SuggestLocked(reads.empty() ? word : reads, maximum, list);
        return 0;
    });
}

void TZelvikSpell3Base::SuggestLocked(const std::string& word, int maximum, TStringList& list) {
    std::string replacement;
    if (mappingDictionary_ && CanRead(*mappingDictionary_) &&
        mappingDictionary_->FindCorrection(word, replacement)) {
        list.Add(replacement);
        return;
    }

    TStringList work;
    // With primary-only suggestions, a candidate holding a byte that no main
    // dictionary word holds (in either case) cannot pass: skip its look-ups.
    const bool prefilter = PrimaryOnly && AllowedCases != cmCustom;
    if (prefilter && !mainBytesValid_) {
        mainBytes_.fill(false);
        for (const char c : std::string_view("'\x92sS")) {
            mainBytes_[static_cast<unsigned char>(c)] = true;
        }
        for (auto& d : mainDictionaries_) {
            if (CanRead(*d)) {
                d->EnumerateWords([&](std::string_view w) {
                    for (const char c : w) {
                        mainBytes_[static_cast<unsigned char>(c)] = true;
                    }
                });
            }
        }
        mainBytesValid_ = true;
    }
    const TCodePage& cp = TCodePage::Active();
    const TSuggestionsGenerator::TCandidateTest test = [&](std::string_view candidate) {
        if (prefilter) {
            for (const char c : candidate) {
                if (!mainBytes_[static_cast<unsigned char>(c)] &&
                    !mainBytes_[static_cast<unsigned char>(cp.Lower(c))]) {
                    return false;
                }
            }
        }
        bool accept = false;
        SuggestionFilter(candidate, accept);
        return accept;
    };
    const bool weighted = generator_->WeightedRanking();
    // The weighted ranking looks at more candidates than it keeps.
    const int pool = weighted && maximum >= 0 ? std::max(4 * maximum, 30) : maximum;
    if (generator_->ExtendedKinds() & sgTwoEdits) {
        generator_->SetNearWords([this](std::string_view typed, int edits,
                                        const std::function<void(std::string_view)>& visit) {
            if (!mainDictionaries_.empty() && CanRead(*mainDictionaries_[0])) {
                mainDictionaries_[0]->FindNearWords(typed, edits, kNearWordNodeBudget, visit);
            }
        });
    }
    generator_->GenerateWithCase(word, pool, test, &work);
    const int generated = work.Count();

    if (PhoneticSuggestions && !mainDictionaries_.empty() && CanRead(*mainDictionaries_[0])) {
        TMainDictionary& primary = *mainDictionaries_[0];
        if (phonetics_->RuleLanguage() != primary.LanguageId()) {
            SwitchPhoneticLanguage(primary.LanguageId());
            if (OnAdjustPhoneticsMap) {
                OnAdjustPhoneticsMap(*this);
            }
        }
        primary.FindPhoneticCandidates(word, *phonetics_, work);
        // English rules find too little for some words: try the general table too.
        if (IsEnglish(phonetics_->RuleLanguage()) && work.Count() < 20) {
            SwitchPhoneticLanguage(0);
            if (OnAdjustPhoneticsMap) {
                OnAdjustPhoneticsMap(*this);
            }
            primary.FindPhoneticCandidates(word, *phonetics_, work);
        }
    }

    std::vector<TScoredWord> ranked;
    ranked.reserve(static_cast<std::size_t>(work.Count()));
    const TWordCommonness* commonness =
        weighted && !mainDictionaries_.empty() ? &Commonness(*mainDictionaries_[0]) : nullptr;
    for (int i = 0; i < work.Count(); ++i) {
        const std::int32_t distance = EditDistance(word, work[i]);
        // Phonetic candidates further away than the map allows are left out.
        if (i >= generated && !phonetics_->DistanceAcceptable(word, distance)) {
            continue;
        }
        if (!weighted) {
            ranked.push_back({work[i], distance});
            continue;
        }
        // Never the word itself, nor a word the user excluded.
        if (work[i] == word || (UseExcludeWords && WordExcluded(work[i]))) {
            continue;
        }
        TCandidateTraits traits;
        traits.SoundsAlike = i >= generated;
        traits.Commonness = commonness ? commonness->Rank(work[i]) : 0;
        ranked.push_back({work[i], CandidateScore(word, work[i], traits)});
    }

    if (learningDictionary_ && CanRead(*learningDictionary_)) {
        if (learningDictionary_->FindCorrection(word, replacement)) {
            auto at = std::find_if(ranked.begin(), ranked.end(),
                                   [&](const TScoredWord& c) { return c.Word == replacement; });
            if (at != ranked.end()) {
                at->Score = 0;
            } else if (WordAcceptable(replacement)) {
                ranked.insert(ranked.begin(), TScoredWord{replacement, 0});
            }
        }
        // A word chosen before wins among equals.
        for (TScoredWord& c : ranked) {
            c.Score = learningDictionary_->IsIgnored(c.Word) ? 2 * c.Score - 1 : 2 * c.Score;
        }
    }

    RankByScore(ranked, weighted ? TTieOrder::Stable : TTieOrder::Exchange);
    if (maximum >= 0 && ranked.size() > static_cast<std::size_t>(maximum)) {
        ranked.resize(static_cast<std::size_t>(maximum));
    }
    TStringList result;
    for (const TScoredWord& c : ranked) {
        result.AddObject(c.Word, DistanceObject(c.Score));
    }
    list.Assign(result);
}

const TWordCommonness& TZelvikSpell3Base::Commonness(const TMainDictionary& primary) {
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
void TZelvikSpell3Base::SwitchPhoneticLanguage(std::int32_t language) {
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

void TZelvikSpell3Base::GetSuggestions(const std::string& word, TStringList& list) {
    Suggest(word, MaxSuggestions, list);
}

void TZelvikSpell3Base::LearnReplacement(const std::string& word, const std::string& replacement) {
    TDictionaryChange change(*this);
    config_->SetConfigLoaded(true);
    if (learningDictionary_) {
        learningDictionary_->AddCorrection(word, replacement);
        learningDictionary_->AddIgnored(replacement);
    }
}

// ---- ignore rules ----------------------------------------------------------------------

void TZelvikSpell3Base::AddIgnoreRule(std::unique_ptr<TParserIgnore> rule) {
    TDictionaryChange change(*this);
    rules_.Add(std::move(rule));
}

void TZelvikSpell3Base::ClearIgnoreRules() {
    TDictionaryChange change(*this);
    rules_.Clear();
}

bool TZelvikSpell3Base::RulesIgnoreWord(const std::string& word, TControlParser* parser) {
    return rules_.IgnoreWord(word, parser);
}

bool TZelvikSpell3Base::RulesIgnoreLine(const std::string& line) {
    return rules_.IgnoreLine(line);
}

void TZelvikSpell3Base::EngineCharacter(char ch, TControlParser* parser, bool& skip) {
    if (rules_.IgnoreAtCharacter(ch, parser)) {
        skip = true;
    }
}

void TZelvikSpell3Base::EngineWordFound(const std::string& word, TControlParser* parser,
                                        bool& again) {
    if (rules_.IgnoreAfterWord(word, parser)) {
        again = true;
    }
}

void TZelvikSpell3Base::RebuildIgnoreRules(bool force) {
    if (loading_) {
        return;
    }
    TDictionaryChange change(*this);
    const std::uint16_t word = config_->CurrentOptions();
    // The first build always runs: the flags start set, and options that are
    // all off must clear them too.
    if (word == CachedOptions && !force && rulesBuilt_) {
        return;
    }
    rulesBuilt_ = true;
    CachedOptions = word;
    rules_.Clear();
    const TSpellOptions options = TSpellOptions::FromWord(word);
    rules_.AddStandardRules(options, quoteChars_);
    PrimaryOnly = options.Contains(soPrimaryOnly);
    PromptRepeated = options.Contains(soRepeated);
    FixDualCaps = options.Contains(soDUalCaps);
    liveSpelling_ = options.Contains(soLiveSpelling);
    liveCorrect_ = options.Contains(soLiveCorrect);
    if (OnAddCustomIgnore) {
        OnAddCustomIgnore(*this);
    }
}

// ---- the dictionary set --------------------------------------------------------------------

void TZelvikSpell3Base::RebuildFolders() {
    dictionaryFolders_.Assign(configDictionaryDir_);
    if (config_->ConfigReady()) {
        dictionaryFolders_.AddStrings(config_->AddedDictionaryFolders());
    }
    ForgetFileCaches();
}

void TZelvikSpell3Base::ForgetFileCaches() {
    mainFiles_.Clear();
    customFiles_.Clear();
    msWordFiles_.Clear();
    mainFilesValid_ = customFilesValid_ = msWordFilesValid_ = false;
}

void TZelvikSpell3Base::ActivateDictionaries() {
    TDictionaryChange change(*this);
    EnglishLoaded_ = false;
    ReorderCountdown = 100;

    mainDictionaries_.clear();
    mainHits_.clear();
    mainProblems_.clear();
    mainBytesValid_ = false;
    const TStringList mainNames =
        mainOverride_.Count() > 0 ? mainOverride_ : config_->ConfiguredMainDictionaries();
    for (const std::string& name : mainNames) {
        if (auto d = OpenMainDictionary(name)) {
            EnglishLoaded_ = EnglishLoaded_ || IsEnglish(d->LanguageId());
            mainDictionaries_.push_back(std::move(d));
            mainHits_.push_back(std::make_unique<std::atomic<std::uint32_t>>(0));
        }
    }
    OpenProfileDictionary();

    customDictionaries_.clear();
    const std::string activePath = config_->ActiveCustomPath();
    const TStringList customNames = config_->ConfiguredCustomDictionaries();
    for (const std::string& name : customNames) {
        if (name != activePath) {
            if (auto d = OpenCustomDictionary(name)) {
                customDictionaries_.push_back(std::move(d));
            }
        }
    }

    msWordDictionaries_.clear();
    const TStringList wordNames = config_->ConfiguredWordDictionaries();
    for (const std::string& name : wordNames) {
        if (auto d = OpenMSWordCustomDictionary(name)) {
            msWordDictionaries_.push_back(std::move(d));
        }
    }

    activeCustom_.reset();
    if (!activePath.empty()) {
        activeCustom_ = OpenCustomDictionary(activePath);
    }

    if (!mappingDictionary_ && !mappingDictionaryName_.empty()) {
        mappingDictionary_ = OpenCustomDictionary(mappingDictionaryName_);
    }
    if (!learningDictionary_ && suggestionsLearning_) {
        learningDictionary_ = OpenCustomDictionary(suggestionsLearningDict_);
    }
    if (OnDictionariesChanged) {
        OnDictionariesChanged(*this);
    }
}

void TZelvikSpell3Base::DeactivateDictionaries() {
    if (keepDictionariesActive_ || Checking) {
        return;
    }
    TDictionaryChange change(*this);
    // Every store is saved even when one fails; the failures are reported
    // together afterwards, and what failed stays pending.
    std::string failures;
    auto attempt = [&](const auto& save) {
        try {
            save();
        } catch (const Exception& e) {
            failures += failures.empty() ? "" : "; ";
            failures += e.what();
        }
    };
    attempt([&] { config_->Save(); });
    for (auto& d : mainDictionaries_) {
        d->SetMapped(false);
    }
    if (activeCustom_) {
        // A damaged active dictionary took none of this run's additions.
        if (!activeCustom_->LoadError().empty() && activeCustom_->ContentLoaded()) {
            failures += failures.empty() ? "" : "; ";
            failures += activeCustom_->LoadError();
        }
        attempt([&] { activeCustom_->SetContentLoaded(false); });
    }
    for (auto& d : customDictionaries_) {
        attempt([&] { d->SetContentLoaded(false); });
    }
    if (learningDictionary_) {
        attempt([&] { learningDictionary_->SetContentLoaded(false); });
    }
    if (!failures.empty()) {
        throw Exception(failures);
    }
}

void TZelvikSpell3Base::ConfigChanged(bool reload) {
    TDictionaryChange change(*this);
    RebuildFolders();
    if (reload) {
        const std::string before = activeCustom_ ? activeCustom_->DictionaryFile() : std::string();
        const bool hadActive = activeCustom_ != nullptr;
        ActivateDictionaries();
        // Undo entries of Add and Auto-Correct refer to the old active dictionary.
        if (!activeCustom_ || !hadActive || activeCustom_->DictionaryFile() != before) {
            ClearUndo();
        }
    }
    RebuildIgnoreRules(false);
    if (OnConfigChanged) {
        OnConfigChanged(*this);
    }
}

void TZelvikSpell3Base::DictionaryDirChanged() {
    if (loading_) {
        return;
    }
    // Before the configuration is loaded nothing is open: the folders are
    // enough, and the first question loads and activates.
    if (!config_->ConfigReady()) {
        TDictionaryChange change(*this);
        RebuildFolders();
        return;
    }
    ConfigChanged(true);
}

int TZelvikSpell3Base::GetPrimaryLanguage() {
    return mainDictionaries_.empty() ? 0 : mainDictionaries_.front()->LanguageId();
}

void TZelvikSpell3Base::ReorderMainDictionaries() {
    TDictionaryChange change(*this);
    config_->SetConfigLoaded(true);
    if (mainDictionaries_.size() >= 2) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < mainDictionaries_.size(); ++i) {
            if (mainHits_[i]->load() > mainHits_[best]->load()) {
                best = i;
            }
        }
        std::rotate(mainDictionaries_.begin(), mainDictionaries_.begin() + best,
                    mainDictionaries_.begin() + best + 1);
        std::rotate(mainHits_.begin(), mainHits_.begin() + best, mainHits_.begin() + best + 1);
    }
    if (!mainDictionaries_.empty()) {
        {
            std::lock_guard guard(suggestMutex_);
            generator_->SetLanguage(mainDictionaries_.front()->LanguageId());
        }
        if (auto* engine = dynamic_cast<TMainParsingEngine*>(engine_.get())) {
            engine->SetSplitApostrophes(PrimaryLanguageOf(generator_->GeneratorLanguage()) ==
                                        kPrimaryLanguageFrench);
        }
    }
}

void TZelvikSpell3Base::ReloadConfig() {
    TDictionaryChange change(*this);
    config_->Reload();
}

std::uint32_t TZelvikSpell3Base::MainDictionaryHits(std::size_t index) const {
    return index < mainHits_.size() ? mainHits_[index]->load() : 0;
}

void TZelvikSpell3Base::SetLoading(bool value) {
    loading_ = value;
}

// ---- dictionary files ---------------------------------------------------------------------

std::string TZelvikSpell3Base::ExpandPath(std::string_view path) const {
    return lexmend::ExpandPath(path, configId_);
}

std::string TZelvikSpell3Base::ExpandConfigID(std::string_view path) const {
    return lexmend::ExpandConfigID(path, configId_);
}

std::unique_ptr<TMainDictionary> TZelvikSpell3Base::OpenMainDictionary(const std::string& name) {
    std::string problem;
    auto dictionary = lexmend::OpenMainDictionary(name, dictionaryFolders_, configId_, &problem);
    if (!dictionary) {
        mainProblems_.push_back(std::move(problem));
    }
    return dictionary;
}

void TZelvikSpell3Base::SavePendingChanges() {
    std::string failure;
    auto save = [&](TCustomDictionary* d) {
        if (d == nullptr || !d->HasChanges()) {
            return;
        }
        try {
            d->Save();
        } catch (const std::exception& e) {
            if (failure.empty()) {
                failure = e.what();
            }
        }
    };
    {
        TDictionaryChange change(*this);
        save(activeCustom_.get());
        for (auto& d : customDictionaries_) {
            save(d.get());
        }
        save(learningDictionary_.get());
        save(mappingDictionary_.get());
    }
    if (config_->ConfigDirty()) {
        config_->Save();
    }
    if (!failure.empty()) {
        throw Exception(failure);
    }
}

std::vector<std::string> TZelvikSpell3Base::MainDictionaryProblems() {
    return Ask([&] { return mainProblems_; });
}

void TZelvikSpell3Base::RequireMainDictionaries() {
    const std::vector<std::string> problems = MainDictionaryProblems();
    if (problems.empty()) {
        return;
    }
    std::string message;
    for (const std::string& p : problems) {
        message += (message.empty() ? "" : "; and ") + p;
    }
    throw Exception(message);
}

std::unique_ptr<TCustomDictionary>
TZelvikSpell3Base::OpenCustomDictionary(const std::string& name) {
    TDictionaryChange change(*this);
    std::unique_ptr<TCustomDictionary> dictionary;
    if (OnCreateCustomDictionary) {
        OnCreateCustomDictionary(*this, dictionary);
    }
    if (!dictionary) {
        dictionary = std::make_unique<TCustomDictionary>();
    }
    // A bare name that no folder holds yet goes to the folder for new
    // dictionaries, else to the first folder that can be written, so that
    // added words are not lost in a read-only %AppDir%.
    const std::string path =
        ResolveCustomDictionaryPath(name, dictionaryFolders_, configId_, newDictionaryFolder_);
    // Another instance on the same file must have written its changes first.
    for (auto& d : customDictionaries_) {
        if (d->DictionaryFile() == path) {
            d->Save();
        }
    }
    if (activeCustom_ && activeCustom_->DictionaryFile() == path) {
        activeCustom_->Save();
    }
    if (!dictionary->SetDictionaryFile(path)) {
        return nullptr;
    }
    return dictionary;
}

std::unique_ptr<TCustomDictionary>
TZelvikSpell3Base::OpenMSWordCustomDictionary(const std::string& fileName) {
    return LoadTextDictionary(fileName);
}

void TZelvikSpell3Base::NewCustomDictionary(const std::string& name) {
    TDictionaryChange change(*this);
    const std::string fileName = ChangeFileExt(ExtractFileName(name), ".zvu");
    if (auto d = OpenCustomDictionary(fileName)) {
        d->SetHasChanges(true);
        d->Save();
    }
    TStringList& list = config_->ConfiguredCustomDictionaries();
    if (list.IndexOf(fileName) < 0) {
        list.Add(fileName);
    }
    customFilesValid_ = false;
}

bool TZelvikSpell3Base::RenameCustomDictionary(const std::string& oldName,
                                               const std::string& newName) {
    TDictionaryChange change(*this);
    if (oldName == newName || GetCustomDictionaryFiles().IndexOf(oldName) < 0) {
        return false;
    }
    auto d = OpenCustomDictionary(oldName);
    if (!d) {
        return false;
    }
    const std::string newFile = ChangeFileExt(newName, ".zvu");
    const std::string oldPath = d->DictionaryFile();
    const std::string newPath = ExtractFilePath(oldPath) + newFile;
    if (FileExists(newPath) || !TCustomDictionary::CheckDictionaryFile(newPath)) {
        return false;
    }
    d->SetHasChanges(true);
    d->Save();
    d.reset();
    if (!RenameFile(oldPath, newPath)) {
        return false;
    }
    TStringList& list = config_->ConfiguredCustomDictionaries();
    const int at = list.IndexOf(oldName);
    if (at >= 0) {
        list.Delete(at);
    }
    list.Add(newFile);
    if (config_->ActiveCustomName() == oldName) {
        config_->SetActiveCustom(newFile);
    }
    customFilesValid_ = false;
    return true;
}

void TZelvikSpell3Base::DeleteCustomDictionary(const std::string& name) {
    TDictionaryChange change(*this);
    SetCustomDictionaryListed(name, false);
    customFilesValid_ = false;
    std::string path;
    if (auto d = OpenCustomDictionary(name)) {
        path = d->DictionaryFile();
    }
    if (!path.empty() && FileExists(path)) {
        DeleteFile(path);
    }
}

void TZelvikSpell3Base::SetCustomDictionaryListed(const std::string& name, bool inUse) {
    TDictionaryChange change(*this);
    TStringList& list = config_->ConfiguredCustomDictionaries();
    const int at = list.IndexOf(name);
    if (at >= 0) {
        if (inUse) {
            return;
        }
        list.Delete(at);
        if (config_->ActiveCustomName() == name) {
            config_->SetActiveCustom(list.Empty() ? std::string() : list[0]);
        }
    } else if (inUse && OpenCustomDictionary(name)) {
        list.Add(name);
    }
}

void TZelvikSpell3Base::SetMSWordCustomListed(const std::string& path, bool inUse) {
    TDictionaryChange change(*this);
    TStringList& list = config_->ConfiguredWordDictionaries();
    const int at = list.IndexOf(path);
    if (!inUse && at >= 0) {
        list.Delete(at);
    } else if (inUse && at < 0 && FileExists(path)) {
        list.Add(path);
    }
}

void TZelvikSpell3Base::FindDictionaryFiles(std::string_view extension, TStringList& list) {
    if (!config_->ConfigReady()) {
        TDictionaryChange change(*this);
        config_->SetConfigLoaded(true);
    }
    lexmend::FindDictionaryFiles(dictionaryFolders_, extension, configId_, list);
}

const TStringList& TZelvikSpell3Base::GetMainDictionaryFiles() {
    if (!mainFilesValid_) {
        mainFiles_.Clear();
        FindDictionaryFiles("zvm", mainFiles_);
        mainFilesValid_ = true;
    }
    return mainFiles_;
}

const TStringList& TZelvikSpell3Base::GetCustomDictionaryFiles() {
    if (!customFilesValid_) {
        customFiles_.Clear();
        FindDictionaryFiles("zvu", customFiles_);
        const std::string active = config_->ActiveCustomPath();
        if (!active.empty() && customFiles_.IndexOf(active) < 0) {
            customFiles_.Insert(0, active);
        }
        customFilesValid_ = true;
    }
    return customFiles_;
}

const TStringList& TZelvikSpell3Base::GetMSWordCustomDictionaryFiles() {
    if (!msWordFilesValid_) {
        msWordFiles_.Clear();
        FindMSWordCustomDictionaryFiles(msWordFiles_);
        msWordFilesValid_ = true;
    }
    return msWordFiles_;
}

void TZelvikSpell3Base::ClearUndo() {
    UndoList.clear();
}

// ---- IConfigOwner --------------------------------------------------------------------------

void TZelvikSpell3Base::ReadConfigString(const std::string& configId, const std::string& key,
                                         const std::string& defaultValue, std::string& value) {
    if (OnConfigReadString) {
        OnConfigReadString(*this, configId, key, defaultValue, value);
    }
}

void TZelvikSpell3Base::WriteConfigString(const std::string& configId, const std::string& key,
                                          const std::string& value) {
    if (OnConfigWriteString) {
        OnConfigWriteString(*this, configId, key, value);
    }
}

void TZelvikSpell3Base::ConfigLoaded() {
    if (OnConfigLoaded) {
        OnConfigLoaded(*this);
    }
}

void TZelvikSpell3Base::ConfigSaved() {
    if (OnConfigSaved) {
        OnConfigSaved(*this);
    }
}

} // namespace lexmend
