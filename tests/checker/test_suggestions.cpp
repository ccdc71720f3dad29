// Suggestions: the generator's candidates, ranking, learning and the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "dictionaries/SuggestionsGenerator.h"
#include "tests/checker/CheckerFixture.h"

namespace lexmend::test {
namespace {

// Copied into a vector so that a whole list can be compared in one EXPECT_EQ and printed when a
// test fails.
std::vector<std::string> Texts(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

class Suggestions : public ::testing::Test, public TCheckerFixture {
protected:
    void SetUp() override {
        // Seven of these words are one edit away from "thn" (the, then, than, thin, ten, tan,
        // tin), which gives MaximumCutsTheRankedList the more than five candidates it needs. Take
        // words out with that in mind.
        WriteMain("English.zvm", {"the", "then", "than", "thin", "ten", "tan", "tin", "tea", "tee",
                                  "he", "cat", "dog", "McDonald", "catalog", "log", "a", "an"});
    }
    std::unique_ptr<TZelvikSpell3Base> Checker() {
        auto spell = MakeChecker({"English.zvm"}, {}, {soPrimaryOnly});
        spell->ReorderMainDictionaries();
        return spell;
    }
};

TEST_F(Suggestions, ExchangedLettersGiveTheWordFirst) {
    auto spell = Checker();
    TStringList list;
    spell->GetSuggestions("teh", list);
    ASSERT_FALSE(list.Empty());
    EXPECT_EQ(list[0], "the");
    // Neighbours are compared in pairs: the distance may stay the same from one suggestion to the
    // next but must not fall, so the nearest come first.
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LE(TZelvikSpell3Base::SuggestionDistance(list, i - 1),
                  TZelvikSpell3Base::SuggestionDistance(list, i));
    }
}

TEST_F(Suggestions, MaximumCutsTheRankedList) {
    auto spell = Checker();
    TStringList all;
    spell->Suggest("thn", -1, all);
    // A maximum of -1 leaves the list uncut. It must hold more than five words here, or the call
    // with 5 below would prove nothing about the cut.
    ASSERT_GT(all.Count(), 5) << ::testing::PrintToString(Texts(all));
    TStringList five;
    spell->Suggest("thn", 5, five);
    EXPECT_EQ(five.Count(), 5);

    // The generator itself stops at maximum + 1 candidates.
    TSuggestionsGenerator generator;
    int asked = 0;
    TStringList raw;
    // The test function accepts whatever it is asked, so "zzz" does not run out of candidates and
    // only the maximum can end the run: 5 asked for, 6 delivered.
    generator.Generate(
        "zzz", 5, [&](std::string_view) { return ++asked, true; }, &raw);
    EXPECT_EQ(raw.Count(), 6);
}

TEST_F(Suggestions, OverlongAndEmptyWordsGetNoCandidates) {
    TSuggestionsGenerator generator;
    int asked = 0;
    // Counts the lookups and refuses each word, so a count of 0 shows that a word was turned away
    // before any candidate was tried.
    const auto test = [&](std::string_view) { return ++asked, false; };
    TStringList list;
    generator.Generate(std::string(251, 'a'), -1, test, &list);
    generator.Generate("", -1, test, &list);
    EXPECT_EQ(asked, 0);
    // 250 letters is the longest word still worked on; the 251 above and the empty word lie just
    // outside the range.
    generator.Generate(std::string(250, 'a'), -1, test, &list);
    EXPECT_GT(asked, 0);
}

TEST_F(Suggestions, LearnedReplacementGoesToTheTop) {
    auto spell = Checker();
    TStringList list;
    spell->GetSuggestions("thn", list);
    // "thin" has to be in the list but not yet first. Otherwise its place at the top after
    // learning would not show that the learning did anything.
    ASSERT_GE(list.IndexOf("thin"), 1);
    spell->LearnReplacement("thn", "thin");
    // The list still holds the earlier answer, whose first word was not "thin". GetSuggestions
    // therefore has to rebuild it and not just add at the end, as Suggest does with "kept" in the
    // mapping test.
    spell->GetSuggestions("thn", list);
    EXPECT_EQ(list[0], "thin");

    // A learned word that is no suggestion is put on top when acceptable...
    spell->LearnReplacement("dgo", "catalog");
    spell->GetSuggestions("dgo", list);
    EXPECT_EQ(list[0], "catalog");
    // ...and left out when not.
    spell->LearnReplacement("xq", "nonword");
    // "nonword" stands in no dictionary, so the learned pair alone does not get it offered;
    // IndexOf gives a negative number for a word that is not in the list.
    spell->GetSuggestions("xq", list);
    EXPECT_LT(list.IndexOf("nonword"), 0);
}

TEST_F(Suggestions, WordChosenEarlierRanksFirstAmongEquals) {
    auto spell = Checker();
    TStringList list;
    spell->GetSuggestions("thn", list);
    const int than = list.IndexOf("than");
    const int then = list.IndexOf("then");
    ASSERT_GE(than, 0);
    ASSERT_GE(then, 0);
    // "than" and "then" each add one vowel to "thn", and their order before learning is not fixed
    // by the test. Taking whichever stands lower makes the learning turn the order round: with
    // "than" at 1 and "then" at 2, "then" is learned and must come out ahead.
    const std::string later = than < then ? "then" : "than";
    spell->LearnReplacement("other", later); // chosen once, for another word
    spell->GetSuggestions("thn", list);
    EXPECT_LT(list.IndexOf(later), list.IndexOf(later == "then" ? "than" : "then"));
}

TEST_F(Suggestions, SplitsAreMadeExceptForSwedish) {
    const auto isWord = [](std::string_view w) { return w == "cat" || w == "dog"; };
    TSuggestionsGenerator generator;
    TStringList list;
    // Neither "catdog" nor a word one letter off is known to isWord, so the split, with both
    // halves accepted, is the one result possible.
    generator.Generate("catdog", -1, isWord, &list);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"cat dog"});

    // 1053 is the Windows language number of Swedish. Setting it takes the two-word kind out of
    // the generator's flags, so the same call then finds nothing.
    generator.SetLanguage(1053);
    EXPECT_FALSE(generator.SuggestionKinds() & sgTwoWords);
    list.Clear();
    generator.Generate("catdog", -1, isWord, &list);
    EXPECT_TRUE(list.Empty());

    // Two sentences run together at a period.
    const auto sentence = [](std::string_view w) { return w == "end" || w == "Start"; };
    // A new generator is needed because the first one is now set to Swedish and makes no splits.
    TSuggestionsGenerator english;
    list.Clear();
    // The two halves are looked up without the period, since the test function knows only "end"
    // and "Start"; the suggestion keeps the period and puts two blanks after it.
    english.Generate("end.Start", -1, sentence, &list);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"end.  Start"});
}

TEST_F(Suggestions, CapitalsAreTriedInsideWordsWithCapitals) {
    auto spell = Checker();
    TStringList list;
    // The capital M typed is what lets the generator try a capital D inside the word. The
    // all-lower-case "mcdonald" below gets no such candidate.
    spell->GetSuggestions("Mcdonald", list);
    EXPECT_GE(list.IndexOf("McDonald"), 0) << ::testing::PrintToString(Texts(list));
    spell->GetSuggestions("mcdonald", list);
    EXPECT_LT(list.IndexOf("McDonald"), 0);

    // A lower-case word prefers the lower-case form of a candidate.
    TSuggestionsGenerator generator;
    const auto isWord = [](std::string_view w) { return w == "Cat" || w == "cat"; };
    TStringList raw;
    generator.Generate("czt", -1, isWord, &raw);
    EXPECT_EQ(Texts(raw), std::vector<std::string>{"cat"});
}

TEST_F(Suggestions, MappingPairIsTheOnlySuggestion) {
    WriteCustom("map.zvu", {{}, {}, {{"teh", "the"}}});
    auto spell = Checker();
    spell->SetMappingDictionaryName("map.zvu");
    TStringList list{"kept"};
    // "teh" would otherwise have near words such as "ten" and "tee" as well. The mapping pair
    // shuts them out, and its word is added after what the caller's list already held.
    spell->Suggest("teh", -1, list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept", "the"}));
}

TEST_F(Suggestions, LanguageExtrasAreAppendedOnce) {
    // How many words the generator looks up for `word`, and what it found.
    const auto run = [](TSuggestionsGenerator& generator, std::string_view word,
                        const std::vector<std::string>& known) {
        // The number of lookups grows with the letters the generator tries, so it shows a letter
        // set that has grown even where the words found are the same.
        int asked = 0;
        TStringList raw;
        generator.Generate(
            word, -1,
            [&](std::string_view w) {
                ++asked;
                return std::find(known.begin(), known.end(), w) != known.end();
            },
            &raw);
        return std::make_pair(asked, Texts(raw));
    };
    // A Czech letter (Windows-1250) the default sets lack: s-caron, first and
    // inside a word.
    const std::string firstCzech = std::string("\x9A") + "aj", innerCzech = "te\x9Aka";
    const std::vector<std::string> known = {firstCzech, innerCzech};

    TSuggestionsGenerator plain;
    const auto [plainFirst, plainFirstFound] = run(plain, "caj", known);
    EXPECT_TRUE(plainFirstFound.empty()) << "the default letters have no Czech ones";

    TSuggestionsGenerator once;
    once.SetLanguage(1029);
    const auto [onceFirst, onceFirstFound] = run(once, "caj", known);
    const auto [onceInner, onceInnerFound] = run(once, "tecka", known);
    EXPECT_EQ(onceFirstFound, std::vector<std::string>{firstCzech});
    EXPECT_EQ(onceInnerFound, std::vector<std::string>{innerCzech});
    EXPECT_GT(onceFirst, plainFirst);

    // The same language again adds nothing: the same lookups as once.
    TSuggestionsGenerator twice;
    twice.SetLanguage(1029);
    twice.SetLanguage(1029);
    // Letters entered a second time would be tried a second time, and the count would rise above
    // that of the generator set once.
    EXPECT_EQ(run(twice, "caj", known), std::make_pair(onceFirst, onceFirstFound));
    EXPECT_EQ(run(twice, "tecka", known), std::make_pair(onceInner, onceInnerFound));

    // Another language adds its own letters and keeps the earlier ones.
    twice.SetLanguage(1036);
    const std::string firstFrench = "\x9Cuf";
    const auto [frenchFirst, frenchFound] = run(twice, "ouf", {firstFrench});
    EXPECT_EQ(frenchFound, std::vector<std::string>{firstFrench});
    // These two checks rely on "twice" having had both languages set by now: the Czech word is
    // still found, and the added letters cost more lookups than Czech alone.
    EXPECT_EQ(run(twice, "caj", known).second, std::vector<std::string>{firstCzech});
    EXPECT_GT(run(twice, "caj", known).first, onceFirst);
}

} // namespace
} // namespace lexmend::test
