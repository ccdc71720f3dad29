/*
 * Moves the options between memory, the registry and a project's exclusion file. Global and
 * project exclusions share the list ExcludedProps and are told apart by IsGlobal, which decides
 * where an entry is written. Construction reads the registry side only; project entries arrive
 * through LoadProject. Save rewrites both stores from memory, while StoreExclusion adds a single
 * entry to one of them and leaves the list in memory alone.
 */
#include "service/LexmendOptions.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/Skin.h"
#include "service/DefaultExclusions.h"

namespace lexmend {

namespace {
constexpr std::string_view kTStringsKey = "\\TStrings";
constexpr std::string_view kExcludePropsKey = "\\ExcludeProps";

// Key paths below the root start with "\" so that they never depend on the
// key left open before.
std::string Rooted(std::string_view key, std::string_view sub = {}) {
    // "Software\App" with the sub key "\TStrings" gives "\Software\App\TStrings"; a key that
    // already starts with a backslash gets no second one.
    std::string path = key.starts_with('\\') ? std::string(key) : "\\" + std::string(key);
    path += sub;
    return path;
}

// Expects a path made by Rooted: the message drops its first character, the leading backslash.
void OpenForWriting(TRegistry& reg, const std::string& path) {
    if (!reg.OpenKey(path, true)) {
        throw Exception("Cannot write the options to the registry key " + path.substr(1) +
                        ": check that the registry store is writable");
    }
}

// Entries that differ only in case count as one, so adding a stored name again leaves a single
// line, and the sorted order keeps the file stable between saves.
TStringList SortedLines() {
    TStringList list;
    list.SetCaseSensitive(false);
    list.SetDuplicates(TDuplicates::dupIgnore);
    list.SetSorted(true);
    return list;
}
} // namespace

// Only the extension is replaced, so "app.dpr" and "app.dproj" in one folder share "app.xelp".
std::string ProjectExclusionFile(std::string_view projectFile) {
    return ChangeFileExt(projectFile, ".xelp");
}

TLexmendOptions::TLexmendOptions(std::string key, ui::TSkinData* skinData)
    : key_(std::move(key)), skinData_(skinData) {
    SetSkin("");
    // One state of the store for both reads, and the keys a first run makes
    // written together under its lock.
    bool read = false;
    try {
        // The flag is set first inside the callback, so it tells whether the transaction ever got
        // that far. If it did, the error comes from the work itself and is passed on; a retry
        // would then add the exclusions a second time. If not, nothing has been read yet and the
        // plain reads below can start from scratch.
        TRegistry(HKEY_CURRENT_USER).Transaction([&] {
            read = true;
            ReadGlobalExclusions();
            Load();
        });
    } catch (const Exception&) {
        if (read) {
            throw;
        }
        // A store that cannot be locked or is damaged is read as it is.
        ReadGlobalExclusions();
        Load();
    }
}

TLexmendOptions::~TLexmendOptions() {
    ExcludedProps.RemoveScope(true);
    ExcludedProps.RemoveScope(false);
}

void TLexmendOptions::ReadGlobalExclusions() {
    TRegistry reg(HKEY_CURRENT_USER);
    // A missing key and an empty one differ: without the key the defaults apply, while an existing
    // key with no values means that no property is excluded globally.
    if (!reg.OpenKeyReadOnly(Rooted(key_, kExcludePropsKey))) {
        // A fresh store: the defaults, which the first Save writes.
        for (const std::string& name : DefaultExcludedProps()) {
            ExcludedProps.AddExclusion(ParseExclusionName(name, true));
        }
        return;
    }
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names) {
        // The value's name is the whole entry and its data is not read; a name that does not parse
        // is skipped.
        if (auto entry = ParseExclusionName(name, true)) {
            ExcludedProps.AddExclusion(std::move(entry));
        }
    }
}

// Values that are not stored leave their members as they are. Opening with true creates the root
// and TStrings keys on a first run, but the ExcludeProps key is not touched here, so its absence
// still marks a fresh store.
void TLexmendOptions::Load() {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(Rooted(key_), true)) {
        if (auto comments = reg.TryReadInteger("comments")) {
            CheckComments = *comments != 0;
        }
        if (auto profile = reg.TryReadInteger("codeprofile")) {
            CodeProfile = *profile != 0;
        }
        if (reg.ValueExists("Skin")) {
            try {
                SetSkin(reg.ReadString("Skin"));
            } catch (const std::exception&) {
                // A skin is cosmetic: one that no longer loads leaves the
                // built-in look and never stops the service.
            }
        }
    }
    if (reg.OpenKey(Rooted(key_, kTStringsKey), true)) {
        StringsClasses.Clear();
        reg.GetValueNames(StringsClasses);
    }
}

void TLexmendOptions::Save(const std::string& projectFile) {
    // Written as a whole: no reader sees the lists emptied for their rewrite.
    TRegistry reg(HKEY_CURRENT_USER);
    // The project file is written after the transaction: if the registry part throws, that file is
    // not touched, and if the file fails, the registry part has already been done.
    reg.Transaction([&] { SaveToRegistry(reg); });
    SaveProject(projectFile);
}

void TLexmendOptions::SaveToRegistry(TRegistry& reg) {
    OpenForWriting(reg, Rooted(key_));
    reg.WriteInteger("comments", CheckComments ? 1 : 0);
    reg.WriteInteger("codeprofile", CodeProfile ? 1 : 0);
    reg.WriteString("Skin", skinFile_);

    reg.CloseKey();
    // Deleted and made anew, because writing the current names alone would leave values for
    // classes that have since been removed from the list.
    reg.DeleteKey(Rooted(key_, kTStringsKey));
    OpenForWriting(reg, Rooted(key_, kTStringsKey));
    for (const std::string& name : StringsClasses) {
        reg.WriteString(name, "");
    }

    reg.CloseKey();
    reg.DeleteKey(Rooted(key_, kExcludePropsKey));
    // The key is created even when no global entry follows, so an emptied list stays empty at the
    // next start and does not bring the defaults back.
    OpenForWriting(reg, Rooted(key_, kExcludePropsKey));
    for (int i = 0; i < ExcludedProps.Count(); ++i) {
        const TExcludeProp& e = ExcludedProps.Items(i);
        if (e.IsGlobal) {
            reg.WriteString(e.ClassName + "." + e.PropName, "");
        }
    }
}

void TLexmendOptions::SaveProject(const std::string& projectFile) {
    if (!projectFile.empty()) {
        TStringList lines = SortedLines();
        for (int i = 0; i < ExcludedProps.Count(); ++i) {
            const TExcludeProp& e = ExcludedProps.Items(i);
            if (!e.IsGlobal) {
                lines.Add(e.ClassName + "." + e.PropName);
            }
        }
        lines.SaveToFile(ProjectExclusionFile(projectFile));
    }
}

void TLexmendOptions::StoreExclusion(const TExcludeProp& entry, const std::string& projectFile) {
    const std::string name = entry.ClassName + "." + entry.PropName;
    if (entry.IsGlobal) {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.Transaction([&] {
            // The first entry a store gets takes the defaults along.
            const bool fresh = !reg.KeyExists(Rooted(key_, kExcludePropsKey));
            OpenForWriting(reg, Rooted(key_, kExcludePropsKey));
            for (int i = 0; fresh && i < ExcludedProps.Count(); ++i) {
                const TExcludeProp& e = ExcludedProps.Items(i);
                if (e.IsGlobal) {
                    reg.WriteString(e.ClassName + "." + e.PropName, "");
                }
            }
            reg.WriteString(name, "");
        });
        return;
    }
    // A project entry without a selected project has no file to go to, so it is dropped without an
    // error.
    if (projectFile.empty()) {
        return;
    }
    const std::string path = ProjectExclusionFile(projectFile);
    TStringList lines = SortedLines();
    // A missing file starts an empty list, but one that exists and cannot be read stops here;
    // going on would overwrite its entries with the single new one.
    if (FileExists(path) && !lines.LoadFromFile(path)) {
        throw Exception("Cannot read the excluded properties file " + path +
                        ": check that it is readable");
    }
    lines.Add(name);
    try {
        lines.SaveToFile(path);
    } catch (const std::exception& e) {
        throw Exception("Cannot write the excluded properties file " + path + " (" + e.what() +
                        "): check that its folder is writable");
    }
}

void TLexmendOptions::SetSkin(const std::string& fileName) {
    if (fileName.empty() || !FileExists(fileName)) {
        return;
    }
    // Loaded before it is taken: a skin that does not load is refused (the
    // exception says why) and the one in use stays, in memory and in the store.
    if (skinData_) {
        const std::string ext = ExtractFileExt(fileName);
        if (AnsiSameText(ext, ".bskn") || AnsiSameText(ext, ".skn")) {
            skinData_->LoadFromCompressedFile(fileName);
        } else {
            skinData_->LoadFromFile(fileName);
        }
    }
    // Reached only when loading did not throw. With no skin data nothing is loaded, and the name
    // is still kept for Save.
    skinFile_ = fileName;
}

void TLexmendOptions::LoadProject(const std::string& projectFile) {
    // Done before any return, so switching to no project, or to one without an exclusion file,
    // leaves none of the previous project's entries behind. Global entries stay.
    ExcludedProps.RemoveScope(false);
    if (projectFile.empty()) {
        return;
    }
    const std::string path = ProjectExclusionFile(projectFile);
    if (!FileExists(path)) {
        return;
    }
    TStringList lines = SortedLines();
    if (!lines.LoadFromFile(path)) {
        throw Exception("Cannot read the excluded properties file " + path +
                        ": check that it is readable");
    }
    for (const std::string& line : lines) {
        if (auto entry = ParseExclusionName(line, false)) {
            ExcludedProps.AddExclusion(std::move(entry));
        }
    }
}

} // namespace lexmend
