// Banners, hashing, table sizes, edit distance and language code pages.
#include "dictionaries/DictionaryUtil.h"

#include <algorithm>
#include <array>
#include <string>

namespace lexmend {

namespace {

// A banner as plain constant storage: it stays readable while the program's
// statics are destroyed, when a dictionary saved at unload still checks it.
struct TBanner {
    char text[160] = {};
    std::size_t size = 0;
};

constexpr TBanner MakeBanner(std::string_view titleLine) {
    TBanner banner;
    for (std::string_view line :
         {titleLine, kBannerNoticeLine, kBannerWebLine, kBannerMailLine, std::string_view()}) {
        for (char c : line) {
            banner.text[banner.size++] = c;
        }
        banner.text[banner.size++] = '\r';
        banner.text[banner.size++] = '\n';
    }
    return banner;
}

constexpr TBanner kMainBanner = MakeBanner("Zelvik Dictionary Compiler, Version 4.0");
constexpr TBanner kCustomBanner = MakeBanner("Zelvik User Dictionary, Version 4.0");

static_assert(kBannerNoticeLine.size() == 32 && kBannerWebLine.size() == 25 &&
                  kBannerMailLine.size() == 17,
              "banner lines have fixed widths");

constexpr std::array<std::int32_t, 24> kTableSizes = {
    251,      509,      1021,     2039,      4093,      8191,      16381,      32749,
    65521,    131071,   262139,   524287,    1048573,   2097143,   4194301,    8388593,
    16777213, 33554393, 67108859, 134217689, 268435399, 536870909, 1073741789, 2147483647};

} // namespace

std::string_view MainDictionaryBanner() {
    return {kMainBanner.text, kMainBanner.size};
}

std::string_view CustomDictionaryBanner() {
    return {kCustomBanner.text, kCustomBanner.size};
}

std::int32_t HashWord(std::string_view word, std::int32_t modulus) {
    if (modulus <= 1) {
        return 0;
    }
    // Products and sums wrap at 32 bits; remainders keep the dividend's sign.
    auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    std::int32_t h = 0;
    std::int32_t a = 31415;
    const std::int32_t b = 27183;
    for (unsigned char c : word) {
        std::int32_t t = wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(h) + c);
        h = t % modulus;
        if (h < 0) {
            h = (-h) % modulus;
        }
        a = wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)) % (modulus - 1);
    }
    return h;
}

std::int32_t ProbeStep(std::int32_t homeSlot) {
    return homeSlot % 97 + 1;
}

std::int32_t NextTableSize(std::int32_t n) {
    for (std::int32_t size : kTableSizes) {
        if (size > n) {
            return size;
        }
    }
    return kTableSizes.back();
}

std::int32_t EditDistance(std::string_view s, std::string_view t) {
    const std::size_t n = s.size();
    const std::size_t m = t.size();
    if (n >= 255 || m >= 255) {
        return static_cast<std::int32_t>(std::max(n, m));
    }
    // Two rows of byte-sized cells: every distance here is below 255.
    std::array<std::uint8_t, 256> prev{}, cur{};
    for (std::size_t j = 0; j <= m; ++j) {
        prev[j] = static_cast<std::uint8_t>(j);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        cur[0] = static_cast<std::uint8_t>(i);
        for (std::size_t j = 1; j <= m; ++j) {
            int best = prev[j - 1] + (s[i - 1] == t[j - 1] ? 0 : 1);
            best = std::min(best, prev[j] + 1);
            best = std::min(best, cur[j - 1] + 1);
            cur[j] = static_cast<std::uint8_t>(best);
        }
        prev = cur;
    }
    std::int32_t result = prev[m];
    // Credit exchanges of two neighbouring bytes at the same position.
    const std::size_t limit = std::min(n, m);
    for (std::size_t c = 2; c <= limit; ++c) {
        if (s[c - 1] == t[c - 2] && s[c - 2] == t[c - 1] && s[c - 1] != s[c - 2] && result > 0) {
            --result;
            ++c;
        }
    }
    return result;
}

int CodePageForLanguage(int languageId) {
    if (languageId == 0x0C1A || languageId == 0x1C1A) { // Serbian and Bosnian in Cyrillic
        return 1251;
    }
    switch (languageId & 0xFF) {
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
        return 1251;
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1A: // Croatian
    case 0x1B: // Slovak
    case 0x1C: // Albanian
    case 0x24: // Slovenian
        return 1250;
    default:
        return 1252;
    }
}

} // namespace lexmend
