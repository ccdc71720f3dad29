// The embedded Pascal and C++ rule sets: their declarations, how they
// tokenize the constructs the checker cares about, and the property that
// the token texts of each line give the line back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {
namespace {

using TLines = std::vector<std::string>;

// The tokens of source as "CLASS:TEXT", "|" between lines.
std::string Tokens(std::string_view rules, const std::string& source) {
    TEasySourceParser parser;
    parser.SetRules(LoadRuleLines(rules));
    const TLines lines = SplitLines(source);
    // SetLines is handed the address of the lines, so the split text is kept in a local that lives
    // until the loop has read the last token.
    parser.SetLines(&lines);
    parser.Reset();
    std::string out;
    int line = 0;
    // -1 ends the loop before the token is used as an index into TokenNames.
    for (int token = parser.NextToken(); token != -1; token = parser.NextToken()) {
        if (!out.empty()) {
            out += parser.LineIndex() != line ? " | " : " ";
        }
        line = parser.LineIndex();
        // The text is put in unescaped, so a token that is a single blank shows as "tNone: " and
        // the separator after it makes two blanks in a row. The expected strings below depend on
        // those double blanks.
        out += parser.TokenNames()[static_cast<std::size_t>(token)] + ":" + parser.TokenText();
    }
    return out;
}

// Only the tokens of the classes in `keep` (by name).
std::string Only(std::string_view rules, const std::string& source, const TLines& keep) {
    TEasySourceParser parser;
    parser.SetRules(LoadRuleLines(rules));
    const TLines lines = SplitLines(source);
    parser.SetLines(&lines);
    parser.Reset();
    std::string out;
    for (int token = parser.NextToken(); token != -1; token = parser.NextToken()) {
        const std::string& name = parser.TokenNames()[static_cast<std::size_t>(token)];
        for (const std::string& k : keep) {
            if (k == name) {
                if (!out.empty()) {
                    out += ' ';
                }
                // The class name is left out because the caller chose it; what is written is the
                // 0-based line and the text, as in "2:t".
                out += std::to_string(parser.LineIndex());
                out += ':';
                out += parser.TokenView();
            }
        }
    }
    return out;
}

TEST(RuleSetsTest, ResourcesAreStoredWithCrLf) {
    for (std::string_view name : {kPascalRules, kCppRules}) {
        const std::string text = LoadRuleSet(name);
        ASSERT_FALSE(text.empty()) << name;
        // Eleven characters are the nine of "// states" plus CR and LF, so a text stored with bare
        // LFs fails here already.
        EXPECT_EQ(text.substr(0, 11), "// states\r\n") << name;
        // The first LF has to stand right after the first CR. A bare LF earlier in the text would
        // be found first and break the equality.
        EXPECT_EQ(text.find('\n'), text.find('\r') + 1) << name;
        EXPECT_EQ(text.back(), '\n');
    }
    // A name that no rule set has gives an empty text, not an exception.
    EXPECT_EQ(LoadRuleSet("PARSE_NONE"), "");
}

TEST(RuleSetsTest, DeclareTheListedStatesAndClasses) {
    TEasySourceParser pas;
    pas.SetRules(LoadRuleLines(kPascalRules));
    TLines states;
    for (const TEasyStateName& s : pas.StateNames()) {
        states.push_back(s.Name);
        EXPECT_FALSE(s.CaseSensitive) << s.Name;
    }
    // The order counts as well as the names: a state's position in this list is the index that
    // States() takes, so sproperty is 2 and sexternal is 3 in the checks below.
    EXPECT_EQ(states,
              (TLines{"snormal", "sasm", "sproperty", "sexternal", "sstring", "scomment1",
                      "scomment2", "scomment3", "sasmcomment1", "sasmcomment2", "sasmcomment3"}));
    EXPECT_EQ(pas.TokenNames(),
              (TLines{"tNone", "tstring", "tcomment", "tident", "tinteger", "tfloat", "tresword",
                      "tassembler", "turl", "twhitespace"}));
    EXPECT_EQ(pas.Delimiters(), ";.,:'\"{}[]()?!@#$%^&*-+=|\\/");
    EXPECT_EQ(pas.States(2), nullptr); // sproperty has no rules
    EXPECT_EQ(pas.States(3), nullptr); // sexternal neither

    TEasySourceParser cpp;
    cpp.SetRules(LoadRuleLines(kCppRules));
    states.clear();
    for (const TEasyStateName& s : cpp.StateNames()) {
        states.push_back(s.Name);
        // In the C++ rules snormal alone tells upper from lower case, which is what keeps "Int"
        // from being read as "int"; the other six states fold case.
        EXPECT_EQ(s.CaseSensitive, s.Name == "snormal") << s.Name;
    }
    EXPECT_EQ(states, (TLines{"snormal", "sstring1", "sstring2", "sstring3", "scomment1",
                              "scomment2", "sdirective"}));
    EXPECT_EQ(cpp.TokenNames(),
              (TLines{"tnone", "tstring", "tcomment", "tident", "tinteger", "tfloat", "tresword",
                      "tassembler", "turl", "twhitespace", "tdirective"}));
}

TEST(RuleSetsTest, HoldEveryReservedWord) {
    struct TSet {
        std::string_view rules;
        std::size_t count;
        const char* absent;
    };
    // Each absent word is a near miss. "asmx" is "asm" with one letter more and must not match by
    // its beginning; "Int" differs from a C++ reserved word by case alone.
    for (const TSet& set : {TSet{kPascalRules, 102 + 2, "asmx"}, TSet{kCppRules, 94, "Int"}}) {
        TEasySourceParser p;
        p.SetRules(LoadRuleLines(set.rules));
        std::size_t literals = 0;
        for (int s = 0; s < p.StateCount(); ++s) {
            // A state without rules has no object behind it, as sproperty shows above, so the null
            // result is passed over.
            if (const TEasyParserState* state = p.States(s)) {
                for (const auto& bucket : state->Buckets) {
                    // A bucket pointer may be null too and then adds nothing. The sum runs over
                    // every state, so a word listed in two states is counted twice.
                    literals += bucket ? static_cast<std::size_t>(bucket->Literals.Count()) : 0;
                }
            }
        }
        // Pascal: the reserved words plus 'asm' and the asm block's 'end'.
        EXPECT_EQ(literals, set.count) << set.rules;
        // An empty result means that no tresword token came out of the near miss, whatever other
        // classes its text was given.
        EXPECT_EQ(Only(set.rules, set.absent, {"tresword"}), "") << set.rules;
    }
}

struct TTokenCase {
    const char* name;
    std::string_view rules;
    std::string source;
    std::string expected;
};

// gtest finds this function through the namespace of the argument type and uses it to show the
// parameter of a failed case. Without it the struct would be printed as raw bytes.
void PrintTo(const TTokenCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenizeTest : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenizeTest, GivesTheListedTokens) {
    const TTokenCase& c = GetParam();
    EXPECT_EQ(Tokens(c.rules, c.source), c.expected);
}

// In "Numbers", a nonzero number takes a following point, so "10..2" is the float "10.", a lone
// point and the integer 2, while "0.5" falls into three tokens because the leading 0 stands alone.
// A doubled apostrophe is one token that leaves the string open, so the "s" after it is still
// tstring. An unclosed string ends with its line, but a brace comment runs on: "two" on the second
// line is still tcomment.
INSTANTIATE_TEST_SUITE_P(
    Pascal, TokenizeTest,
    ::testing::Values(
        TTokenCase{"DoubledApostrophe", kPascalRules, "x := 'it''s';",
                   "tident:x tNone:  tNone:: tNone:= tNone:  tstring:' tstring:it tstring:'' "
                   "tstring:s tstring:' tNone:;"},
        TTokenCase{"StringEndsAtLineEnd", kPascalRules, "s := 'abc\nbegin",
                   "tident:s tNone:  tNone:: tNone:= tNone:  tstring:' tstring:abc | "
                   "tresword:begin"},
        TTokenCase{"BackslashInString", kPascalRules, "'a\\b'",
                   "tstring:' tstring:a tNone:\\ tstring:b tstring:'"},
        TTokenCase{"BraceCommentOverLines", kPascalRules, "{ one\ntwo\nthree } x",
                   "tcomment:{ tcomment: one | tcomment:two | tcomment:three  tcomment:} "
                   "tNone:  tident:x"},
        TTokenCase{"StarComment", kPascalRules, "(* a*b ** *)x",
                   "tcomment:(* tcomment: a tcomment:*b tcomment:  tcomment:** tcomment:  "
                   "tcomment:*) tident:x"},
        TTokenCase{"StarAtLineEnd", kPascalRules, "(* a*\n*)",
                   "tcomment:(* tcomment: a tcomment:* | tcomment:*)"},
        TTokenCase{"LineComment", kPascalRules, "a // b 'c'\nd",
                   "tident:a tNone:  tcomment:// tcomment: b 'c' | tident:d"},
        TTokenCase{"EmptyLineComment", kPascalRules, "//\nd", "tcomment:// | tident:d"},
        TTokenCase{"ReservedWordsIgnoreCase", kPascalRules, "BEGIN begin Begins",
                   "tresword:BEGIN tNone:  tresword:begin tNone:  tident:Begins"},
        TTokenCase{"Numbers", kPascalRules, "1 $1f #13 #$0A 1.5 2. 0.5 1e+ 10..2",
                   "tinteger:1 tNone:  tinteger:$1f tNone:  tinteger:#13 tNone:  tinteger:#$0A "
                   "tNone:  tfloat:1.5 tNone:  tfloat:2. tNone:  tinteger:0 tNone:. tinteger:5 "
                   "tNone:  tfloat:1e+ tNone:  tfloat:10. tNone:. tinteger:2"},
        TTokenCase{"Urls", kPascalRules, "www.a-b.org window MAILTO:x@y.z",
                   "turl:www.a-b.org tNone:  tident:window tNone:  turl:MAILTO:x@y.z"},
        TTokenCase{"AsmBlock", kPascalRules, "asm mov a.b, @c (* a*b *) // x\n{ y } $1F end;",
                   "tresword:asm tNone:  tassembler:mov tNone:  tassembler:a tNone:. "
                   "tassembler:b, tNone:  tassembler:@c tNone:  tcomment:(* tcomment: a "
                   "tcomment:*b tcomment:  tcomment:*) tNone:  tcomment:// tcomment: x | "
                   "tcomment:{ tcomment: y  tcomment:} tNone:  tinteger:$1F tNone:  "
                   "tresword:end tNone:;"},
        TTokenCase{"Directive", kPascalRules, "{$H+}", "tcomment:{ tcomment:$H+ tcomment:}"}));

INSTANTIATE_TEST_SUITE_P(
    Cpp, TokenizeTest,
    ::testing::Values(
        TTokenCase{"ReservedWordsKeepCase", kCppRules, "int Int INT",
                   "tresword:int twhitespace:  tident:Int twhitespace:  tident:INT"},
        TTokenCase{"IncludeHasNoString", kCppRules, "#include \"a.h\"",
                   "tdirective:# tdirective:include \"a.h\""},
        TTokenCase{"EscapedQuoteKeepsStringOpen", kCppRules, "\"a\\\"b\" 'c\\'d'",
                   "tstring:\" tstring:a tstring:\\\" tstring:b tstring:\" twhitespace:  "
                   "tstring:' tstring:c tstring:\\' tstring:d tstring:'"},
        TTokenCase{"WideString", kCppRules, "L\"a\\n\" Lx",
                   "tstring:L\" tstring:a tnone:\\ tstring:n tstring:\" twhitespace:  tident:Lx"},
        TTokenCase{"StringEndsAtLineEnd", kCppRules, "\"abc\nint",
                   "tstring:\" tstring:abc | tresword:int"},
        TTokenCase{"Hex", kCppRules, "0x1F 0XAB 0xab",
                   "tinteger:0x1F twhitespace:  tinteger:0XAB twhitespace:  tinteger:0 "
                   "tident:xab"},
        TTokenCase{"Comments", kCppRules, "a /* b\n * c **/ d // e",
                   "tident:a twhitespace:  tcomment:/* tcomment: b | tcomment:  tcomment:*  "
                   "tcomment:c  tcomment:**/ twhitespace:  tident:d twhitespace:  tcomment:// "
                   "tcomment: e"},
        TTokenCase{"TabIsNoWhitespaceRule", kCppRules, "\tx", "tnone:\t tident:x"}));

TEST(RuleSetsTest, IncludeLinesNeverYieldStrings) {
    EXPECT_EQ(
        Only(kCppRules, "#include \"x.h\"\n  #include <y> // 'z'\nchar* s = \"t\";", {"tstring"}),
        "2:\" 2:t 2:\"");
}

// Every file of tests/tokenizer/samples, lexed with both rule sets.
TEST(RuleSetsTest, TokenTextsOfEachLineGiveTheLineBack) {
    const std::filesystem::path dir =
        std::filesystem::path(LEXMEND_SOURCE_DIR) / "tests/tokenizer/samples";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string()[0] == '.') {
            continue;
        }
        // Binary mode hands the line breaks to SplitLines just as the file has them.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const TLines lines = SplitLines(text.str());
        // An empty file splits into no lines and would make the comparison below pass without
        // testing anything.
        ASSERT_FALSE(lines.empty()) << entry.path();
        ++files;
        // Both rule sets read each sample whatever its language: giving the line back must not
        // depend on the rules fitting the text.
        for (std::string_view rules : {kPascalRules, kCppRules}) {
            TEasySourceParser parser;
            parser.SetRules(LoadRuleLines(rules));
            parser.SetLines(&lines);
            parser.Reset();
            TLines rebuilt(lines.size());
            int previousLine = 0;
            int previousEnd = 1;
            while (parser.NextToken() != -1) {
                const auto line = static_cast<std::size_t>(parser.LineIndex());
                // This must come before the append below, which uses the line as an index into
                // rebuilt.
                ASSERT_LT(line, lines.size());
                // Tokens follow each other without gaps.
                if (parser.LineIndex() == previousLine) {
                    ASSERT_EQ(parser.TokenStart(), previousEnd) << entry.path();
                } else {
                    ASSERT_EQ(parser.TokenStart(), 1) << entry.path();
                }
                previousLine = parser.LineIndex();
                // After a token, Column() is the place right behind it, where the next token of
                // the same line has to start.
                previousEnd = parser.Column();
                rebuilt[line] += parser.TokenView();
            }
            // The start checks see gaps between tokens but not text lost at the end of a line or a
            // line passed over entirely. Those show here, since such a line's rebuilt text is too
            // short or still empty.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(rebuilt[i], lines[i])
                    << entry.path() << " line " << i + 1 << " with " << rules;
            }
        }
    }
    // Without a lower bound, a directory with no samples would pass.
    EXPECT_GE(files, 4);
}

// CR LF is one break, but LF CR is two, which gives two empty lines. A break ends the line before
// it and starts no new one at the end of the text: "a\n\n" has two lines, not three, and an empty
// text has none.
TEST(RuleSetsTest, SplitLinesAtEveryLineBreak) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (TLines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\n"), (TLines{"a", ""}));
    EXPECT_EQ(SplitLines("\r\n"), (TLines{""}));
    EXPECT_EQ(SplitLines("\n\r"), (TLines{"", ""}));
    EXPECT_EQ(SplitLines(""), TLines{});
}

} // namespace
} // namespace lexmend
