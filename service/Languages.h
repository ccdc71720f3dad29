// The main dictionaries the build ships, by the names `--language` takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexmend {

// "british" (or its language number, 2057) gives "British.zvm"; a name
// ending in ".zvm" is taken as it stands; nothing for an unknown name.
std::optional<std::string> LanguageDictionary(std::string_view name);

// The names LanguageDictionary knows, for messages and help.
std::string LanguageNames();

} // namespace lexmend
