// The checking service's set-up of its one spell checker, in one place for
// every program that checks as the service does (the service itself and the
// batch commands of the lexmend program).
#pragma once

#include <string>
#include <string_view>

namespace lexmend {

class TZelvikSpell3Base;

// The service's registry key; its spelling configuration lives in the
// subkey "Spelling".
inline constexpr std::string_view kServiceRegistryKey = "Software\\Vantorel\\LexmendForDelphi";

// Gives the checker the stored settings of the service's data module (main
// dictionary American.zvm, the service's first-run options and dialog
// commands, and so on).
void ApplyServiceSettings(TZelvikSpell3Base& spell);

// What the service's start does with its registry key: the configuration
// moves to Key + "\Spelling"; the installation folder comes from the key's
// value "AppPath" (without it, `installFolder`, else the program's own
// folder), and its "Dict" folder and the folder itself are searched for
// dictionaries after the program's folder. New custom dictionaries and the
// learning file go to "Dict" in the user's data folder, which is searched
// last.
void ApplyServiceStart(TZelvikSpell3Base& spell, std::string_view key = kServiceRegistryKey,
                       std::string_view installFolder = {});

// The installation folder the service reads from `key`, ending in "/":
// the value "AppPath" when the key holds it, else `fallback` when given,
// else "%AppDir%/".
std::string ServiceAppPath(std::string_view key, std::string_view fallback = {});

// Whether `folder` or its "Dict" folder holds a main dictionary (*.zvm).
bool HoldsMainDictionary(const std::string& folder);

// Both of the above: the checker as the service sets it up.
void SetUpAsService(TZelvikSpell3Base& spell, std::string_view key = kServiceRegistryKey);

} // namespace lexmend
