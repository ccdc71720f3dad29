// What tells the expert's builds apart: the product name and the
// generation of IDE interfaces each one uses.
#pragma once

namespace lexmend::expert {

#if defined(LEXMEND_EXPERT_GEN_D4)
inline constexpr const char* kProductName = "Lexmend For Delphi 4";
inline constexpr bool kClassicInterfaces = true;
#elif defined(LEXMEND_EXPERT_GEN_D5)
inline constexpr const char* kProductName = "Lexmend For Delphi 5";
inline constexpr bool kClassicInterfaces = true;
#elif defined(LEXMEND_EXPERT_GEN_D6)
inline constexpr const char* kProductName = "Lexmend For Delphi 6";
inline constexpr bool kClassicInterfaces = false;
#elif defined(LEXMEND_EXPERT_GEN_D7)
inline constexpr const char* kProductName = "Lexmend For Delphi 7";
inline constexpr bool kClassicInterfaces = false;
#else
inline constexpr const char* kProductName = "Lexmend For Delphi 2005";
inline constexpr bool kClassicInterfaces = false;
#endif

// The expert's own version: major, minor, release and build in bytes 3 to 0.
inline constexpr unsigned kExpertVersion = 0x01010000;

// Registry key of the expert's settings (and of the library's options)
// below the current user's root.
inline constexpr const char* kRegistryKey = "Software\\Vantorel\\LexmendForDelphi";

} // namespace lexmend::expert
