// The batch check's checker: the checking service's own source check run
// (the code behind ProcessSource: the run object, its viewer and lexer, the
// data module's spell checker with the user's settings) in this process,
// with the checker silent. Every word the run stops at is recorded, as the
// checker read it and where its source form begins, with the checker's
// suggestions, and the stop is
// answered with Ignore through the message loop.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/SourceChecker.h"

namespace lexmend {
class TServiceSession;
class TZelvikSpell3Base;
} // namespace lexmend

namespace lexmend::host {

class TServiceSourceChecker : public TSourceChecker {
public:
    // Starts the service's state in this process; throws Exception.
    explicit TServiceSourceChecker(const TCheckSettings& settings);
    ~TServiceSourceChecker() override;
    std::vector<TWordStop> Check(std::string_view text, TSourceLanguage language) override;
    std::vector<TWordStop> CheckText(const std::string& text, TSourceLanguage language) override;
    void CheckEach(const std::string& text, TSourceLanguage language,
                   const std::function<void(TWordStop&)>& take) override;
    void SetComments(std::optional<bool> comments) override;
    std::vector<std::string> Suggest(std::string_view word, int maximum) override;
    std::vector<int> FreshLines() const override { return freshLines_; }
    void SetFreshLines(bool on) override { settings_.FreshLines = on; }
    void Prepare() override;
    TProjectVocabulary TakeIdentifiers(bool keep = true, bool once = false) override;
    void SetIdentifiersCount(bool count) override { identifiersCount_ = count; }
    std::string FarWords(const std::vector<std::string>& keys) override;
    std::vector<std::string> StopSuggestions(const std::string& word) override;
    // Adds a UTF-8 word to the user's active custom dictionary and saves it
    // (merged with what another writer saved); the checks from now on
    // accept it. Throws Exception when there is none or it cannot be saved.
    // When the active one has no file yet, it is made (in the folder for
    // new dictionaries).
    void AddToUserDictionary(const std::string& utf8Word);
    // Learns a chosen replacement as the library does when the user picks
    // it (the learning file the set-up names, saved at once), and nothing
    // when the set-up learns nothing. Throws Exception when the file cannot
    // be written.
    void LearnReplacement(const std::string& utf8Word, const std::string& utf8Replacement);

private:
    void WordFound(const std::string& word, int line, int column);
    bool Answer();
    // The profile, vocabulary and main dictionaries of the run's settings.
    void ApplyRunProfile(TZelvikSpell3Base& spell);

    TCheckSettings settings_;
    std::unique_ptr<TServiceSession> session_;
    TZelvikSpell3Base* spell_ = nullptr;
    // Where the stops of the check under way go.
    const std::function<void(TWordStop&)>* take_ = nullptr;
    std::size_t found_ = 0;    // stops so far in this check
    std::size_t answered_ = 0; // of them answered
    // Suggestions by word: nothing the batch run does (Ignore only) changes
    // them, and a misspelling tends to recur.
    std::unordered_map<std::string, std::vector<std::string>> suggestionCache_;
    // The auto-correction of the word the run is about to stop at.
    std::string pendingWord_, pendingCorrection_;
    // How the line spells the word the run selected last.
    std::string pendingSpelling_;
    bool comments_ = false;       // as set up
    std::vector<int> freshLines_; // of the last check
    bool identifiersCount_ = true;
    std::vector<std::string> authorNames_; // of the last check, with DeferVocabulary
    bool learning_ = false;
    std::string learningFile_;
    std::string newDictionaryFolder_;
};

// Adds the global excluded properties the user keeps in the service's store.
void AddStoredExclusions(TCheckSettings& settings);

} // namespace lexmend::host
