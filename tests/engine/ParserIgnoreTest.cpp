/*
 * Checks the rules that keep markup, addresses, numbers, abbreviations and quoted lines away from
 * the spelling check. A rule can work in two ways: it skips characters, so that no word comes out
 * at all, or it accepts a word that was delivered, which then appears in both the words and the
 * ignored list of SplitWords. Expected words are written as word@column, with columns counted from
 * 1 in the original text. Some tests go through SplitWords with a set of options; others call a
 * rule, MatchAhead or the rule list directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/ParserIgnore.h"
#include "engine/ParserIgnoreList.h"
#include "engine/StringParser.h"
#include "tests/engine/WordsHelper.h"

namespace lexmend {
namespace {

using test::SplitWords;
using Words = std::vector<std::string>;

struct RuleCase {
    const char* text;
    Words expected;
};

// Only the delivered words are compared, not the ignored ones, so a word that a rule accepts after
// delivery still belongs in the expected list.
void ExpectWords(TSpellOptions rules, const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        EXPECT_EQ(SplitWords(c.text, rules).words, c.expected) << '"' << c.text << '"';
    }
}

// A comment ends only at its full closing mark and a script block only at its own, so a lone >
// inside them ends nothing. Anything left open swallows the rest of the text, while a > without an
// opening is plain punctuation. The columns show that skipped text still counts: y stands at 23
// after the comment.
TEST(HTMLIgnore, SkipsTagsCommentsAndScriptBlocks) {
    ExpectWords({soHTML}, {
                              {"a <b>bold</b> c", {"a@1", "bold@6", "c@15"}},
                              {"a <img src=\"x.png\" alt='big pic'> b", {"a@1", "b@35"}},
                              {"x <!-- not > this --> y", {"x@1", "y@23"}},
                              {"x <?php if (a > b) ?> y", {"x@1", "y@23"}},
                              {"x <% a > b %> y", {"x@1", "y@15"}},
                              {"x <?> y", {"x@1", "y@7"}},
                              {"ab<i>cd</i>", {"ab@1", "cd@6"}},
                              {"ok <unterminated words here", {"ok@1"}},
                              {"ok <!-- unterminated > comment", {"ok@1"}},
                              {"ok <? a > b", {"ok@1"}},
                              {"ok <", {"ok@1"}},
                              {"a > b", {"a@1", "b@5"}},
                          });
    // Without the rule the tag's text is ordinary words.
    EXPECT_EQ(SplitWords("a <b>bold</b>").words, (Words{"a@1", "b@4", "bold@6", "b@12"}));
}

// An entity is delivered with its ampersand but without the semicolon, and then accepted. It also
// cuts the word it stands in, so caf comes out alone and is not ignored; nor is the bare amp.
TEST(HTMLIgnore, AcceptsCharacterEntities) {
    const auto run = SplitWords("caf&eacute; &amp; amp", {soHTML});
    EXPECT_EQ(run.words, (Words{"caf@1", "&eacute@4", "&amp@13", "amp@19"}));
    EXPECT_EQ(run.ignored, (Words{"&eacute", "&amp"}));
}

// A known scheme must be followed directly by its colon: "http :x" and "unknown:thing" stay
// ordinary words. A www host is skipped here only when a path follows; without one it is delivered
// whole, for IgnoreWord to accept.
TEST(URLIgnore, SkipsAddressesUpToADelimiter) {
    ExpectWords({soInternet},
                {
                    {"see http://example.com/a/b, then", {"see@1", "then@29"}},
                    {"see HTTP://Example.com/x then", {"see@1", "then@26"}},
                    {"(ftp://host/file.txt) and https://x.org", {"and@23"}},
                    {"mail john.doe@example.com now", {"mail@1", "now@27"}},
                    {"a (mailto:me@x.org) b", {"a@1", "b@21"}},
                    {"visit www.example.com/page?q=1 today", {"visit@1", "today@32"}},
                    {"visit www.example.com today", {"visit@1", "www.example.com@7", "today@23"}},
                    {"the http protocol", {"the@1", "http@5", "protocol@10"}},
                    {"http :x", {"http@1", "x@7"}},
                    {"unknown:thing", {"unknown@1", "thing@9"}},
                    {"news:comp.lang then", {"then@16"}},
                    {"example.com/path", {"example.com@1", "path@13"}},
                });
}

TEST(URLIgnore, AcceptsHostNamesWithoutPath) {
    TURLIgnore rule;
    const std::pair<const char*, bool> cases[] = {
        {"www.example.com", true}, {"WWW.Example.Com", true},  {"www.", true}, {"www", false},
        {"wwwx.com", false},       {"example.www.com", false},
    };
    for (auto [word, expected] : cases) {
        EXPECT_EQ(rule.IgnoreWord(word, nullptr), expected) << word;
    }
}

TEST(ParserIgnore, AcceptsWordsWithoutADictionary) {
    TUppercaseWordIgnore upcase;
    TNumbersIgnore numbers;
    TAbbreviationsIgnore abbreviations;
    struct Case {
        TParserIgnore* rule;
        const char* word;
        bool expected;
    } cases[] = {
        {&upcase, "NASA", true},         {&upcase, "NASa", false},
        {&upcase, "\xC9T\xC9", true}, // upper case by the code page's tables
        {&upcase, "\xE9t\xE9", false},   {&numbers, "abc1", true},
        {&numbers, "1st", true},         {&numbers, "abc", false},
        {&abbreviations, "e.g.", true},  {&abbreviations, "U.S.A.", true},
        {&abbreviations, "a.m", true},   {&abbreviations, "x.", true},
        {&abbreviations, "etc.", false}, {&abbreviations, "ab.c", false},
        {&abbreviations, "abc", false},  {&abbreviations, "e.abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rule->IgnoreWord(c.word, nullptr), c.expected)
            << typeid(*c.rule).name() << " " << c.word;
    }
}

// The first character of the line decides, so " >" with its leading blank is not a quote.
// IgnoreWord takes the line from the parser and therefore answers false without one, whatever the
// word is.
TEST(QuotedLineIgnore, AcceptsWordsOfALineThatBeginsWithAQuoteChar) {
    TQuotedLineIgnore rule("|>");
    const std::pair<const char*, bool> cases[] = {
        {"> quoted text", true}, {"| piped", true}, {"a > b", false}, {"", false}, {" >", false},
    };
    for (auto [line, expected] : cases) {
        std::string text = line;
        TStringParser parser(text);
        EXPECT_EQ(rule.IgnoreLine(line), expected) << line;
        EXPECT_EQ(rule.IgnoreWord("text", &parser), expected) << line;
    }
    EXPECT_FALSE(rule.IgnoreWord("text", nullptr));
    EXPECT_EQ(SplitWords("> old mail", {soQuoted}).ignored, (Words{"old", "mail"}));
}

// On success the cursor stands on the last matched character, not after it: "!--" matched from
// column 2 leaves it at 4. A failure halfway, as in "<!-x", puts it back at 2. The end limit holds
// too: "abc" from column 1 cannot match when the limit is 2. An empty pattern matches without
// moving.
TEST(MatchAhead, LeavesTheCursorOnSuccessAndRestoresItOnFailure) {
    struct Case {
        const char* text;
        int start;
        int endLimit; // 0: none
        const char* pattern;
        bool matched;
        int cursor;
    } cases[] = {
        {"<!-- x", 2, 0, "!--", true, 4}, {"<!-x", 2, 0, "!--", false, 2},
        {"ab", 1, 0, "abc", false, 1},    {"abcd", 1, 2, "abc", false, 1},
        {"abc", 1, 0, "abc", true, 3},    {"abc", 2, 0, "", true, 2},
        {"x-->", 2, 0, "-->", true, 4},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        TStringParser parser(text);
        parser.SetPosition(c.start, 0, ppCursor);
        if (c.endLimit) {
            parser.SetPosition(c.endLimit, 0, ppEndLimit);
        }
        EXPECT_EQ(MatchAhead(c.pattern, &parser), c.matched) << c.text << " " << c.pattern;
        int x = 0, y = 0;
        parser.GetPosition(x, y);
        EXPECT_EQ(x, c.cursor) << c.text << " " << c.pattern;
    }
}

// All sixteen option bits are set, so each standard rule is registered. The character and line
// lists hold plain pointers to rules that the main list owns.
TEST(ParserIgnoreList, RegistersStandardRulesInFixedOrder) {
    TParserIgnoreList list;
    list.AddStandardRules(TSpellOptions::FromWord(0xFFFF), ">");
    const std::type_info* expected[] = {&typeid(TURLIgnore),        &typeid(TUppercaseWordIgnore),
                                        &typeid(TNumbersIgnore),    &typeid(THTMLIgnore),
                                        &typeid(TQuotedLineIgnore), &typeid(TAbbreviationsIgnore)};
    // The loop indexes the expected types by the list's size, so a different size has to stop the
    // test here.
    ASSERT_EQ(list.Rules().size(), std::size(expected));
    for (std::size_t i = 0; i < list.Rules().size(); ++i) {
        const auto& rule = *list.Rules()[i];
        EXPECT_EQ(typeid(rule), *expected[i]) << i;
    }
    ASSERT_EQ(list.CharacterRules().size(), 2u);
    EXPECT_EQ(list.CharacterRules()[0], list.Rules()[0].get()); // addresses before markup
    EXPECT_EQ(list.CharacterRules()[1], list.Rules()[3].get());
    ASSERT_EQ(list.LineRules().size(), 1u);
    EXPECT_EQ(list.LineRules()[0], list.Rules()[4].get());

    // A null rule is dropped without a trace, which keeps the lists free of entries that nobody
    // could call.
    list.Add(nullptr);
    EXPECT_EQ(list.Rules().size(), std::size(expected));
    // The three lists must be emptied together, or the two pointer lists would point to destroyed
    // rules.
    list.Clear();
    EXPECT_TRUE(list.Rules().empty() && list.CharacterRules().empty() && list.LineRules().empty());
}

// The address inside the tag goes with the tag, and Link at column 26 shows that reading resumes
// right after its closing bracket. The mail address vanishes whole, and of the delivered words
// only Link and to are left for checking.
TEST(ParserIgnoreList, AddressAndMarkupRulesTogether) {
    const auto run = SplitWords("<a href=\"http://x.org/p\">Link</a> to http://y.org, "
                                "user@host.org &amp; NASA 2nd e.g.",
                                {soHTML, soInternet, soUpcase, soNumbers, soAbbreviations});
    EXPECT_EQ(run.words, (Words{"Link@26", "to@35", "&amp@66", "NASA@72", "2nd@77", "e.g.@81"}));
    EXPECT_EQ(run.ignored, (Words{"&amp", "NASA", "2nd", "e.g."}));
}

} // namespace
} // namespace lexmend
