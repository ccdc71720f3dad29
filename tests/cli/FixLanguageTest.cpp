// lexmend fix with another main dictionary: --language, else the project
// file's language, else the configured American one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Runs lexmend fix on one unit with a scripted user interface and tells the dictionary in use by
// whether the run stops at "colour". The option wins over the project file, and American applies
// when neither names a language. No run may change the unit, so the same file serves every case.
TEST(FixLanguage, FromTheCommandLineOrTheProject) {
    TTempRegistry registry;
    TTempDir dir;
    std::filesystem::create_directories(dir.File(".git"));
    const std::string unit = dir.File("L.pas");
    const std::string text = "unit L;\nconst C = 'The colour of honour';\nend.\n";
    std::ofstream(unit, std::ios::binary) << text;
    // American stops at colour (Cancel ends the run); British at nothing.
    const std::string stops = "expect TlxSpellForm.NotFoundEdit colour\n"
                              "click TlxSpellForm.btnCancel\n"
                              "key Escape\n";
    const std::string clean = "answer ok\nkey Escape\n";
    // The script member is a reference, so the strings it names must outlive the table.
    struct TCase {
        const char* project;
        const char* option;
        const std::string& script;
    } const cases[] = {
        {"", "", stops},
        {"", "--language british ", clean},
        {"language = british\n", "", clean},
        {"language = british\n", "--language=american ", stops},
    };
    const std::string script = dir.File("fix.script");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.project) + c.option);
        // Each temporary stream truncates its file and closes it at the end of the statement, so
        // the program started below reads this case's complete text and nothing of the last one's.
        std::ofstream(dir.File(".lexmend.ini")) << "[lexmend]\n" << c.project;
        std::ofstream(script) << c.script;
        TRun r = RunProgram(std::string("fix ") + c.option + Quote(unit),
                            "LEXMEND_REGISTRY_DIR=" + Quote(registry.Path()) +
                                " LEXMEND_UI=script:" + Quote(script));
        // Leaving through Cancel counts as success too, so both scripts expect status 0.
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Slurp(unit), text);
    }

    // An unknown language stops the command before anything is shown.
    for (const char* project : {"", "language = klingon\n"}) {
        SCOPED_TRACE(project);
        std::ofstream(dir.File(".lexmend.ini")) << "[lexmend]\n" << project;
        // Emptying the script removes the steps left by the table's last case.
        std::ofstream(script) << "";
        TRun r =
            RunProgram(std::string("fix ") + (*project ? "" : "--language klingon ") + Quote(unit),
                       "LEXMEND_REGISTRY_DIR=" + Quote(registry.Path()) +
                           " LEXMEND_UI=script:" + Quote(script));
        EXPECT_EQ(r.Status, 2);
        // Only the shared part of the message is matched, as the bad name comes once from the
        // option and once from the project file.
        EXPECT_NE(r.Err.find("takes american, british"), std::string::npos) << r.Err;
    }
}

} // namespace
} // namespace lexmend::test
