// The suggestion kinds beyond the first stage (two edits, joins) and the
// weighted ranking, through the checker over small dictionaries.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "tests/checker/CheckerFixture.h"

namespace lexmend::test {
namespace {

std::vector<std::string> Texts(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

class SuggestionKinds : public ::testing::Test, public TCheckerFixture {
protected:
    void SetUp() override {
        WriteMain("English.zvm",
                  {"life",     "lobe",     "work",      "wok",       "accommodate", "accord",
                   "separate", "serrate",  "beginning", "anymore",   "any",         "more",
                   "email",    "dog",      "cat",       "the",       "then",        "their",
                   "there",    "thee",     "London",    "necessary", "sent",        "address",
                   "dress",    "occurred", "occur",     "set"});
        WriteCustom("mine.zvu", {{}, {"dog"}, {}});
        std::ofstream rank(dir.File("English.rank"), std::ios::binary);
        rank << "address\t1\nany\t1\nanymore\t2\ncat\t1\ndog\t1\ndress\t1\nemail\t2\nlife\t1\n"
                "lobe\t3\nmore\t1\nthe\t1\nthee\t5\ntheir\t1\nthen\t1\nthere\t1\nwok\t3\nwork\t1\n";
    }
    std::unique_ptr<TZelvikSpell3Base> Checker(bool extended) {
        auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {soPrimaryOnly});
        spell->SuggestionsGenerator().SetExtended(extended);
        return spell;
    }
    std::vector<std::string> Suggest(TZelvikSpell3Base& spell, const std::string& word,
                                     int maximum = 5) {
        TStringList list;
        spell.Suggest(word, maximum, list);
        return Texts(list);
    }
};

// Misspellings whose right word the first stage alone does not put first.
TEST_F(SuggestionKinds, WeightedRankingPutsTheMeantWordFirst) {
    struct Case {
        const char* typed;
        const char* meant;
    } cases[] = {
        {"lofe", "life"},             // a vowel for a vowel beats another letter
        {"wotk", "work"},             // the key next to it beats a dropped letter
        {"sebt", "sent"},             // the same on the bottom row
        {"acomodate", "accommodate"}, // two double letters written once
    };
    auto plain = Checker(false);
    auto extended = Checker(true);
    for (const Case& c : cases) {
        const auto old = Suggest(*plain, c.typed);
        EXPECT_TRUE(old.empty() || old[0] != c.meant)
            << c.typed << ": the first stage alone gets it right";
        const auto now = Suggest(*extended, c.typed);
        ASSERT_FALSE(now.empty()) << c.typed;
        EXPECT_EQ(now[0], c.meant) << c.typed << ": " << ::testing::PrintToString(now);
    }
}

// With primary-only suggestions, candidates whose neighbouring letters stand
// side by side in no dictionary word are not looked up; the forms the checker
// does look up (in lower case, with a lower-case first letter, with a
// possessive ending taken off) must still get through.
TEST_F(SuggestionKinds, LetterPairsKeepEveryFormTheCheckerLooksUp) {
    WriteMain("Pairs.zvm", {"aqua", "fjord", "jazz", "Iraq", "oxbow"});
    struct Case {
        const char* typed;
        const char* meant;
    } cases[] = {
        {"aqau", "aqua"},    // the pairs as they stand
        {"AQAU", "AQUA"},    // in capitals: looked up in lower case
        {"Fjrod", "Fjord"},  // capitalised: "Fj" stands in no word
        {"Irqa", "Iraq"},    // a capital in the dictionary word itself
        {"jaz's", "jazz's"}, // a possessive: "z'" and "'s" stand in no word
        {"OXBWO", "OXBOW"},  // capitals again, with a letter put in
    };
    auto spell = MakeChecker({"Pairs.zvm"}, {}, {soPrimaryOnly});
    spell->AllowedCases = cmInitialCapsOrUpcase;
    for (bool extended : {false, true}) {
        spell->SuggestionsGenerator().SetExtended(extended);
        for (const Case& c : cases) {
            const auto got = Suggest(*spell, c.typed);
            EXPECT_NE(std::find(got.begin(), got.end(), c.meant), got.end())
                << c.typed << " extended " << extended << ": " << ::testing::PrintToString(got);
        }
    }
}

TEST_F(SuggestionKinds, TwoEditCandidatesComeFromTheTreeWalk) {
    auto extended = Checker(true);
    // Two edits away, nothing one edit away.
    EXPECT_EQ(Suggest(*extended, "acomodate"), std::vector<std::string>{"accommodate"});
    // The walk ignores case and gives the word in the case typed.
    EXPECT_EQ(Suggest(*extended, "ACOMODATE"), std::vector<std::string>{"ACCOMMODATE"});
    EXPECT_EQ(Suggest(*extended, "Acomodate"), std::vector<std::string>{"Accommodate"});
    // A proper name keeps its capital for a word typed in lower case.
    EXPECT_EQ(Suggest(*extended, "lonnon")[0], "London");
    // Words of three letters get no two-edit candidates.
    EXPECT_TRUE(Suggest(*extended, "xqz").empty());
    // The first stage alone finds none of it.
    auto plain = Checker(false);
    const auto old = Suggest(*plain, "acomodate");
    EXPECT_TRUE(old.empty() || old[0] != "accommodate") << ::testing::PrintToString(old);
}

TEST_F(SuggestionKinds, JoinsAndSplits) {
    auto extended = Checker(true);
    EXPECT_EQ(Suggest(*extended, "any more")[0], "anymore");
    EXPECT_EQ(Suggest(*extended, "e-mail")[0], "email");
    const auto split = Suggest(*extended, "anymore", -1);
    EXPECT_NE(std::find(split.begin(), split.end(), "any more"), split.end())
        << ::testing::PrintToString(split);
}

TEST_F(SuggestionKinds, NeverTheWordItselfAnExcludedWordOrAnUnwarrantedCase) {
    auto extended = Checker(true);
    for (const char* word : {"dgo", "dogg", "doog"}) {
        const auto got = Suggest(*extended, word, -1);
        EXPECT_EQ(std::find(got.begin(), got.end(), "dog"), got.end())
            << word << ": " << ::testing::PrintToString(got);
    }
    for (const char* word : {"thee", "work", "cat"}) {
        const auto got = Suggest(*extended, word, -1);
        EXPECT_EQ(std::find(got.begin(), got.end(), word), got.end()) << word;
    }
    // Capitals typed, capitals offered; lower case typed, no capital added.
    for (const std::string& s : Suggest(*extended, "THRE", -1)) {
        EXPECT_EQ(s, AnsiUpperCase(s)) << s;
    }
    for (const std::string& s : Suggest(*extended, "thre", -1)) {
        EXPECT_EQ(s, AnsiLowerCase(s)) << s;
    }
    for (const std::string& s : Suggest(*extended, "Thre", -1)) {
        EXPECT_TRUE(s[0] == AnsiUpperCase(s.substr(0, 1))[0] &&
                    s.substr(1) == AnsiLowerCase(s.substr(1)))
            << s;
    }
}

TEST_F(SuggestionKinds, CommonWordsWinAmongEqualEdits) {
    auto extended = Checker(true);
    // "ther": there, their, then, thee and the are all one edit away;
    // "thee" is the rarest.
    const auto got = Suggest(*extended, "ther", -1);
    ASSERT_GE(got.size(), 4u) << ::testing::PrintToString(got);
    EXPECT_EQ(got.back(), "thee") << ::testing::PrintToString(got);
    // The plain ranking is the first stage's, unchanged.
    auto plain = Checker(false);
    TStringList list;
    plain->Suggest("ther", -1, list);
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LE(TZelvikSpell3Base::SuggestionDistance(list, i - 1),
                  TZelvikSpell3Base::SuggestionDistance(list, i));
    }
}

} // namespace
} // namespace lexmend::test
