/*
 * Holds the service's one global state and builds it from a registry key. Construction first sets
 * up the spell checker, when there is a data module, then reads the options and last the
 * installation folder. InitLexmendGlob has to run before RequireLexmendGlob; until then
 * LexmendGlob returns null.
 */
#include "service/LexmendGlob.h"

#include "engine/CheckerSetup.h"
#include "lexmend.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "service/DMStoredComp.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {

namespace {
std::unique_ptr<TLexmendGlob> gGlob;

// Without a stored "AppPath" the library's own folder is the installation:
// a host in another folder still finds the dictionaries installed with it.
std::string LibraryFolder() {
    // Only its address matters: it lies inside this library, so ModuleFolder finds the library's
    // folder and not the host program's.
    static const char anchor = 0;
    return ModuleFolder(&anchor);
}
} // namespace

TLexmendGlob::TLexmendGlob(std::string key) : key_(std::move(key)) {
    TDMStoredComp* dm = DMStoredComp();
    if (dm) {
        ApplyServiceStart(dm->ZelvikSpell(), key_, LibraryFolder());
    }
    options_ = std::make_unique<TLexmendOptions>(key_, dm ? dm->bsSkinData : nullptr);
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly("\\" + key_) && reg.ValueExists("AppPath")) {
        appPath_ = reg.ReadString("AppPath");
        // The empty test comes first, since back() on an empty string is undefined; "/opt/lexmend"
        // becomes "/opt/lexmend/".
        if (appPath_.empty() || appPath_.back() != '/') {
            appPath_ += '/';
        }
    }
}

void TLexmendGlob::SetProject(const std::string& projectFile) {
    options_->LoadProject(projectFile);
    projectFile_ = projectFile;
}

TStringList TLexmendGlob::LoadParserRules(int language) {
    TStringList rules;
    if (language != LEXMEND_LANGUAGE_PASCAL && language != LEXMEND_LANGUAGE_CPP) {
        return rules;
    }
    const std::string_view name = language == LEXMEND_LANGUAGE_PASCAL ? kPascalRules : kCppRules;
    const std::string text = LoadRuleSet(name);
    if (text.empty()) {
        throw Exception("The rule set resource " + std::string(name) +
                        " is missing from the library: rebuild liblexmend.so");
    }
    rules.SetText(text);
    return rules;
}

TLexmendGlob* LexmendGlob() {
    return gGlob.get();
}

TLexmendGlob& RequireLexmendGlob() {
    if (!gGlob) {
        throw Exception("Lexmend DLL - INIT NOT CALLED");
    }
    return *gGlob;
}

TLexmendGlob& InitLexmendGlob(const std::string& key) {
    // The new state is complete before it replaces the old one, so a constructor that throws
    // leaves the old one in place. After a successful call, pointers and references to the old
    // state dangle.
    gGlob = std::make_unique<TLexmendGlob>(key);
    return *gGlob;
}

} // namespace lexmend
