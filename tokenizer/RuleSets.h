// The lexer rule sets carried by the library: "PARSE_PAS" (Pascal) and
// "PARSE_C" (C++), embedded from tokenizer/resources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

inline constexpr std::string_view kPascalRules = "PARSE_PAS";
inline constexpr std::string_view kCppRules = "PARSE_C";

// The text of the embedded rule set `name` as stored (CR LF line ends), or an
// empty text when there is no such resource.
std::string LoadRuleSet(std::string_view name);
// The same text split into lines.
std::vector<std::string> LoadRuleLines(std::string_view name);

// Splits text into lines at CR LF, LF or CR; a final line break adds no
// empty line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace lexmend
