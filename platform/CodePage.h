// 8-bit code pages of the system's text (Windows-1252, -1250, -1251): the
// case and letter tables behind every "locale rule", and conversion to and
// from UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexmend {

class TCodePage {
public:
    // The table of code page `id` (1252, 1250 or 1251); throws Exception otherwise.
    static const TCodePage& Get(int id);
    // The active code page of the process (1252 unless changed); the Ansi*
    // helpers below follow it.
    static const TCodePage& Active();
    static void SetActive(int id);
    static bool IsSupported(int id);

    int Id() const { return id_; }

    unsigned char Upper(unsigned char c) const { return upper_[c]; }
    unsigned char Lower(unsigned char c) const { return lower_[c]; }
    char Upper(char c) const { return static_cast<char>(upper_[static_cast<unsigned char>(c)]); }
    char Lower(char c) const { return static_cast<char>(lower_[static_cast<unsigned char>(c)]); }
    // A letter is a character whose upper and lower case forms differ, or
    // that the code page classes as a letter (such as 0xDF in 1252).
    bool IsLetter(unsigned char c) const { return (flags_[c] & kLetter) != 0; }
    bool IsUpper(unsigned char c) const { return (flags_[c] & kUpper) != 0; }
    bool IsLower(unsigned char c) const { return (flags_[c] & kLower) != 0; }

    std::string UpperCase(std::string_view s) const;
    std::string LowerCase(std::string_view s) const;
    // Compares without regard to letter case: <0, 0, >0.
    int CompareText(std::string_view a, std::string_view b) const;
    bool SameText(std::string_view a, std::string_view b) const;

    // The Unicode code point of byte c; 0xFFFD for a byte the page leaves undefined.
    char32_t ToUnicode(unsigned char c) const { return unicode_[c]; }
    // The byte for code point u, or -1 when the page lacks it.
    int FromUnicode(char32_t u) const;

    std::string ToUtf8(std::string_view text) const;
    // Converts UTF-8 text; each character the page lacks (and each invalid
    // sequence) becomes `replacement` and is counted in *lost.
    std::string FromUtf8(std::string_view utf8, std::size_t* lost = nullptr,
                         char replacement = '?') const;

private:
    explicit TCodePage(int id);
    static constexpr unsigned char kLetter = 1, kUpper = 2, kLower = 4;
    int id_;
    std::array<unsigned char, 256> upper_{}, lower_{}, flags_{};
    std::array<char32_t, 256> unicode_{};
    // Code points of bytes 0x80-0xFF with their byte, sorted by code point.
    std::array<std::pair<char32_t, unsigned char>, 128> reverse_{};
    std::size_t reverseCount_ = 0;
};

// Locale helpers over the active code page.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// UTF-8 helpers.
bool IsValidUtf8(std::string_view s);
// Number of characters (code points) in valid UTF-8 text.
std::size_t Utf8Length(std::string_view s);
// Byte offset of each character (code point) of UTF-8 text, then its size.
std::vector<int> Utf8Starts(std::string_view s);
void AppendUtf8(std::string& out, char32_t u);

} // namespace lexmend
