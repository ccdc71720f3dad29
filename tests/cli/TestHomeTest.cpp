// A user's learning file must not reach a test. The user here once changed
// "coment" to "moment" in fix; a program test that expects "comment" as the
// first suggestion then runs as that user would start it, with the user's
// home, XDG folders and store in its environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

std::string UserEnvironment(const TTempDir& user) {
    return "HOME=" + Quote(user.File("home")) + " XDG_CONFIG_HOME=" + Quote(user.File("config")) +
           " XDG_DATA_HOME=" + Quote(user.File("data")) +
           " XDG_CACHE_HOME=" + Quote(user.File("cache")) +
           " LEXMEND_REGISTRY_DIR=" + Quote(user.File("registry"));
}

// fix on "{ a coment }" with the given script lines; the file's text after.
std::string FixComent(const TTempDir& dir, const std::string& env, const std::string& script) {
    const std::string file = dir.File("Note.pas");
    std::ofstream(file, std::ios::binary) << "unit Note;\n{ a coment }\nend.\n";
    const std::string scriptFile = dir.File("fix.script");
    std::ofstream(scriptFile) << script;
    const TRun r =
        RunProgram("fix --comments " + Quote(file), env + " LEXMEND_UI=script:" + scriptFile);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return Slurp(file);
}

TEST(TestHome, UsersLearningFileDoesNotReachATest) {
    TTempDir user, work;
    const std::string env = UserEnvironment(user);
    // The user teaches the checker "moment" for "coment" ...
    EXPECT_EQ(FixComent(work, env,
                        "type TlxSpellForm.ReplaceWithEdit moment\n"
                        "click TlxSpellForm.btnChange\n"
                        "answer ok\n"
                        "key Escape\n"),
              "unit Note;\n{ a moment }\nend.\n");
    // ... which from then on comes first for that user.
    EXPECT_EQ(FixComent(work, env,
                        "click TlxSpellForm.btnChange\n"
                        "answer ok\n"
                        "key Escape\n"),
              "unit Note;\n{ a moment }\nend.\n");

    // A test that expects the checker's own first suggestion, started by
    // that user.
    const std::string command =
        "env " + env + " " + Quote(std::filesystem::read_symlink("/proc/self/exe").string()) +
        " --gtest_filter=Program.FixWithCommentsChecksThemAndKeepsTheStoredOption >" +
        Quote(work.File("child.out")) + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(work.File("child.out"));
}

} // namespace
} // namespace lexmend::test
