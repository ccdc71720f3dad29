// The checker over the service's source check run, in process.
#include "host/ServiceChecker.h"

#include <algorithm>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/PathMacros.h"
#include "engine/CheckerSetup.h"
#include "engine/CodeProfile.h"
#include "engine/ZelvikSpell3Base.h"
#include "lexmend.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ScopeExit.h"
#include "platform/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessDriver.h"
#include "service/DefaultExclusions.h"
#include "service/Lexmender.h"
#include "service/ServiceSession.h"

namespace lexmend::host {

namespace {

// The user's custom dictionaries as the batch check opens them: only those
// that exist, and never written.
class TReadOnlyDictionary : public TCustomDictionary {
public:
    bool SetDictionaryFile(const std::string& name) override {
        if (!name.empty() && !FileExists(name)) {
            return false;
        }
        return TCustomDictionary::SetDictionaryFile(name);
    }
    void Save() override {}

protected:
    void WriteContent(const std::string&) override {}
};

} // namespace

TServiceSourceChecker::TServiceSourceChecker(const TCheckSettings& settings) : settings_(settings) {
    auto driver = std::make_unique<ui::THeadlessDriver>();
    driver->OnWait = [this](ui::THeadlessDriver&) { return Answer(); };
    ui::Application().SetDriver(std::move(driver));

    // What loading the library and INITDLL do, then the batch check's own
    // settings for this process only: no dialog, and the options given.
    session_ = std::make_unique<TServiceSession>(kServiceRegistryKey);
    if (settings_.Comments) {
        session_->CheckComments();
    }
    comments_ = session_->ChecksComments();
    TZelvikSpell3Base& spell = session_->Spell();
    if (!settings_.UserSettings) {
        // The built-in defaults: no custom dictionary, so none is looked for
        // or made.
        spell.SetConfigDefaultActiveCustom("");
        spell.SetConfigDefaultUseMSWordCustom(false);
    }
    // The batch check writes nothing: no learning file, no custom
    // dictionary, no dictionary folder. What the set-up would learn and
    // where new dictionaries would go is kept for the language server,
    // which writes what its user chooses.
    learning_ = spell.SuggestionsLearning();
    learningFile_ = spell.SuggestionsLearningDict();
    newDictionaryFolder_ = spell.NewDictionaryFolder();
    spell.SetSuggestionsLearning(false);
    // The main dictionaries are mapped (and their index built) once for the
    // whole batch, not once per file.
    spell.SetKeepDictionariesActive(true);
    // The command's suggestions go beyond the first stage.
    spell.SuggestionsGenerator().SetExtended(true);
    spell.OnCreateCustomDictionary = [](TZelvikSpell3Base&,
                                        std::unique_ptr<TCustomDictionary>& dictionary) {
        dictionary = std::make_unique<TReadOnlyDictionary>();
    };
    spell.SetNewDictionaryFolder({});
    TStringList& folders = spell.ConfigDictionaryDir();
    for (int i = folders.Count() - 1; i >= 0; --i) {
        if (!DirectoryExists(ExpandPath(folders[i], {}))) {
            folders.Delete(i);
        }
    }
    spell.UIType = suiSilent;
    // An auto-correct pair would change the run's copy of the text without a
    // stop; the check stops at the word and reports the correction instead.
    spell.OnWordCheck = [this](TZelvikSpell3Base&, const std::string& word, TWordCheckType& type,
                               std::string& replacement) {
        if (type == wcCorrected) {
            type = wcDenied;
            pendingWord_ = word;
            pendingCorrection_ = replacement;
        }
    };
    for (const std::string& folder : settings_.DictionaryFolders) {
        spell.ConfigDictionaryDir().Add(folder);
    }
    ApplyRunProfile(spell);
    spell_ = &spell;
    // Without its main dictionaries every word would count as misspelled.
    spell.RequireMainDictionaries();
}

void TServiceSourceChecker::ApplyRunProfile(TZelvikSpell3Base& spell) {
    session_->SetCodeProfile(settings_.CodeProfile);
    if (spell.CodeProfile() && settings_.DeferVocabulary) {
        spell.CodeProfile()->SetVocabularyDeferred(true);
    } else if (spell.CodeProfile() && settings_.Vocabulary) {
        spell.CodeProfile()->SetRunVocabulary(settings_.Vocabulary);
    }
    if (!settings_.MainDictionaries.empty()) {
        TStringList names;
        for (const std::string& name : settings_.MainDictionaries) {
            names.Add(name);
        }
        spell.SetMainDictionaryOverride(names);
    }
}

TServiceSourceChecker::~TServiceSourceChecker() = default;

void TServiceSourceChecker::WordFound(const std::string& word, int line, int column) {
    TServiceSourceChecker* self = this;
    TWordStop stop{word, line, column, {}, {}, {}};
    stop.Spelling = std::move(pendingSpelling_);
    pendingSpelling_.clear();
    if (!pendingWord_.empty() && pendingWord_ == stop.Word) {
        stop.Correction = pendingCorrection_;
    }
    pendingWord_.clear();
    if (const TCodeProfile* profile = spell_->CodeProfile();
        profile && profile->VocabularyDeferred()) {
        stop.VocabularyKeys = profile->TakeAsked();
        stop.FarKeys = profile->TakeFarAsked();
        stop.TextCondition = profile->TextCondition();
        // A repeated word ("the the") was accepted before it was repeated;
        // an automatic correction made first applies to a known word too.
        // (Whether the text is another language still counts.)
        if (stop.Word.find(' ') != std::string::npos ||
            (!stop.Correction.empty() && spell_->UseAutoCorrectFirst)) {
            stop.VocabularyKeys.clear();
            stop.FarKeys.clear();
        }
    }
    if (!settings_.DeferVocabulary) {
        // Otherwise asked once the run knows which words stand.
        stop.Suggestions = StopSuggestions(stop.Word);
    }
    ++self->found_;
    (*self->take_)(stop);
}

std::vector<std::string> TServiceSourceChecker::StopSuggestions(const std::string& word) {
    if (!settings_.Suggestions || settings_.MaxSuggestions <= 0) {
        return {};
    }
    int maximum = spell_->MaxSuggestions;
    if (maximum < 0 || maximum > settings_.MaxSuggestions) {
        maximum = settings_.MaxSuggestions;
    }
    auto [it, fresh] = suggestionCache_.try_emplace(word);
    if (fresh) {
        TStringList list;
        spell_->Suggest(word, maximum, list);
        for (int i = 0; i < list.Count(); ++i) {
            it->second.push_back(list[i]);
        }
    }
    return it->second;
}

bool TServiceSourceChecker::Answer() {
    // A silent run stops at a word and waits for a command: Ignore.
    if (spell_->Checking && take_ && answered_ < found_) {
        ++answered_;
        ui::Application().PostInput([spell = spell_] { spell->Ignore(); });
        return true;
    }
    return false;
}

std::vector<std::string> TServiceSourceChecker::Suggest(std::string_view word, int maximum) {
    std::vector<std::string> out;
    if (word.empty() || maximum <= 0) {
        return out;
    }
    TStringList list;
    spell_->Suggest(std::string(word), maximum, list);
    for (int i = 0; i < list.Count() && static_cast<int>(out.size()) < maximum; ++i) {
        out.push_back(list[i]);
    }
    return out;
}

void TServiceSourceChecker::AddToUserDictionary(const std::string& utf8Word) {
    TCustomDictionary* active = spell_->ActiveCustomDictionary();
    std::string file = active ? active->DictionaryFile() : std::string();
    const bool made = file.empty();
    if (made) {
        // The checker opens only dictionaries that exist: the active one is
        // made where the library makes new dictionaries.
        const std::string name = spell_->Config().ActiveCustomPath();
        if (name.empty()) {
            throw Exception("no custom dictionary is active; choose one with lexmend options");
        }
        file = ResolveCustomDictionaryPath(name, spell_->ConfigDictionaryDir(), spell_->ConfigID(),
                                           newDictionaryFolder_);
    }
    const std::string word = TCodePage::Active().FromUtf8(utf8Word, nullptr, '?');
    // The checker's copy is never written; the file is written through a
    // dictionary of its own, whose save merges what another writer saved
    // (also one that made the file in the meantime).
    TCustomDictionary writer;
    if (!writer.SetDictionaryFile(file)) {
        throw Exception(file + ": not a custom dictionary, or it cannot be made");
    }
    if (!writer.LoadError().empty()) {
        throw Exception(writer.LoadError());
    }
    if (!writer.IsIgnored(word) && !writer.AddIgnored(word)) {
        throw Exception("\"" + utf8Word + "\" cannot be added to " + file);
    }
    writer.Save();
    if (!made) {
        active->AddIgnored(word);
        return;
    }
    // The checker takes the new file as its active dictionary.
    const std::string folder = ExtractFileDir(file) + "/";
    TStringList& folders = spell_->ConfigDictionaryDir();
    bool listed = false;
    for (const std::string& f : folders) {
        listed = listed || ExcludeTrailingPathDelimiter(ExpandPath(f, {})) ==
                               ExcludeTrailingPathDelimiter(folder);
    }
    if (listed) {
        spell_->ConfigChanged(true);
    } else {
        folders.Add(folder); // which reloads the dictionaries
    }
}

void TServiceSourceChecker::LearnReplacement(const std::string& utf8Word,
                                             const std::string& utf8Replacement) {
    if (!learning_ || learningFile_.empty()) {
        return; // the set-up learns nothing
    }
    const TCodePage& page = TCodePage::Active();
    const std::string word = page.FromUtf8(utf8Word, nullptr, '?');
    std::size_t lost = 0;
    const std::string replacement = page.FromUtf8(utf8Replacement, &lost, '?');
    if (word.empty() || replacement.empty() || lost > 0) {
        return;
    }
    // As the library learns: the pair and the chosen word, the first pair
    // for a word kept; saved at once, merged with other writers.
    const std::string file = ExpandPath(learningFile_, spell_->ConfigID());
    ForceFolder(ExtractFileDir(file));
    TCustomDictionary writer;
    if (!writer.SetDictionaryFile(file)) {
        throw Exception(file + ": not a learning file, or it cannot be made");
    }
    writer.AddCorrection(word, replacement);
    writer.AddIgnored(replacement);
    if (writer.HasChanges()) {
        writer.Save();
    }
    // The checker's suggestions rank with it from now on.
    if (TCustomDictionary* learnt = spell_->LearningDictionary()) {
        learnt->AddCorrection(word, replacement);
        learnt->AddIgnored(replacement);
    }
}

std::string TServiceSourceChecker::FarWords(const std::vector<std::string>& keys) {
    std::string far;
    for (const std::string& key : keys) {
        const bool isFar =
            key.size() > 1 && (key[0] == '1' || key[0] == '2') &&
            spell_->IsFarFromDictionaries(std::string_view(key).substr(1), key[0] - '0');
        far += isFar ? '1' : '0';
    }
    return far;
}

void TServiceSourceChecker::Prepare() {
    // A literal of one word no dictionary holds is looked up in each main
    // dictionary; a text most of whose words English does not know opens
    // the other languages' dictionaries. That builds their tables; what the
    // check collected is dropped.
    const bool counts = identifiersCount_;
    CheckText("const S = 'wrold';\nT = 'le fichier est introuvable dans le dossier';\n",
              TSourceLanguage::Pascal);
    TakeIdentifiers(false);
    // A far-word test walks each dictionary, which builds its reach tables.
    FarWords({"2zqxjkvw"});
    identifiersCount_ = counts;
}

TProjectVocabulary TServiceSourceChecker::TakeIdentifiers(bool keep, bool once) {
    TCodeProfile* profile = spell_->CodeProfile();
    if (!profile || !profile->VocabularyDeferred()) {
        return {};
    }
    TProjectVocabulary identifiers = profile->TakeCollected(keep, once && identifiersCount_);
    if (!identifiersCount_) {
        identifiers.Clear();
    } else {
        for (const std::string& name : authorNames_) {
            identifiers.AddName(name);
        }
    }
    authorNames_.clear();
    return identifiers;
}

void TServiceSourceChecker::SetComments(std::optional<bool> comments) {
    session_->CheckComments(comments.value_or(comments_));
}

std::vector<TWordStop> TServiceSourceChecker::Check(std::string_view text,
                                                    TSourceLanguage language) {
    return CheckText(std::string(text), language);
}

std::vector<TWordStop> TServiceSourceChecker::CheckText(const std::string& source,
                                                        TSourceLanguage language) {
    std::vector<TWordStop> stops;
    CheckEach(source, language, [&](TWordStop& stop) { stops.push_back(std::move(stop)); });
    return stops;
}

void TServiceSourceChecker::CheckEach(const std::string& source, TSourceLanguage language,
                                      const std::function<void(TWordStop&)>& take) {
    TSourceCheckRequest request{};
    request.Size = sizeof(TSourceCheckRequest);
    request.Source = source.c_str();
    request.Language = static_cast<std::int32_t>(language);
    // The run selects each word as the line spells it before it stops there.
    request.UserData = reinterpret_cast<intptr_t>(this);
    request.OnSelectWord = [](const char* spelling, std::int32_t, std::int32_t, intptr_t self) {
        reinterpret_cast<TServiceSourceChecker*>(self)->pendingSpelling_ = spelling ? spelling : "";
    };
    take_ = &take;
    found_ = 0;
    answered_ = 0;
    TScopeExit reset{[this] { take_ = nullptr; }};
    // The lengths of the lines as the run splits them (at CR LF, LF or CR),
    // for the fresh lines.
    std::vector<int> lengths;
    for (std::size_t at = 0; settings_.FreshLines;) {
        std::size_t end = at;
        while (end < source.size() && source[end] != '\r' && source[end] != '\n') {
            ++end;
        }
        if (end == source.size()) {
            if (at < source.size()) {
                lengths.push_back(static_cast<int>(source.size() - at));
            }
            break;
        }
        lengths.push_back(static_cast<int>(end - at));
        at = end +
             (source[end] == '\r' && end + 1 < source.size() && source[end + 1] == '\n' ? 2 : 1);
    }
    // A line is fresh when the run stands outside everything at the end of
    // the line before (and of the empty lines between, which the lexer
    // steps over).
    const int count = static_cast<int>(lengths.size());
    std::vector<char> fresh(static_cast<std::size_t>(count) + 1, 0);
    fresh[0] = 1;
    auto onStep = [&](int line, int column, bool neutral) {
        if (!neutral || line < 0 || line >= count ||
            column <= lengths[static_cast<std::size_t>(line)]) {
            return;
        }
        for (int next = line + 1; next <= count && !fresh[static_cast<std::size_t>(next)]; ++next) {
            fresh[static_cast<std::size_t>(next)] = 1;
            if (next == count || lengths[static_cast<std::size_t>(next)] != 0) {
                break;
            }
        }
    };
    if (TCodeProfile* profile = spell_->CodeProfile()) {
        profile->SetCollectedCounts(identifiersCount_);
    }
    ServiceProcessSource(
        request,
        [this](const std::string& word, int line, int column) { WordFound(word, line, column); },
        settings_.FreshLines ? std::function<void(int, int, bool)>(onStep)
                             : std::function<void(int, int, bool)>());
    if (TCodeProfile* profile = spell_->CodeProfile(); profile && profile->VocabularyDeferred()) {
        // The names on the unit's author lines, for the run to count.
        authorNames_ = identifiersCount_ ? AuthorNames(source) : std::vector<std::string>();
    }
    freshLines_.clear();
    for (int line = 0; settings_.FreshLines && line <= count; ++line) {
        if (fresh[static_cast<std::size_t>(line)]) {
            freshLines_.push_back(line);
        }
    }
}

void AddStoredExclusions(TCheckSettings& settings) {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly("\\" + std::string(kServiceRegistryKey) + "\\ExcludeProps")) {
        return; // a store the library has not written yet: its defaults hold
    }
    // The stored list replaces the defaults (the user may have deleted some);
    // no component's Name is offered whatever the store holds.
    const auto defaults = DefaultExcludedPropPairs();
    std::erase_if(settings.ExcludedProperties, [&](const auto& e) {
        return !(e.first == "*" && e.second == "Name") &&
               std::find(defaults.begin(), defaults.end(), e) != defaults.end();
    });
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names) {
        const std::size_t dot = name.find('.');
        if (dot != std::string::npos) {
            settings.ExcludedProperties.emplace_back(name.substr(0, dot), name.substr(dot + 1));
        }
    }
}

} // namespace lexmend::host
