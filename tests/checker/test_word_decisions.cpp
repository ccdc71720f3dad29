// Single-word decisions of the spell checker: dictionaries, case rules,
// exclusions, the last-resort rules, possessives and automatic corrections.
#include <gtest/gtest.h>

#include "engine/StringParser.h"
#include "tests/checker/CheckerFixture.h"

namespace lexmend::test {
namespace {

// Also written as a German dictionary further down, so that the language number is the only
// difference between the two.
const std::vector<std::string> kWords = {"the", "cat", "dog", "London", "McDonald", "of"};

class WordDecisions : public ::testing::Test, public TCheckerFixture {
protected:
    void SetUp() override {
        WriteMain("English.zvm", kWords);
        // The three groups are accepted words, excluded words and replacement pairs. "dog" is in
        // the main dictionary too, which lets the tests show that an exclusion outweighs a main
        // entry.
        WriteCustom("mine.zvu", {{"zorp"}, {"dog"}, {}});
    }
};

TEST_F(WordDecisions, AcceptsWhatDictionariesAndLastResortRulesAllow) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {soNumbers});
    struct Case {
        const char* word;
        bool acceptable;
    } cases[] = {
        {"cat", true},
        {"Cat", true},
        {"CAT", true},
        {"cAt", false},
        {"London", true},
        {"LONDON", false}, // a proper name is looked up in lower case
        {"london", false},
        {"zorp", true},
        {"ZORP", true}, // the active custom dictionary
        {"x", true},
        {"3.5", true},
        {"42", true},
        {"abc1", true}, // soNumbers
        {"cat's", true},
        {"London's", true},
        {"cow's", false},
        {"dog", false}, // excluded
        {"Dog", false},
        {"DOG", false},
        {"cta", false},
        {"", false},
        // A menu accelerator is read without its "&".
        {"&Cat", true},
        {"C&at", true},
        {"&cta", false},
        {"&dog", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spell->IsWordAcceptable(c.word), c.acceptable) << c.word;
    }
    // Asked directly as well, because IsWordAcceptable gives the same false for an excluded word
    // as for an unknown one.
    EXPECT_TRUE(spell->IsWordExcluded("dog"));
    EXPECT_FALSE(spell->IsWordExcluded("cat"));
}

// Counts the words a rule is asked about; accepts all of them.
class TCountingRule : public TParserIgnoreBase {
public:
    explicit TCountingRule(int& count) : count_(count) {}
    bool IgnoreWord(const std::string&, TControlParser*) override {
        ++count_;
        return true;
    }

private:
    // A reference to the test's own counter, because the rule is handed over to the checker and
    // the test keeps no pointer to it. The counter must exist for as long as words are being
    // checked.
    int& count_;
};

TEST_F(WordDecisions, AnHtmlEntityIsStillIgnoredAsItStands) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {soHTML});
    // Without its "&" this would be "nbsp", which no dictionary has, so the HTML rule must see the
    // word as typed. "C&at" still passes as "Cat".
    EXPECT_TRUE(spell->IsWordAcceptable("&nbsp"));
    EXPECT_TRUE(spell->IsWordAcceptable("C&at"));
}

TEST_F(WordDecisions, RulesAreAskedOnlyForUnknownWordsAndNeverRescueExcludedOnes) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {soUpcase});
    EXPECT_TRUE(spell->IsWordAcceptable("NASA"));  // upper case rule
    EXPECT_FALSE(spell->IsWordAcceptable("NASa")); // the rule wants all capitals
    EXPECT_FALSE(spell->IsWordAcceptable("DOG"));  // known, excluded: no rule rescues it
    int asked = 0;
    // Added only after the upper-case checks: this rule accepts any word it is asked about and
    // would let "NASa" through.
    spell->AddIgnoreRule(std::make_unique<TCountingRule>(asked));
    EXPECT_TRUE(spell->IsWordAcceptable("cat"));
    EXPECT_TRUE(spell->IsWordAcceptable("Cat"));
    EXPECT_FALSE(spell->IsWordAcceptable("dog"));
    // Still 0 after a known word, a capitalised form of it and an excluded word: the dictionaries
    // settle all three before any rule is asked.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(spell->IsWordAcceptable("qwzx"));
    EXPECT_EQ(asked, 1);
}

TEST_F(WordDecisions, CaseModesDecideWhichVariantsAreAccepted) {
    auto spell = MakeChecker({"English.zvm"}, {}, {});
    struct Case {
        TCaseModification mode;
        const char* word;
        bool acceptable;
    } cases[] = {
        {cmNone, "Cat", false},
        {cmInitialCaps, "Cat", true},
        {cmInitialCaps, "CAT", false},
        {cmInitialCapsOrUpcase, "CAT", true},
        {cmInitialCapsOrUpcase, "CaT", false},
        {cmAnyCase, "CaT", true},
        {cmAnyCase, "LONDON", false},
    };
    for (const Case& c : cases) {
        // The mode is changed on the same checker between questions, so an answer must not be
        // carried over from the mode before: "CAT" is refused under cmInitialCaps and accepted in
        // the next row.
        spell->AllowedCases = c.mode;
        EXPECT_EQ(spell->IsWordAcceptable(c.word), c.acceptable) << c.mode << " " << c.word;
    }
    spell->AllowedCases = cmCustom;
    // In the custom mode the handler rewrites the word in place and the result is looked up.
    // "Kitty" becomes "cat", which is known, so it is accepted.
    spell->OnCaseModification = [](TZelvikSpell3Base&, std::string& w) { w = "cat"; };
    EXPECT_TRUE(spell->IsWordAcceptable("Kitty"));
}

TEST_F(WordDecisions, PossessivesNeedAnEnglishDictionary) {
    // 1031 is the Windows language number of German. With the same words loaded, "cat" stays
    // acceptable, and "cat's" fails only for want of an English dictionary.
    WriteMain("German.zvm", kWords, 1031);
    auto spell = MakeChecker({"German.zvm"}, {}, {});
    EXPECT_FALSE(spell->EnglishLoaded());
    EXPECT_TRUE(spell->IsWordAcceptable("cat"));
    EXPECT_FALSE(spell->IsWordAcceptable("cat's"));
    EXPECT_TRUE(spell->EnglishLoaded() == false);
    // The typographic apostrophe counts too; the suffix must end the word.
    auto english = MakeChecker({"English.zvm"}, {}, {});
    EXPECT_TRUE(english->IsWordAcceptable("cat\x92s"));
    EXPECT_FALSE(english->IsPossessiveOfKnownWord("cat's's"));
}

TEST_F(WordDecisions, DualCapitalsAreCorrectedWhenTheResultIsAcceptable) {
    auto spell = MakeChecker({"English.zvm"}, {}, {soDUalCaps});
    std::string replacement;
    // Two capitals followed by lower case: the second is lowered, and "Cat" passes as the
    // capitalised form of "cat". The correction is made only if the result is acceptable.
    EXPECT_TRUE(spell->FindAutoCorrection("CAt", replacement));
    EXPECT_EQ(replacement, "Cat");
    EXPECT_FALSE(spell->FindAutoCorrection("CAT", replacement));  // the rest is not lower case
    EXPECT_FALSE(spell->FindAutoCorrection("ZOrp", replacement)); // "Zorp" is unknown
    // "of" is in the dictionary, so "Of" would have been acceptable; it is the length alone that
    // rules this one out.
    EXPECT_FALSE(spell->FindAutoCorrection("OF", replacement));   // two letters only

    auto off = MakeChecker({"English.zvm"}, {}, {});
    EXPECT_FALSE(off->FindAutoCorrection("CAt", replacement));
}

TEST_F(WordDecisions, AutoCorrectionsComeFromTheDictionariesInOrder) {
    WriteCustom("pairs.zvu", {{}, {}, {{"teh", "the"}, {"cta", "cat"}}});
    // "teh" is in both files with different replacements, which shows the order of search; "dgo"
    // is only here, which shows that the search goes on past the active dictionary.
    WriteCustom("other.zvu", {{}, {}, {{"teh", "ten"}, {"dgo", "dog"}}});
    auto spell = MakeChecker({"English.zvm"}, {"pairs.zvu", "other.zvu"}, {});
    std::string replacement;
    ASSERT_TRUE(spell->FindAutoCorrection("teh", replacement));
    EXPECT_EQ(replacement, "the"); // the active dictionary first
    ASSERT_TRUE(spell->FindAutoCorrection("dgo", replacement));
    EXPECT_EQ(replacement, "dog");
    EXPECT_FALSE(spell->FindAutoCorrection("zzz", replacement));
}

TEST_F(WordDecisions, RepeatedWordNeedsExactlyOneBlankBetween) {
    auto spell = MakeChecker({"English.zvm"}, {}, {});
    struct Case {
        std::string text;
        bool repeated;
    } cases[] = {{"the the", true},
                 {"the  the", false},
                 {"bathe the", true},
                 {"he the", false},
                 {"the", false}};
    for (Case& c : cases) {
        TStringParser parser(c.text);
        // Positions count from 1, so the cursor goes just behind the last letter: "the the" has 7
        // characters and x is 8. The word asked about is the one that ends there.
        parser.SetPosition(static_cast<int>(c.text.size()) + 1, 0, ppCursor);
        EXPECT_EQ(spell->IsRepeatedWord("the", &parser), c.repeated) << c.text;
        int x = 0, y = 0;
        // Looking back for the earlier word must leave the parser where it was, or a caller going
        // on from it would continue at the wrong place.
        parser.GetPosition(x, y);
        EXPECT_EQ(x, static_cast<int>(c.text.size()) + 1);
    }
}

TEST_F(WordDecisions, MainDictionaryWithMostHitsMovesToTheFront) {
    WriteMain("Extra.zvm", {"zebra", "yak"});
    auto spell = MakeChecker({"English.zvm", "Extra.zvm"}, {}, {});
    // Hits are gathered by asking: two for Extra.zvm and one for English.zvm, which was opened
    // first. The order is checked after ReorderMainDictionaries, so the questions have to come
    // before that call.
    EXPECT_TRUE(spell->IsWordAcceptable("zebra"));
    EXPECT_TRUE(spell->IsWordAcceptable("yak"));
    EXPECT_TRUE(spell->IsWordAcceptable("cat"));
    spell->ReorderMainDictionaries();
    ASSERT_EQ(spell->MainDictionaries().size(), 2u);
    EXPECT_EQ(ExtractFileName(spell->MainDictionaries()[0]->DictionaryFile()), "Extra.zvm");
    // Neither dictionary was written with a language of its own, so the generator is on 1033, US
    // English, whichever of them stands in front.
    EXPECT_EQ(spell->SuggestionsGenerator().GeneratorLanguage(), 1033);
}

} // namespace
} // namespace lexmend::test
