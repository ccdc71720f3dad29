// The project side of the batch check without the checking service: the
// project file search and its keys and faults, path globs, accepted words
// and corrections with their letter case, inline directives, form-file
// strings mapped back to their places, and one file's check with all of it
// against the stand-in checker (including --write).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/BatchCheck.h"
#include "host/FormCheck.h"
#include "host/InlineDirectives.h"
#include "host/ProjectCheck.h"
#include "host/ProjectConfig.h"
#include "host/ProjectInputs.h"
#include "host/SourceFile.h"
#include "platform/CodePage.h"
#include "tests/cli/StubChecker.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;
using namespace lexmend::host;

// Binary mode puts the bytes on disk as given, which matters for the byte order mark and the exact
// text compared later. The stream is a temporary that closes at the end of the statement, so the
// file is complete before the next call reads it. Folders that exist already are left alone, so a
// test may write the same path again.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Binary again, so that what Write stored comes back byte for byte. A file that cannot be opened
// reads as empty text, which then fails the comparison in the caller instead of throwing here.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProjectGlob, MatchesNamesFoldersAndDepth) {
    struct TCase {
        const char* pattern;
        const char* path;
        bool match;
    } cases[] = {
        {"*.pas", "a.pas", true},
        {"*.pas", "src/deep/a.pas", true}, // a bare name matches at any depth
        {"*.pas", "a.pp", false},
        {"?.pas", "ab.pas", false},
        {"vendor", "vendor", true},
        {"vendor", "lib/vendor", true},
        {"vendor/", "vendor", true},
        {"vendor", "vendors", false},
        {"src/*.pas", "src/a.pas", true},
        {"src/*.pas", "src/sub/a.pas", false}, // "*" stays within a name
        {"src/**/*.pas", "src/a.pas", true},
        {"src/**/*.pas", "src/x/y/a.pas", true},
        {"src/**", "src/x/y/a.pas", true},
        {"**/gen/*.inc", "a/b/gen/t.inc", true},
        {"/top.pas", "top.pas", true},
        {"/top.pas", "sub/top.pas", false},
        {"./src/*.c", "src/m.c", true},
        {"te?t.cpp", "test.cpp", true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MatchGlob(c.pattern, c.path), c.match) << c.pattern << " on " << c.path;
    }
}

// The tree has two project files and one .git folder between them. The search climbs from the path
// asked for, takes the first project file it meets and ends at the folder holding .git, with an
// empty string when it found none.
TEST(ProjectFile, NearestWinsAndTheSearchStopsAtGit) {
    TTempDir dir;
    const std::string root = dir.Path();
    Write(root + "/outer/.lexmend.ini", "[lexmend]\n");
    Write(root + "/outer/repo/.git/HEAD", "ref\n");
    Write(root + "/outer/repo/src/a.pas", "");
    Write(root + "/outer/repo/lib/.lexmend.ini", "[lexmend]\n");
    Write(root + "/outer/repo/lib/deep/b.pas", "");
    Write(root + "/outer/plain/c.pas", "");
    // Inside the repository without a project file of its own: not the one
    // above the .git folder.
    EXPECT_EQ(FindProjectFile(root + "/outer/repo/src/a.pas"), "");
    EXPECT_EQ(FindProjectFile(root + "/outer/repo/lib/deep/b.pas"),
              root + "/outer/repo/lib/.lexmend.ini");
    // The plain folder lies beside the repository, with no .git on the way up, so the climb does
    // reach the outer project file.
    EXPECT_EQ(FindProjectFile(root + "/outer/plain/c.pas"), root + "/outer/.lexmend.ini");
    // A folder may be asked for as well as a file, and gives the same answer as a file in it.
    EXPECT_EQ(FindProjectFile(root + "/outer/plain"), root + "/outer/.lexmend.ini");
    // A run's configs answer alike, folders sharing what their parents'
    // searches found, whichever is asked first.
    TProjectConfigs configs("", false);
    // The order is deliberate: a deep folder comes before its parent lib, and plain/c.pas before
    // plain itself, so answers are asked for both before and after a relative's search has run.
    for (const char* path : {"/outer/repo/lib/deep/b.pas", "/outer/repo/src/a.pas",
                             "/outer/plain/c.pas", "/outer/repo/lib", "/outer/plain"}) {
        EXPECT_EQ(configs.For(root + path)->File, FindProjectFile(root + path)) << path;
    }
    // The folder that holds .git is still searched itself.
    Write(root + "/outer/repo/.lexmend.ini", "[lexmend]\n");
    // The same call gave an empty string further up. The direct search therefore has to look at
    // the disk anew and must not keep an earlier answer.
    EXPECT_EQ(FindProjectFile(root + "/outer/repo/src/a.pas"), root + "/outer/repo/.lexmend.ini");
}

// The word files are named relative to the folder of the project file, not to the folder the tests
// run in. One file sits in a subfolder and one beside the project file.
TEST(ProjectFile, ReadsEveryKey) {
    TTempDir dir;
    Write(dir.File("words/names.txt"), "# our names\nLexmend\n\n  zelvik  \n");
    // The three bytes in front are the UTF-8 byte order mark. It has to be dropped, or the first
    // word would carry it and never equal "qux".
    Write(dir.File("more.txt"), "\xEF\xBB\xBFqux\n");
    Write(dir.File(".lexmend.ini"), "; a comment\n"
                                    "[lexmend]\n"
                                    "words = words/names.txt more.txt\n"
                                    "ignore-paths = vendor/** *.gen.pas\n"
                                    "comments = true\n"
                                    "profile = prose\n"
                                    "language = 1033\n"
                                    "suggestions = 3\n"
                                    "extensions.pascal = .pas pp .PasX\n"
                                    "extensions.cpp = .cc\n"
                                    "[corrections]\n"
                                    "teh = the\n"
                                    "recieve = receive\n");
    const TProjectConfig c = TProjectConfig::Load(dir.File(".lexmend.ini"));
    // Four lines of names.txt give two words: the "#" line and the empty line fall away, and the
    // blanks around "zelvik" are trimmed. The words of more.txt follow, in the order the files are
    // listed.
    EXPECT_EQ(c.Words, (std::vector<std::string>{"Lexmend", "zelvik", "qux"}));
    EXPECT_EQ(c.WordFiles.size(), 2u);
    EXPECT_EQ(c.IgnorePaths, (std::vector<std::string>{"vendor/**", "*.gen.pas"}));
    EXPECT_EQ(c.Comments, true);
    EXPECT_EQ(c.Profile, "prose");
    EXPECT_EQ(c.Language, "1033");
    EXPECT_EQ(c.Suggestions, 3);
    // Extensions come out in one form, lower case with a leading dot: "pp" becomes ".pp" and
    // ".PasX" becomes ".pasx".
    EXPECT_EQ(c.PascalExtensions, (std::vector<std::string>{".pas", ".pp", ".pasx"}));
    EXPECT_EQ(c.CppExtensions, (std::vector<std::string>{".cc"}));
    // An ASSERT, because the next line indexes the second entry and must not run on a shorter
    // list. The pairs keep the order of the file.
    ASSERT_EQ(c.Corrections.size(), 2u);
    EXPECT_EQ(c.Corrections[1], (std::pair<std::string, std::string>{"recieve", "receive"}));
    EXPECT_TRUE(c.Ignores(dir.File("vendor/x/y.pas")));
    EXPECT_TRUE(c.Ignores(dir.File("src/a.gen.pas")));
    EXPECT_FALSE(c.Ignores(dir.File("src/a.pas")));
}

TEST(ProjectFile, FaultsNameTheFileAndLine) {
    TTempDir dir;
    // The second line is the fault. It lets one row show that a fault inside a word file names
    // that file and its line, not the project file that lists it.
    Write(dir.File("two.txt"), "fine\ntwo words\n");
    struct TCase {
        const char* text;
        const char* where; // "FILE:LINE" relative to the project file
        const char* what;
    } cases[] = {
        {"[lexmend]\ncolour = red\n", ".lexmend.ini:2", "unknown key \"colour\""},
        {"[lexmend]\n\n[spelling]\n", ".lexmend.ini:3", "unknown section"},
        {"words = a.txt\n", ".lexmend.ini:1", "before the first section"},
        {"[lexmend]\ncomments = yes\n", ".lexmend.ini:2", "true or false"},
        {"[lexmend]\nprofile = poetry\n", ".lexmend.ini:2", "code or prose"},
        {"[lexmend]\nsuggestions = many\n", ".lexmend.ini:2", "whole number"},
        {"[lexmend]\n# fine\nwords = missing.txt\n", ".lexmend.ini:3", "cannot be read"},
        {"[lexmend]\nwords = two.txt\n", "two.txt:2", "one word a line"},
        {"[lexmend]\njust text\n", ".lexmend.ini:2", "expected KEY = VALUE"},
        {"[corrections]\nteh = the thee\n", ".lexmend.ini:2", "one word = one word"},
    };
    for (const TCase& c : cases) {
        // Each row overwrites the project file of the row before, while two.txt stays for the row
        // that needs it. No missing.txt is ever written, which is what its row relies on.
        Write(dir.File(".lexmend.ini"), c.text);
        try {
            TProjectConfig::Load(dir.File(".lexmend.ini"));
            // ADD_FAILURE records the failure without leaving the test, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EProjectConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(dir.File(c.where) + ":"), std::string::npos) << message;
            EXPECT_NE(message.find(c.what), std::string::npos) << message;
            // The message has to fit on one line, as the program's test expects a single line of
            // error output for a faulty project file.
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
    }
}

// A word listed in lower case is also accepted with a capital first letter or all in capitals. A
// word listed with capitals is accepted as written or all in capitals, so "QuickSort" covers
// "QUICKSORT" but neither "quicksort" nor "Quicksort". Endings are not derived: "lexmends" needs
// an entry of its own.
TEST(ProjectWords, LetterCaseAsTheDictionariesHaveIt) {
    TWordSet words;
    words.Add("lexmend");
    words.Add("QuickSort");
    struct TCase {
        const char* word;
        bool accepted;
    } cases[] = {{"lexmend", true},    {"Lexmend", true},    {"LEXMEND", true},
                 {"lexMend", false},   {"QuickSort", true},  {"QUICKSORT", true},
                 {"quicksort", false}, {"Quicksort", false}, {"lexmends", false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(words.Contains(c.word), c.accepted) << c.word;
    }
}

// The lookup tries the shapes a lower-case entry can take and gives its replacement the same
// shape: "Teh" becomes "The" and "TEH" becomes "THE". An empty string means there is no
// correction.
TEST(ProjectCorrections, CarryTheWordsLetterCase) {
    TFileRules rules;
    rules.Corrections = {{"teh", "the"}, {"Gogle", "Google"}};
    EXPECT_EQ(rules.CorrectionFor("teh"), "the");
    EXPECT_EQ(rules.CorrectionFor("Teh"), "The");
    EXPECT_EQ(rules.CorrectionFor("TEH"), "THE");
    // Mixed case fits none of those shapes, so nothing is offered rather than a guess at the
    // letter case.
    EXPECT_EQ(rules.CorrectionFor("tEh"), "");
    EXPECT_EQ(rules.CorrectionFor("Gogle"), "Google");
    // Entries work in one direction: "the" is a replacement here and not a key.
    EXPECT_EQ(rules.CorrectionFor("the"), "");
}

TEST(InlineDirectives, IgnoreDisableNextLineAndRegionsInComments) {
    // The line numbers in this test count from 0, as the index into this vector does, unlike the
    // findings of a file check, which count from 1.
    const std::vector<std::string> pascal = {
        "unit U; // lexmend: ignore Zelvik, frobnicate", // 0
        "const A = 'lexmend: ignore wrold';",            // 1: in a string, not a directive
        "{ lexmend: disable-next-line }",                // 2
        "const B = 'wrold';",                            // 3
        "const C = 'wrold';",                            // 4
        "(* lexmend: disable *)",                        // 5
        "const D = 'wrold';",                            // 6
        "// LexMend: enable",                            // 7
        "const E = 'wrold'; // lexmend: disable",        // 8
        "const F = 'wrold';",                            // 9
    };
    const TInlineDirectives d = TInlineDirectives::Scan(pascal, TSourceLanguage::Pascal);
    EXPECT_TRUE(d.Words().Contains("Zelvik"));
    EXPECT_TRUE(d.Words().Contains("frobnicate"));
    EXPECT_FALSE(d.Words().Contains("wrold"));
    const bool disabled[] = {false, false, false, true, false, true, true, true, true, true};
    for (int line = 0; line < 10; ++line) {
        EXPECT_EQ(d.LineDisabled(line), disabled[line]) << "line " << line;
    }
    // The directive's own words are not text to check; the code before it is.
    EXPECT_TRUE(d.InDirective(0, 11));
    // Counting columns from 0, the word "lexmend" starts at 11 and column 30 lies inside "Zelvik",
    // so the listed words belong to the directive too. Column 2 below is in "unit", ahead of the
    // comment.
    EXPECT_TRUE(d.InDirective(0, 30));
    EXPECT_FALSE(d.InDirective(0, 2));
    EXPECT_FALSE(d.InDirective(1, 12));

    const std::vector<std::string> cpp = {
        "/* lexmend: ignore blorf */ int a;", "const char* s = \"// lexmend: disable-next-line\";",
        "const char* t = \"wrold\";",         "// lexmend: disable-next-line",
        "const char* u = \"wrold\";",
    };
    const TInlineDirectives c = TInlineDirectives::Scan(cpp, TSourceLanguage::Cpp);
    EXPECT_TRUE(c.Words().Contains("blorf"));
    EXPECT_FALSE(c.LineDisabled(2));
    EXPECT_TRUE(c.LineDisabled(4));
}

// A form file with strings in every shape the reader knows.
const char* const kForm = "object Form1: TForm1\n"
                          "  Caption = 'A wrold apart'\n"
                          "  object Button1: TButton\n"
                          "    Caption = 'It''s wrold'\n"
                          "    Hint = 'first line'#13#10'welcom here'\n"
                          "    Name = 'wrold'\n"
                          "    Font.Name = 'wrold'\n"
                          "  end\n"
                          "  object Memo1: TMemo\n"
                          "    Lines.Strings = (\n"
                          "      'one'\n"
                          "      '  tomorow')\n"
                          "  end\n"
                          "  object Label1: TLabel\n"
                          "    Caption = 'caf\xC3\xA9z ' +\n"
                          "      'wrold'\n"
                          "  end\n"
                          "end\n";

TEST(FormFileCheck, FindingsStandAtTheirPlaceInTheFormFile) {
    TTempDir dir;
    Write(dir.File("Unit1.lfm"), kForm);
    TCheckInput input;
    input.Path = dir.File("Unit1.lfm");
    input.Form = true;
    TCheckSettings settings;
    TStubChecker checker;
    const TFileReport report = CheckFile(input, checker, settings);
    // Stops here on an error, as comparing findings would only hide the reason.
    ASSERT_EQ(report.Error, "");
    std::vector<std::tuple<int, int, std::string>> got;
    for (const TFinding& f : report.Findings) {
        got.emplace_back(f.Line, f.Column, f.Word);
    }
    // Name is never offered; Font.Name neither (its property is a name).
    const std::vector<std::tuple<int, int, std::string>> want = {
        {2, 16, "wrold"},    {4, 22, "wrold"},         {5, 31, "welcom"},
        {12, 10, "tomorow"}, {15, 16, "caf\xC3\xA9z"}, {16, 8, "wrold"}};
    EXPECT_EQ(got, want);
}

TEST(FormFileCheck, ExcludedPropertiesAreNotOffered) {
    TTempDir dir;
    Write(dir.File("Unit1.dfm"), kForm);
    TCheckInput input;
    input.Path = dir.File("Unit1.dfm");
    input.Form = true;
    TCheckSettings settings;
    // Pairs of class and property, with "*" for any class. Letter case does not count, as
    // "tbutton" has to match TButton, and "Lines" has to cover Lines.Strings.
    settings.ExcludedProperties = {{"*", "name"}, {"tbutton", "Caption"}, {"TMemo", "Lines"}};
    TStubChecker checker;
    const TFileReport report = CheckFile(input, checker, settings);
    ASSERT_EQ(report.Error, "");
    std::vector<int> lines;
    for (const TFinding& f : report.Findings) {
        lines.push_back(f.Line);
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 5, 15, 16}));
}

TEST(FormFileCheck, AFaultyFormFileIsReportedWithItsLine) {
    TTempDir dir;
    Write(dir.File("Bad.lfm"), "object Form1: TForm1\n  Caption = 'open\nend\n");
    TCheckInput input;
    input.Path = dir.File("Bad.lfm");
    input.Form = true;
    TStubChecker checker;
    const TFileReport report = CheckFile(input, checker, TCheckSettings{});
    EXPECT_NE(report.Error.find(input.Path + ":2:"), std::string::npos) << report.Error;
}

TEST(ProjectCheck, WordsDirectivesCorrectionsAndWrite) {
    TTempDir dir;
    const std::string source = "unit U;\n"
                               "// lexmend: ignore welcom\n"
                               "const A = 'wrold welcom tomorow';\n"
                               "// lexmend: disable-next-line\n"
                               "const B = 'wrold';\n"
                               "const C = 'tomorow, wrold';\n"
                               "end.\n";
    Write(dir.File("u.pas"), source);
    auto rules = std::make_shared<TFileRules>();
    rules->Words.Add("tomorow");
    rules->Corrections = {{"wrold", "world"}};
    TCheckInput input;
    input.Path = dir.File("u.pas");
    input.Rules = rules;
    TCheckSettings settings;
    // Two leaves room for the correction and one suggestion of the checker, which shows that the
    // correction counts towards the maximum.
    settings.MaxSuggestions = 2;
    TStubChecker checker;

    TFileReport report = CheckFile(input, checker, settings);
    ASSERT_EQ(report.Error, "");
    ASSERT_EQ(report.Findings.size(), 2u);
    EXPECT_EQ(report.Findings[0].Line, 3);
    EXPECT_EQ(report.Findings[1].Line, 6);
    EXPECT_EQ(report.Findings[0].Word, "wrold");
    EXPECT_EQ(report.Findings[0].Correction, "world");
    // The correction first, then the checker's own, up to the maximum.
    EXPECT_EQ(report.Findings[0].Suggestions, (std::vector<std::string>{"world", "wold"}));
    // Without Write a known correction is only reported, and the file keeps its bytes.
    EXPECT_EQ(Read(input.Path), source);

    settings.Write = true;
    report = CheckFile(input, checker, settings);
    // Corrected words stay in the report, marked as fixed, so the count is the same as before.
    ASSERT_EQ(report.Findings.size(), 2u);
    EXPECT_TRUE(report.Findings[0].Fixed);
    EXPECT_TRUE(report.Findings[1].Fixed);
    std::string fixed = source;
    fixed.replace(fixed.find("'wrold welcom"), 6, "'world");
    fixed.replace(fixed.find("tomorow, wrold"), 14, "tomorow, world");
    EXPECT_EQ(Read(input.Path), fixed);
}

} // namespace
} // namespace lexmend::test
