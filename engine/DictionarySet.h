// The dictionaries a spell checker reads, with the lock that guards them:
// the main dictionaries (and the code profile's), the custom, word-list,
// active, mapping, learning and internal dictionaries, whether all of them
// are mapped and loaded (ready to be read under the shared lock), the
// dictionary folders and the cached lists of the files they hold.
//
// Questions read under the shared lock only what is mapped or loaded; a
// thread that holds the lock exclusively (or not at all) may map or load
// on the way.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/MainDictionary.h"
#include "engine/DictionaryLock.h"
#include "platform/StringList.h"

namespace lexmend {

// Opens the dictionaries of a set by name (the checker's overridable openers).
class IDictionaryOpener {
public:
    virtual std::unique_ptr<TMainDictionary> OpenMain(const std::string& name) = 0;
    virtual std::unique_ptr<TCustomDictionary> OpenCustom(const std::string& name) = 0;
    virtual std::unique_ptr<TCustomDictionary> OpenWordList(const std::string& name) = 0;
    // The code profile's dictionary, or nullptr when there is no profile.
    virtual std::unique_ptr<TMainDictionary> OpenProfile() = 0;

protected:
    ~IDictionaryOpener() = default;
};

// What an activation opens.
struct TDictionaryNames {
    TStringList Main;
    TStringList Custom;       // the active one is left out of this list
    std::string ActiveCustom; // empty: none
    TStringList WordLists;
    std::string Mapping; // empty: none
    bool Learn = false;
    std::string Learning;
};

// A cached list of dictionary files, found again after Forget.
struct TFileListCache {
    TStringList Files;
    bool Valid = false;
};

class TDictionarySet {
public:
    TDictionarySet();
    TDictionarySet(const TDictionarySet&) = delete;
    TDictionarySet& operator=(const TDictionarySet&) = delete;

    TDictionaryLock& Lock() const { return lock_; }
    // Whether every dictionary is mapped and loaded since the last change.
    bool Ready() const { return ready_.load(); }
    // Marks the set as needing MapAndLoad before the next shared read.
    void SetChanged() { ready_.store(false); }
    // Maps every main dictionary and loads every other one; the set is ready.
    void MapAndLoad();

    // Whether a question may read `d` now: mapped or loaded, or the thread
    // may map or load it (a main dictionary is mapped here).
    bool CanRead(TMainDictionary& d) const;
    bool CanRead(TCustomDictionary& d) const;

    // ---- questions (the caller holds the lock) ----------------------------
    bool InMainDictionaries(const std::string& word);
    bool InAnyDictionary(const std::string& word);
    // In a custom dictionary's excluded words, or a word the mapping replaces.
    bool Excluded(const std::string& word);
    // Whether `a` or `b` is a word of an English main dictionary.
    bool InEnglishMainDictionary(const std::string& a, const std::string& b);
    // The correction the active, internal or a custom dictionary holds.
    bool FindCorrection(const std::string& word, std::string& replacement);
    bool EnglishLoaded() const { return englishLoaded_; }
    // The main dictionary suggestions come from, or nullptr.
    TMainDictionary* Primary() const;

    // ---- activation (the caller holds the lock exclusively) ----------------
    // Opens everything `names` lists, in order: the main dictionaries, the
    // profile's, the custom ones, the word lists, the active one; the mapping
    // and learning dictionaries only when not open already. The opener
    // reports main dictionaries that could not be opened (AddMainProblem).
    void Activate(const TDictionaryNames& names, IDictionaryOpener& opener);
    // Unmaps the main dictionaries and unloads (saving) the custom ones.
    // Every save is tried; the failures are appended to `failures` ("; "
    // between them) and what failed stays pending.
    void Release(std::string& failures);
    // Writes every custom dictionary with unsaved changes; the first
    // failure's text, or empty.
    std::string SaveChanged();
    // Puts the main dictionary with the most hits first.
    void ReorderByHits();
    void SetProfileDictionary(std::unique_ptr<TMainDictionary> d) { profile_ = std::move(d); }
    TMainDictionary* ProfileDictionary() const { return profile_.get(); }
    void AddMainProblem(std::string problem) { mainProblems_.push_back(std::move(problem)); }
    const std::vector<std::string>& MainProblems() const { return mainProblems_; }
    std::uint32_t MainHits(std::size_t index) const;

    void ForgetMapping() { mapping_.reset(); }
    void ForgetLearning() { learning_.reset(); }

    const std::vector<std::unique_ptr<TMainDictionary>>& Main() const { return main_; }
    const std::vector<std::unique_ptr<TCustomDictionary>>& Custom() const { return custom_; }
    const std::vector<std::unique_ptr<TCustomDictionary>>& WordLists() const { return wordLists_; }
    TCustomDictionary* ActiveCustom() const { return active_.get(); }
    TCustomDictionary* Mapping() const { return mapping_.get(); }
    TCustomDictionary* Learning() const { return learning_.get(); }
    TCustomDictionary& Internal() const { return *internal_; }

    // ---- folders and file lists --------------------------------------------
    TStringList& Folders() { return folders_; }
    const TStringList& Folders() const { return folders_; }
    TFileListCache& MainFiles() { return mainFiles_; }
    TFileListCache& CustomFiles() { return customFiles_; }
    TFileListCache& WordListFiles() { return wordListFiles_; }
    void ForgetFileLists();

private:
    bool MainKnows(std::size_t index, const std::string& word);

    mutable TDictionaryLock lock_;
    std::atomic<bool> ready_{false};

    std::vector<std::unique_ptr<TMainDictionary>> main_;
    std::vector<std::unique_ptr<std::atomic<std::uint32_t>>> mainHits_;
    std::vector<std::string> mainProblems_; // of the last Activate
    std::unique_ptr<TMainDictionary> profile_;
    std::vector<std::unique_ptr<TCustomDictionary>> custom_;
    std::vector<std::unique_ptr<TCustomDictionary>> wordLists_;
    std::unique_ptr<TCustomDictionary> active_;
    std::unique_ptr<TCustomDictionary> mapping_;
    std::unique_ptr<TCustomDictionary> learning_;
    std::unique_ptr<TCustomDictionary> internal_;
    bool englishLoaded_ = false;

    TStringList folders_;
    TFileListCache mainFiles_, customFiles_, wordListFiles_;
};

} // namespace lexmend
