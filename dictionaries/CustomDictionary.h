// A custom dictionary: the user's ignored words, excluded words and
// auto-correct pairs, kept in an open-addressing hash table over a byte area
// and stored as such in a .zvu file (also the format of .zvl learning files).
// Without a file it serves as an in-memory word list. Saves of several
// instances or processes sharing one file are merged: each logs its own
// changes and replays them, in the order they were made, on the current file
// when another writer changed it. A file whose content does not load is
// never written over: it reads as empty, takes no additions and LoadError()
// says why. A save that cannot be written throws and keeps the changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace lexmend {

// Kind bytes in front of each entry.
enum class TEntryKind : char {
    Ignored = 'I',
    Excluded = 'E',
    Correction = 'A',
    Any = '*', // search argument only
};

class TCustomDictionary {
public:
    // An entry's word plus replacement may hold at most this many bytes.
    static constexpr std::size_t kMaxEntryBytes = 500;

    TCustomDictionary();
    // Unloads, which saves pending changes (a failure is not reported here:
    // callers that care call Save first).
    virtual ~TCustomDictionary();
    TCustomDictionary(const TCustomDictionary&) = delete;
    TCustomDictionary& operator=(const TCustomDictionary&) = delete;

    const std::string& DictionaryFile() const { return dictionaryFile_; }
    // Attaches a file (saving pending changes of the old one first). A foreign
    // or uncreatable file is refused: nothing changes and the result is false.
    virtual bool SetDictionaryFile(const std::string& name);

    bool ContentLoaded() const { return contentLoaded_; }
    // True loads the file (lazily done by every operation); false saves
    // pending changes and empties the memory. A failed save throws Exception
    // and leaves the content loaded with its changes.
    virtual void SetContentLoaded(bool value);

    // Why the file's content cannot be used, as a line for the user: a file
    // that is damaged, replaced by one of another kind, or cannot be read.
    // Empty when it loaded (or nothing was tried yet). While it is set,
    // additions are refused; a repaired or replaced file loads again.
    const std::string& LoadError() const { return loadError_; }
    // Loads the content if needed; true when words can be added to it. A
    // damaged file that was repaired or replaced since loads again.
    bool CanAddWords();

    bool HasChanges() const { return hasChanges_; }
    void SetHasChanges(bool value) { hasChanges_ = value; }

    // True when `name` is empty, a valid custom dictionary file, or a file
    // that does not exist and could be created.
    static bool CheckDictionaryFile(const std::string& name);

    virtual std::int32_t IgnoredWordCount();
    virtual std::int32_t ExcludedWordCount();
    virtual std::int32_t CorrectionCount();
    // Listing in slot order; an index at or past the end gives empty strings.
    virtual std::string IgnoredWord(std::int32_t index);
    virtual std::string ExcludedWord(std::int32_t index);
    virtual void CorrectionPair(std::int32_t index, std::string& word, std::string& replacement);

    virtual bool IsIgnored(std::string_view word);
    virtual bool IsExcluded(std::string_view word);
    // The replacement of an auto-correct pair; nothing is allocated when the
    // word has none.
    virtual bool FindCorrection(std::string_view word, std::string& replacement);

    // False for an empty word, a word present under any kind, or more than
    // kMaxEntryBytes bytes of word and replacement.
    virtual bool AddIgnored(std::string_view word);
    virtual bool AddExcluded(std::string_view word);
    virtual bool AddCorrection(std::string_view word, std::string_view replacement);
    // False when the word is not present under that kind.
    virtual bool RemoveIgnored(std::string_view word);
    virtual bool RemoveExcluded(std::string_view word);
    virtual bool RemoveCorrection(std::string_view word);

    // Writes pending changes to the file, merging with another writer's.
    // Throws Exception, naming the file and the reason, when it cannot be
    // written; the changes then stay pending.
    virtual void Save();
    // Writes the whole content to another file; throws when it cannot.
    virtual void SaveToFile(const std::string& name);
    // Empties the content without marking it changed.
    virtual void ClearAll();

    // Table facts, for inspection and tests.
    std::int32_t EntryCount() const { return entryCount_; }
    std::int32_t TableSize() const { return tableSize_; }
    std::int32_t UsedLength() const { return usedLength_; }

protected:
    struct TFound {
        bool found = false;
        std::int32_t position = 0;
        std::int32_t slot = -1;
    };
    // False when the content is damaged; ContentProblem() then says how.
    virtual bool ReadContent(int handle);
    // Throws Exception when the file cannot be written.
    virtual void WriteContent(const std::string& name);
    virtual void BuildKindLists();
    // The text at a position of the word area (up to its 0 byte).
    virtual std::string_view TextAt(std::int32_t position) const;
    virtual TFound FindEntry(TEntryKind kind, std::string_view word);
    virtual std::int32_t AppendEntryBytes(TEntryKind kind, std::string_view word,
                                          std::string_view replacement);
    virtual void PlaceInTable(std::vector<std::int32_t>& table, std::string_view word,
                              std::int32_t position) const;
    virtual void InsertInTable(std::string_view word, std::int32_t position);
    virtual bool AddEntry(TEntryKind kind, std::string_view word, std::string_view replacement);
    virtual bool RemoveEntry(TEntryKind kind, std::string_view word);
    // A new, empty instance of the same class (used to merge on save).
    virtual std::unique_ptr<TCustomDictionary> CreateSibling() const;

private:
    enum class TChangeKind {
        AddIgnored,
        AddExcluded,
        AddCorrection,
        RemoveIgnored,
        RemoveExcluded,
        RemoveCorrection
    };
    struct TChange {
        TChangeKind kind;
        std::string word, replacement;
    };

    static bool CheckDictionaryFile(const std::string& name, bool keepOpen, int& handle,
                                    std::string* why);
    void EnsureLoaded();
    void LogChange(TChangeKind kind, std::string_view word, std::string_view replacement = {});
    void AdoptContent(TCustomDictionary& other);
    void EnsureKindLists();
    void ClearContent();
    void ClearLogs();
    void SaveLocked();
    void Rebuild(std::int32_t size);
    TEntryKind KindAt(std::int32_t position) const;
    bool ValidPosition(std::int32_t position) const;
    std::string Serialize() const;

    std::string dictionaryFile_;
    bool contentLoaded_ = false;
    bool hasChanges_ = false;
    std::int32_t ignoredCount_ = 0;
    std::int32_t excludedCount_ = 0;
    std::int32_t correctionCount_ = 0;
    std::optional<TFileStamp> fileStamp_; // nothing: the file did not exist
    std::int32_t entryCount_ = 0;
    std::int32_t usedLength_ = 0;
    std::vector<char> area_; // capacity grows in 65535-byte steps
    std::int32_t tableSize_ = 0;
    std::vector<std::int32_t> table_;
    bool kindListsBuilt_ = false;
    std::vector<std::int32_t> ignoredList_, excludedList_, correctionList_;
    bool trackChanges_ = false;
    // This instance's changes since its last save, in order, replayed on the
    // current file when another writer changed it.
    std::vector<TChange> changes_;
    std::string loadError_;
    std::string contentProblem_; // set by ReadContent
    bool damaged_ = false;       // loaded as empty because the content is damaged
    std::optional<TFileStamp> damagedStamp_;
};

// A word processor's custom dictionary: a plain text file, one word a line,
// loaded as ignored words into a file-less dictionary (never written back).
// Nothing when the file does not exist; an unreadable file gives an empty one.
std::unique_ptr<TCustomDictionary> LoadTextDictionary(const std::string& fileName);

} // namespace lexmend
