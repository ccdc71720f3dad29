// The service's options: whether comments are checked, the skin, the class
// names the IDE expert checks as lists of strings, and the excluded
// properties. Kept in the registry below the service's key (values
// "comments" and "Skin", subkeys TStrings and ExcludeProps); a project's
// exclusions in the file next to the project with the extension ".xelp".
#pragma once

#include <string>
#include <string_view>

#include "dialogs/ExcludeProp.h"
#include "platform/StringList.h"

namespace lexmend::ui {
class TSkinData;
} // namespace lexmend::ui

namespace lexmend {

class TRegistry;

class TLexmendOptions {
public:
    // Reads the global exclusions and then the options (Load) from `key`.
    // Skins are loaded into `skinData` (none: only the name is kept).
    TLexmendOptions(std::string key, ui::TSkinData* skinData);
    ~TLexmendOptions();
    TLexmendOptions(const TLexmendOptions&) = delete;
    TLexmendOptions& operator=(const TLexmendOptions&) = delete;

    bool CheckComments = false;
    // Check as code (stored as "codeprofile"); off in a fresh store, so that
    // hosts keep the checker's own defaults unless the user turns it on.
    bool CodeProfile = false;
    TStringList StringsClasses;
    TExcludedPropList ExcludedProps;
    const std::string& Key() const { return key_; }
    const std::string& SkinFile() const { return skinFile_; }

    void Load();
    // Writes the options and the global exclusions; with a project file,
    // also that project's exclusion file (empty when it has no entries).
    // Throws Exception when the registry or the file cannot be written.
    void Save(const std::string& projectFile);
    // Adds one exclusion to the store at once: a global one to the registry,
    // a project one to `projectFile`'s exclusion file, merged with what the
    // file holds now. Throws Exception when it cannot be written.
    void StoreExclusion(const TExcludeProp& entry, const std::string& projectFile);
    // Selects and loads a skin file; a name of no existing file does nothing.
    void SetSkin(const std::string& fileName);
    // Drops the project entries and reads those of `projectFile` (none for
    // an empty path or a missing exclusion file).
    void LoadProject(const std::string& projectFile);

private:
    void ReadGlobalExclusions();
    void SaveToRegistry(TRegistry& reg);
    void SaveProject(const std::string& projectFile);

    std::string key_;
    std::string skinFile_;
    ui::TSkinData* skinData_;
};

// The exclusion file of a project: its path with the extension ".xelp".
std::string ProjectExclusionFile(std::string_view projectFile);

} // namespace lexmend
