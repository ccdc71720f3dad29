// What a checked file's project (its .lexmend.ini) and a unit's inline
// directives change in one call of the library: the words they accept, the
// project's corrections, its options and language, the files it leaves out,
// and the lines and directive comments the source run skips. A TUnitRules
// object holds them for the duration of the call and takes back what it
// changed in the spell checker when it goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SpellCheckerTypes.h"
#include "service/InlineDirectives.h"
#include "service/ProjectConfig.h"
#include "service/WordSet.h"

namespace lexmend {

class TZelvikSpell3Base;

namespace ui {
class TForm;
}

// What the caller told the library about its next calls (the port's
// LexmendSetFileName and LexmendSetLanguage): the file they check (empty:
// not known) and the main dictionary language chosen for them (empty: the
// project's, else the configured dictionaries).
struct TCallTarget {
    std::string FileName;
    std::string Language;
};
TCallTarget& CallTarget();

class TUnitRules {
public:
    // The project of `fileName` (none when empty) and, for a source check,
    // the directives of `source` in `language` (0 Pascal, 1 C++). Throws
    // EProjectConfigError for a faulty project file and Exception for a
    // language no dictionary has.
    TUnitRules(TZelvikSpell3Base& spell, const std::string& fileName, const char* source = nullptr,
               int language = -1);
    ~TUnitRules();
    TUnitRules(const TUnitRules&) = delete;
    TUnitRules& operator=(const TUnitRules&) = delete;

    // The rules of the call under way, or none.
    static TUnitRules* Active();

    // The project's ignore-paths hold the file: it is not checked.
    bool Ignored() const { return ignored_; }
    // The project's options where it sets them, else the stored ones.
    bool Comments(bool stored) const { return config_->Comments.value_or(stored); }
    bool CodeProfile(bool stored) const {
        return config_->Profile ? *config_->Profile == "code" : stored;
    }
    // Columns [begin, end) of a line (from 0) are not checked: the line is
    // disabled, or they are a directive's own comment.
    bool SkipsText(int line, int begin, int end) const;
    // A code-page word the project or the unit's directives accept.
    bool Accepts(std::string_view word) const;

    // The project's first word list, where Add offers to put a word; empty
    // for none.
    const std::string& WordList() const { return wordList_; }
    // Adds a code-page word to that list and accepts it from now on.
    // Throws Exception when the list cannot be written.
    void AddToWordList(const std::string& word);

private:
    TZelvikSpell3Base& spell_;
    std::shared_ptr<const TProjectConfig> config_;
    TInlineDirectives directives_;
    TWordSet words_; // the project's words in the code page
    std::string wordList_;
    bool ignored_ = false;
    std::optional<int> savedMaxSuggestions_;
    bool ownsWordCheck_ = false;
    std::function<void(TZelvikSpell3Base&, const std::string&, TWordCheckType&, std::string&)>
        savedWordCheck_;
    TUnitRules* outer_ = nullptr;
};

// Add in the spell dialog `form` asks, while the call's project has a word
// list, whether the word goes to that list or to the custom dictionary.
void OfferProjectWordList(ui::TForm& form, TZelvikSpell3Base& spell);

} // namespace lexmend
