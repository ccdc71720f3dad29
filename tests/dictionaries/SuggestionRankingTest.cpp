// The ranking of suggestions on its own: weighted edit costs, scores and the
// sort, without a dictionary.
#include <gtest/gtest.h>

#include "dictionaries/SuggestionRanking.h"
#include "dictionaries/WordCommonness.h"
#include <fstream>

#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

TEST(SuggestionRanking, CommonSlipsCostLessThanAnOrdinaryEdit) {
    struct Case {
        const char* typed;
        const char* meant;
        std::int32_t cost;
    } cases[] = {
        {"adress", "address", 40},    // a double letter written once
        {"untill", "until", 40},      // a single letter written twice
        {"seperate", "separate", 60}, // a vowel for a vowel
        {"wotk", "work", 60},         // the key next to it
        {"xat", "cat", 60},           // the key next to it, bottom row
        {"teh", "the", 55},           // neighbours exchanged
        {"english", "English", 10},   // the case of a letter
        {"bat", "cat", kEditCost},    // keys far apart
        {"cat", "cart", kEditCost},   // a letter that doubles nothing
        {"cat", "cat", 0},
        {"acomodate", "accommodate", 80},
        {"happend", "happened", 75},  // a vowel left out
        {"potatos", "potato's", 150}, // an apostrophe put in costs more
        {"", "abc", 75 + 2 * kEditCost},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeightedEditCost(c.typed, c.meant), c.cost) << c.typed << " -> " << c.meant;
    }
    const std::string longWord(300, 'a');
    EXPECT_EQ(WeightedEditCost(longWord, "a"), 300 * kEditCost);
}

TEST(SuggestionRanking, SoundAndCommonnessMoveAScore) {
    const std::int32_t plain = CandidateScore("lofe", "life", {});
    EXPECT_LT(CandidateScore("lofe", "life", {1, false}), plain); // common beats unknown
    EXPECT_LT(CandidateScore("lofe", "life", {1, false}),
              CandidateScore("lofe", "life", {4, false}));
    EXPECT_LT(CandidateScore("lofe", "life", {0, true}), plain);
    // A rare word one cheap slip away still beats a common word a whole edit away.
    EXPECT_LT(CandidateScore("occured", "occurred", {5, false}),
              CandidateScore("occured", "cured", {1, false}));
    // A split costs more than the blank it puts in.
    EXPECT_GT(CandidateScore("intresting", "int resting", {}),
              CandidateScore("intresting", "interesting", {}));
}

TEST(SuggestionRanking, ExchangeOrderIsTheCheckersAndStableKeepsTies) {
    const std::vector<TScoredWord> in{{"a", 2}, {"b", 1}, {"c", 1}, {"d", 0}, {"e", 1}};
    std::vector<TScoredWord> exchange = in;
    RankByScore(exchange, TTieOrder::Exchange);
    // Each place takes every later, better candidate in turn.
    const std::vector<TScoredWord> exchanged{{"d", 0}, {"c", 1}, {"b", 1}, {"e", 1}, {"a", 2}};
    EXPECT_EQ(exchange, exchanged);
    std::vector<TScoredWord> stable = in;
    RankByScore(stable, TTieOrder::Stable);
    const std::vector<TScoredWord> kept{{"d", 0}, {"b", 1}, {"c", 1}, {"e", 1}, {"a", 2}};
    EXPECT_EQ(stable, kept);
}

TEST(WordCommonness, FindsRanksInTheSortedSideFile) {
    TTempDir dir;
    const std::string path = dir.File("English.rank");
    {
        std::ofstream f(path, std::ios::binary);
        f << "Paris\t2\naardvark\t3\nabout\t1\nbe\t1\nbee\t2\nzygote\t5";
    }
    TWordCommonness commonness;
    ASSERT_TRUE(commonness.Open(path));
    struct Case {
        const char* word;
        int rank;
    } cases[] = {{"Paris", 2}, {"about", 1}, {"aardvark", 3}, {"be", 1}, {"bee", 2}, {"zygote", 5},
                 {"About", 1}, {"paris", 0}, {"bees", 0},     {"a", 0},  {"zzz", 0}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(commonness.Rank(c.word), c.rank) << c.word;
    }
    EXPECT_EQ(TWordCommonness::SideFileOf("/d/American.zvm"), "/d/American.rank");
    EXPECT_EQ(TWordCommonness::SideFileOf("/d.x/American"), "/d.x/American.rank");
    EXPECT_FALSE(commonness.Open(dir.File("missing.rank")));
    EXPECT_EQ(commonness.Rank("about"), 0);
}

} // namespace
} // namespace lexmend::test
