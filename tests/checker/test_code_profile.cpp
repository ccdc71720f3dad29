// The code profile: which words are shaped like code, the vocabulary of a
// run's identifiers, the programming dictionary beside the main ones, and
// the user's exclusions coming first.
#include <cctype>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/CodeProfile.h"
#include "engine/StringParser.h"
#include "platform/CodePage.h"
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
        {"marc", 0, '@', true}, // an e-mail address
        {"ile", '~', 0, true},  // a menu key: "~f~ile"
        // no vowel: an abbreviation
        {"rtl", 0, 0, true},
        {"msdn", 0, 0, true},
        {"rhythm", 0, 0, false},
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

TEST(CodeProfile, VocabularyKeepsEveryWordAsItGrowsMergesAndClears) {
    // Enough words to grow the table several times, some differing only in
    // their last letter or in length, so that probes run past each other.
    TProjectVocabulary v;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        v.Add("Item" + std::to_string(i) + "x");
    }
    v.AddName("Doe");
    EXPECT_EQ(v.Size(), static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(v.Contains("ITEM" + std::to_string(i) + "X")) << i;
        ASSERT_FALSE(v.Contains("item" + std::to_string(i))) << i;
    }
    EXPECT_FALSE(v.Contains("item" + std::to_string(n) + "x"));
    EXPECT_TRUE(v.Contains("Doe"));
    EXPECT_FALSE(v.Contains("doe")); // names keep their spelling

    TProjectVocabulary merged;
    merged.Add("Other");
    merged.Add("item7x");
    merged.Merge(v);
    EXPECT_EQ(merged.Size(), v.Size() + 1);
    EXPECT_TRUE(merged.Contains("other"));
    EXPECT_TRUE(merged.Contains("item4999x"));
    EXPECT_TRUE(merged.Contains("Doe"));

    v.Clear();
    EXPECT_TRUE(v.Empty());
    EXPECT_FALSE(v.Contains("item1x"));
    EXPECT_FALSE(v.Contains("Doe"));
    v.Add("Again");
    EXPECT_TRUE(v.Contains("again"));
    EXPECT_EQ(v.Size(), 1u);
    // A small one keeps its room when cleared, and is as good afterwards.
    v.Clear();
    v.Add("Once");
    v.Add("Twice");
    EXPECT_TRUE(v.Contains("twice"));
    EXPECT_FALSE(v.Contains("again"));
    EXPECT_EQ(v.Size(), 2u);
}

TEST(CodeProfile, AKeptUnitsIdentifiersStayKnownWhenTheNextUnitsAreCollected) {
    // The first unit's identifiers are taken over whole, the later ones
    // merged; the ones collected are known only while they count.
    TCodeProfile profile;
    profile.SetVocabularyDeferred(true);
    profile.SetCollectedCounts(true);
    for (int i = 0; i < 3000; ++i) {
        profile.Collected().Add("First" + std::to_string(i));
    }
    profile.KeepCollected();
    EXPECT_TRUE(profile.Collected().Empty());
    profile.Collected().Add("SecondUnit");
    EXPECT_TRUE(profile.Knows("secondunit"));
    profile.KeepCollected();
    profile.Collected().Add("ThirdUnit");
    profile.SetCollectedCounts(false);
    EXPECT_FALSE(profile.Knows("thirdunit"));
    profile.KeepCollected(); // not counted: dropped
    for (const char* word : {"first0", "FIRST2999", "secondunit"}) {
        EXPECT_TRUE(profile.Knows(word)) << word;
    }
    EXPECT_FALSE(profile.Knows("thirdunit"));
    EXPECT_FALSE(profile.Knows("first3000"));
}

TEST(CodeProfile, AVocabularyMatchesWordsOfEveryLengthInAnyLetterCaseAndNothingElse) {
    // Words are compared eight letters at a time: every length up to three
    // loads, each letter changed in turn.
    TProjectVocabulary v;
    std::vector<std::string> words;
    for (std::size_t n = 1; n <= 25; ++n) {
        std::string w;
        for (std::size_t i = 0; i < n; ++i) {
            w += static_cast<char>((i % 2 ? 'a' : 'A') + (i * 7 + n) % 26);
        }
        words.push_back(w);
        v.Add(w);
    }
    for (const std::string& w : words) {
        std::string upper = w;
        std::string lower = w;
        for (std::size_t i = 0; i < w.size(); ++i) {
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[i])));
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(w[i])));
        }
        EXPECT_TRUE(v.Contains(upper)) << upper;
        EXPECT_TRUE(v.Contains(lower)) << lower;
        EXPECT_FALSE(v.Contains(lower + "x")) << lower;
        for (std::size_t i = 0; i < w.size(); ++i) {
            std::string other = lower;
            other[i] = other[i] == 'z' ? 'y' : static_cast<char>(other[i] + 1);
            EXPECT_FALSE(v.Contains(other)) << other;
            other[i] = '@'; // the byte before "A"
            EXPECT_FALSE(v.Contains(other)) << other;
        }
    }
    // Held in lower case, handed over in the order they came.
    std::string encoded;
    for (const std::string& w : words) {
        encoded += TProjectVocabulary::Fold(w) + "\n";
    }
    EXPECT_EQ(v.Encode(), encoded);
}

TEST(CodeProfile, VocabulariesHandedOverHoldTheSameWordsAndEachWordGoesOnce) {
    // Thousands of words read back in batches, with written (not folded)
    // identifiers among them, which keep their type-prefix rule.
    TProjectVocabulary v;
    for (int i = 0; i < 3000; ++i) {
        v.Add("Word" + std::to_string(i));
    }
    const std::string text = v.Encode() + "TWidgetSet\n\nEConvertError\n";
    TProjectVocabulary copy;
    copy.AddEncoded(text);
    EXPECT_EQ(copy.Size(), v.Size() + 4);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(copy.Contains("WORD" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(copy.Contains("widgetset"));
    EXPECT_TRUE(copy.Contains("ConvertError"));
    EXPECT_FALSE(copy.Contains("Word3000"));

    // A worker hands each identifier over with the first file that has it.
    TProjectVocabulary sent, first, second;
    first.Add("Alpha");
    first.Add("Beta");
    second.Add("beta");
    second.Add("Gamma");
    EXPECT_EQ(first.NewTo(sent).Encode(), first.Encode());
    EXPECT_EQ(second.NewTo(sent).Encode(), "gamma\n");
    EXPECT_EQ(second.NewTo(sent).Encode(), "");
    EXPECT_EQ(sent.Size(), 3u);
    // One known but not sent (a part's, whose share may be left) goes once.
    TProjectVocabulary part;
    part.Add("Delta");
    sent.Merge(part);
    EXPECT_EQ(part.NewTo(sent).Encode(), "delta\n");
    EXPECT_EQ(part.NewTo(sent).Encode(), "");

    // The same through a profile: the first unit's taken whole, a part's
    // kept and returned whole, the next unit's only where new.
    TCodeProfile profile;
    profile.SetVocabularyDeferred(true);
    profile.SetCollectedCounts(true);
    profile.Collected().Add("Alpha");
    EXPECT_EQ(profile.TakeCollected(true, true).Encode(), "alpha\n");
    profile.Collected().Add("Alpha");
    profile.Collected().Add("Beta");
    EXPECT_EQ(profile.TakeCollected(true, false).Encode(), "alpha\nbeta\n");
    EXPECT_TRUE(profile.Knows("beta"));
    profile.Collected().Add("Beta");
    profile.Collected().Add("Alpha");
    profile.Collected().Add("Gamma");
    EXPECT_EQ(profile.TakeCollected(true, true).Encode(), "beta\ngamma\n");
    EXPECT_TRUE(profile.Collected().Empty());
}

// The rules that ask the dictionaries, over a stand-in that knows a few
// words and how near others are.
TEST(CodeProfile, NamesKeysAndWordsFarFromTheDictionaries) {
    const std::set<std::string> words = {"Delphi", "welcome", "Ada"};
    // Near (within the edits) means: listed for that many edits.
    const std::map<std::string, int> nearAt = {{"welcom", 1}, {"recieve", 1}, {"wrold", 2},
                                               {"mspa", 2},   {"abc", 1},     {"ada", 1}};
    int nearCalls = 0;
    TCodeProfile::TDictionaryProbe probe;
    probe.Holds = [&](std::string_view w) { return words.contains(std::string(w)); };
    probe.Near = [&](std::string_view w, int edits) -> std::optional<bool> {
        ++nearCalls;
        if (w == "budget") {
            return std::nullopt; // a walk that ran out of nodes
        }
        const auto it = nearAt.find(TCodePage::Active().LowerCase(w));
        return it != nearAt.end() && it->second <= edits;
    };
    TCodeProfile profile;
    const TCodeProfile::TWordPlace inText{' ', ' ', false};
    const TCodeProfile::TWordPlace alone{'\0', '\0', true};
    struct Case {
        const char* word;
        bool literal;
        TCodeProfile::TWordPlace place;
        bool accepted;
    } cases[] = {
        // far from every word: a name or a term; near or unknown: checked
        {"hijfte", false, inText, true},
        {"recieve", false, inText, false},
        {"wrold", false, inText, false},
        {"budget", false, inText, false},
        // a capitalised dictionary word in lower case; not when short
        {"delphi", false, inText, true},
        {"ada", false, inText, false},
        // a whole string literal in lower case: a key unless one edit from a
        // word; four letters or fewer always
        {"lclwidget", true, alone, true},
        {"mspa", true, alone, true},
        {"wrold", true, alone, true},
        {"abc", true, alone, true},
        {"welcom", true, alone, false},
        {"welcom", false, alone, false}, // a comment or a form's text
        {"Wrold", true, alone, false},   // a capital makes it a caption
    };
    for (const Case& c : cases) {
        profile.SetInLiteral(c.literal);
        EXPECT_EQ(profile.Accepts(c.word, c.place, &probe), c.accepted) << c.word;
    }
    // Without the dictionaries only the shape and the vocabulary count.
    profile.SetInLiteral(false);
    EXPECT_FALSE(profile.Accepts("hijfte", inText));

    // Answers are kept until the dictionaries change.
    const int calls = nearCalls;
    EXPECT_TRUE(profile.Accepts("HIJFTE", inText, &probe));
    EXPECT_EQ(nearCalls, calls);
    profile.ForgetNearWords();
    EXPECT_TRUE(profile.Accepts("hijfte", inText, &probe));
    EXPECT_EQ(nearCalls, calls + 1);
}

TEST(CodeProfile, AuthorNamesAreRunsOfCapitalisedWordsOnAuthorLines) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"  Copyright (c) 1998-2002 by Jonas Maebe, member of the team", {"Jonas", "Maebe"}},
        {"{ Portions created by Marcel van Brakel are Copyright }", {"Marcel", "van", "Brakel"}},
        {"// Author: Jan de Vries <jan@example.org>", {"Jan", "de", "Vries"}},
        {"Ported by Jane Doe and John Smith", {"Jane", "Doe", "John", "Smith"}},
        {"written to Mark Weustink at jan@example.org", {"Mark", "Weustink"}},
        {"\xc5\xbd"
         "eljan Rikalo (c) 2010",
         {"\xc5\xbd"
          "eljan",
          "Rikalo"}},
        // one capitalised word is no name; no author mark, no names
        {"See the file COPYING for details about the copyright.", {}},
        {"Called by Jane Doe when ready", {}},
        {"Copyright: TCustomForm.Caption Jane_Doe", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AuthorNames(c.text), c.names) << c.text;
    }
    // Several lines; each name once.
    EXPECT_EQ(AuthorNames("unit A;\n(c) Jane Doe\nbegin\n(c) Jane Doe, Ann Lee\n"),
              (std::vector<std::string>{"Jane", "Doe", "Ann", "Lee"}));
    // Each mark, in any letter case, at every place of a line and of the
    // text (the text is looked at sixteen places at a time), the last one
    // running to the text's end.
    for (const char* mark : {"COPYRIGHT", "aUTHOR:", "(C)", "\xa9", "tHANKS tO", "contributor",
                             "updated BY", "mail jd@host.org"}) {
        for (std::size_t pad = 0; pad < 40; ++pad) {
            const std::string line = std::string(pad, '-') + mark + " Jane Doe";
            const std::string text = std::string(pad % 7, '\n') + "x := 1;\n" + line;
            EXPECT_EQ(AuthorNames(text), (std::vector<std::string>{"Jane", "Doe"}))
                << mark << " " << pad;
            EXPECT_EQ(AuthorNames(std::string(pad, ' ') + mark), std::vector<std::string>())
                << mark << " " << pad;
        }
    }

    // A name is known as it is spelt; an identifier in any letter case.
    TProjectVocabulary v;
    v.AddName("Maebe");
    v.Add("TWidget");
    EXPECT_TRUE(v.Contains("Maebe"));
    EXPECT_FALSE(v.Contains("maebe"));
    EXPECT_TRUE(v.Contains("twidget"));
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
