// The service's global state, built by INITDLL from the caller's registry
// key: the options, the selected project and the installation folder read
// from the key's value "AppPath". Building it also points the data
// module's spell checker at the key's Spelling subkey, the learning file
// and the dictionary folder Dict below the installation folder.
#pragma once

#include <memory>
#include <string>

#include "platform/StringList.h"
#include "service/LexmendOptions.h"

namespace lexmend {

class TLexmendGlob {
public:
    explicit TLexmendGlob(std::string key);

    const std::string& Key() const { return key_; }
    TLexmendOptions& Options() { return *options_; }
    const std::string& ProjectFile() const { return projectFile_; }
    // The installation folder ending in "/", or empty when the key holds
    // no "AppPath".
    const std::string& AppPath() const { return appPath_; }

    // Selects a project (none for an empty path) and reloads its exclusions.
    void SetProject(const std::string& projectFile);
    // Writes the options (and the selected project's exclusion file).
    void SaveOptions() { options_->Save(projectFile_); }

    // The rule set for a language: 0 Pascal, 1 C++, an empty list otherwise.
    static TStringList LoadParserRules(int language);

private:
    std::string key_;
    std::unique_ptr<TLexmendOptions> options_;
    std::string projectFile_;
    std::string appPath_;
};

// The global state, or none before INITDLL.
TLexmendGlob* LexmendGlob();
// The same; throws Exception "Lexmend DLL - INIT NOT CALLED" when there is none.
TLexmendGlob& RequireLexmendGlob();
// Builds a new global state from `key` in the place of the old one.
TLexmendGlob& InitLexmendGlob(const std::string& key);

} // namespace lexmend
