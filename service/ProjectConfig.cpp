// Project files: the search upward, the keys of [lexmend] and
// [corrections], word lists and path globs.
#include "service/ProjectConfig.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/TextLines.h"

namespace lexmend {

namespace fs = std::filesystem;

namespace {

// The result is a view into the caller's text and must not outlive it. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Works byte by byte, so the length stays the same and a UTF-8 letter of several bytes is not
// folded as one letter.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Items of a list value: separated by blanks or commas.
std::vector<std::string> Items(std::string_view value) {
    std::vector<std::string> out;
    std::string item;
    for (char c : value) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            // A run of separators such as ", " adds no empty item.
            if (!item.empty()) {
                out.push_back(std::move(item));
                item.clear();
            }
        } else {
            item += c;
        }
    }
    // The last item has no separator behind it to push it.
    if (!item.empty()) {
        out.push_back(std::move(item));
    }
    return out;
}

// The whole file, through the platform's reader (a folder is no file).
bool ReadText(const std::string& path, std::string& text) {
    std::optional<std::string> data = ReadFileToString(path);
    if (!data) {
        return false;
    }
    text = std::move(*data);
    return true;
}

// Blank lines are kept, because callers count the entries to name a line in their errors. A line
// end at the very end of the text adds no further entry, and a carriage return is dropped so that
// both kinds of line end read alike.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// True only when the whole pattern covers the whole of `s`. Each wildcard first takes nothing; on
// a mismatch the latest "*" takes one more character, and when it can't, the latest "**" does.
bool MatchFrom(std::string_view p, std::string_view s) {
    // Iterative matching with one backtrack point for "*" and one for "**".
    std::size_t pi = 0, si = 0;
    // The P values are where the pattern resumes behind the wildcard, and the S values are where
    // in `s` the next attempt starts; npos means that no such wildcard has been met.
    std::size_t starP = std::string_view::npos, starS = 0;
    std::size_t deepP = std::string_view::npos, deepS = 0;
    while (si < s.size()) {
        if (pi + 1 < p.size() && p[pi] == '*' && p[pi + 1] == '*') {
            pi += 2;
            if (pi < p.size() && p[pi] == '/') {
                ++pi; // "**/" also matches no folder at all
            }
            deepP = pi;
            deepS = si;
            // An earlier "*" needs no more attempts, since "**" can take whatever text that one
            // could have taken.
            starP = std::string_view::npos;
            continue;
        }
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starS = si;
            continue;
        }
        if (pi < p.size() && (p[pi] == s[si] || (p[pi] == '?' && s[si] != '/'))) {
            ++pi;
            ++si;
            continue;
        }
        // A "*" may not take a "/", so at a folder's end this falls through to the "**" below.
        if (starP != std::string_view::npos && s[starS] != '/') {
            pi = starP;
            si = ++starS;
            continue;
        }
        if (deepP != std::string_view::npos) {
            pi = deepP;
            si = ++deepS;
            // The pattern goes back to before any later "*", which will be met again and set its
            // own restart point.
            starP = std::string_view::npos;
            continue;
        }
        return false;
    }
    // The path is used up here, and stars left in the pattern can match nothing.
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    if (pi < p.size() && p[pi] == '/' && pi + 1 == p.size()) {
        ++pi; // "dir/" names a folder
    }
    return pi == p.size();
}

} // namespace

// A "/" at the front or inside a pattern ties it to the start of `path`; one that is only at the
// end does not. Leading "./" is dropped first so that it doesn't count as such a "/".
bool MatchGlob(std::string_view pattern, std::string_view path) {
    while (pattern.starts_with("./")) {
        pattern.remove_prefix(2);
    }
    if (pattern.starts_with('/')) {
        pattern.remove_prefix(1); // anchored at the project folder
    } else if (pattern.find('/') == std::string_view::npos ||
               pattern.find('/') == pattern.size() - 1) {
        // A bare name matches at any depth.
        std::size_t at = 0;
        for (;;) {
            // Tries the whole path and then what follows each "/". "*.pas" fails on "src/a.pas"
            // because the star can't cross the folder, then matches "a.pas" at 4.
            if (MatchFrom(pattern, path.substr(at))) {
                return true;
            }
            const std::size_t slash = path.find('/', at);
            if (slash == std::string_view::npos) {
                return false;
            }
            at = slash + 1;
        }
    }
    return MatchFrom(pattern, path);
}

// Words come back in file order with duplicates kept. One bad line fails the whole list, so a
// caller never gets part of it.
std::vector<std::string> ReadWordList(const std::string& path) {
    std::string text;
    if (!ReadText(path, text)) {
        throw EProjectConfigError(path + ": the word list cannot be read; check the path");
    }
    // Left in place, the byte order mark would become part of the first word.
    if (text.starts_with(kUtf8Bom)) {
        text.erase(0, 3);
    }
    if (!IsValidUtf8(text)) {
        throw EProjectConfigError(path + ": the word list is not UTF-8; save it as UTF-8");
    }
    std::vector<std::string> words;
    int number = 0;
    for (const std::string& line : SplitLines(text)) {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the file.
        ++number;
        const std::string_view word = Trim(line);
        if (word.empty() || word.front() == '#') {
            continue;
        }
        // The ends are trimmed already, so a blank found here stands between two words.
        if (std::any_of(word.begin(), word.end(),
                        [](unsigned char c) { return std::isspace(c) != 0; })) {
            throw EProjectConfigError(Where(path, number) + "one word a line; split \"" +
                                      std::string(word) + "\"");
        }
        words.emplace_back(word);
    }
    return words;
}

void AppendToWordList(const std::string& list, std::string_view word) {
    const std::string folder = fs::path(list).parent_path().string();
    // The lock comes before the read: otherwise two writers could start from the same text and the
    // later one would drop the other's word. A list named without a folder has an empty parent
    // path, hence the ".".
    TFolderLock lock(folder.empty() ? "." : folder);
    std::string text;
    if (!ReadText(list, text)) {
        std::error_code ec;
        // A list that doesn't exist yet counts as empty and is created below. One that exists but
        // can't be read has to stop here, or the write would replace it with the new word alone.
        if (fs::exists(list, ec)) {
            throw Exception(list + ": the word list cannot be read, so \"" + std::string(word) +
                            "\" was not added; check its permissions");
        }
    }
    TTextLines lines(StripUtf8Bom(text));
    for (std::string_view line; lines.Next(line);) {
        // The comparison ignores blanks around the line but respects letter case, so "Foo" is
        // added even when "foo" is listed.
        if (Trim(line) == word) {
            return;
        }
    }
    // One CR LF anywhere in the list decides for that line end; a new or empty list gets a plain
    // newline.
    const std::string_view end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // Without this, a last line "foo" that has no line end would join with "bar" into "foobar".
    if (!text.empty() && text.back() != '\n') {
        text += end;
    }
    text += word;
    text += end;
    WriteFileAtomic(list, text);
}

namespace {
// Digits and signs are passed over, but at least one capital is needed: "A1" counts as upper case
// and "12" does not.
bool AllUpper(std::string_view s) {
    bool letter = false;
    for (unsigned char c : s) {
        if (std::islower(c)) {
            return false;
        }
        letter = letter || std::isupper(c);
    }
    return letter;
}
} // namespace

std::string CorrectionIn(const std::vector<std::pair<std::string, std::string>>& corrections,
                         std::string_view word) {
    // Exact spelling is tried over all pairs first, so a pair listed in the word's own letter case
    // wins over an earlier one that differs in case.
    for (const auto& [wrong, right] : corrections) {
        if (word == wrong) {
            return right;
        }
    }
    // The code below reads the first character of the word.
    if (word.empty()) {
        return {};
    }
    const std::string lower = Lower(word);
    // A pair that matches only without case must fit one of the two patterns below. For a listed
    // "teh", "TeH" fits neither, so the search goes on and may end empty.
    for (const auto& [wrong, right] : corrections) {
        if (Lower(wrong) != lower) {
            continue;
        }
        // "TEH" gives "THE". A single capital is left to the rule below: with a = an, "A" gives
        // "An" and not "AN".
        if (AllUpper(word) && word.size() > 1) {
            std::string out = right;
            std::transform(out.begin(), out.end(), out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return out;
        }
        // "Teh" for a listed "teh".
        if (std::isupper(static_cast<unsigned char>(word[0])) &&
            word.substr(1) == std::string_view(wrong).substr(1) && !right.empty()) {
            std::string out = right;
            out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
            return out;
        }
    }
    return {};
}

// The file is read in two ways: the loop walks its lines to check them and to have line numbers
// for errors, while TIniFile supplies the values. The first fault throws, so no partly filled
// config is returned.
TProjectConfig TProjectConfig::Load(const std::string& path) {
    TProjectConfig config;
    config.File = path;
    config.Folder = fs::path(path).parent_path().string();
    // A bare file name has no parent path, and its folder is then the current one.
    if (config.Folder.empty()) {
        config.Folder = ".";
    }
    std::string text;
    if (!ReadText(path, text)) {
        throw EProjectConfigError(path + ": the project file cannot be read; check the path");
    }
    const TIniFile ini(path);
    // Word lists are found from the project file's folder and not from the current one; absolute
    // paths stay as they are.
    auto relative = [&](const std::string& p) {
        return fs::path(p).is_absolute() ? p : (fs::path(config.Folder) / p).string();
    };

    std::string section;
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++number;
        const std::string_view line = Trim(raw);
        const std::string at = Where(path, number);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // This also catches a lone "[", so the header has at least two characters when the
            // brackets are cut off below.
            if (line.back() != ']') {
                throw EProjectConfigError(at + "a section header ends with \"]\"");
            }
            // "[ Lexmend ]" becomes "lexmend", so neither case nor inner blanks matter in a
            // header.
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            if (section != "lexmend" && section != "corrections") {
                throw EProjectConfigError(at + "unknown section [" + section +
                                          "]; the sections are [lexmend] and [corrections]");
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            throw EProjectConfigError(at + "expected KEY = VALUE");
        }
        if (section.empty()) {
            throw EProjectConfigError(at + "a key before the first section; put it under "
                                           "[lexmend]");
        }
        const std::string key(Trim(line.substr(0, eq)));
        // The INI reader gives the value (the first of two equal keys counts).
        const std::string value = ini.ReadString(section, key, "");
        if (key.empty()) {
            throw EProjectConfigError(at + "a key is missing before \"=\"");
        }
        if (section == "corrections") {
            const std::vector<std::string> right = Items(value);
            // Both sides must be a single item, which rules out blanks and commas inside a word as
            // well as an empty right side.
            if (right.size() != 1 || Items(key).size() != 1) {
                throw EProjectConfigError(at + "a correction is one word = one word");
            }
            // The key keeps its letter case, because CorrectionIn looks for the exact spelling
            // first.
            config.Corrections.emplace_back(key, right.front());
            continue;
        }
        const std::string name = Lower(key);
        if (name == "words") {
            for (const std::string& file : Items(value)) {
                const std::string list = relative(file);
                std::vector<std::string> words;
                try {
                    words = ReadWordList(list);
                } catch (const EProjectConfigError& e) {
                    // Puts the project file's line before the list's own message, so the error
                    // names both places.
                    throw EProjectConfigError(at + e.what());
                }
                config.WordFiles.push_back(list);
                config.Words.insert(config.Words.end(), words.begin(), words.end());
            }
        } else if (name == "ignore-paths") {
            // Blanks and commas separate globs, so a single glob can't contain either.
            for (const std::string& glob : Items(value)) {
                config.IgnorePaths.push_back(glob);
            }
        } else if (name == "comments") {
            const std::string v = Lower(value);
            if (v != "true" && v != "false") {
                throw EProjectConfigError(at + "comments takes true or false");
            }
            // The setting stays without a value when the key is absent, which keeps "not given"
            // apart from false.
            config.Comments = v == "true";
        } else if (name == "profile") {
            const std::string v = Lower(value);
            if (v != "code" && v != "prose") {
                throw EProjectConfigError(at + "profile takes code or prose");
            }
            config.Profile = v;
        } else if (name == "language") {
            if (value.empty()) {
                throw EProjectConfigError(at + "language takes a language number or name");
            }
            config.Language = value;
        } else if (name == "suggestions") {
            // At most three digits and no sign, so std::stoi can neither throw nor overflow.
            if (value.empty() || value.size() > 3 ||
                value.find_first_not_of("0123456789") != std::string::npos) {
                throw EProjectConfigError(at + "suggestions takes a whole number from 0 to 999");
            }
            config.Suggestions = std::stoi(value);
        } else if (name == "extensions.pascal" || name == "extensions.cpp") {
            // An empty value still sets the option, to an empty list, which differs from leaving
            // the key out.
            std::vector<std::string> list;
            for (const std::string& item : Items(value)) {
                // "pas" and ".PAS" both become ".pas". A lone "." stays one character long and is
                // refused by the check below.
                const std::string ext = Lower(item.starts_with('.') ? item : "." + item);
                if (ext.size() < 2) {
                    throw EProjectConfigError(at + "an extension is a dot and a name, as .pas");
                }
                list.push_back(ext);
            }
            (name == "extensions.pascal" ? config.PascalExtensions : config.CppExtensions) =
                std::move(list);
        } else {
            throw EProjectConfigError(at + "unknown key \"" + key +
                                      "\"; the keys are words, ignore-paths, comments, profile, "
                                      "language, suggestions, extensions.pascal, extensions.cpp");
        }
    }
    return config;
}

bool TProjectConfig::Ignores(const std::string& path) const {
    if (IgnorePaths.empty()) {
        return false;
    }
    std::error_code ec;
    // Both paths are made absolute and normal as text only, so symbolic links are not followed and
    // the path need not exist.
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path base = fs::absolute(Folder, ec).lexically_normal();
    std::string rel = absolute.lexically_relative(base).generic_string();
    // An empty result means that no relative path exists, and "../" leads out of the project;
    // ignore globs apply to neither, nor to the project folder itself.
    if (rel.empty() || rel == "." || rel.starts_with("../")) {
        return false;
    }
    // The path, or a folder it lies in ("gen/" holds for gen/a/b.pas).
    for (;;) {
        // For the glob "gen/" and gen/a/b.pas, the file and then gen/a fail. Then "gen" matches,
        // as MatchFrom accepts a "/" left at the end of the pattern.
        for (const std::string& glob : IgnorePaths) {
            if (MatchGlob(glob, rel)) {
                return true;
            }
        }
        const std::size_t slash = rel.rfind('/');
        if (slash == std::string::npos) {
            return false;
        }
        rel.erase(slash);
    }
}

namespace {
// Where the search for a path's project file begins: the path itself when
// it is a folder, else its folder (absolute, normal).
fs::path SearchStart(const std::string& path) {
    std::error_code ec;
    fs::path folder = fs::absolute(path, ec).lexically_normal();
    // A file, or a path that doesn't exist, starts the search in its parent.
    if (!fs::is_directory(folder, ec)) {
        folder = folder.parent_path();
    }
    return folder;
}

// One folder of the search: true when it ends there, with the folder's own
// project file or none (at a repository's top or the file system's root);
// false when it goes on in the parent.
bool SearchEndsIn(const fs::path& folder, std::string& file) {
    std::error_code ec;
    // Looked for before .git, so a project file at a repository's top still counts.
    if (const fs::path candidate = folder / kProjectFileName; fs::is_regular_file(candidate, ec)) {
        file = candidate.string();
        return true;
    }
    // When the search ends here without a project file, the caller must find an empty name.
    file.clear();
    // The parent of a root is the root itself, so the last test keeps the climb from running
    // forever.
    return fs::exists(folder / ".git", ec) || !folder.has_parent_path() ||
           folder.parent_path() == folder;
}
} // namespace

std::string FindProjectFile(const std::string& path) {
    std::string file;
    // The climb happens in the loop's body; `file` holds what the last folder looked at has set.
    for (fs::path folder = SearchStart(path); !SearchEndsIn(folder, file);) {
        folder = folder.parent_path();
    }
    return file;
}

// An empty name is a key too and stands for the default settings. When Load throws, nothing is
// stored, so the next request reads the file again.
std::shared_ptr<const TProjectConfig> TProjectConfigs::Get(const std::string& file) {
    auto it = byFile_.find(file);
    if (it != byFile_.end()) {
        return it->second;
    }
    auto config = file.empty() ? std::make_shared<const TProjectConfig>()
                               : std::make_shared<const TProjectConfig>(TProjectConfig::Load(file));
    byFile_.emplace(file, config);
    return config;
}

std::shared_ptr<const TProjectConfig> TProjectConfigs::For(const std::string& path) {
    // The order is the precedence: no project file at all beats a forced one, and a forced one
    // beats the search.
    if (none_) {
        return Get({});
    }
    if (!forced_.empty()) {
        return Get(forced_);
    }
    // A known path skips the file system query that SearchStart makes.
    if (const auto known = byPath_.find(path); known != byPath_.end()) {
        return Get(known->second);
    }
    const std::string folder = SearchStart(path).string();
    const std::string& file = FolderProjectFile(folder);
    // Stored before Get, so the search isn't repeated even when loading the file throws.
    byPath_.emplace(path, file);
    return Get(file);
}

// Climbs by calling itself, and each folder on the way stores its answer. After /p/a/x has been
// looked up, /p/a/y looks only at itself and takes the stored answer of /p/a. SearchEndsIn is true
// at the root, which ends the recursion.
const std::string& TProjectConfigs::FolderProjectFile(const std::string& folder) {
    if (const auto it = byFolder_.find(folder); it != byFolder_.end()) {
        return it->second;
    }
    // The folders of a tree share their parents' answers.
    const fs::path at(folder);
    std::string file;
    if (!SearchEndsIn(at, file)) {
        file = FolderProjectFile(at.parent_path().string());
    }
    // The returned reference stays valid while more folders are added, since std::map doesn't move
    // its entries; a container that does would break the callers.
    return byFolder_.emplace(folder, std::move(file)).first->second;
}

} // namespace lexmend
