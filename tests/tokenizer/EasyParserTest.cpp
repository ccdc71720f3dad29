// The rule language and the lexer's iteration: declarations, how literals
// and patterns are filed and tried, end-of-line rules, state carried over
// lines, the default token, running past the end and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/StringList.h"
#include "tokenizer/EasySourceParser.h"
#include "tokenizer/LineStore.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {
namespace {

using TLines = std::vector<std::string>;

// Every token up to the first -1 as "LINE:START:CLASS:TEXT"; a -1 token is
// listed too when it carries text (a state without table).
template <typename TSource = TLines> TLines Lex(TEasySourceParser& parser, const TSource& lines) {
    // SetLines has to come before Reset, which throws while no lines are set. The parser gets an
    // address, so `lines` has to stay alive through the loop below.
    parser.SetLines(&lines);
    parser.Reset();
    TLines out;
    // A parser that stops advancing ends in a failed comparison after 10000 tokens instead of a
    // test that hangs.
    for (int guard = 0; guard < 10000; ++guard) {
        const int token = parser.NextToken();
        const std::string name =
            token >= 0 ? parser.TokenNames()[static_cast<std::size_t>(token)] : "-1";
        if (token == -1 && parser.TokenView().empty()) {
            break;
        }
        out.push_back(std::to_string(parser.LineIndex()) + ":" +
                      std::to_string(parser.TokenStart()) + ":" + name + ":" + parser.TokenText());
        if (token == -1) {
            break;
        }
    }
    return out;
}

TLines Lex(const TLines& rules, const TLines& lines) {
    TEasySourceParser parser;
    parser.SetRules(rules);
    return Lex(parser, lines);
}

const TLines kHeader = {"State=s",  "State=str",  "State=unused", "Token=none",
                        "Token=kw", "Token=word", "Token=text",   "Token=op"};

TLines With(TLines rules) {
    TLines all = kHeader;
    all.insert(all.end(), rules.begin(), rules.end());
    return all;
}

// Keywords are read in any letter case and blanks around names are dropped. A CaseSensitive line
// of its own sets the parser's flag but leaves the states alone, so plain stays insensitive; a
// state needs the word in its own line.
TEST(EasyParserTest, ReadsDeclarations) {
    TEasySourceParser p;
    p.SetRules(TLines{"  // Language: Demo  ", "//a comment", "CaseSensitive", "State=plain",
                      "State = exact , casesensitive", "state=loud CaseSensitive", "STATE=other,x",
                      "Token=tNone", " token = tString ", "Delimiters=;.,=", "", "   "});
    ASSERT_EQ(p.StateNames().size(), 4u);
    EXPECT_EQ(p.StateNames()[0].Name, "plain");
    EXPECT_FALSE(p.StateNames()[0].CaseSensitive);
    EXPECT_EQ(p.StateNames()[1].Name, "exact");
    EXPECT_TRUE(p.StateNames()[1].CaseSensitive);
    EXPECT_TRUE(p.StateNames()[2].CaseSensitive); // the word anywhere in the line
    EXPECT_EQ(p.StateNames()[3].Name, "other");
    EXPECT_FALSE(p.StateNames()[3].CaseSensitive);
    EXPECT_EQ(p.TokenNames(), (TLines{"tNone", "tString"}));
    EXPECT_EQ(p.TokenIndex("TSTRING"), 1);
    EXPECT_EQ(p.TokenIndex("tcomment"), -1);
    EXPECT_EQ(p.StateIndex("EXACT"), 1);
    // The value runs from the first "=" to the end, so a second "=" is itself a delimiter.
    EXPECT_EQ(p.Delimiters(), ";.,=");
    EXPECT_TRUE(p.CaseSensitive());
    EXPECT_EQ(p.Language(), "Demo");
    EXPECT_EQ(p.StateCount(), 4);
    EXPECT_EQ(p.States(0), nullptr); // no rule built it
}

// A rule reads: state, pattern, next state, token. A literal is compared with the whole word run
// at the position, so 'begin' does not match inside "beginning", which falls to the default token
// together with its blank: columns 13 to 22, next token at 23. ':=' is not a word run, so the
// literal has no effect and both characters come out singly as none.
TEST(EasyParserTest, LiteralsMatchWholeWordsWithoutRegardToCase) {
    const TLines rules = With({"s 'begin' s kw", "s 'END' s kw", "s ':=' s op"});
    EXPECT_EQ(Lex(rules, {"BEGIN Begin beginning end := x"}),
              (TLines{"0:1:kw:BEGIN", "0:6:none: ", "0:7:kw:Begin",
                      "0:12:none: ", "0:13:none:beginning ", "0:23:kw:end",
                      "0:26:none: ", "0:27:none::", "0:28:none:=", "0:29:none: ", "0:30:none:x"}));
    // A case-sensitive state compares exactly.
    TLines exact = rules;
    exact[0] = "State=s, CaseSensitive";
    EXPECT_EQ(Lex(exact, {"begin Begin END"}),
              (TLines{"0:1:kw:begin", "0:6:none: ", "0:7:none:Begin ", "0:13:kw:END"}));
}

// Which rule wins where several match, and where a match may start.
TEST(EasyParserTest, RuleOrderAndAnchorsDecideTheToken) {
    struct TCase {
        const char* what;
        TLines rules, lines, tokens;
    };
    // Patterns filed for a character are tried from the last to the first. With [a-z]+ and then a,
    // "abc" gives op "a", and "bc" is left to [a-z]+ because a cannot start there. A pattern that
    // fails passes the turn on: at "1y" the later .x fails and [0-9]+ takes "1", while at "1x" .x
    // wins with both characters. For {x$}|y* on "xa", x$ fails before the "a" and y* matches
    // nothing, so the token is stretched to the single character "x".
    const TCase cases[] = {
        {"a later literal replaces the earlier one",
         {"s 'if' s kw", "s 'IF' s op"},
         {"if"},
         {"0:1:op:if"}},
        {"literals come before patterns of their bucket",
         {"s 'do' s kw", "s [a-z]+ s word"},
         {"do dot"},
         {"0:1:kw:do", "0:3:none: ", "0:4:word:dot"}},
        {"a later filed pattern wins even when shorter",
         {"s [a-z]+ s word", "s a s op"},
         {"abc bca"},
         {"0:1:op:a", "0:2:word:bc", "0:4:none: ", "0:5:word:bca"}},
        {"negated single characters go to the front and so are tried last",
         {"s ![x] s op", "s b s kw"},
         {"bc"},
         {"0:1:kw:b", "0:2:op:c"}},
        {"an empty match counts as one character",
         {"s {x$}|y* s op"},
         {"xa", "x"},
         {"0:1:op:x", "0:2:none:a", "1:1:op:x"}},
        {"a caret matches at the first column",
         {"s ^\\# str kw", "str [#1-#255]* s kw"},
         {"#a #b"},
         {"0:1:kw:#", "0:2:kw:a #b"}},
        {"a caret matches nowhere else", {"s ^\\# str kw"}, {" #"}, {"0:1:none: ", "0:2:none:#"}},
        {"an identifier pattern takes the word run after a literal that is not there",
         {"s [a-z_A-Z][a-z_A-Z0-9]* s word", "s 'if' s kw"},
         {"if ifx _a1 If9"},
         {"0:1:kw:if", "0:3:none: ", "0:4:word:ifx", "0:7:none: ", "0:8:word:_a1",
          "0:11:none: ", "0:12:word:If9"}},
        {"an identifier pattern with no literals in its bucket",
         {"s [a-z_A-Z][a-z_A-Z0-9]* s word"},
         {"a_1+b"},
         {"0:1:word:a_1", "0:4:none:+", "0:5:word:b"}},
        {"a run of fewer than the word characters stops where it stops",
         {"s [a-z][a-z0-9]* s word", "s 'ab' s kw"},
         {"ab_c9 abc"},
         {"0:1:word:ab", "0:3:none:_c9 ", "0:7:word:abc"}},
        {"literals of any size and last character, in either letter case",
         {"s 'ab_' s kw", "s 'AB9' s kw", "s '" + std::string(70, 'q') + "' s kw", "s 'z' s op"},
         {"AB_ ab9 ab " + std::string(70, 'Q') + " " + std::string(71, 'q') + " Z"},
         {"0:1:kw:AB_", "0:4:none: ", "0:5:kw:ab9", "0:8:none: ", "0:9:none:ab ",
          "0:12:kw:" + std::string(70, 'Q'),
          "0:82:none: ", "0:83:none:" + std::string(71, 'q') + " ", "0:155:op:Z"}},
        {"a one-character pattern, and a character with a run after it",
         {"s [0-9][0-9]* s word", "s \\{ s op", "s [a-f][0-9a-f]* s kw"},
         {"{12aB{ f0x"},
         {"0:1:op:{", "0:2:word:12", "0:4:kw:aB", "0:6:op:{", "0:7:none: ", "0:8:kw:f0",
          "0:10:none:x"}},
        {"a lower-case letter is tried with the patterns of its upper-case bucket",
         {"s [A-C]x s op", "s ![b] s kw"},
         {"bxBX b"},
         {"0:1:op:bx", "0:3:op:BX", "0:5:kw: ", "0:6:none:b"}},
        {"a pattern of every bucket where it can match",
         {"s [0-9]+ s word", "s .x s kw", "s [^0-9]y s op"},
         {"1y xyy 1x"},
         {"0:1:word:1", "0:2:none:y ", "0:4:op:xy", "0:6:none:y ", "0:8:kw:1x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lex(With(c.rules), c.lines), c.tokens);
    }
}

TEST(EasyParserTest, DropsRulesWithUndeclaredNamesOrAnEmptyFirstWord) {
    const TLines rules = With({"s x nowhere word", "s y s missing", "nostate z s word",
                               " s w s word", "s [a-c]+ s word"});
    // The first four rules are dropped without an error and the fifth stays in force. It cannot
    // start at "x", so the default token takes the whole word run, including the "ab" at its end
    // that [a-c]+ would match; the next line, which begins with "ab", shows the rule at work.
    EXPECT_EQ(Lex(rules, {"xyzwab"}), (TLines{"0:1:none:xyzwab"}));
    EXPECT_EQ(Lex(rules, {"ab+"}), (TLines{"0:1:word:ab", "0:3:none:+"}));
}

TEST(EasyParserTest, QuotedWordsMayHoldBlanks) {
    TEasySourceParser p;
    p.SetRules(With({"s 'a b' str kw", "str [a-z]+ s word"}));
    // The literal is filed (so state s is built) but never equals a word run.
    EXPECT_EQ(Lex(p, {"a b"}), (TLines{"0:1:none:a ", "0:3:none:b"}));
    EXPECT_NE(p.States(0), nullptr);
    // State s ignores case, so its buckets are indexed by the upper-case character, while the
    // literal keeps the spelling of the rule.
    EXPECT_EQ(p.States(0)->Buckets['A']->Literals.Strings(0), "a b");
}

TEST(EasyParserTest, EndOfLineRulesCloseOrCarryTheState) {
    const TLines open =
        With({"s \\' str text", "str [^\\']* str text", "str \\' s text", "s [a-z]+ s word"});
    const TLines lines = {"x 'abc", "def' y"};
    // Without an end-of-line rule the string goes on in the next line.
    EXPECT_EQ(Lex(open, lines), (TLines{"0:1:word:x", "0:2:none: ", "0:3:text:'", "0:4:text:abc",
                                        "1:1:text:def", "1:4:text:'", "1:5:none: ", "1:6:word:y"}));
    // With one, the last filed applies at the end of the line.
    TLines closed = open;
    closed.push_back("str $ s kw");
    closed.push_back("str $ s op");
    EXPECT_EQ(Lex(closed, lines), (TLines{"0:1:word:x", "0:2:none: ", "0:3:text:'", "0:4:op:abc",
                                          "1:1:word:def", "1:4:text:'", "1:5:op: y"}));
}

TEST(EasyParserTest, DefaultTokenIsAWordWithItsBlanksOrOneCharacter) {
    // Blanks and tabs belong to the word before them: "ab_1", two blanks and a tab make 7
    // characters, so "+" starts at column 8 and stands alone. The explicit length 2 keeps the text
    // after the NUL, which a plain C string would lose.
    const TLines lines = {"ab_1  \t+-", "   ", std::string("\0x", 2)};
    EXPECT_EQ(Lex(With({"s q s op"}), lines),
              (TLines{"0:1:none:ab_1  \t", "0:8:none:+", "0:9:none:-",
                      "1:1:none:   ", std::string("2:1:none:\0", 10), "2:2:none:x"}));
    // Long runs of blanks, broken by a tab or not.
    const std::string s8(8, ' ');
    const std::string s9(9, ' ');
    // In the first line, x, 9 blanks, a tab and 8 blanks make 19 characters from column 9, so "+"
    // is at 28. In the third, the \x01 joins the 17 blanks before it, which puts z at 19.
    const TLines runs = {s8 + "x" + s9 + "\t" + s8 + "+", "y" + s8 + s8, s9 + s8 + "\x01z"};
    EXPECT_EQ(Lex(With({"s q s op"}), runs),
              (TLines{"0:1:none:" + s8, "0:9:none:x" + s9 + "\t" + s8, "0:28:none:+",
                      "1:1:none:y" + s8 + s8, "2:1:none:" + s9 + s8 + "\x01", "2:19:none:z"}));
}

TEST(EasyParserTest, SkipsEmptyLinesAndRunsPastTheEnd) {
    TEasySourceParser p;
    p.SetRules(With({"s [a-z]+ s word"}));
    const TLines lines = {"", "ab", "", "", "c", ""};
    p.SetLines(&lines);
    p.Reset();
    EXPECT_EQ(p.NextToken(), 2);
    EXPECT_EQ(p.LineIndex(), 1);
    EXPECT_EQ(p.NextToken(), 2);
    EXPECT_EQ(p.LineIndex(), 4);
    EXPECT_EQ(p.TokenText(), "c");
    // Only an empty line is left, but AtEnd turns true only once a read has run past the last
    // line. Each further read still adds one to LineIndex, giving 6, 7 and 8 for six lines.
    EXPECT_FALSE(p.AtEnd());
    for (int extra = 0; extra < 3; ++extra) {
        EXPECT_EQ(p.NextToken(), -1);
        EXPECT_EQ(p.LineIndex(), 6 + extra);
        EXPECT_TRUE(p.AtEnd());
        EXPECT_EQ(p.TokenText(), "");
    }
}

// A line store, a string list and vectors of strings and of views give the
// same tokens, past empty lines, after changes to the store and after MoveTo.
TEST(EasyParserTest, ReadsEveryKindOfLinesAlike) {
    TEasySourceParser p;
    p.SetRules(
        With({"s [a-z]+ s word", "s \\' str text", "str [^\\']* str text", "str \\' s text"}));
    TLineStore store;
    const std::string text = "\n\nab 'c\r\n\r\rd' e\n\nfg\n\n";
    store.SetText(text);
    TLines lines = SplitLines(text);
    // Views point into the strings of `lines`, so they are built anew for each use; views taken
    // before the edits below would not follow them.
    auto views = [&lines] { return std::vector<std::string_view>(lines.begin(), lines.end()); };
    auto list = [&lines] {
        TStringList out;
        for (const std::string& line : lines) {
            out.Add(line);
        }
        return out;
    };
    EXPECT_EQ(Lex(p, store), Lex(p, lines));
    EXPECT_EQ(Lex(p, views()), Lex(p, lines));
    EXPECT_EQ(Lex(p, list()), Lex(p, lines));
    EXPECT_EQ(Lex(p, lines).back(), "7:1:word:fg");

    // A line emptied, an empty line given text, a line made longer.
    store.Replace(2, 0, 99, "");
    store.Replace(3, 0, 0, "hi");
    store.Replace(7, 2, 0, " jk");
    lines[2] = "";
    lines[3] = "hi";
    lines[7] = "fg jk";
    EXPECT_EQ(Lex(p, store), Lex(p, lines));
    EXPECT_EQ(Lex(p, views()), Lex(p, lines));
    EXPECT_EQ(Lex(p, list()), Lex(p, lines));
    EXPECT_EQ(Lex(p, lines).front(), "3:1:word:hi");

    // Reading on from a position given by MoveTo.
    const std::vector<std::string_view> viewLines = views();
    auto from = [&p](auto& source) {
        p.SetLines(&source);
        p.Reset();
        p.MoveTo(5, 1, p.StateIndex("str"));
        TLines out;
        while (p.NextToken() != -1) {
            out.push_back(std::to_string(p.LineIndex()) + ":" + p.TokenText());
        }
        return out;
    };
    EXPECT_EQ(from(store), (TLines{"5:d", "5:'", "5: ", "5:e", "7:fg", "7: ", "7:jk"}));
    EXPECT_EQ(from(lines), from(store));
    EXPECT_EQ(from(viewLines), from(store));
    const TStringList listLines = list();
    EXPECT_EQ(from(listLines), from(store));
}

// Without rules there is no state table to read with, so the first line is handed over whole and
// the second is not read. A caller that stops at -1 has to look at the token text to tell this
// from a plain end.
TEST(EasyParserTest, EmptyRuleListGivesTheFirstLineAsClassMinusOne) {
    TEasySourceParser p;
    p.SetRules(TLines{});
    const TLines lines = {"program x;", "end."};
    p.SetLines(&lines);
    p.Reset();
    EXPECT_FALSE(p.AtEnd());
    EXPECT_EQ(p.NextToken(), -1);
    EXPECT_EQ(p.TokenText(), "program x;");
    EXPECT_EQ(p.LineIndex(), 0);
    EXPECT_TRUE(p.AtEnd());
}

TEST(EasyParserTest, StateWithoutTableEndsTheText) {
    // The rule for x leads into a state that has no rules, so "ab" comes back unclassified and
    // "more" is not reached.
    EXPECT_EQ(Lex(With({"s x unused kw"}), {"xab", "more"}), (TLines{"0:1:kw:x", "0:2:-1:ab"}));
}

TEST(EasyParserTest, ResetAndColumnControlTheRead) {
    TEasySourceParser p;
    EXPECT_THROW(
        {
            try {
                p.Reset();
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Strings can't be nil");
                throw;
            }
        },
        Exception);
    p.SetRules(With({"s [a-z]+ s word", "s \\' str text", "str [^\\']* str text"}));
    const TLines lines = {"ab 'cd ef", "gh"};
    p.SetLines(&lines);
    p.Reset();
    EXPECT_EQ(p.NextToken(), 2);
    // SetColumn moves the position but keeps the state. Jumping over the quote at column 4 leaves
    // the parser in s, so "cd" is a word and not string text.
    p.SetColumn(5);
    EXPECT_EQ(p.NextToken(), 2);
    EXPECT_EQ(p.TokenText(), "cd");
    EXPECT_EQ(p.TokenStart(), 5);
    EXPECT_EQ(p.Column(), 7);
    while (p.NextToken() != -1) {
    }
    // Reset goes back to line 0 and state 0.
    p.Reset();
    EXPECT_EQ(p.LineIndex(), 0);
    EXPECT_EQ(p.Column(), 1);
    EXPECT_EQ(p.LastToken(), 0);
    EXPECT_EQ(p.NextToken(), 2);
    EXPECT_EQ(p.CurrentState(), 0);
    p.SetColumn(0); // means column 1
    EXPECT_EQ(p.NextToken(), 2);
    EXPECT_EQ(p.TokenText(), "ab");
    // Reading the quote this time switches to str. No rule here closes the string, so "gh" on the
    // next line comes out as text (3), not as word (2).
    p.SetColumn(4);
    EXPECT_EQ(p.NextToken(), 3);
    EXPECT_EQ(p.CurrentState(), 1);
    p.SetColumn(100); // past the end: the next read moves on, still in the string
    EXPECT_EQ(p.NextToken(), 3);
    EXPECT_EQ(p.LineIndex(), 1);
    EXPECT_EQ(p.TokenText(), "gh");
}

TEST(EasyParserTest, InvalidPatternStopsTheAssignmentAndKeepsTheTables) {
    TEasySourceParser p;
    p.SetRules(With({"s [a-z]+ s word"}));
    try {
        // The first rule of this list is valid and would turn "ab" into kw. Getting word
        // afterwards shows that a list failing at a later rule is not applied in part, neither in
        // the tables nor in Rules().
        p.SetRules(With({"s [a-z]+ s kw", "s [abc s word"}));
        FAIL() << "assigned";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "[abc is invalid mask at (1)");
    }
    EXPECT_EQ(Lex(p, {"ab"}), (TLines{"0:1:word:ab"}));
    EXPECT_EQ(p.Rules().size(), kHeader.size() + 1);
}

TEST(EasyParserTest, ParsersGivenTheSameRulesShareTablesThatOutliveTheirReuse) {
    const TLines rules = With({"s [a-z]+ s word", "s 'if' s kw"});
    TEasySourceParser first;
    first.SetRules(rules);
    TEasySourceParser second;
    second.SetRules(rules);
    EXPECT_EQ(first.States(0), second.States(0));
    // Many other rule lists later, both still read with their own rules,
    // and the same list assigned again reads as it did.
    for (int i = 0; i < 20; ++i) {
        TEasySourceParser other;
        // Each list differs from the others by its literal, so none can reuse the tables of
        // another, and it classes [a-z]+ as op, so a table mixed up with those of `first` or
        // `second` would show in the token class.
        other.SetRules(With({"s [a-z]+ s op", "s 'x" + std::to_string(i) + "' s kw"}));
        EXPECT_EQ(Lex(other, {"if"}), (TLines{"0:1:op:if"}));
    }
    EXPECT_EQ(Lex(first, {"if ab"}), (TLines{"0:1:kw:if", "0:3:none: ", "0:4:word:ab"}));
    EXPECT_EQ(Lex(second, {"ab"}), (TLines{"0:1:word:ab"}));
    TEasySourceParser third;
    third.SetRules(rules);
    EXPECT_EQ(Lex(third, {"if"}), (TLines{"0:1:kw:if"}));
}

} // namespace
} // namespace lexmend
