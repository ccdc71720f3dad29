// A project's own settings for lexmend: the file .lexmend.ini found from a
// checked file's folder upward (the nearest wins; the search stops at a
// folder holding .git and at the root), its word lists, the paths it keeps
// out of the check and its corrections.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Errors.h"

namespace lexmend {

inline constexpr std::string_view kProjectFileName = ".lexmend.ini";

// A fault in a project file or one of its word lists: "FILE:LINE: what".
class EProjectConfigError : public Exception {
public:
    using Exception::Exception;
};

struct TProjectConfig {
    std::string File;   // the project file's path, empty for none
    std::string Folder; // its folder, ending without "/"
    // The key "words": the word lists (paths as resolved) and their words.
    std::vector<std::string> WordFiles;
    std::vector<std::string> Words;
    // The key "ignore-paths": globs relative to Folder.
    std::vector<std::string> IgnorePaths;
    std::optional<bool> Comments;
    std::optional<std::string> Profile; // "code" or "prose"
    std::optional<std::string> Language;
    std::optional<int> Suggestions;
    // "extensions.pascal" and "extensions.cpp": lower-case, with the dot.
    std::optional<std::vector<std::string>> PascalExtensions, CppExtensions;
    // [corrections]: wrong = right, in file order.
    std::vector<std::pair<std::string, std::string>> Corrections;

    // Reads a project file; throws EProjectConfigError.
    static TProjectConfig Load(const std::string& path);
    // True when `path` (a file or folder below Folder) or a folder it lies in
    // matches an ignore glob.
    bool Ignores(const std::string& path) const;
};

// The nearest project file for a file or folder, or empty.
std::string FindProjectFile(const std::string& path);

// Reads a plain-text word list (UTF-8, one word a line, "#" starts a
// comment line); throws EProjectConfigError naming the file and line.
std::vector<std::string> ReadWordList(const std::string& path);

// Adds a UTF-8 word to a plain-text word list as a line of its own, under
// the lock of the list's folder, keeping every line the list holds, its byte
// order mark and its line ends; the list is replaced atomically. Nothing
// changes when the list holds the word already. Throws Exception when the
// list cannot be read or written (the list is then unchanged).
void AppendToWordList(const std::string& list, std::string_view word);

// The correction of `corrections` (wrong = right, the first pair for a word
// counts) for a word, with the word's letter case carried over (an initial
// capital or all capitals); empty when there is none.
std::string CorrectionIn(const std::vector<std::pair<std::string, std::string>>& corrections,
                         std::string_view word);

// Glob over "/"-separated paths: "*" and "?" within a name, "**" across
// folders. A pattern without "/" matches a name at any depth.
bool MatchGlob(std::string_view pattern, std::string_view path);

// The project files of a run, each read once: --config FILE for every file,
// --no-config for none, else the nearest one.
class TProjectConfigs {
public:
    // An empty `forced` and `none` false: search upward.
    TProjectConfigs(std::string forced, bool none) : forced_(std::move(forced)), none_(none) {}
    // The settings for a file or folder; a shared empty config when there is
    // no project file. Throws EProjectConfigError.
    std::shared_ptr<const TProjectConfig> For(const std::string& path);

private:
    std::shared_ptr<const TProjectConfig> Get(const std::string& file);
    // The project file of a folder (absolute, normal), each folder looked
    // at once: the folders of a tree share their parents' answers.
    const std::string& FolderProjectFile(const std::string& folder);
    std::string forced_;
    bool none_;
    std::map<std::string, std::shared_ptr<const TProjectConfig>> byFile_;
    std::map<std::string, std::string> byFolder_; // folder -> project file (or "")
    // A path as given -> its project file: a walk asks several times of each file.
    std::unordered_map<std::string, std::string> byPath_;
};

} // namespace lexmend
