// lexmend ide in a project with a .lexmend.ini: the library honours the
// project's words, corrections, ignore-paths and language and the unit's
// inline directives in the expert's source and form checks, and Add puts a
// word into the project's word list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Words no dictionary knows: Frobnicate is the project's, Quuxify a
// directive's, Blorft on a disabled line, Snorkwax nobody's; teh has a
// project correction.
const char* const kUnit = "unit Unit1;\n"
                          "interface\n"
                          "const\n"
                          "  A = 'Frobnicate the widget';\n"
                          "  { lexmend: ignore Quuxify }\n"
                          "  B = 'Quuxify it';\n"
                          "  // lexmend: disable-next-line\n"
                          "  C = 'Blorft';\n"
                          "  D = 'teh end';\n"
                          "  E = 'Snorkwax';\n"
                          "implementation\n"
                          "end.\n";

class IdeProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.File(".git"));
        Write(".lexmend.ini", "[lexmend]\n"
                              "words = words.txt\n"
                              "ignore-paths = gen/\n"
                              "\n"
                              "[corrections]\n"
                              "teh = the\n");
        // CR LF line ends and no line end after the last word: Add keeps
        // both kinds of line and ends its own the same way.
        Write("words.txt", "# our words\r\nFrobnicate");
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TRun Ide(const std::string& args, const std::string& script) {
        const std::string file = scripts_.File("ide.script");
        std::ofstream(file, std::ios::binary) << script;
        return RunProgram("ide --project " + Quote(dir_.File("P.dpr")) + " " + args,
                          "LEXMEND_REGISTRY_DIR=" + Quote(registry_.Path()) +
                              " LEXMEND_UI=script:" + Quote(file));
    }
    static std::string CheckSource(const std::string& unit) {
        return "--run " + Quote("Spell Check Source") + " " + Quote(unit);
    }
    TTempRegistry registry_;
    TTempDir dir_, scripts_;
};

// The only stop is Snorkwax: the project accepts Frobnicate, the directives
// Quuxify and the line of Blorft, and teh is corrected without a stop. Add
// puts Snorkwax into the project's list, and the next check stops nowhere.
TEST_F(IdeProjectTest, TheSourceCheckHonoursTheProjectAndTheDirectivesAndAddsToTheProjectList) {
    for (const char* build : {"D4", "D9"}) {
        SCOPED_TRACE(build);
        SetUp();
        const std::string unit = Write("Unit1.pas", kUnit);
        TRun r = Ide(std::string("--expert ") + build + " " + CheckSource(unit),
                     "expect TlxSpellForm.NotFoundEdit Snorkwax\n"
                     "click TlxSpellForm.btnAdd\n"
                     "answer yes\n"
                     "answer ok\n");
        EXPECT_EQ(r.Status, 0) << r.Err;
        std::string expected = kUnit;
        expected.replace(expected.find("teh end"), 3, "the");
        EXPECT_EQ(Slurp(unit), expected);
        EXPECT_EQ(Slurp(dir_.File("words.txt")), "# our words\r\nFrobnicate\r\nSnorkwax\r\n");

        r = Ide(std::string("--expert ") + build + " " + CheckSource(unit), "answer ok\n");
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Slurp(unit), expected);
        // The custom dictionary was not asked for the word.
        for (const auto& f : std::filesystem::recursive_directory_iterator(registry_.Path())) {
            if (f.is_regular_file()) {
                EXPECT_EQ(Slurp(f.path().string()).find("Snorkwax"), std::string::npos) << f.path();
            }
        }
    }
}

// Cancel adds the word nowhere; No puts it into the custom dictionary (the
// next check stops nowhere) and leaves the project's list as it was.
TEST_F(IdeProjectTest, AddAnsweredCancelOrNoLeavesTheProjectListAlone) {
    const std::string unit = Write("U.pas", "unit U;\ninterface\nconst\n  E = 'Snorkwax';\n"
                                            "implementation\nend.\n");
    const char* const scripts[] = {
        "click TlxSpellForm.btnAdd\nanswer cancel\nclick TlxSpellForm.btnIgnore\nanswer ok\n",
        "click TlxSpellForm.btnAdd\nanswer no\nanswer ok\n",
        "answer ok\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        TRun r = Ide(CheckSource(unit), script);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Slurp(dir_.File("words.txt")), "# our words\r\nFrobnicate");
    }
}

// What the project file decides for one file: ignore-paths leave it alone
// (no dialog at all), a faulty project file stops the command with the
// file and line, and the form check accepts the project's words too.
TEST_F(IdeProjectTest, IgnorePathsErrorsAndTheFormCheck) {
    const std::string generated = Write("gen/sub/G.pas", kUnit);
    TRun r = Ide(CheckSource(generated), "");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(generated), kUnit);

    Write("Unit1.pas", kUnit);
    const char* const form = "object Form1: TForm1\n"
                             "  object Label1: TLabel\n"
                             "    Caption = 'Frobnicate'\n"
                             "  end\n"
                             "end\n";
    const std::string lfm = Write("Unit1.lfm", form);
    r = Ide("--run " + Quote("Spell Check Form") + " " + Quote(lfm), "answer ok\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(lfm), form);

    const std::string unit = Write("Unit1.pas", kUnit);
    Write(".lexmend.ini", "[lexmend]\nwords = words.txt\nspeling = no\n");
    r = Ide(CheckSource(unit), "");
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(dir_.File(".lexmend.ini") + ":3: unknown key \"speling\""),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(Slurp(unit), kUnit);
}

// The main dictionary: --language, else the project's language, else the
// configured American one.
TEST_F(IdeProjectTest, LanguageFromTheCommandLineOrTheProject) {
    const std::string unit =
        Write("L.pas", "unit L;\ninterface\nconst\n"
                       "  A = 'The colour of honour';\nimplementation\nend.\n");
    const std::string stops = "expect TlxSpellForm.NotFoundEdit colour\n"
                              "click TlxSpellForm.btnCancel\n";
    const std::string clean = "answer ok\n";
    struct TCase {
        const char* project;
        const char* option;
        const std::string& script;
    } const cases[] = {
        {"", "", stops},
        {"", "--language british", clean},
        {"language = 2057\n", "", clean},
        {"language = british\n", "--language american", stops},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.project) + c.option);
        Write(".lexmend.ini", std::string("[lexmend]\n") + c.project);
        TRun r = Ide(std::string(c.option) + " " + CheckSource(unit), c.script);
        EXPECT_EQ(r.Status, 0) << r.Err;
    }
    TRun r = Ide("--language klingon " + CheckSource(unit), "");
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("--language takes american, british"), std::string::npos) << r.Err;
}

} // namespace
} // namespace lexmend::test
