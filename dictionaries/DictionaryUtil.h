// Helpers shared by the dictionary code: the file banners, the word hash and
// probe rules of the custom dictionary table, the table sizes, the edit
// distance used for ranking, and the code page that suits a language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dictionaries/ZvmLayout.h"

namespace lexmend {

// The three banner lines that follow the title line in both dictionary
// formats (32, 25 and 17 characters). Files written with other bytes here are
// foreign to this build.
inline constexpr std::string_view kBannerNoticeLine = "Copyright (c) lexmend developers";
inline constexpr std::string_view kBannerWebLine = "https://dict.lexmend.test";
inline constexpr std::string_view kBannerMailLine = "dict@lexmend.test";

// The 123-byte banner at the start of a main dictionary (.zvm).
std::string_view MainDictionaryBanner();

// The 119-byte banner at the start of a custom dictionary (.zvu, .zvl).
std::string_view CustomDictionaryBanner();

// Hash of a word for a table of `modulus` slots (0 <= result < modulus), with
// 32-bit wrapping arithmetic; stored tables depend on it bit for bit.
std::int32_t HashWord(std::string_view word, std::int32_t modulus);
// Probe step from home slot h: (h mod 97) + 1.
std::int32_t ProbeStep(std::int32_t homeSlot);
// The smallest table size of the fixed prime list greater than n (the last
// one, 2147483647, when none is).
std::int32_t NextTableSize(std::int32_t n);

// Levenshtein distance over bytes, less one for each adjacent exchange at the
// same position in both strings; strings of 255 bytes or more give the larger
// length.
std::int32_t EditDistance(std::string_view s, std::string_view t);

// The 8-bit code page in which dictionaries of a language keep their words:
// 1251 for Cyrillic languages, 1250 for Central European ones, else 1252.
int CodePageForLanguage(int languageId);

} // namespace lexmend
