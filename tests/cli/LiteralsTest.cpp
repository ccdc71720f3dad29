// Words in literals and comments as the language writes them, through the
// program: `check` reports each word as the checker reads it at the column
// where its source form begins, and a scripted `fix` that changes every stop
// changes those words and nothing else. The runs check as prose, so that
// every word of the cases is looked at.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

struct TFound {
    int Line = 0, Column = 0;
    std::string Word;
};

// "FILE:LINE:COLUMN: misspelled "WORD" ..." lines of `check --no-suggestions`.
std::vector<TFound> Findings(const std::string& out) {
    std::vector<TFound> found;
    for (const std::string& l : Lines(out)) {
        const std::size_t mark = l.find(": misspelled \"");
        if (mark == std::string::npos) {
            continue;
        }
        const std::size_t c2 = l.rfind(':', mark - 1);
        const std::size_t c1 = l.rfind(':', c2 - 1);
        const std::size_t end = l.find('"', mark + 14);
        found.push_back({std::atoi(l.substr(c1 + 1, c2 - c1 - 1).c_str()),
                         std::atoi(l.substr(c2 + 1, mark - c2 - 1).c_str()),
                         l.substr(mark + 14, end - mark - 14)});
    }
    return found;
}

struct TCase {
    const char* file;   // its name tells the language
    std::string source; // one unit
    // The words reported, each with its source form (found in the unit in
    // this order, which gives the expected line and column).
    std::vector<std::pair<std::string, std::string>> words;
    std::string fixed; // the unit after Change at every stop
};

const TCase kCases[] = {
    // Pascal: doubled quotes, character codes, Format directives,
    // accelerators, compiler directives, asm, and a literal on line 1.
    {"a.pas",
     "S := 'It doesn''t mattr, I''ll go';\n",
     {{"mattr", "mattr"}},
     "S := 'It doesn''t matter, I''ll go';\n"},
    {"b.pas",
     "T := 'Helo'#13#10'wrold'#39's';\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}},
     "T := 'Hello'#13#10'world'#39's';\n"},
    {"c.pas",
     "F := Format('%dwrold %0:swelcom %%tomorow %-8d', [1]);\n",
     {{"wrold", "wrold"}, {"welcom", "welcom"}, {"tomorow", "tomorow"}},
     "F := Format('%dworld %0:swelcome %%tomorrow %-8d', [1]);\n"},
    {"d.pas",
     "M := 'E&xiit &Helo && wrold';\n",
     {{"Exiit", "E&xiit"}, {"Helo", "&Helo"}, {"wrold", "wrold"}},
     "M := 'E&xit &Hello && world';\n"},
    {"e.pas",
     "{$IFDEF FPC} (*$R wrold.res*) {$I helo.inc}\nasm\n  mov eax, wrold { helo }\nend;\n",
     {},
     "{$IFDEF FPC} (*$R wrold.res*) {$I helo.inc}\nasm\n  mov eax, wrold { helo }\nend;\n"},
    {"f.inc",
     "'Helo wrold',\n'welcom'\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}, {"welcom", "welcom"}},
     "'Hello world',\n'welcome'\n"},
    {"g.pas",
     "{ a comnent } // wrold\nS := 'wrold'; (* tomorow *)\n",
     {{"comnent", "comnent"}, {"wrold", "wrold"}, {"wrold", "wrold"}, {"tomorow", "tomorow"}},
     "{ a comment } // world\nS := 'world'; (* tomorrow *)\n"},
    // C and C++: escapes, printf directives, prefixes, raw strings, asm,
    // preprocessor lines, character literals and digit separators.
    {"a.cpp",
     "printf(\"Value: %dwrold\\nHelo %lu %sfiles\\twelcom\");\n",
     {{"wrold", "wrold"}, {"Helo", "Helo"}, {"welcom", "welcom"}},
     "printf(\"Value: %dworld\\nHello %lu %sfiles\\twelcome\");\n"},
    {"b.cpp",
     "p = \"C:\\\\Helo\\\\wrold\\\\\\\"x\\\"\";\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}},
     "p = \"C:\\\\Hello\\\\world\\\\\\\"x\\\"\";\n"},
    {"c.cpp",
     "r = R\"xyz(raw \"quoted\" Helo)xyz\"; q = R\"(wrold\n  welcom)\";\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}, {"welcom", "welcom"}},
     "r = R\"xyz(raw \"quoted\" Hello)xyz\"; q = R\"(world\n  welcome)\";\n"},
    {"d.cpp",
     "asm(\"movl %eax, wrold\"); __asm__ __volatile__(\"helo\" : : \"r\"(x));\n"
     "#include \"wrold.h\"\n#error helo wrold\n",
     {},
     "asm(\"movl %eax, wrold\"); __asm__ __volatile__(\"helo\" : : \"r\"(x));\n"
     "#include \"wrold.h\"\n#error helo wrold\n"},
    {"e.cpp",
     "a = L\"Helo\"; b = u8\"wrold\"; c = u\"welcom\";\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}, {"welcom", "welcom"}},
     "a = L\"Hello\"; b = u8\"world\"; c = u\"welcome\";\n"},
    {"f.cpp",
     "m = \"E&xiit && &Helo\"; n = 1'000'000; c = '\\''; s = \"wrold\";\n",
     {{"Exiit", "E&xiit"}, {"Helo", "&Helo"}, {"wrold", "wrold"}},
     "m = \"E&xit && &Hello\"; n = 1'000'000; c = '\\''; s = \"world\";\n"},
    {"g.cpp",
     "/* Helo\n   wrold */ s = \"\\x41welcom\"; // tomorow\n",
     {{"Helo", "Helo"}, {"wrold", "wrold"}, {"welcom", "welcom"}, {"tomorow", "tomorow"}},
     "/* Hello\n   world */ s = \"\\x41welcome\"; // tomorrow\n"},
};

TEST(Literals, CheckReportsTheWordsWhereTheyStandAndFixChangesOnlyThem) {
    TTempRegistry registry;
    TTempDir dir;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.source);
        const std::string file = dir.File(c.file);
        std::ofstream(file, std::ios::binary) << c.source;
        const std::string lang = std::string(c.file).find(".cpp") != std::string::npos
                                     ? " --lang cpp"
                                     : " --lang pascal";
        TRun r = RunProgram("check --comments --no-suggestions --profile prose" + lang + " " +
                            Quote(file));
        EXPECT_EQ(r.Status, c.words.empty() ? 0 : 1) << r.Err;
        const std::vector<TFound> found = Findings(r.Out);
        ASSERT_EQ(found.size(), c.words.size()) << r.Out;
        std::size_t at = 0;
        for (std::size_t i = 0; i < found.size(); ++i) {
            at = c.source.find(c.words[i].second, at);
            ASSERT_NE(at, std::string::npos);
            const std::size_t lineStart = c.source.rfind('\n', at);
            const int line = static_cast<int>(
                std::count(c.source.begin(), c.source.begin() + static_cast<long>(at), '\n'));
            const int column =
                static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1));
            EXPECT_EQ(found[i].Word, c.words[i].first);
            EXPECT_EQ(found[i].Line, line + 1) << found[i].Word;
            EXPECT_EQ(found[i].Column, column + 1) << found[i].Word;
            at += c.words[i].second.size();
        }

        // Change at every stop, to the word typed (so that no ranking of the
        // suggestions decides what is written).
        const std::map<std::string, std::string> fixes = {
            {"wrold", "world"},  {"Helo", "Hello"}, {"welcom", "welcome"},  {"tomorow", "tomorrow"},
            {"mattr", "matter"}, {"Exiit", "Exit"}, {"comnent", "comment"},
        };
        std::string steps;
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            steps += "expect TlxSpellForm.NotFoundEdit " + c.words[i].first +
                     "\ntype TlxSpellForm.ReplaceWithEdit " + fixes.at(c.words[i].first) +
                     "\nclick TlxSpellForm.btnChange\n";
        }
        const std::string script = dir.File("fix.script");
        std::ofstream(script) << steps << "answer ok\nkey Escape\n";
        TRun f = RunProgram("fix --comments --profile prose" + lang + " " + Quote(file),
                            "LEXMEND_UI=script:" + script);
        EXPECT_EQ(f.Status, 0) << f.Err;
        EXPECT_EQ(Slurp(file), c.fixed);
    }
}

TEST(Literals, ChangeAllChangesEveryLaterLiteralAndEachChangeCanBeTakenBack) {
    TTempRegistry registry;
    TTempDir dir;
    const std::string source = "a = \"wrold one\";\nb = \"the wrold, \\\"wrold\\\"\";\n"
                               "// wrold\nc = \"&wrold\";\n";
    const std::string file = dir.File("all.cpp");
    const std::string script = dir.File("fix.script");
    // One Change All; the comment is not checked, so it keeps its word.
    std::ofstream(file, std::ios::binary) << source;
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit wrold\n"
                             "type TlxSpellForm.ReplaceWithEdit world\n"
                             "click TlxSpellForm.btnChangeAll\nanswer ok\nkey Escape\n";
    TRun r = RunProgram("fix --profile prose " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(file), "a = \"world one\";\nb = \"the world, \\\"world\\\"\";\n"
                           "// wrold\nc = \"&world\";\n");
    // Ctrl-Z in the editor takes back the automatic changes one by one.
    std::ofstream(file, std::ios::binary) << source;
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit wrold\n"
                             "type TlxSpellForm.ReplaceWithEdit world\n"
                             "click TlxSpellForm.btnChangeAll\nanswer ok\n"
                             "key Ctrl+Z\nkey Ctrl+Z\nkey Escape\n";
    r = RunProgram("fix --profile prose " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(file), "a = \"world one\";\nb = \"the world, \\\"wrold\\\"\";\n"
                           "// wrold\nc = \"&wrold\";\n");
}

} // namespace
} // namespace lexmend::test
