// Builds main dictionary files (.zvm) from word lists: a character tree with
// path compression packed into nine node sections, the linkage block, the
// first-letter table and the reserved table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/LanguageIds.h"

namespace lexmend {

class TDictionaryCompiler {
public:
    // Words longer than this are skipped (the phonetic search builds words in
    // a 512-byte buffer).
    static constexpr std::size_t kMaxWordBytes = 500;

    explicit TDictionaryCompiler(int codePage = 1252);

    int CodePage() const { return codePage_; }
    void SetLanguageId(std::int32_t id) { languageId_ = id; }
    std::int32_t LanguageId() const { return languageId_; }
    // The title as UTF-8; throws Exception beyond 255 UTF-16 code units.
    void SetTitle(std::string_view utf8Title);

    // Adds a word already in the code page; false (and counted as skipped)
    // for an empty word, a control character or an over-long word.
    bool AddWord(std::string_view word);
    // Adds a UTF-8 word; false (counted as skipped) when the code page cannot
    // hold one of its characters.
    bool AddUtf8Word(std::string_view utf8);
    // Adds every line of a UTF-8 word list; throws Exception when the file
    // cannot be read.
    void AddWordListFile(const std::string& path);

    // The file image; deterministic for a given set of words, language and title.
    std::string Build();
    // Builds and writes the file (temporary file + rename); throws Exception.
    void WriteFile(const std::string& path);

    // Figures of the last Build.
    struct TStats {
        std::size_t words = 0;      // distinct words in the file
        std::size_t skipped = 0;    // words the code page cannot hold, or unusable
        std::size_t duplicates = 0; // repeated words dropped
        std::uint32_t nodes = 0;
        std::array<std::uint32_t, kZvmSectionCount> sections{};
        std::uint32_t linkageBytes = 0;
        std::size_t fileBytes = 0;
    };
    const TStats& Stats() const { return stats_; }

    // Progress notes for long lists (one line each, no line break).
    std::function<void(const std::string&)> OnProgress;

private:
    int codePage_;
    std::int32_t languageId_ = kLanguageAmericanEnglish;
    std::u16string title_;
    std::vector<std::string> words_;
    TStats stats_;
};

} // namespace lexmend
