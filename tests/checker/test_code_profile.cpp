// The code profile: which words are shaped like code, the vocabulary of a
// run's identifiers, the programming dictionary beside the main ones, and
// the user's exclusions coming first.
#include <gtest/gtest.h>

#include "engine/CodeProfile.h"
#include "engine/StringParser.h"
#include "tests/checker/CheckerFixture.h"

namespace lexmend::test {
namespace {

TEST(CodeProfile, TellsCodeShapedWordsFromProse) {
    struct Case {
        const char* word;
        char before, after;
        bool code;
    } cases[] = {
        // inner capitals; a capital first letter alone is prose
        {"DoShowButtons", 0, 0, true},
        {"QWidget", 0, 0, true},
        {"IDs", 0, 0, true},
        {"Ukranian", 0, 0, false},
        {"shoud", 0, 0, false},
        // digits, underscores, dotted names (a final period is a sentence's)
        {"Form1", 0, 0, true},
        {"QWidget_create", 0, 0, true},
        {"javax.swing", 0, 0, true},
        {"TCustomButtonPanel.DoShowButtons", 0, 0, true},
        {"recieve.", 0, 0, false},
        // capitals, one repeated letter, long runs of hexadecimal digits
        {"ISR", 0, 0, true},
        {"HTTP", 0, 0, true},
        {"xxxx", 0, 0, true},
        {"deadbeef", 0, 0, true},
        {"fade", 0, 0, false},
        // extensions, path parts, variables, calls
        {"pas", '.', 0, true},
        {"lfm", '.', 0, true},
        {"usr", '/', '/', true},
        {"path", '$', 0, true},
        {"param", '@', 0, true},
        {"resizze", 0, '(', true},
        {"recieve", ' ', ' ', false},
        {"recieve", '\'', ',', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCodeProfile::IsCodeShaped(c.word, c.before, c.after), c.code)
            << c.word << " before '" << c.before << "' after '" << c.after << "'";
    }
}

TEST(CodeProfile, VocabularyHoldsWholeIdentifiersWithoutLetterCase) {
    TProjectVocabulary v;
    v.Add("TWidgetSet");
    v.Add("ProcesssMessages");
    EXPECT_TRUE(v.Contains("twidgetset"));
    EXPECT_TRUE(v.Contains("TWIDGETSET"));
    EXPECT_TRUE(v.Contains("processsmessages"));
    EXPECT_FALSE(v.Contains("Processs")); // a part is not an identifier
    EXPECT_TRUE(v.Contains("widgetset")); // after the type prefix
    EXPECT_FALSE(v.Contains("Messages"));
    v.Add("TCPServer"); // capitals, not a prefix
    EXPECT_FALSE(v.Contains("CPServer"));

    // Long identifiers are folded like short ones; the same word twice is held once.
    const std::string longName = "TLong" + std::string(80, 'X') + "Name";
    v.Add(longName);
    v.Add("TWIDGETSET");
    EXPECT_TRUE(v.Contains("tlong" + std::string(80, 'x') + "NAME"));
    EXPECT_TRUE(v.Contains(longName.substr(1)));
    EXPECT_FALSE(v.Contains(longName.substr(0, 70)));
    EXPECT_EQ(v.Size(), 6u);

    TProjectVocabulary copy;
    copy.AddEncoded(v.Encode());
    EXPECT_EQ(copy.Size(), v.Size());
    EXPECT_TRUE(copy.Contains("TWidgetSet"));
}

class CodeProfileChecker : public ::testing::Test, public TCheckerFixture {
protected:
    void SetUp() override {
        WriteMain("English.zvm", {"the", "widget", "is", "ready", "button", "set"});
        WriteMain(std::string(TCodeProfile::kDictionaryName), {"nullptr", "stdin", "ok"});
        WriteCustom("mine.zvu", {{}, {"frobnicate", "stdin"}, {}});
    }

    std::vector<std::string> Stops(TZelvikSpell3Base& spell, std::string text) {
        std::vector<std::string> stops;
        spell.UIType = suiSilent;
        spell.OnPromptWord = [&](TZelvikSpell3Base& s, const std::string& w, bool) {
            stops.push_back(w);
            s.Ignore();
        };
        spell.CheckText(text);
        return stops;
    }
};

TEST_F(CodeProfileChecker, AcceptsCodeAndTheRunsIdentifiersButNotWhatTheUserExcludes) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
    EXPECT_FALSE(spell->IsWordAcceptable("DoShowButtons"));
    EXPECT_FALSE(spell->IsWordAcceptable("nullptr"));

    auto profile = std::make_shared<TCodeProfile>();
    auto vocabulary = std::make_shared<TProjectVocabulary>();
    vocabulary->Add("TWidgetSet");
    vocabulary->Add("ProcesssMessages");
    vocabulary->Add("Frobnicate");
    profile->SetRunVocabulary(vocabulary);
    spell->SetCodeProfile(profile);

    struct Case {
        const char* word;
        bool acceptable;
    } cases[] = {
        {"DoShowButtons", true},
        {"ISR", true},
        {"nullptr", true}, // programming words
        {"Ok", true},
        {"twidgetset", true},
        {"TWidgetSet", true}, // the vocabulary
        {"Processs", false},
        {"frobnicate", false}, // excluded by the user, though an identifier
        {"stdin", false},      // excluded by the user, though a programming word
        {"shoud", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spell->IsWordAcceptable(c.word), c.acceptable) << c.word;
    }

    spell->SetCodeProfile(nullptr);
    EXPECT_FALSE(spell->IsWordAcceptable("DoShowButtons"));
    EXPECT_FALSE(spell->IsWordAcceptable("nullptr"));
    EXPECT_FALSE(spell->IsWordAcceptable("twidgetset"));
}

TEST_F(CodeProfileChecker, ARunSkipsExtensionsAndKeepsUnderscoredNamesWhole) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
    EXPECT_EQ(Stops(*spell, "the widget_craete is ready *.lfm"),
              (std::vector<std::string>{"craete", "lfm"}));
    spell->SetCodeProfile(std::make_shared<TCodeProfile>());
    EXPECT_EQ(Stops(*spell, "the widget_craete is ready *.lfm (shoud)"),
              (std::vector<std::string>{"shoud"}));
}

TEST_F(CodeProfileChecker, AnOverriddenMainDictionaryReplacesTheConfiguredOnes) {
    WriteMain("Other.zvm", {"colour"}, 2057);
    auto spell = MakeChecker({"English.zvm"}, {}, {});
    EXPECT_TRUE(spell->IsWordAcceptable("widget"));
    spell->SetMainDictionaryOverride(TStringList{"Other.zvm"});
    EXPECT_TRUE(spell->IsWordAcceptable("colour"));
    EXPECT_FALSE(spell->IsWordAcceptable("widget"));
    EXPECT_EQ(spell->GetPrimaryLanguage(), 2057);
}

} // namespace
} // namespace lexmend::test
