/*
 * Turns configured names and paths into real file names, and locates, lists or opens dictionaries
 * with them. ExpandPath is the step shared by resolving, listing and opening: it fills in macros
 * by plain text replacement, then environment variables, then the configuration id. When a
 * dictionary is resolved or opened, a "/" in its name means a path of its own, while a bare name
 * is tried against the folders in list order, so that order sets priority. The functions keep no
 * state between calls.
 */
#include "dictionaries/PathMacros.h"

#include <sys/stat.h>

#include "dictionaries/MainDictionary.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace lexmend {

namespace {

constexpr std::size_t kMaxUserName = 255;
constexpr std::size_t kMaxExpanded = 4095;
constexpr std::string_view kWordDictionariesKey =
    "\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries";

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string MacroUserName() {
    std::string name = UserName();
    if (name.size() > kMaxUserName) {
        name.resize(kMaxUserName);
    }
    return name.empty() ? std::string("default") : name;
}

std::string ReplaceFirst(std::string_view text, std::string_view macro, std::string_view value) {
    std::string result(text);
    // The inserted value is not searched again: with "bo" for "%UserName%",
    // "%UserName%/%UserName%" becomes "bo/%UserName%".
    if (const auto at = result.find(macro); at != std::string::npos) {
        result.replace(at, macro.size(), value);
    }
    return result;
}

std::string ExpandPathMacros(std::string_view path) {
    std::string s = ReplaceFirst(path, "%AppName%", HostProgramName());
    // Testing first spares the user name look-up for paths that don't use it.
    if (Contains(s, "%UserName%")) {
        s = ReplaceFirst(s, "%UserName%", MacroUserName());
    }
    s = ReplaceFirst(s, "%AppDir%", HostProgramFolder());
    if (Contains(s, "%AppData%")) {
        std::string appData = AppDataFolder();
        // Without an application data folder the program's own folder stands in, so the path
        // doesn't collapse to one starting at the root.
        s = ReplaceFirst(s, "%AppData%", appData.empty() ? HostProgramFolder() : appData);
    }
    if (Contains(s, "%MyDocuments%")) {
        s = ReplaceFirst(s, "%MyDocuments%", DocumentsFolder());
    }
    // "%ConfigID%" is still in the text at this point; ExpandConfigID can replace it afterwards
    // only if this step leaves it in place.
    std::string expanded = ExpandEnvironment(s);
    // A result of 4095 bytes is kept; at 4096 the caller gets the text with its macros replaced
    // but its environment names still unexpanded.
    return expanded.size() > kMaxExpanded ? s : expanded;
}

std::string ExpandConfigID(std::string_view path, std::string_view configId) {
    if (!Contains(path, "%ConfigID%")) {
        return std::string(path);
    }
    // The id may hold path macros of its own, but a "%ConfigID%" inside it stays as text, so it
    // cannot recurse.
    return ReplaceFirst(path, "%ConfigID%", ExpandPathMacros(configId));
}

std::string ExpandPath(std::string_view path, std::string_view configId) {
    return ExpandConfigID(ExpandPathMacros(path), configId);
}

void ForceFolder(std::string_view path) {
    std::string folder(path);
    if (folder.empty() || DirectoryExists(folder)) {
        return;
    }
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // Parents are made first because mkdir creates one level only: for "/a/b/c" with just "/a"
    // present, the calls go down to "/a", which returns at once, then "/a/b" and "/a/b/c" are
    // made. The recursion also ends when the parent is empty or equals the folder itself.
    const std::string parent = ExtractFileDir(folder);
    if (folder.size() > 2 && Contains(folder, "/") && !parent.empty() && parent != folder) {
        ForceFolder(parent);
    }
    ::mkdir(folder.c_str(), 0777);
}

std::string ResolveCustomDictionaryPath(std::string_view name, const TStringList& folders,
                                        std::string_view configId, std::string_view newFolder) {
    // The test sees the name before expansion, so a macro that would expand to a path with "/"
    // doesn't make a bare name count as one.
    if (Contains(name, "/")) {
        std::string path = ExpandPath(name, configId);
        ForceFolder(ExtractFileDir(path));
        return path;
    }
    std::string firstWritable;
    std::string first;
    for (const auto& folder : folders) {
        const std::string path = ExpandPath(JoinPath(folder, name), configId);
        const std::string dir = ExtractFileDir(path);
        // Creating the folder before the writability test below lets a folder that was missing
        // until now qualify as the fallback.
        if (newFolder.empty()) {
            ForceFolder(dir);
        }
        if (FileExists(path)) {
            return path;
        }
        if (first.empty()) {
            first = path;
        }
        // A dictionary in a folder nobody may write would lose every added
        // word, so the fallback prefers the first folder that takes files.
        if (firstWritable.empty() && IsFolderWritable(dir)) {
            firstWritable = path;
        }
    }
    if (!newFolder.empty()) {
        const std::string path = ExpandPath(JoinPath(newFolder, name), configId);
        ForceFolder(ExtractFileDir(path));
        return path;
    }
    if (!firstWritable.empty()) {
        return firstWritable;
    }
    // With no folders set, the bare name itself is expanded and returned, without a folder in
    // front.
    return first.empty() ? ExpandPath(name, configId) : first;
}

void FindDictionaryFiles(const TStringList& folders, std::string_view extension,
                         std::string_view configId, TStringList& list) {
    for (const auto& folder : folders) {
        const std::string pattern =
            ExpandPath(JoinPath(folder, "*." + std::string(extension)), configId);
        for (const std::string& name :
             FindFiles(ExtractFileDir(pattern), ExtractFileName(pattern))) {
            list.Add(name);
        }
    }
    // Walking backwards means a deletion shifts only entries already checked. For "a", "b", "a"
    // the last entry matches the first and goes, leaving "a", "b". Names the caller had in the
    // list beforehand take part too.
    for (int i = list.Count() - 1; i > 0; --i) {
        for (int j = 0; j < i; ++j) {
            if (list[j] == list[i]) {
                list.Delete(i);
                break;
            }
        }
    }
}

void FindMSWordCustomDictionaryFiles(TStringList& list) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // The try block sits inside the loop so that a failure in the user's store still lets the
        // machine's be read.
        try {
            TRegistry reg(root);
            if (!reg.OpenKeyReadOnly(kWordDictionariesKey)) {
                continue;
            }
            for (int i = 1;; ++i) {
                const std::string value = std::to_string(i);
                // The first gap ends the numbering: with values "1", "2" and "4", the last is not
                // read. A value naming a file that doesn't exist is merely skipped.
                if (!reg.ValueExists(value)) {
                    break;
                }
                std::string file = reg.ReadString(value);
                if (file.empty()) {
                    break;
                }
                if (!Contains(file, "/")) {
                    file = AppDataFolder() + "/Microsoft/Proof/" + file;
                }
                if (FileExists(file)) {
                    list.Add(file);
                }
            }
        } catch (const Exception&) {
            // An unreadable store lists nothing.
        }
    }
}

namespace {

std::string MainDictionaryProblem(const std::string& path, const std::string& reason) {
    std::string advice = "choose another in the spelling configuration";
    // These texts must match OpenError() exactly; another reason gets only the advice to choose a
    // different dictionary.
    if (reason == "truncated or damaged" || reason == "not a main dictionary of this build") {
        advice = "compile it again with 'lexmend dict compile' or " + advice;
    }
    return "the main dictionary " + path + " cannot be opened: " + reason + "; " + advice;
}

} // namespace

std::unique_ptr<TMainDictionary> OpenMainDictionary(std::string_view name,
                                                    const TStringList& folders,
                                                    std::string_view configId,
                                                    std::string* problem) {
    auto dictionary = std::make_unique<TMainDictionary>();
    if (Contains(name, "/")) {
        const std::string path = ExpandPath(name, configId);
        dictionary->Open(path);
        // Open reports success only through DictionaryFile(), which a failed attempt leaves
        // unchanged; this also lets the folder loop below reuse one object.
        if (dictionary->DictionaryFile() == path) {
            return dictionary;
        }
        if (problem) {
            *problem = MainDictionaryProblem(path, dictionary->OpenError());
        }
        return nullptr;
    }
    std::string searched, damaged;
    for (const auto& folder : folders) {
        const std::string path = ExpandPath(JoinPath(folder, name), configId);
        // A new dictionary's DictionaryFile() is empty, so an empty path would pass the comparison
        // below as a success.
        if (path.empty()) {
            continue;
        }
        dictionary->Open(path);
        if (dictionary->DictionaryFile() == path) {
            return dictionary;
        }
        // When no folder has a good copy, the first file that is there but
        // does not open is the one to mend.
        if (dictionary->OpenError() != "no such file" && damaged.empty()) {
            damaged = MainDictionaryProblem(path, dictionary->OpenError());
        }
        searched += (searched.empty() ? "" : ", ") + ExtractFileDir(path);
    }
    // A file that is present but doesn't open outranks the list of folders searched. It is
    // reported only when every folder failed; a good copy in a later folder returns without
    // mentioning it.
    if (problem && !damaged.empty()) {
        *problem = damaged;
    } else if (problem) {
        *problem = "the main dictionary " + std::string(name) +
                   " is in none of the dictionary folders (" +
                   (searched.empty() ? std::string("none is set") : searched) +
                   "); put it in one of them or choose another in the spelling configuration";
    }
    return nullptr;
}

} // namespace lexmend
