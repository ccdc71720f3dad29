/*
 * Answers a program's spelling questions: whether a word is acceptable, what should replace it,
 * and which suggestions fit it. The public questions go through Ask, which loads the configuration
 * and the dictionaries on first need and runs the question under the read lock; the inner methods
 * they call, such as WordAcceptable, count on that having happened. Methods that change settings,
 * dictionaries or rules hold a TDictionaryChange while they work. A changed configuration flows
 * through ConfigChanged: folders first, then the dictionaries opened from them, then the ignore
 * rules. Suggestions also hold the suggester's own mutex, taken after the dictionary lock.
 */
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

// True when the whole word reads as a decimal number ("3.5", "42", "1e3").
bool IsFloat(std::string_view s) {
    // The first character is tested because from_chars also reads "inf" and "nan" as numbers; a
    // word that starts with a letter must not pass that way.
    if (s.empty()) {
        return false;
    }
    const char c = s.front();
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
        return false;
    }
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must reach the end of the word: "3.5" passes, while "3.5mm" stops at the "m" and
    // fails. A value too large for a double sets an error code and fails as well.
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

// The code profile's test for a word near some dictionary word: nodes of
// one walk, and the words a primary dictionary needs for a word far from all
// of them to tell something (a small list is far from most words).
constexpr std::uint32_t kFarWordNodeBudget = 200000;
constexpr std::uint32_t kFarWordDictionarySize = 20000;

// Carries the number itself in the object slot of a string list. The pointer refers to nothing and
// must not be dereferenced or freed; SuggestionDistance turns it back into the number.
void* DistanceObject(int distance) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(distance));
}

} // namespace

// Opens the set's dictionaries through the component's overridable openers.
class TZelvikSpell3Base::TOpener final : public IDictionaryOpener {
public:
    // Holds a plain reference to the component, so it has to stay a short-lived local, as in
    // ActivateDictionaries and OpenProfileDictionary.
    explicit TOpener(TZelvikSpell3Base& owner) : owner_(owner) {}
    std::unique_ptr<TMainDictionary> OpenMain(const std::string& name) override {
        return owner_.OpenMainDictionary(name);
    }
    std::unique_ptr<TCustomDictionary> OpenCustom(const std::string& name) override {
        return owner_.OpenCustomDictionary(name);
    }
    std::unique_ptr<TCustomDictionary> OpenWordList(const std::string& name) override {
        return owner_.OpenMSWordCustomDictionary(name);
    }
    std::unique_ptr<TMainDictionary> OpenProfile() override {
        // OpenProfileDictionary comes here without passing through ActivateDictionaries, so the
        // call to ForgetMainBytes made there is repeated here.
        owner_.suggester_->ForgetMainBytes();
        if (owner_.codeProfile_) {
            // The other languages' dictionaries, for texts written in them.
            std::vector<std::string> checking;
            // The names are a snapshot of the main dictionaries the set holds at this moment. When
            // those change, the foreign text has to be built again through another OpenProfile.
            for (const auto& d : owner_.set_->Main()) {
                checking.push_back(d->DictionaryFile());
            }
            owner_.codeProfile_->SetForeignText(std::make_shared<TForeignText>(
                owner_.set_->Folders(), owner_.configId_,
                std::string(TCodeProfile::kDictionaryName), std::move(checking)));
        }
        // Null means that there is no code profile and therefore no dictionary for it.
        return owner_.codeProfile_
                   ? owner_.OpenMainDictionary(std::string(TCodeProfile::kDictionaryName))
                   : nullptr;
    }

private:
    TZelvikSpell3Base& owner_;
};

// The component's answers for a suggestion.
class TZelvikSpell3Base::TSuggestionHost final : public ISuggestionHost {
public:
    // Created on the stack inside Suggest, so its answers are given while the dictionary lock and
    // the suggester's mutex are held.
    explicit TSuggestionHost(TZelvikSpell3Base& owner) : owner_(owner) {}
    bool AcceptsCandidate(std::string_view candidate) override {
        bool accept = false;
        // SuggestionFilter asks through Ask again; as Suggest already holds the lock, that inner
        // question runs directly.
        owner_.SuggestionFilter(candidate, accept);
        return accept;
    }
    bool ExcludesWord(const std::string& word) override { return owner_.WordExcluded(word); }
    bool AcceptsWord(const std::string& word) override { return owner_.WordAcceptable(word); }
    void PhoneticsMapSwitched() override {
        // The handler runs in the middle of a suggestion, so the adjustments it makes to the map
        // count for that same suggestion.
        if (owner_.OnAdjustPhoneticsMap) {
            owner_.OnAdjustPhoneticsMap(owner_);
        }
    }

private:
    TZelvikSpell3Base& owner_;
};

// ---- construction ---------------------------------------------------------------

TZelvikSpell3Base::TZelvikSpell3Base()
    : engine_(std::make_unique<TMainParsingEngine>()), set_(std::make_unique<TDictionarySet>()),
      suggester_(std::make_unique<TSpellSuggester>()), ownerThread_(std::this_thread::get_id()) {
    config_ = std::make_unique<TZelvikConfig>(this);
    BindEngine();
    // The default folder goes in before OnChange is attached, so that filling the list does not
    // run DictionaryDirChanged during construction. That is why the set's folders are given the
    // same entry by hand below.
    configDictionaryDir_.Add("%AppDir%");
    configDictionaryDir_.OnChange = [this](TStringList&) { DictionaryDirChanged(); };
    configDefaultMain_.Add("American.zvm");
    set_->Folders().Add("%AppDir%");
}

TZelvikSpell3Base::~TZelvikSpell3Base() {
    // The configuration saves itself through this component: it goes first.
    config_.reset();
    // The handler captures this component and leads to DictionaryDirChanged, which uses the
    // configuration just destroyed. It is detached before the members are torn down.
    configDictionaryDir_.OnChange = nullptr;
}

// The callbacks are stored in the engine object, so each new engine has to be bound again. They
// capture this component, which owns the engine and so outlives it.
void TZelvikSpell3Base::BindEngine() {
    engine_->OnCharacter = [this](char ch, TControlParser* parser, bool& skip) {
        EngineCharacter(ch, parser, skip);
    };
    engine_->OnWordFound = [this](const std::string& word, TControlParser* parser, bool& again) {
        EngineWordFound(word, parser, again);
    };
}

// A null engine is ignored, so that engine_ can be used elsewhere without a test. The rules are
// rebuilt by force, because the options have not changed and an ordinary rebuild would return
// early.
void TZelvikSpell3Base::SetParsingEngine(std::unique_ptr<TParsingEngine> engine) {
    if (!engine) {
        return;
    }
    TDictionaryChange change(*this);
    engine_ = std::move(engine);
    BindEngine();
    RebuildIgnoreRules(true);
}

// Null switches the profile off. The parsing engine's word characters and the profile dictionary
// have to follow the profile, or words would be cut by one set of rules and judged by the other.
void TZelvikSpell3Base::SetCodeProfile(std::shared_ptr<TCodeProfile> profile) {
    TDictionaryChange change(*this);
    codeProfile_ = std::move(profile);
    // An engine of another class has no such setting here and keeps its own idea of what belongs
    // to a word.
    if (auto* engine = dynamic_cast<TMainParsingEngine*>(engine_.get())) {
        engine->SetWordCharacters(codeProfile_ ? TCodeProfile::WordCharacters()
                                               : TMainParsingEngine::DefaultWordCharacters());
    }
    // Before the configuration is ready nothing is opened here, as the folders it adds are not
    // known yet.
    if (config_->ConfigReady()) {
        OpenProfileDictionary();
    }
    // Code is checked with the suggestions beyond the first stage.
    if (codeProfile_) {
        std::lock_guard guard(suggester_->Mutex());
        suggester_->Generator().SetExtended(true);
    }
}

void TZelvikSpell3Base::OpenProfileDictionary() {
    // The old dictionary is released before the new one is opened. OpenProfile gives null without
    // a profile, so the same two lines also serve to remove the dictionary.
    set_->SetProfileDictionary(nullptr);
    set_->SetProfileDictionary(TOpener(*this).OpenProfile());
    if (codeProfile_) {
        // Answers about near words were worked out with the previous profile dictionary among
        // those searched (see NearDictionaryWord), so they may no longer hold.
        codeProfile_->ForgetNearWords();
    }
}

// Sets the profile aside for ResumeCodeProfile. With no profile in use nothing happens, so that a
// second call in a row does not overwrite the parked profile with null.
void TZelvikSpell3Base::ParkCodeProfile() {
    if (codeProfile_) {
        parkedProfile_ = codeProfile_;
        SetCodeProfile(nullptr);
    }
}

// Puts the parked profile back and empties the parking place, so one ParkCodeProfile allows one
// resume. The result tells whether there was anything to put back.
bool TZelvikSpell3Base::ResumeCodeProfile() {
    if (!parkedProfile_) {
        return false;
    }
    SetCodeProfile(std::move(parkedProfile_));
    parkedProfile_.reset();
    return true;
}

// The vocabulary is kept inside the code profile; without a profile it is dropped, so the profile
// has to be set first.
void TZelvikSpell3Base::SetUnitVocabulary(TProjectVocabulary vocabulary) {
    if (codeProfile_) {
        TDictionaryChange change(*this);
        codeProfile_->SetUnitVocabulary(std::move(vocabulary));
    }
}

// Names given here take the place of the configured main dictionaries. An empty list ends the
// override, because ActivateDictionaries tests the count and then goes back to the configuration.
void TZelvikSpell3Base::SetMainDictionaryOverride(const TStringList& names) {
    TDictionaryChange change(*this);
    mainOverride_.Assign(names);
    if (config_->ConfigReady()) {
        ActivateDictionaries();
    }
}

// Null is ignored, so there is a generator at all times. The mutex makes the exchange wait for a
// suggestion that is still using the old one.
void TZelvikSpell3Base::SetSuggestionsGenerator(std::unique_ptr<TSuggestionsGenerator> generator) {
    if (generator) {
        std::lock_guard guard(suggester_->Mutex());
        suggester_->SetGenerator(std::move(generator));
    }
}

void TZelvikSpell3Base::SetPhoneticsMap(std::unique_ptr<TPhoneticsMap> map) {
    if (map) {
        std::lock_guard guard(suggester_->Mutex());
        suggester_->SetPhonetics(std::move(map));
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
    // The name is stored in any case, but it matters for the settings in use only with file
    // storage. Otherwise it waits until SetConfigStorage reloads.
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
    // The handler is set aside while the list is replaced. Otherwise Assign would run
    // DictionaryDirChanged, which can reopen the dictionaries; this setter only brings the folders
    // up to date.
    auto handler = std::move(configDictionaryDir_.OnChange);
    configDictionaryDir_.OnChange = nullptr;
    configDictionaryDir_.Assign(value);
    configDictionaryDir_.OnChange = std::move(handler);
    RebuildFolders();
}

void TZelvikSpell3Base::SetConfigDefaultMain(const TStringList& value) {
    // Only stored: dictionaries that are already open are not touched.
    configDefaultMain_.Assign(value);
}

void TZelvikSpell3Base::SetConfigDefaultCustom(const TStringList& value) {
    configDefaultCustom_.Assign(value);
}

void TZelvikSpell3Base::SetKeepDictionariesActive(bool value) {
    // The flag has to be cleared first, since DeactivateDictionaries returns at once while it is
    // set. During a check the dictionaries stay open even so.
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
    set_->ForgetMapping();
    // With no main dictionary open there is nothing to bring up to date; the stored name is used
    // by the next ActivateDictionaries.
    if (!set_->Main().empty()) {
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetSuggestionsLearning(bool value) {
    if (value == suggestionsLearning_) {
        return;
    }
    TDictionaryChange change(*this);
    // The learning dictionary is let go in both directions. Turning learning on opens it again
    // through ActivateDictionaries, which reads the flag, so the flag must be set before that
    // call.
    set_->ForgetLearning();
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
    // The dictionary is exchanged only when one is open and in use; otherwise the new name is kept
    // for the next activation.
    if (set_->Learning() && suggestionsLearning_) {
        set_->ForgetLearning();
        ActivateDictionaries();
    }
}

void TZelvikSpell3Base::SetQuoteChars(const std::string& value) {
    quoteChars_ = value;
    // Forced, because the quote characters are not part of the options word by which
    // RebuildIgnoreRules detects a change. Without it the new characters would have no effect.
    RebuildIgnoreRules(true);
}

int TZelvikSpell3Base::PhoneticMaxDistance() const {
    return suggester_->Phonetics().MaxDistance();
}
// The mutex keeps the distance from changing halfway through a suggestion; the divisor and the
// depth below are set under it for the same reason.
void TZelvikSpell3Base::SetPhoneticMaxDistance(int value) {
    std::lock_guard guard(suggester_->Mutex());
    suggester_->Phonetics().SetMaxDistance(value);
}
int TZelvikSpell3Base::PhoneticDivisor() const {
    return suggester_->Phonetics().DistanceDivisor();
}
void TZelvikSpell3Base::SetPhoneticDivisor(int value) {
    std::lock_guard guard(suggester_->Mutex());
    suggester_->Phonetics().SetDistanceDivisor(value);
}
int TZelvikSpell3Base::PhoneticDepth() const {
    return suggester_->Phonetics().PrefixDepth();
}
void TZelvikSpell3Base::SetPhoneticDepth(int value) {
    std::lock_guard guard(suggester_->Mutex());
    suggester_->Phonetics().SetStartDepth(value);
}

// ---- reading the set ----------------------------------------------------------------

template <class Question> auto TZelvikSpell3Base::Ask(Question&& question) {
    // Runs a question with the dictionaries ready and locked. When the lock is already held, the
    // question is part of a larger one or of a change, and runs directly without another lock and
    // without the readiness test. This is what lets public questions be called from inside each
    // other, as Suggest does through SuggestionFilter.
    TDictionaryLock& lock = set_->Lock();
    if (lock.Held() != TDictionaryLock::THeld::None) {
        return question();
    }
    // The usual pass takes the read lock, finds everything ready and answers. Otherwise the write
    // lock is taken to load, and the loop starts again: between giving up the write lock and
    // getting the read lock another thread may have changed the set, so readiness has to be tested
    // anew.
    for (;;) {
        {
            // The inner block ends the read lock before the write lock is requested; holding both
            // would make the thread wait for itself.
            TDictionaryLock::TRead read(lock);
            if (set_->Ready() && config_->ConfigReady()) {
                return question();
            }
        }
        TDictionaryLock::TWrite write(lock);
        MakeReady();
    }
}

// Runs under the write lock taken in Ask. The configuration comes first because it names the
// dictionaries and folders that the set works with.
void TZelvikSpell3Base::MakeReady() {
    config_->SetConfigLoaded(true);
    set_->MapAndLoad();
}

// Rules and the code profile move the parser's cursor to look around a word, which is for the
// thread that created the component. Questions from other threads get null and are answered from
// the word alone.
TControlParser* TZelvikSpell3Base::QuestionParser() const {
    return std::this_thread::get_id() == ownerThread_ ? CurrentParser : nullptr;
}

// Gives the form of a word to look up when the word as written is not found. With cmInitialCaps
// "Word" becomes "word" and "WORD" becomes "wORD"; with cmInitialCapsOrUpcase "WORD" becomes
// "word". With cmNone, or with cmCustom and no handler, the result equals the word, so callers may
// find both forms the same.
void TZelvikSpell3Base::AdjustCase(const std::string& word, std::string& adjusted) {
    adjusted = word;
    if (word.empty()) {
        return;
    }
    const TCodePage& cp = TCodePage::Active();
    switch (AllowedCases.load()) {
    case cmNone:
        break;
    case cmInitialCaps:
        adjusted[0] = cp.Lower(word[0]);
        break;
    case cmInitialCapsOrUpcase:
        // Characters without case pass this test too, so "MP3" counts as upper case and becomes
        // "mp3", while "McDonald" fails it and becomes "mcDonald".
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
    // The byte \x92 counts as an apostrophe beside the plain one, and both are taken with a small
    // or a capital s.
    static const std::string_view suffixes[] = {"'s", "'S", "\x92s", "\x92S"};
    const std::size_t n = word.size();
    // The length is tested first, because the characters at n - 2 and n - 1 do not exist in a
    // shorter word.
    if (n < 2 || (word[n - 2] != '\'' && word[n - 2] != '\x92') ||
        (word[n - 1] != 's' && word[n - 1] != 'S')) {
        return false;
    }
    bool possessive = false;
    for (std::string_view suffix : suffixes) {
        // The search gives the first place of the suffix, so a word that holds the same suffix
        // earlier is refused: in "it's's", 6 characters long, it stands at 2, and 2 + 2 is not 6.
        const auto at = word.find(suffix);
        if (at != std::string::npos && at + 2 == word.size()) {
            possessive = true;
            break;
        }
    }
    if (!possessive) {
        return false;
    }
    // For "dog's" the stem is "dog". It is looked up both as written and with its case adjusted,
    // in the English main dictionary, since this ending is an English form.
    const std::string stem = word.substr(0, word.size() - 2);
    std::string adjusted;
    AdjustCase(stem, adjusted);
    return set_->InEnglishMainDictionary(adjusted, stem);
}

bool TZelvikSpell3Base::WordExcluded(const std::string& word) {
    return set_->Excluded(word);
}

// The central test, for callers that already have the dictionaries ready. The word is tried as it
// stands and then, if it holds an "&", once more without the accelerator mark.
bool TZelvikSpell3Base::WordAcceptable(const std::string& word) {
    if (codeProfile_) {
        codeProfile_->ClearAsked(); // what the vocabulary is asked about this word
    }
    if (WordAcceptableAsItStands(word)) {
        return true;
    }
    // A form's text marks a menu key with "&": "E&xit" reads "Exit" (after
    // the word as it stands, so that the rules still see "&nbsp").
    if (word.find('&') == std::string::npos) {
        return false;
    }
    const std::string reads = WithoutAccelerator(word);
    // The second attempt is worth making only when taking out the mark changed the word and left
    // something of it.
    return reads != word && !reads.empty() && WordAcceptableAsItStands(reads);
}

bool TZelvikSpell3Base::WordAcceptableAsItStands(const std::string& word) {
    // A dictionary hit settles the matter. If the word is excluded the answer is no, and the
    // adjusted form, the numbers and the rules below are not tried.
    if (InAnyDictionary(word)) {
        return !(UseExcludeWords && WordExcluded(word));
    }
    std::string adjusted;
    AdjustCase(word, adjusted);
    if (InAnyDictionary(adjusted)) {
        return !(UseExcludeWords && WordExcluded(adjusted));
    }
    // Reached when neither form is in a dictionary; one of these tests is enough and they run from
    // left to right. A single character passes by its length alone. The rules come last, and get a
    // parser only on the owner's thread.
    return (set_->EnglishLoaded() && PossessiveOfKnownWord(word)) || IsFloat(word) ||
           word.size() == 1 || (codeProfile_ && CodeProfileAccepts(word, adjusted)) ||
           RulesIgnoreWord(word, QuestionParser());
}

bool TZelvikSpell3Base::CodeProfileAccepts(const std::string& word, const std::string& adjusted) {
    // What the user excludes stays excluded, code-shaped or not.
    if (UseExcludeWords && (WordExcluded(word) || WordExcluded(adjusted))) {
        return false;
    }
    TCodeProfile::TWordPlace place;
    // Without a parser the place keeps its default values, and the profile judges the word by its
    // text and the dictionaries.
    if (TControlParser* parser = QuestionParser()) {
        // The cursor stands on the character after the word.
        place.After = parser->GetCurrentChar();
        int x = 0;
        int y = 0;
        parser->GetPosition(x, y);
        std::size_t moved = 0;
        // Goes back over the word and one character more. For a word of 3 characters, 4 steps
        // reach the character before it; if only 3 succeed, the word begins the text and there is
        // no character before.
        while (moved <= word.size() && parser->MovePrevious()) {
            ++moved;
        }
        if (moved == word.size() + 1) {
            place.Before = parser->GetCurrentChar();
        }
        // Nothing before the word and nothing after it.
        place.Alone = moved == word.size() && place.After == '\0';
        // The cursor has to return to where it was, because the engine reads on from there.
        parser->SetPosition(x, y, ppCursor);
    }
    // The probe lets the profile ask about dictionaries it does not know itself. Its functions
    // capture this component and are meant for the length of the call.
    TCodeProfile::TDictionaryProbe probe;
    probe.Near = [this](std::string_view w, int edits) { return NearDictionaryWord(w, edits); };
    probe.Holds = [this](std::string_view w) { return InMainDictionaries(std::string(w)); };
    return codeProfile_->Accepts(word, place, &probe);
}

// Without a code profile the answer is false. It tells how the profile sees the word, using the
// same two probe functions as CodeProfileAccepts.
bool TZelvikSpell3Base::IsFarFromDictionaries(std::string_view word, int edits) {
    return Ask([&] {
        if (!codeProfile_) {
            return false;
        }
        TCodeProfile::TDictionaryProbe probe;
        probe.Near = [this](std::string_view w, int e) { return NearDictionaryWord(w, e); };
        probe.Holds = [this](std::string_view w) { return InMainDictionaries(std::string(w)); };
        return codeProfile_->FarFromDictionaries(word, edits, probe);
    });
}

// Gives true when a near word was found, false when the search was complete and found none, and no
// value when nothing can be concluded. The last covers a primary dictionary that is absent,
// unreadable or below kFarWordDictionarySize. Callers must keep "no value" apart from "false".
std::optional<bool> TZelvikSpell3Base::NearDictionaryWord(std::string_view word, int edits) {
    TMainDictionary* primary = set_->Primary();
    if (!primary || !set_->CanRead(*primary) ||
        primary->DeclaredWordCount() < kFarWordDictionarySize) {
        return std::nullopt;
    }
    bool sure = true;
    auto test = [&](TMainDictionary& d) {
        if (!set_->CanRead(d)) {
            return false;
        }
        const std::optional<bool> isNear = d.HasNearWord(word, edits, kFarWordNodeBudget);
        // A walk without a definite answer spoils certainty for the whole search, but the search
        // goes on: a near word in a later dictionary still gives true. Each dictionary has its own
        // node budget.
        sure = sure && isNear.has_value();
        return isNear.value_or(false);
    };
    for (const auto& d : set_->Main()) {
        if (test(*d)) {
            return true;
        }
    }
    if (set_->ProfileDictionary() && test(*set_->ProfileDictionary())) {
        return true;
    }
    return sure ? std::optional<bool>(false) : std::nullopt;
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

// Tries the set's own corrections, then the mapping dictionary, then the learned replacements,
// then the two-capitals repair; the first success wins. Callers must go by the result and not by
// replacement, which may have been written during an attempt that failed.
bool TZelvikSpell3Base::FindAutoCorrection(const std::string& word, std::string& replacement) {
    return Ask([&] {
        auto found = [&](TCustomDictionary* d) {
            return d != nullptr && set_->CanRead(*d) && d->FindCorrection(word, replacement);
        };
        if (set_->FindCorrection(word, replacement)) {
            return true;
        }
        if (MappingAutoReplace && found(set_->Mapping())) {
            return true;
        }
        if (SuggestionsAutoReplace && found(set_->Learning())) {
            // A learned replacement counts only if it is itself acceptable now. A refused one is
            // cleared before the next attempt.
            if (WordAcceptable(replacement)) {
                return true;
            }
            replacement.clear();
        }
        // "THe" for "The": two capitals typed in a row.
        if (FixDualCaps && word.size() > 2) {
            const TCodePage& cp = TCodePage::Active();
            const std::string rest = word.substr(2);
            // For "THe" the rest is "e", already in lower case, and "T" and "H" equal their upper
            // case, so the second letter is lowered to give "The". "THE" fails because its rest
            // "E" is not in lower case.
            if (cp.LowerCase(rest) == rest && cp.Upper(word[0]) == word[0] &&
                cp.Upper(word[1]) == word[1]) {
                replacement = word;
                replacement[1] = cp.Lower(word[1]);
                const auto isLetter = [&](char c) { return cp.Lower(c) != cp.Upper(c); };
                // Digits equal their own upper case and so pass the test above: "4Hz" would turn
                // into "4hz". Requiring two real letters stops that, and the repaired word must
                // still be acceptable.
                if (replacement != word && isLetter(word[0]) && isLetter(word[1])) {
                    return WordAcceptable(replacement);
                }
            }
        }
        return false;
    });
}

// Stricter than WordAcceptable: a candidate has to come from a dictionary or be the possessive of
// an English word. Numbers, single characters and ignore rules do not count here, and exclusion is
// a separate question of the host.
void TZelvikSpell3Base::SuggestionFilter(std::string_view candidate, bool& accept) {
    const std::string word(candidate);
    accept = Ask([&] {
        // The adjusted form is looked up only when it differs: the same
        // look-up again could only fail again.
        std::string adjusted;
        bool ok;
        if (PrimaryOnly) {
            // The comma expression fills adjusted first and then compares it, so AdjustCase runs
            // only after the word as it stands was not found.
            ok = InMainDictionaries(word) ||
                 (AdjustCase(word, adjusted), adjusted != word && InMainDictionaries(adjusted));
        } else {
            ok = InAnyDictionary(word) ||
                 (AdjustCase(word, adjusted), adjusted != word && InAnyDictionary(adjusted));
        }
        if (!ok && set_->EnglishLoaded()) {
            ok = PossessiveOfKnownWord(word);
        }
        return ok;
    });
}

// Expects the cursor on the character after the word. In "the the" it stands at column 7; 4 steps
// back reach the space at column 3, and the next 3 steps compare "e", "h" and "t". The comparison
// respects case and the separator must be one space, so "The the" or a line break in between is no
// repetition.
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
    // Put back whatever the outcome, since the search may have stopped at any step.
    parser->SetPosition(x, y, ppCursor);
    return repeated;
}

// ---- suggestions ---------------------------------------------------------------------

int TZelvikSpell3Base::SuggestionDistance(const TStringList& list, int index) {
    // The reverse of DistanceObject. It has a meaning for entries that Suggest ranked; a
    // replacement from a mapping is added without a score.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list.Objects(index)));
}

void TZelvikSpell3Base::Suggest(const std::string& word, int maximum, TStringList& list) {
    Ask([&] {
        // Taken inside Ask, after the dictionary lock. Keep that order elsewhere: two threads
        // taking the two locks in opposite order could wait for each other forever.
        std::lock_guard guard(suggester_->Mutex());
        const std::string reads = WithoutAccelerator(word);
        TSuggestionOptions options;
        options.PrimaryOnly = PrimaryOnly;
        options.CustomCases = AllowedCases == cmCustom;
        options.Phonetic = PhoneticSuggestions;
        options.UseExcludeWords = UseExcludeWords;
        TSuggestionHost host(*this);
        TSuggestions found =
            suggester_->Suggest(reads.empty() ? word : reads, maximum, *set_, options, host);
        if (found.Mapped) {
            // A mapped replacement is appended to what the list already holds, while ranked
            // suggestions replace the list. Callers that reuse a list have to clear it themselves.
            list.Add(found.Replacement);
            return 0;
        }
        // The ranked words are gathered apart and assigned in one go, so the caller's list is
        // changed once, when the result is complete.
        TStringList result;
        for (const TScoredWord& c : found.Ranked) {
            result.AddObject(c.Word, DistanceObject(c.Score));
        }
        list.Assign(result);
        return 0;
    });
}

void TZelvikSpell3Base::GetSuggestions(const std::string& word, TStringList& list) {
    Suggest(word, MaxSuggestions, list);
}

// Loads the configuration first, since the learning dictionary depends on it. Without such a
// dictionary nothing is recorded.
void TZelvikSpell3Base::LearnReplacement(const std::string& word, const std::string& replacement) {
    TDictionaryChange change(*this);
    config_->SetConfigLoaded(true);
    if (TCustomDictionary* learning = set_->Learning()) {
        learning->AddCorrection(word, replacement);
        learning->AddIgnored(replacement);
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
    // Sets skip but does not clear it, so that a decision already made by the caller stands.
    // EngineWordFound treats its flag the same way.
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

// Turns the options word into the standard rules and the flags kept beside them. The work is left
// out when the word is unchanged; force is for changes that the word does not show, such as new
// quote characters or another engine.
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
    // Comes last, when the list holds the new standard rules and the flags are set, so that what
    // the handler adds is not cleared again.
    if (OnAddCustomIgnore) {
        OnAddCustomIgnore(*this);
    }
}

// ---- the dictionary set --------------------------------------------------------------------

void TZelvikSpell3Base::RebuildFolders() {
    set_->Folders().Assign(configDictionaryDir_);
    // The folders added in the configuration are known only once it is ready; until then the
    // component's own list has to do.
    if (config_->ConfigReady()) {
        set_->Folders().AddStrings(config_->AddedDictionaryFolders());
    }
    // The cached file lists were gathered from the old folders.
    ForgetFileCaches();
}

void TZelvikSpell3Base::ForgetFileCaches() {
    set_->ForgetFileLists();
}

// Collects the names from the override, the configuration and the properties, then has the set
// open them through TOpener, so that overridden openers take part. OnDictionariesChanged follows
// when the new set is in place.
void TZelvikSpell3Base::ActivateDictionaries() {
    TDictionaryChange change(*this);
    ReorderCountdown = 100;
    suggester_->ForgetMainBytes();
    TDictionaryNames names;
    names.Main = mainOverride_.Count() > 0 ? mainOverride_ : config_->ConfiguredMainDictionaries();
    names.ActiveCustom = config_->ActiveCustomPath();
    for (const std::string& name : config_->ConfiguredCustomDictionaries()) {
        // The active custom dictionary is passed in a field of its own. Leaving it out here keeps
        // one file from being asked for twice.
        if (name != names.ActiveCustom) {
            names.Custom.Add(name);
        }
    }
    names.WordLists = config_->ConfiguredWordDictionaries();
    names.Mapping = mappingDictionaryName_;
    names.Learn = suggestionsLearning_;
    names.Learning = suggestionsLearningDict_;
    TOpener opener(*this);
    set_->Activate(names, opener);
    if (OnDictionariesChanged) {
        OnDictionariesChanged(*this);
    }
}

// Does nothing during a check or while the dictionaries are to be kept active. Otherwise it saves
// the configuration and releases the set, and throws only after both have had their turn.
void TZelvikSpell3Base::DeactivateDictionaries() {
    if (keepDictionariesActive_ || Checking) {
        return;
    }
    TDictionaryChange change(*this);
    // Every store is saved even when one fails; the failures are reported
    // together afterwards, and what failed stays pending.
    std::string failures;
    try {
        config_->Save();
    } catch (const Exception& e) {
        failures = e.what();
    }
    set_->Release(failures);
    if (!failures.empty()) {
        throw Exception(failures);
    }
}

void TZelvikSpell3Base::ConfigChanged(bool reload) {
    TDictionaryChange change(*this);
    RebuildFolders();
    if (reload) {
        // The file name and the fact that there was a dictionary are copied before activation,
        // because activation may destroy the object that active points to.
        TCustomDictionary* active = set_->ActiveCustom();
        const std::string before = active ? active->DictionaryFile() : std::string();
        const bool hadActive = active != nullptr;
        ActivateDictionaries();
        // Undo entries of Add and Auto-Correct refer to the old active dictionary.
        active = set_->ActiveCustom();
        // The undo list is kept only if the same file is active before and after.
        if (!active || !hadActive || active->DictionaryFile() != before) {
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
    // 0 stands for no primary dictionary. Unlike the questions that go through Ask, this does not
    // load anything first.
    const TMainDictionary* primary = set_->Primary();
    return primary ? primary->LanguageId() : 0;
}

void TZelvikSpell3Base::ReorderMainDictionaries() {
    TDictionaryChange change(*this);
    config_->SetConfigLoaded(true);
    set_->ReorderByHits();
    // After the reordering another dictionary may be the primary one, so the suggestions generator
    // and the parsing engine have to follow its language.
    if (const TMainDictionary* primary = set_->Primary()) {
        {
            std::lock_guard guard(suggester_->Mutex());
            suggester_->Generator().SetLanguage(primary->LanguageId());
        }
        if (auto* engine = dynamic_cast<TMainParsingEngine*>(engine_.get())) {
            // Decided by the language that the generator reports after it was set. Only the
            // primary language is compared, so regional variants of French count as well.
            engine->SetSplitApostrophes(
                PrimaryLanguageOf(suggester_->Generator().GeneratorLanguage()) ==
                kPrimaryLanguageFrench);
        }
    }
}

void TZelvikSpell3Base::ReloadConfig() {
    TDictionaryChange change(*this);
    config_->Reload();
}

std::uint32_t TZelvikSpell3Base::MainDictionaryHits(std::size_t index) const {
    return set_->MainHits(index);
}

// While the flag is set, RebuildIgnoreRules and DictionaryDirChanged return without doing
// anything. Clearing it does not make up for calls that were skipped in the meantime.
void TZelvikSpell3Base::SetLoading(bool value) {
    loading_ = value;
}

// ---- dictionary files ---------------------------------------------------------------------

std::string TZelvikSpell3Base::ExpandPath(std::string_view path) const {
    // The namespace has to be written out: inside the class the plain name finds this method and
    // not the free function.
    return lexmend::ExpandPath(path, configId_);
}

std::string TZelvikSpell3Base::ExpandConfigID(std::string_view path) const {
    return lexmend::ExpandConfigID(path, configId_);
}

// A failure gives null, and its reason is kept in the set, from where MainDictionaryProblems and
// RequireMainDictionaries report it.
std::unique_ptr<TMainDictionary> TZelvikSpell3Base::OpenMainDictionary(const std::string& name) {
    std::string problem;
    auto dictionary = lexmend::OpenMainDictionary(name, set_->Folders(), configId_, &problem);
    if (!dictionary) {
        set_->AddMainProblem(std::move(problem));
    }
    return dictionary;
}

// A failure to save the dictionaries is held back until the configuration has been saved too, and
// thrown at the end. The inner block ends the dictionary change before the configuration is
// written.
void TZelvikSpell3Base::SavePendingChanges() {
    std::string failure;
    {
        TDictionaryChange change(*this);
        failure = set_->SaveChanged();
    }
    if (config_->ConfigDirty()) {
        config_->Save();
    }
    if (!failure.empty()) {
        throw Exception(failure);
    }
}

std::vector<std::string> TZelvikSpell3Base::MainDictionaryProblems() {
    // Going through Ask makes sure that loading has been attempted before the problems are read;
    // otherwise an empty list could simply mean that nothing was tried.
    return Ask([&] { return set_->MainProblems(); });
}

void TZelvikSpell3Base::RequireMainDictionaries() {
    const std::vector<std::string> problems = MainDictionaryProblems();
    if (problems.empty()) {
        return;
    }
    std::string message;
    for (const std::string& p : problems) {
        // Two problems A and B read as "A; and B".
        message += (message.empty() ? "" : "; and ") + p;
    }
    throw Exception(message);
}

std::unique_ptr<TCustomDictionary>
TZelvikSpell3Base::OpenCustomDictionary(const std::string& name) {
    TDictionaryChange change(*this);
    std::unique_ptr<TCustomDictionary> dictionary;
    // The handler may supply an object of a derived class; if it leaves the pointer empty, a plain
    // dictionary is made.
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
        ResolveCustomDictionaryPath(name, set_->Folders(), configId_, newDictionaryFolder_);
    // Another instance on the same file must have written its changes first.
    for (auto& d : set_->Custom()) {
        if (d->DictionaryFile() == path) {
            d->Save();
        }
    }
    // The active dictionary is kept apart from the list searched above, so it needs its own test.
    if (TCustomDictionary* active = set_->ActiveCustom();
        active && active->DictionaryFile() == path) {
        active->Save();
    }
    // Null tells that the file could not be taken, so callers have to test the result.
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
    // Any folder and extension in the name are replaced: "Mine.txt" becomes "Mine.zvu".
    // OpenCustomDictionary then chooses the folder.
    const std::string fileName = ChangeFileExt(ExtractFileName(name), ".zvu");
    if (auto d = OpenCustomDictionary(fileName)) {
        // A new dictionary has no words yet. It is marked as changed so that Save has a reason to
        // write the file.
        d->SetHasChanges(true);
        d->Save();
    }
    TStringList& list = config_->ConfiguredCustomDictionaries();
    if (list.IndexOf(fileName) < 0) {
        list.Add(fileName);
    }
    set_->CustomFiles().Valid = false;
}

// Renames the file within its folder and then carries the new name into the configuration. Each
// failure returns false before the configuration is touched, so it does not name a file that was
// not renamed.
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
    // An existing file is not overwritten, and the new path has to be one that a custom dictionary
    // accepts.
    if (FileExists(newPath) || !TCustomDictionary::CheckDictionaryFile(newPath)) {
        return false;
    }
    d->SetHasChanges(true);
    d->Save();
    // The object still refers to the old path, so it is let go before the file moves.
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
    // The active dictionary is recorded by name and has to follow the rename.
    if (config_->ActiveCustomName() == oldName) {
        config_->SetActiveCustom(newFile);
    }
    set_->CustomFiles().Valid = false;
    return true;
}

void TZelvikSpell3Base::DeleteCustomDictionary(const std::string& name) {
    TDictionaryChange change(*this);
    // Taken off the list first, which also moves the active name to another dictionary if it was
    // this one.
    SetCustomDictionaryListed(name, false);
    set_->CustomFiles().Valid = false;
    std::string path;
    // Opened just to learn which file the name stands for. The object is gone at the end of this
    // block, before the file is deleted.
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
            // The first of the remaining dictionaries becomes active, or none when the list is now
            // empty.
            config_->SetActiveCustom(list.Empty() ? std::string() : list[0]);
        }
    } else if (inUse && OpenCustomDictionary(name)) {
        // The dictionary was opened only to see that it can be; the object is already discarded. A
        // name that cannot be opened is not listed.
        list.Add(name);
    }
}

void TZelvikSpell3Base::SetMSWordCustomListed(const std::string& path, bool inUse) {
    TDictionaryChange change(*this);
    TStringList& list = config_->ConfiguredWordDictionaries();
    const int at = list.IndexOf(path);
    if (!inUse && at >= 0) {
        // Removal does not ask whether the file exists, so an entry for a vanished file can still
        // be taken off. Adding requires the file and skips one already listed.
        list.Delete(at);
    } else if (inUse && at < 0 && FileExists(path)) {
        list.Add(path);
    }
}

void TZelvikSpell3Base::FindDictionaryFiles(std::string_view extension, TStringList& list) {
    // The search depends on folders that the configuration adds, so it is loaded before the first
    // search.
    if (!config_->ConfigReady()) {
        TDictionaryChange change(*this);
        config_->SetConfigLoaded(true);
    }
    lexmend::FindDictionaryFiles(set_->Folders(), extension, configId_, list);
}

// Fills the cache on first use and whenever it was marked invalid. The reference leads to the
// cache itself, so its contents can change with a later call; copy the list to keep it.
const TStringList& TZelvikSpell3Base::GetMainDictionaryFiles() {
    TFileListCache& cache = set_->MainFiles();
    if (!cache.Valid) {
        cache.Files.Clear();
        FindDictionaryFiles("zvm", cache.Files);
        cache.Valid = true;
    }
    return cache.Files;
}

const TStringList& TZelvikSpell3Base::GetCustomDictionaryFiles() {
    TFileListCache& cache = set_->CustomFiles();
    if (!cache.Valid) {
        cache.Files.Clear();
        FindDictionaryFiles("zvu", cache.Files);
        const std::string active = config_->ActiveCustomPath();
        // The active dictionary may lie outside the searched folders. It is then put at the front,
        // so that it appears in the list all the same.
        if (!active.empty() && cache.Files.IndexOf(active) < 0) {
            cache.Files.Insert(0, active);
        }
        cache.Valid = true;
    }
    return cache.Files;
}

const TStringList& TZelvikSpell3Base::GetMSWordCustomDictionaryFiles() {
    TFileListCache& cache = set_->WordListFiles();
    if (!cache.Valid) {
        cache.Files.Clear();
        FindMSWordCustomDictionaryFiles(cache.Files);
        cache.Valid = true;
    }
    return cache.Files;
}

void TZelvikSpell3Base::ClearUndo() {
    UndoList.clear();
}

// ---- IConfigOwner --------------------------------------------------------------------------

void TZelvikSpell3Base::ReadConfigString(const std::string& configId, const std::string& key,
                                         const std::string& defaultValue, std::string& value) {
    // Without a handler value stays as the caller passed it, so the caller should put its default
    // there beforehand.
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
