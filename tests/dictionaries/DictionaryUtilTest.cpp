// Word hash, probe step, table sizes, edit distance and banners.
#include <gtest/gtest.h>

#include <string>

#include "dictionaries/DictionaryUtil.h"

namespace lexmend {
namespace {

// Checks the dictionary helper functions against fixed values, mostly in tables of input and
// expected result. The hash picks a slot below the modulus and the probe step is computed from
// that hash, so the two are tested together. A step of at least 1, even for the empty word with
// hash 0, is what lets a probe move on.
TEST(DictionaryUtil, HashWordAndProbeStepCheckValues) {
    struct {
        std::string word;
        std::int32_t modulus, hash, step;
    } cases[] = {
        {"abc", 251, 241, 48}, {"abc", 509, 395, 8}, {"a", 251, 97, 1},
        {"a", 509, 97, 1},     {"", 251, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word + " mod " + std::to_string(c.modulus));
        EXPECT_EQ(HashWord(c.word, c.modulus), c.hash);
        EXPECT_EQ(ProbeStep(HashWord(c.word, c.modulus)), c.step);
    }
}

TEST(DictionaryUtil, HashWordStaysInRangeForHighBytesAndLongWords) {
    std::string word;
    for (int i = 0; i < 300; ++i) {
        // The bytes run from 0xFF down to 0xF9, which are negative where char is signed. The
        // largest modulus is the top of the 32-bit range, so an intermediate overflow could show
        // as a result out of range.
        word.push_back(static_cast<char>(0xFF - i % 7));
        for (std::int32_t m : {251, 509, 65521, 2147483647}) {
            std::int32_t h = HashWord(word, m);
            ASSERT_GE(h, 0);
            ASSERT_LT(h, m);
        }
    }
}

TEST(DictionaryUtil, NextTableSize) {
    struct {
        // The result is strictly larger than n, so 250 gives 251 but 251 gives 509. The largest
        // 32-bit value has nothing above it and returns itself.
        std::int32_t n, next;
    } cases[] = {{0, 251},
                 {250, 251},
                 {251, 509},
                 {508, 509},
                 {509, 1021},
                 {65520, 65521},
                 {1073741789, 2147483647},
                 {2147483647, 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextTableSize(c.n), c.next) << c.n;
    }
}

TEST(DictionaryUtil, EditDistance) {
    struct {
        std::string s, t;
        // An exchange of neighbours costs 1, as in teh and the, and so does a difference in case.
        // Against abc, 300 letters cost 3 replacements and 297 insertions, a total that would not
        // fit in a byte.
        std::int32_t distance;
    } cases[] = {
        {"teh", "the", 1},
        {"abc", "abc", 0},
        {"", "", 0},
        {"", "abc", 3},
        {"kitten", "sitting", 3},
        {"ab", "ba", 1},
        {"aa", "aa", 0},
        {"abcd", "badc", 1}, // Levenshtein 3, two exchanges   {"recieve", "receive", 1},
        {"Word", "word", 1},
        {std::string(255, 'x'), "abc", 255},
        {"abc", std::string(300, 'y'), 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditDistance(c.s, c.t), c.distance) << c.s << " / " << c.t;
    }
}

TEST(DictionaryUtil, BannersHaveTheirFixedLayout) {
    std::string_view main = MainDictionaryBanner();
    std::string_view custom = CustomDictionaryBanner();
    // Without their first lines of 41 and 37 characters, both banners leave the same 82.
    EXPECT_EQ(main.size(), 123u);
    EXPECT_EQ(custom.size(), 119u);
    EXPECT_EQ(main.substr(0, 41), "Zelvik Dictionary Compiler, Version 4.0\r\n");
    EXPECT_EQ(custom.substr(0, 37), "Zelvik User Dictionary, Version 4.0\r\n");
    // The last three lines and the empty line are shared.
    EXPECT_EQ(main.substr(41), custom.substr(37));
    EXPECT_EQ(main.substr(main.size() - 4), "\r\n\r\n");
}

TEST(DictionaryUtil, CodePageForLanguage) {
    EXPECT_EQ(CodePageForLanguage(1033), 1252);
    EXPECT_EQ(CodePageForLanguage(1036), 1252);
    EXPECT_EQ(CodePageForLanguage(1049), 1251);
    EXPECT_EQ(CodePageForLanguage(1029), 1250);
    EXPECT_EQ(CodePageForLanguage(1045), 1250);
    // Language 0 falls back to 1252.
    EXPECT_EQ(CodePageForLanguage(0), 1252);
}

} // namespace
} // namespace lexmend
