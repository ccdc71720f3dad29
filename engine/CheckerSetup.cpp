/*
 * Sets up a spell checker in two steps: fixed settings first, then values that depend on a
 * registry key and the folders in use. SetUpAsService runs them in that order because the second
 * step replaces the registry key and learning file of the first and extends its list of dictionary
 * folders; the other way round, the fixed settings would undo this. Folder names keep macros such
 * as "%AppDir%" in the settings and are expanded here only to compare or search them.
 */
#include "engine/CheckerSetup.h"

#include "dictionaries/PathMacros.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace lexmend {

void ApplyServiceSettings(TZelvikSpell3Base& spell) {
    // The settings are stored ones: nothing is activated while they arrive.
    spell.SetLoading(true);
    spell.SetConfigStorage(TConfigStorage::csRegistry);
    spell.SetConfigID("%UserName%");
    spell.SetConfigFilename("%AppDir%/Spell.cfg");
    // A starting value: ApplyServiceStart replaces it with the subkey "Spelling" of the key it is
    // given.
    spell.SetConfigRegistryKey("Software\\Zelvikon Software\\%AppName%");
    spell.SetConfigDictionaryDir(TStringList{"%AppDir%"});
    spell.ConfigAvailableOptions =
        TSpellOptions{soUpcase, soNumbers, soAbbreviations, soPrimaryOnly};
    spell.SetConfigUseMSWordCustom(true);
    spell.SetConfigDefaultMain(TStringList{"American.zvm"});
    spell.SetConfigDefaultCustom(TStringList{});
    spell.SetConfigDefaultActiveCustom("%ConfigID%.zvu");
    // The first-run options need not match ConfigAvailableOptions: soLiveSpelling and soInternet
    // start on although they are not listed there, while soUpcase is listed but starts off.
    spell.SetConfigDefaultOptions(
        TSpellOptions{soLiveSpelling, soNumbers, soInternet, soAbbreviations, soPrimaryOnly});
    spell.SetConfigDefaultUseMSWordCustom(true);
    spell.SuggestionsAutoReplace = false;
    spell.SetSuggestionsLearning(true);
    spell.SetSuggestionsLearningDict("%AppDir%/%UserName%_sp.zvl");
    spell.SetQuoteChars(">");
    spell.DialogInitialPos = ipLastUserPos;
    spell.DialogSelectionAvoid = saAvoid;
    spell.DialogShowImmediate = false;
    spell.DialogShowModal = false;
    spell.EndMessage = emExceptCancel;
    spell.EndCursorPosition = epOriginal;
    spell.EndMessageWordCount = false;
    spell.MaxUndo = -1;
    spell.MaxSuggestions = -1;
    spell.SetKeepDictionariesActive(false);
    spell.SynchronousCheck = true;
    spell.UseHourglassCursor = true;
    const TSpellDialogCommands visible{sdcIgnore,
                                       sdcChange,
                                       sdcAdd,
                                       sdcCancel,
                                       sdcOptions,
                                       sdcCustomDictionary,
                                       sdcCustomDictionaries,
                                       sdcConfigOK,
                                       sdcAddedEdit,
                                       sdcAutoCorrectEdit,
                                       sdcExcludedEdit,
                                       sdcInternalEdit,
                                       sdcMainDictFolderBrowse,
                                       sdcResetDefaults};
    spell.CommandsVisible = visible;
    // Undo is enabled without being in the visible set. Include works on a copy, so `visible`
    // itself does not change.
    spell.CommandsEnabled = TSpellDialogCommands(visible).Include(sdcUndo);
    spell.PhoneticSuggestions = true;
    spell.SetPhoneticMaxDistance(4);
    spell.SetPhoneticDivisor(2);
    spell.SetPhoneticDepth(2);
    spell.MappingAutoReplace = true;
    spell.UseExcludeWords = true;
    spell.UseAutoCorrectFirst = false;
    spell.RecheckReplacedWords = true;
    spell.ResumeFromLastPosition = true;
    spell.AllowedCases = cmInitialCapsOrUpcase;
    spell.UILanguage = ltEnglish;
    spell.UIType = suiDialog;
    spell.SetLoading(false);
}

std::string ServiceAppPath(std::string_view key, std::string_view fallback) {
    TRegistry reg(HKEY_CURRENT_USER);
    std::string appPath = fallback.empty() ? std::string("%AppDir%/") : std::string(fallback);
    // ApplyServiceStart appends "Dict/" directly, so the path must end in "/": "C:/App" becomes
    // "C:/App/". It cannot be empty here, which back() relies on.
    if (appPath.back() != '/') {
        appPath += '/';
    }
    // The value is looked up only once the key has opened; a missing key or value leaves the
    // fallback in place.
    if (reg.OpenKeyReadOnly(key) && reg.ValueExists("AppPath")) {
        appPath = reg.ReadString("AppPath");
        if (appPath.empty() || appPath.back() != '/') {
            appPath += '/';
        }
    }
    return appPath;
}

bool HoldsMainDictionary(const std::string& folder) {
    // The folder itself is searched first, and "Dict" only when no dictionary was found there.
    for (const std::string& dir : {folder, JoinPath(folder, "Dict")}) {
        if (!FindFiles(ExpandPathMacros(dir), "*.zvm").empty()) {
            return true;
        }
    }
    return false;
}

void ApplyServiceStart(TZelvikSpell3Base& spell, std::string_view key,
                       std::string_view installFolder) {
    spell.SetConfigRegistryKey(std::string(key) + "\\Spelling");
    const std::string appPath = ServiceAppPath(key, installFolder);
    // The same folder may come in twice (the program beside the library).
    TStringList folders = spell.ConfigDictionaryDir();
    // Compares folders expanded and without the trailing delimiter, but stores the name as given,
    // macros included. With no "AppPath" and no installation folder, "%AppDir%/" therefore matches
    // the "%AppDir%" already listed and is not added again.
    auto add = [&folders](const std::string& folder) {
        const std::string expanded = ExcludeTrailingPathDelimiter(ExpandPathMacros(folder));
        for (const std::string& f : folders) {
            if (ExcludeTrailingPathDelimiter(ExpandPathMacros(f)) == expanded) {
                return;
            }
        }
        folders.Add(folder);
    };
    add(appPath + "Dict/");
    add(appPath);
    // What the checker writes belongs to the user, never to an installation.
    const std::string userDict = JoinPath(UserDataFolder(), "Dict") + "/";
    add(userDict);
    // The additions were made to a local copy, so the checker gets them only through this call.
    spell.SetConfigDictionaryDir(folders);
    spell.SetNewDictionaryFolder(userDict);
    spell.SetSuggestionsLearningDict(userDict + "%UserName%_sp.zvl");
}

void SetUpAsService(TZelvikSpell3Base& spell, std::string_view key) {
    ApplyServiceSettings(spell);
    ApplyServiceStart(spell, key);
}

} // namespace lexmend
