// The pattern language: what each element matches, how repetition
// backtracks, alternatives, anchors, end-of-line behaviour, negation, how a
// pattern is filed, and every invalid mask with its position.
#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"
#include "tokenizer/EasyRegExpr.h"

namespace lexmend {
namespace {

// `pos` is a zero-based offset, and `atLineStart` alone decides whether "^" matches: "^a" at
// offset 0 fails when it is false. `line` is a std::string so that a row can hold a NUL.
struct TMatchCase {
    const char* mask;
    bool caseSensitive;
    std::string line;
    std::size_t pos;
    bool atLineStart;
    int expected; // match length, or -1
};

// "|" offers what follows it in place of the one element before it. After the digits comes either
// a fraction or an "e" part, and after the "e" either a sign or digits. So "12e+5" gives 4, ending
// at the sign, "12E5" gives 4 through the digits, and "12ex" fails because nothing fits after the
// "e".
constexpr const char* kFloat = "[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+";

// GoogleTest finds this overload through the namespace of the type and uses it to show the
// parameter of a failed row.
void PrintTo(const TMatchCase& c, std::ostream* os) {
    *os << c.mask << " on \"" << c.line << '"';
}

class MatchTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(MatchTest, MatchesAnchoredAtPosition) {
    const TMatchCase& c = GetParam();
    const TEasyRegExpr re(c.mask, c.caseSensitive);
    EXPECT_EQ(re.Match(c.line, c.pos, c.atLineStart), c.expected)
        << "mask " << c.mask << " on \"" << c.line << "\" at " << c.pos;
}

// In "[a-z]*z" on "abzcz!" the run takes five letters and gives one back for the z, so 5.
// "[0-9]+5" on "5" fails because the run has to keep its only digit. "x{ab}|[a-z]+" on "xabab"
// gives 3, not 5: the first alternative that fits wins, not the longest. At the end of the line
// [^a] matches without consuming, so "x![^a]" fails on "x", whereas "x!a" succeeds there with
// length 1.
INSTANTIATE_TEST_SUITE_P(
    Elements, MatchTest,
    ::testing::Values(
        // plain, escaped and coded characters; letter case
        TMatchCase{"abc", true, "abcd", 0, true, 3}, TMatchCase{"abc", true, "ABC", 0, true, -1},
        TMatchCase{"abc", false, "AbC", 0, true, 3}, TMatchCase{"\\{\\'", true, "{'", 0, true, 2},
        TMatchCase{"#32#65", true, " A", 0, true, 2}, TMatchCase{"\\#", true, "#1", 0, true, 1},
        TMatchCase{"(\\*", true, "(*x", 0, true, 2}, TMatchCase{"b", true, "ab", 1, false, 1},
        // "." and sets
        TMatchCase{"a.c", true, "a-c", 0, true, 3}, TMatchCase{"[a-c]+", true, "abcd", 0, true, 3},
        TMatchCase{"[a-c]+", false, "ABCD", 0, true, 3},
        TMatchCase{"[^\\']*", true, "ab\\c'", 0, true, 2}, // the backslash is excluded too
        TMatchCase{"[^\\']*", true, "ab'", 0, true, 2},
        TMatchCase{"[\\*]*)", true, "***)", 0, true, 4},
        TMatchCase{"[\\]\\-]+", true, "]-]x", 0, true, 3},
        TMatchCase{"[z-a]", true, "z", 0, true, 1}, // an empty range keeps its start
        TMatchCase{"[z-a]", true, "a", 0, true, -1},
        TMatchCase{"[a-z_A-Z0-9;,@-.]*", true, "a@b;c.d", 0, true, 5},
        TMatchCase{"[#1-#255]*", true, "x\x01\xffy", 0, true, 4},
        TMatchCase{"[#1-#255]*", true, std::string("a\0b", 3), 0, true, 1},
        TMatchCase{"[a-c-e]+", true, "abcdef", 0, true, 5},
        // greedy repetition with backtracking
        TMatchCase{"[a-z]*z", true, "abzcz!", 0, true, 5},
        TMatchCase{"[0-9]*5", true, "12355", 0, true, 5},
        TMatchCase{"[0-9]+5", true, "5", 0, true, -1},
        TMatchCase{"{ab}*ab", true, "ababab", 0, true, 6},
        TMatchCase{"{ab}+c", true, "ababc", 0, true, 5},
        TMatchCase{"{ab}+c", true, "c", 0, true, -1},
        TMatchCase{"{L\\\"}", true, "L\"x", 0, true, 2},
        // "|": an alternative to the rest of the enclosing sequence
        TMatchCase{kFloat, false, "12.5x", 0, true, 4},
        TMatchCase{kFloat, false, "12e+5", 0, true, 4},
        TMatchCase{kFloat, false, "12E5", 0, true, 4},
        TMatchCase{kFloat, false, "12ex", 0, true, -1},
        TMatchCase{kFloat, false, "12.x", 0, true, -1}, TMatchCase{"a|b", true, "b", 0, true, 1},
        TMatchCase{"a|bc", true, "ac", 0, true, 1}, TMatchCase{"{a|b}c", true, "bc", 0, true, 2},
        TMatchCase{"x{ab}|[a-z]+", true, "xabab", 0, true, 3},
        TMatchCase{"x{ab}|[a-z]+", true, "xba", 0, true, 3},
        // anchors
        TMatchCase{"^a", true, "a", 0, true, 1}, TMatchCase{"^a", true, "a", 0, false, -1},
        TMatchCase{"a$", true, "a", 0, true, 1}, TMatchCase{"a$", true, "ab", 0, true, -1},
        TMatchCase{"$", true, "ab", 2, false, 0},
        // at the end of the line "." and negated sets consume nothing
        TMatchCase{"\\*[^)]", true, "*", 0, true, 1},
        TMatchCase{"\\*[^)]", true, "*)", 0, true, -1},
        TMatchCase{"\\*[^)]", true, "*x", 0, true, 2}, TMatchCase{"a.", true, "a", 0, true, 1},
        TMatchCase{"a.b", true, "a", 0, true, -1}, TMatchCase{"a.*", true, "abc", 0, true, 3},
        TMatchCase{"a[^x]+", true, "a", 0, true, 1}, TMatchCase{"a[x]", true, "a", 0, true, -1},
        // a repetition that consumes nothing ends the repeating
        TMatchCase{"{x*}*y", true, "y", 0, true, 1}, TMatchCase{"{^}*a", true, "a", 0, true, 1},
        TMatchCase{"{$}+", true, "", 0, true, 0},
        // "!": one character at which the operand does not match
        TMatchCase{"!a", true, "b", 0, true, 1}, TMatchCase{"!a", true, "a", 0, true, -1},
        TMatchCase{"!a", false, "A", 0, true, -1}, TMatchCase{"x!a", true, "x", 0, true, 1},
        TMatchCase{"!a*", true, "bbba", 0, true, 3}, TMatchCase{"!{ab}", true, "ac", 0, true, 1},
        TMatchCase{"!{ab}", true, "ab", 0, true, -1},
        TMatchCase{"{!{\\*/}}*\\*/", true, "a*b*/c", 0, true, 5},
        TMatchCase{"![^a]", true, "a", 0, true, 1}, TMatchCase{"![^a]", true, "b", 0, true, -1},
        TMatchCase{"x![^a]", true, "x", 0, true, -1}));

TEST(EasyRegExprTest, PathologicalPatternsFinish) {
    // Backtracking over nested repetitions is exponential without the
    // record of failed positions; these must simply come back.
    const std::string as(3000, 'a');
    EXPECT_EQ(TEasyRegExpr("{a*}*b", true).Match(as, 0, true), -1);
    EXPECT_EQ(TEasyRegExpr("{a|a}*b", true).Match(as, 0, true), -1);
    EXPECT_EQ(TEasyRegExpr("{{a*}*{a*}*}*b", true).Match(as, 0, true), -1);
    EXPECT_EQ(TEasyRegExpr("{a|a}*", true).Match(as, 0, true), 3000);
    // The first "a" fits but the second is not a "b", so the repetition ends with no round done
    // and length 0. The case below completes 100000 rounds, which a matcher that nested one call
    // per round would have to hold on its stack.
    EXPECT_EQ(TEasyRegExpr("{ab}*", true).Match(std::string(200000, 'a') + "", 0, true), 0);
    std::string abab;
    for (int i = 0; i < 100000; ++i) {
        abab += "ab";
    }
    EXPECT_EQ(TEasyRegExpr("{ab}*", true).Match(abab, 0, true), 200000);
}

TEST(EasyRegExprTest, ScratchIsReusedAcrossPatterns) {
    TEasyRegExprScratch scratch;
    const TEasyRegExpr a("{ab}*c", true);
    const TEasyRegExpr b("!{x}[0-9]+", true);
    // The two patterns take turns on one scratch, with successes and failures mixed, so anything
    // left over from the previous match would change a result. For b on "1234", the negation takes
    // "1" and the digits the other three.
    EXPECT_EQ(a.Match("ababc", 0, true, scratch), 5);
    EXPECT_EQ(b.Match("1234", 0, true, scratch), 4);
    EXPECT_EQ(a.Match("abx", 0, true, scratch), -1);
    EXPECT_EQ(b.Match("x1", 0, true, scratch), -1);
}

// Every line of up to five characters out of a small alphabet, and lines
// with long runs of one character, matched at every position: Match (the forward pass for straight
// patterns) gives what the backtracking machine gives, and a match never begins with a character
// the pattern says it cannot begin with.
TEST(EasyRegExprTest, ForwardPassAndStartCodesAgreeWithTheBacktrackingMachine) {
    struct TPattern {
        const char* mask;
        bool caseSensitive;
        // The value Straight() has to return. "[^)]*)" is straight because the run cannot contain
        // the ")" that follows; "[a-z]*a" is not, since on "aba" the run takes all three letters
        // and has to give one back. Rows with a group or "|" are false, and so is "a*b*", although
        // its two sets do not overlap.
        bool straight;
    };
    const TPattern patterns[] = {
        {"[a-z_A-Z][a-z_A-Z0-9]*", false, true},
        {"[0-9][0-9]*", true, true},
        {"\\#\\$[0-9A-F]+", false, true},
        {"[1-9][0-9]*\\.[0-9]*", true, true},
        {"[^\\*]*", true, true},
        {"\\*[^)]", true, true},
        {"[\\*]*)", true, true},
        {"[#1-#255]*", true, true},
        {"[^\\']*", true, true},
        {"\\'\\'", true, true},
        {"^a*$", true, true},
        {"a*[^a]", true, true},
        {"a+b+a", false, true},
        {"a*", true, true},
        {"[^a]+a+", true, true},
        {"$", true, true},
        {".", true, true},
        {"[^a]", true, true},
        // a run the next element could take part of: the machine's
        {"[a-z]*a", true, false},
        {"a*a*b", true, false},
        {".*a", true, false},
        {"[^)]*)", true, true},
        {"[^)]*[^a]", true, false},
        {"a*^b", true, true},
        {"a*b*", true, false},
        {"{ab}*a", true, false},
        {"a|b*", true, false},
        {"!a*", true, true}, // "!" of one character is a set
        {"!{ab}c", true, false},
        {"x{a|b}+$", false, false},
        // a prefix matched forward before the machine takes over
        {"1*{a|b}'", true, false},
        {"a*{a|b}", true, false},
        {"0[01]*{\\.|\\*}+", false, false},
        {"'[^']*{''}|'", true, false},
        {"#32*", true, true},
        {"#32+)", true, true},
        {"a#32*b", true, true},
        {"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", false, false},
    };
    std::vector<std::string> lines = {""};
    // The list grows while it is walked, so the loop goes by index; push_back may move the strings
    // and would invalidate iterators. Each line shorter than five is extended by each of the nine
    // characters, which gives 1 + 9 + 81 + 729 + 6561 + 59049 = 66430 lines.
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at].size() < 5) {
            for (const char c : {'a', 'A', 'b', '1', '0', '*', ')', '\'', '.'}) {
                lines.push_back(lines[at] + c);
            }
        }
    }
    // Long runs of one character.
    for (const char* head : {"", "a", "*"}) {
        for (const char run : {' ', 'a', '*'}) {
            for (std::size_t size = 0; size < 20; ++size) {
                for (const char* tail : {"", "b", " ", "\t", ")", "a"}) {
                    lines.push_back(head + std::string(size, run) + tail);
                }
            }
        }
    }
    for (const TPattern& p : patterns) {
        SCOPED_TRACE(p.mask);
        const TEasyRegExpr re(p.mask, p.caseSensitive);
        EXPECT_EQ(re.Straight(), p.straight);
        TEasyRegExprScratch scratch;
        for (const std::string& line : lines) {
            // The offset just past the last character is included, because "$", "." and negated
            // sets can match there without consuming anything.
            for (std::size_t pos = 0; pos <= line.size(); ++pos) {
                for (const bool atStart : {false, true}) {
                    const int m = re.Match(line, pos, atStart, scratch);
                    // ASSERT stops at the first difference; with this many lines, one wrong
                    // pattern could otherwise report thousands.
                    ASSERT_EQ(m, re.MatchByBacktracking(line, pos, atStart))
                        << '"' << line << "\" at " << pos;
                    // A match of length 0 counts too: "a*" matches nothing before a "b", so it
                    // must still admit "b" as a start. At the end of the line there is no
                    // character to ask about.
                    if (m >= 0 && pos < line.size()) {
                        ASSERT_TRUE(re.MayStartWith(static_cast<unsigned char>(line[pos])))
                            << '"' << line << "\" at " << pos;
                    }
                }
            }
        }
    }
}

struct TInvalidCase {
    const char* mask;
    // Counted from 1, unlike the offsets given to Match.
    int position;
};

void PrintTo(const TInvalidCase& c, std::ostream* os) {
    *os << c.mask;
}

class InvalidMaskTest : public ::testing::TestWithParam<TInvalidCase> {};

TEST_P(InvalidMaskTest, NamesMaskAndPosition) {
    const TInvalidCase& c = GetParam();
    try {
        TEasyRegExpr re(c.mask, false);
        FAIL() << c.mask << " compiled";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(c.mask) + " is invalid mask at (" + std::to_string(c.position) + ")");
    }
}

// An unclosed set or group is reported at its opening character, as in "x[a\]" at 2 and "a{b{c}"
// at 2, but an empty set at its closing bracket. A repetition sign with nothing to repeat is
// reported itself, while in "a!*" the "!" that lacks its operand is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidMaskTest,
    ::testing::Values(TInvalidCase{"abc\\", 4}, // backslash at the end
                      TInvalidCase{"#", 1}, TInvalidCase{"a#x", 2}, TInvalidCase{"#256", 1},
                      TInvalidCase{"[#]", 2},                             // "#" in a set
                      TInvalidCase{"[abc", 1}, TInvalidCase{"x[a\\]", 2}, // unterminated set
                      TInvalidCase{"[]", 2}, TInvalidCase{"[^]", 3},      // empty set
                      TInvalidCase{"[-a]", 2}, TInvalidCase{"[^-a]", 3},  // "-" first
                      TInvalidCase{"[a-]", 3}, TInvalidCase{"[a-", 3},    // no range end
                      TInvalidCase{"*a", 1}, TInvalidCase{"+", 1}, TInvalidCase{"a**", 3},
                      TInvalidCase{"a*+", 3}, TInvalidCase{"|a", 1}, TInvalidCase{"a||", 3},
                      TInvalidCase{"a|*", 3}, TInvalidCase{"{*}", 2}, TInvalidCase{"{ab", 1},
                      TInvalidCase{"a{b{c}", 2}, // unclosed group
                      TInvalidCase{"ab}", 3},    // stray brace
                      TInvalidCase{"!", 1}, TInvalidCase{"a!*", 2}, TInvalidCase{"{!}", 2}));

TEST(EasyRegExprTest, RefusesNestingDeeperThanTheLimit) {
    // With 70 opening braces the error names position 65, the first brace too many, so 64 open
    // groups are still accepted. The check looks only for the end of the message, since the text
    // before it repeats the whole 141-character mask.
    const std::string deep = std::string(70, '{') + "a" + std::string(70, '}');
    try {
        TEasyRegExpr re(deep, true);
        FAIL() << "compiled";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("is invalid mask at (65)"), std::string::npos);
    }
    EXPECT_NO_THROW(TEasyRegExpr(std::string(60, '{') + "a" + std::string(60, '}'), true));
}

TEST(EasyRegExprTest, FilingFollowsTheFirstConsumingElement) {
    {
        // "^" and the group with "$" consume nothing, so filing looks past both to the x. Going
        // through all 256 codes also catches a code filed by mistake.
        const TEasyRegExpr re("^{$}x", true);
        ASSERT_EQ(re.FirstKind(), TEasyFirstKind::fkCodes);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(re.FirstCodes()[c], c == 'x') << c;
        }
    }
    {
        // A case-insensitive state looks buckets up by the upper-case
        // character, so lower-case codes are not filed.
        const TEasyRegExpr re("[a-c_]z", false);
        // An "a" in the text is looked up under "A", so filing it under "a" as well would have no
        // use; "_" has no other case and stays as it is.
        ASSERT_EQ(re.FirstKind(), TEasyFirstKind::fkCodes);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(re.FirstCodes()[c], c == 'A' || c == 'B' || c == 'C' || c == '_') << c;
        }
    }
    {
        // The repetition may match nothing, even at a "}", yet only the characters of its set are
        // filed. Code 0 is one of them.
        const TEasyRegExpr re("[^\\}]*", true);
        EXPECT_FALSE(re.FirstCodes()['}']);
        EXPECT_TRUE(re.FirstCodes()['a']);
        EXPECT_TRUE(re.FirstCodes()[0]);
    }
    EXPECT_EQ(TEasyRegExpr("{.}", true).FirstKind(), TEasyFirstKind::fkAny);
    // The kind depends on the "!" alone, whether its operand is one character or a group. The
    // parser tries such patterns after the others in a bucket.
    EXPECT_EQ(TEasyRegExpr("!a", true).FirstKind(), TEasyFirstKind::fkNegated);
    EXPECT_EQ(TEasyRegExpr("!{ab}", true).FirstKind(), TEasyFirstKind::fkNegated);
    // Neither anchors nor an empty group consume a character, so there is no code to file these
    // under.
    EXPECT_EQ(TEasyRegExpr("^$", true).FirstKind(), TEasyFirstKind::fkNone);
    EXPECT_EQ(TEasyRegExpr("{}", true).FirstKind(), TEasyFirstKind::fkNone);
}

} // namespace
} // namespace lexmend
