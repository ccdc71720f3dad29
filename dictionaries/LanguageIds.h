// Language ids of dictionaries (the Windows locale numbers the .zvm header
// stores) and their primary-language part, for the rules that differ by language.
#pragma once

#include <cstdint>

namespace lexmend {

inline constexpr std::int32_t kLanguageAmericanEnglish = 1033;
inline constexpr std::int32_t kLanguageCzech = 1029;
inline constexpr std::int32_t kLanguagePolish = 1045;
inline constexpr std::int32_t kLanguageRussian = 1049;
inline constexpr std::int32_t kLanguageSwedish = 1053;

// Primary languages: the low byte of a language id, any country.
inline constexpr std::int32_t kPrimaryLanguageEnglish = 0x09;
inline constexpr std::int32_t kPrimaryLanguageFrench = 0x0C;

inline constexpr std::int32_t PrimaryLanguageOf(std::int32_t language) {
    return language & 0xFF;
}

} // namespace lexmend
