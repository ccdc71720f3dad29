// A call's project and directives: the project file read once and read
// again when it or a word list changed, an ignore rule of the spell checker
// through which the accepted words pass (so that the source run, the
// property checker and its live spelling all see them), the corrections as
// auto-correct pairs, and Add's choice of the project's word list.
#include "service/UnitRules.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "dialogs/lxSpellForm.h"
#include "engine/ParserIgnore.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ui/Application.h"
#include "service/Languages.h"
#include "tokenizer/LineStore.h"

namespace lexmend {

namespace {

// The rules of the innermost call, or null. Atomic because the ignore rule reads it on the
// live-spelling thread too.
std::atomic<TUnitRules*> gActive{nullptr};
// Number of TUnitWordsIgnore objects alive. Zero tells InstallRule that the checker holds no such
// rule.
std::atomic<int> gLiveRules{0};
// Whether the main dictionary override in place is one a call chose (a
// batch check sets its own, which calls leave alone).
bool gOverrideOurs = false;

// The checker's ignore rule for the words of the call under way.
class TUnitWordsIgnore : public TParserIgnoreBase {
public:
    TUnitWordsIgnore() { ++gLiveRules; }
    ~TUnitWordsIgnore() override { --gLiveRules; }
    // The rule holds no words itself: it asks whichever TUnitRules is active at that moment, so
    // one installed rule serves successive calls and accepts nothing between them.
    bool IgnoreWord(const std::string& word, TControlParser*) override {
        const TUnitRules* rules = gActive.load();
        return rules != nullptr && rules->Accepts(word);
    }
};

void InstallRule(TZelvikSpell3Base& spell) {
    if (!spell.OnAddCustomIgnore) {
        spell.OnAddCustomIgnore = [](TZelvikSpell3Base& s) {
            s.AddIgnoreRule(std::make_unique<TUnitWordsIgnore>());
        };
    }
    // The rules are rebuilt only while no rule object lives; later calls find the count above zero
    // and keep the installed one.
    if (gLiveRules.load() == 0) {
        spell.RebuildIgnoreRules(true);
    }
}

// Project files by path, each with the stamps of the files it was read from.
struct TCachedProject {
    std::shared_ptr<const TProjectConfig> Config;
    std::vector<std::pair<std::string, std::optional<TFileStamp>>> Stamps;
};

// One shared empty configuration for every call without a project, so config_ can be dereferenced
// without a null check.
std::shared_ptr<const TProjectConfig> NoProject() {
    static const auto none = std::make_shared<const TProjectConfig>();
    return none;
}

std::shared_ptr<const TProjectConfig> ProjectOf(const std::string& fileName) {
    if (fileName.empty()) {
        return NoProject();
    }
    const std::string file = FindProjectFile(fileName);
    if (file.empty()) {
        return NoProject();
    }
    static std::map<std::string, TCachedProject> cache;
    // A path seen for the first time gets an entry with a null Config, which counts as not current
    // and is loaded below.
    TCachedProject& cached = cache[file];
    const bool current =
        cached.Config && std::all_of(cached.Stamps.begin(), cached.Stamps.end(), [](const auto& s) {
            return GetFileStamp(s.first) == s.second;
        });
    if (!current) {
        // Dropped before loading: if Load throws, the entry stays without a Config and the next
        // call reads the file again instead of getting the outdated one. Calls that still hold the
        // old configuration keep it alive through their shared_ptr.
        cached.Config.reset();
        auto config = std::make_shared<const TProjectConfig>(TProjectConfig::Load(file));
        cached.Stamps.clear();
        cached.Stamps.emplace_back(file, GetFileStamp(file));
        // The word lists are stamped as well, so editing a list alone makes the project load
        // again.
        for (const std::string& list : config->WordFiles) {
            cached.Stamps.emplace_back(list, GetFileStamp(list));
        }
        cached.Config = std::move(config);
    }
    return cached.Config;
}

// The main dictionary of the call's language: the one the caller chose,
// else the project's, else the configured ones.
void ApplyLanguage(TZelvikSpell3Base& spell, const TProjectConfig& config) {
    std::string name = CallTarget().Language;
    std::string where = "the language";
    if (name.empty() && config.Language) {
        name = *config.Language;
        where = config.File + ": language";
    }
    TStringList wanted;
    if (!name.empty()) {
        const std::optional<std::string> file = LanguageDictionary(name);
        if (!file) {
            throw Exception(where + " takes " + LanguageNames() + " or a NAME.zvm file, not \"" +
                            name + "\"");
        }
        wanted.Add(*file);
    } else if (!gOverrideOurs) {
        // No language is asked for and the override in place, if there is one, was not set by a
        // call, so it stays. When gOverrideOurs is set, wanted stays empty instead and the
        // comparison below clears the earlier call's choice: one entry against none differs, so
        // the override is replaced by the empty list.
        return;
    }
    const TStringList& current = spell.MainDictionaryOverride();
    bool same = current.Count() == wanted.Count();
    for (int i = 0; same && i < wanted.Count(); ++i) {
        same = current[i] == wanted[i];
    }
    // Recorded before the calls that may throw, so a later call without a language still knows the
    // override is to be removed.
    gOverrideOurs = wanted.Count() > 0;
    if (!same) {
        spell.SetMainDictionaryOverride(wanted);
        // Without its dictionary every word would count as misspelled.
        spell.RequireMainDictionaries();
    }
}

} // namespace

TCallTarget& CallTarget() {
    static TCallTarget target;
    return target;
}

TUnitRules* TUnitRules::Active() {
    return gActive.load();
}

// Sets up in a fixed order. An ignored file returns before the checker is touched. The language
// comes before the suggestion limit and OnWordCheck are changed, because a throwing constructor
// runs no destructor to put them back. The object becomes active last, when its words and
// directives are complete. The language override is not undone by the destructor; the next call's
// ApplyLanguage adjusts it.
TUnitRules::TUnitRules(TZelvikSpell3Base& spell, const std::string& fileName, const char* source,
                       int language)
    : spell_(spell), config_(ProjectOf(fileName)) {
    if (!fileName.empty() && config_->Ignores(fileName)) {
        ignored_ = true;
        return;
    }
    InstallRule(spell);
    const TCodePage& cp = TCodePage::Active();
    for (const std::string& word : config_->Words) {
        std::size_t lost = 0;
        const std::string text = cp.FromUtf8(word, &lost, '?');
        // A word the code page cannot hold would contain '?' in place of the lost characters, so
        // it is left out rather than accepted in a mangled form.
        if (lost == 0) {
            words_.Add(text);
        }
    }
    if (!config_->WordFiles.empty()) {
        wordList_ = config_->WordFiles.front();
    }
    // The language test also guards the cast to TSourceLanguage below; the default of -1 means no
    // directives are read.
    if (source != nullptr &&
        (language == LEXMEND_LANGUAGE_PASCAL || language == LEXMEND_LANGUAGE_CPP) &&
        TInlineDirectives::MayHold(source)) {
        TLineStore lines;
        lines.ViewText(source);
        directives_ = TInlineDirectives::Scan(lines, static_cast<TSourceLanguage>(language));
    }
    ApplyLanguage(spell, *config_);
    if (config_->Suggestions) {
        savedMaxSuggestions_ = spell.MaxSuggestions.load();
        spell.MaxSuggestions = *config_->Suggestions;
    }
    if (!config_->Corrections.empty()) {
        // [corrections] act as auto-correct pairs: a word the dictionaries
        // do not accept is changed without a stop.
        savedWordCheck_ = spell.OnWordCheck;
        ownsWordCheck_ = true;
        spell.OnWordCheck =
            [this, prior = savedWordCheck_](TZelvikSpell3Base& s, const std::string& word,
                                            TWordCheckType& type, std::string& replacement) {
                if (type == wcDenied || type == wcExcluded) {
                    const TCodePage& page = TCodePage::Active();
                    const std::string right = CorrectionIn(config_->Corrections, page.ToUtf8(word));
                    std::size_t lost = 0;
                    const std::string text = page.FromUtf8(right, &lost, '?');
                    if (!right.empty() && lost == 0) {
                        type = wcCorrected;
                        replacement = text;
                    }
                }
                if (prior) {
                    prior(s, word, type, replacement);
                }
            };
    }
    auto change = spell.LockDictionaries();
    // Keeps the previous rules in outer_, which makes nested calls a stack: with A active, B
    // stores A here and its destructor makes A active again. The objects must therefore go in the
    // reverse order of their making.
    outer_ = gActive.exchange(this);
}

// Undoes the constructor's changes. An ignored file's object was never made active and changed
// nothing, so it has nothing to put back.
TUnitRules::~TUnitRules() {
    if (ignored_) {
        return;
    }
    try {
        auto change = spell_.LockDictionaries();
        gActive.store(outer_);
    } catch (const std::exception&) {
        // Even when the lock cannot be had the pointer must be set back, or gActive would point to
        // a destroyed object. The exception stops here because a destructor must not throw.
        gActive.store(outer_);
    }
    if (ownsWordCheck_) {
        spell_.OnWordCheck = std::move(savedWordCheck_);
    }
    if (savedMaxSuggestions_) {
        spell_.MaxSuggestions = *savedMaxSuggestions_;
    }
}

bool TUnitRules::SkipsText(int line, int begin, int end) const {
    return !directives_.Empty() &&
           (directives_.LineDisabled(line) || directives_.InDirective(line, begin, end));
}

bool TUnitRules::Accepts(std::string_view word) const {
    return words_.Contains(word) || directives_.Words().Contains(word);
}

// Writes the file first, in UTF-8, and only then adds the code-page word in memory. If writing
// throws, words_ is unchanged and the word goes on being reported.
void TUnitRules::AddToWordList(const std::string& word) {
    AppendToWordList(wordList_, TCodePage::Active().ToUtf8(word));
    auto change = spell_.LockDictionaries();
    words_.Add(word);
}

// Wraps the Add button's present handler and keeps it for the custom dictionary. Call it once for
// a dialog: a second call would wrap the first wrapper, and answering No would bring up the
// question again. Both spell and the dialog must outlive the handler, which holds them by
// reference and pointer.
void OfferProjectWordList(ui::TForm& form, TZelvikSpell3Base& spell) {
    auto* dialog = dynamic_cast<TlxSpellForm*>(&form);
    if (dialog == nullptr || dialog->btnAdd == nullptr) {
        return;
    }
    dialog->btnAdd->OnClick = [dialog, &spell,
                               toDictionary = dialog->btnAdd->OnClick](ui::TControl& button) {
        TUnitRules* rules = TUnitRules::Active();
        // Rules are looked up at the click, not when the handler is set, since they change from
        // call to call. Without a project list, for a repeated word or outside a check, Add works
        // as before.
        if (rules == nullptr || rules->WordList().empty() || spell.IsRepeated || !spell.Checking) {
            if (toDictionary) {
                toDictionary(button);
            }
            return;
        }
        const std::string word = spell.CurrentWord;
        const int answer = ui::Application().MessageBox(
            "Add \"" + word + "\" to the project's word list " +
                TCodePage::Active().FromUtf8(rules->WordList(), nullptr, '?') +
                "?\nYes: the project's list. No: your custom dictionary.",
            "Add", ui::mb::YesNoCancel | ui::mb::IconQuestion);
        if (answer == ui::mrYes) {
            try {
                rules->AddToWordList(word);
            } catch (const std::exception& e) {
                ui::Application().MessageBox(e.what(), "Add", ui::mb::Ok | ui::mb::IconError);
                return;
            }
            // The word is now accepted, so the dialog moves on as if Ignore had been pressed.
            // After Cancel neither branch runs and the dialog stays on the word.
            dialog->DialogControl->Ignore();
        } else if (answer == ui::mrNo && toDictionary) {
            toDictionary(button);
        }
    };
}

} // namespace lexmend
