// The checker behind the batch check: given a unit's code-page text, it
// returns every word the checking service stops at. The program's checker
// runs the service's own source check run; tests give a stand-in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ProjectVocabulary.h"
#include "lexmend.h"
#include "service/DefaultExclusions.h"
#include "service/SourceLanguage.h"

namespace lexmend::host {

using lexmend::TSourceLanguage;

struct TCheckSettings {
    bool Comments = false;   // check comments too, whatever the stored option says
    bool Suggestions = true; // collect suggestions for each word
    int MaxSuggestions = 5;
    std::vector<std::string> DictionaryFolders; // added to the user's folders
    // The user's stored settings and custom dictionaries are read (never
    // written); without it the checker starts from the built-in defaults.
    bool UserSettings = false;
    // check --write: corrections are put into the files.
    bool Write = false;
    // Form properties not offered: class name or "*", property name or "*"
    // (letter case ignored). The library's defaults for a fresh store; the
    // stored ones replace them with --user-settings.
    std::vector<std::pair<std::string, std::string>> ExcludedProperties =
        DefaultExcludedPropPairs();
    // Check as code: skip code-shaped words, accept the run's identifiers
    // (Vocabulary) and use the programming dictionary.
    bool CodeProfile = false;
    std::shared_ptr<const TProjectVocabulary> Vocabulary;
    // Under the code profile, no vocabulary is consulted: each stop lists
    // the words the vocabulary would decide on (TWordStop::VocabularyKeys)
    // and the checker keeps the identifiers its own lexing read
    // (TakeIdentifiers), so that a run lexes each file once and decides on
    // the vocabulary when all files are read.
    bool DeferVocabulary = false;
    // The checker tells FreshLines after each check (the language server's
    // re-checks from a changed line use them).
    bool FreshLines = true;
    // Main dictionaries instead of the configured ones (a language chosen
    // on the command line); empty: the configuration's.
    std::vector<std::string> MainDictionaries;
};

// A stop of the check run: code-page text, line and column from 0 (the
// column in characters of the code-page line).
struct TWordStop {
    std::string Word;
    int Line = 0;
    int Column = 0;
    std::vector<std::string> Suggestions;
    // A dictionary's auto-correct replacement for the word, if any.
    std::string Correction;
    // The word as the line spells it where it begins ("doesn''t", "E&xit"),
    // when the checker knows it.
    std::string Spelling;
    // With DeferVocabulary: the words (code page) of which one in the
    // vocabulary would have let the word pass; empty: the stop stands
    // whatever the vocabulary holds.
    std::vector<std::string> VocabularyKeys = {};
    // With DeferVocabulary: far-word tests left to the run ('1' or '2' edits
    // and the word in lower case); the stop goes when one of them tells
    // the word is far from every dictionary word (TSourceChecker::FarWords).
    std::vector<std::string> FarKeys = {};
    // With DeferVocabulary: when the text the stop stands in may be in
    // another language once the run's identifiers are left out of it, what
    // tells (TForeignText::Decide); the stop goes when it is.
    std::string TextCondition = {};
};

class TSourceChecker {
public:
    virtual ~TSourceChecker() = default;
    // Throws Exception when the unit cannot be checked.
    virtual std::vector<TWordStop> Check(std::string_view text, TSourceLanguage language) = 0;
    // The same for a text the caller holds as a string (no copy of it is
    // made where the checker needs one ended by a NUL).
    virtual std::vector<TWordStop> CheckText(const std::string& text, TSourceLanguage language) {
        return Check(text, language);
    }
    // The same, handing each stop to `take` as the run stops there, so that
    // a text with many stops never holds them all.
    virtual void CheckEach(const std::string& text, TSourceLanguage language,
                           const std::function<void(TWordStop&)>& take) {
        for (TWordStop& stop : CheckText(text, language)) {
            take(stop);
        }
    }
    // Builds now what the first check would build (the dictionaries'
    // look-up tables), so that worker processes forked afterwards share it
    // instead of each building its own.
    virtual void Prepare() {}
    // Whether the next checks look at comments too; nothing: as the
    // checker was set up.
    virtual void SetComments(std::optional<bool> /*comments*/) {}
    // Suggestions for a code-page word, best first.
    virtual std::vector<std::string> Suggest(std::string_view /*word*/, int /*maximum*/) {
        return {};
    }
    // The lines (from 0, ascending) of the text checked last at whose start
    // the run stood outside every literal, comment and asm operand list:
    // checking the text from such a line on alone gives the same stops from
    // there. The text's line count is among them when the run ended so.
    // Empty when the checker cannot tell.
    virtual std::vector<int> FreshLines() const { return {}; }
    // Whether the next checks tell FreshLines (TCheckSettings::FreshLines
    // at first).
    virtual void SetFreshLines(bool /*on*/) {}
    // With DeferVocabulary: the identifiers of the text checked last (none
    // for a unit not checked as code), and among the names those on its
    // author lines. They count as known at once in the texts checked
    // after it unless `keep` is false (a part of a unit, which may have
    // been read in the wrong state). With `once` (which keeps them) the
    // identifiers an earlier call with `once` returned are left out: a
    // worker sends each to the run once.
    virtual TProjectVocabulary TakeIdentifiers(bool /*keep*/ = true, bool /*once*/ = false) {
        return {};
    }
    // With DeferVocabulary: whether the identifiers of the texts checked
    // from now on belong to the run (true for units, false for a form's
    // text).
    virtual void SetIdentifiersCount(bool /*count*/) {}
    // The suggestions a stop at a code-page word gets (none when the
    // settings want none).
    virtual std::vector<std::string> StopSuggestions(const std::string& /*word*/) { return {}; }
    // For each far-word test of FarKeys whether the word is far ('1') or
    // not ('0').
    virtual std::string FarWords(const std::vector<std::string>& keys) {
        return std::string(keys.size(), '0');
    }
};

using TCheckerFactory = std::function<std::unique_ptr<TSourceChecker>(const TCheckSettings&)>;

} // namespace lexmend::host
