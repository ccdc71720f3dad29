/*
 * Checks what the program learns from its surroundings: its own path, the user's folders,
 * environment macros and the tick count. TScopedEnv sets the variables a test depends on for the
 * length of a scope.
 */
#include "platform/Process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

TEST(Process, HostProgram) {
    // These names hold only if the test binary is built as test_platform inside LEXMEND_BIN_DIR.
    EXPECT_EQ(HostProgramName(), "test_platform");
    EXPECT_EQ(HostProgramFolder(), LEXMEND_BIN_DIR);
    EXPECT_EQ(HostProgramPath(), std::string(LEXMEND_BIN_DIR) + "/test_platform");
    EXPECT_FALSE(UserName().empty());
}

TEST(Process, SpecialFolders) {
    test::TTempDir dir;
    test::TScopedEnv home("HOME", dir.Path());
    {
        test::TScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ(AppDataFolder(), dir.Path() + "/.config");
        EXPECT_EQ(DocumentsFolder(), dir.Path() + "/Documents");
    }
    test::TScopedEnv config("XDG_CONFIG_HOME", dir.File("cfg") + "/");
    // The trailing slash of the variable is dropped.
    EXPECT_EQ(AppDataFolder(), dir.File("cfg"));
    ASSERT_TRUE(ForceDirectories(dir.File("cfg")));
    // A relative folder, or a key that merely starts with the right name, falls back to Documents
    // under the home folder.
    struct Case {
        const char* file;
        std::string expected;
    } cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         dir.Path() + "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", dir.Path() + "/Documents"},
        {"XDG_DOCUMENTS_DIRX=\"/nope\"\n", dir.Path() + "/Documents"},
    };
    for (const Case& c : cases) {
        WriteFileAtomic(dir.File("cfg/user-dirs.dirs"), c.file);
        // Each round rewrites the file, so an answer remembered from the round before would fail.
        EXPECT_EQ(DocumentsFolder(), c.expected) << c.file;
    }
}

TEST(Process, ExpandEnvironment) {
    test::TScopedEnv a("LX_TEST_A", "alpha");
    test::TScopedEnv b("LX_TEST_B", "");
    ::unsetenv("LX_TEST_UNSET");
    // A set but empty variable yields nothing, while an unset one stays as written. In the fourth
    // case the percent sign that closes the unset name also opens the next, so LX_TEST_A is still
    // replaced.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%LX_TEST_A%/x", "alpha/x"},
        {"[%LX_TEST_B%]", "[]"},
        {"%LX_TEST_UNSET%/x", "%LX_TEST_UNSET%/x"},
        {"%LX_TEST_UNSET%LX_TEST_A%", "%LX_TEST_UNSETalpha"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"no macros", "no macros"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandEnvironment(c.text), c.expected) << c.text;
    }
}

TEST(Process, TickCountAdvances) {
    const std::uint32_t start = GetTickCount();
    ::usleep(20000);
    // Unsigned subtraction stays right even if the counter wraps to zero between the two calls.
    const std::uint32_t elapsed = GetTickCount() - start;
    // Five milliseconds less than the sleep, to allow for a coarse clock.
    EXPECT_GE(elapsed, 15u);
}

} // namespace
} // namespace lexmend
