// Writing a project's word list (Add in the spell dialog) and what a
// project's ignore-paths hold for a file named on its own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "service/ProjectConfig.h"
#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

TEST(ProjectWordList, AppendKeepsEveryLineItsEndsAndItsMark) {
    struct TCase {
        const char* name;
        std::string before, after;
    } const cases[] = {
        {"LF", "# ours\nalpha\n", "# ours\nalpha\nSnorkwax\n"},
        {"no end after the last line", "alpha", "alpha\nSnorkwax\n"},
        {"CR LF", "# ours\r\nalpha", "# ours\r\nalpha\r\nSnorkwax\r\n"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "alpha\n",
         "\xEF\xBB\xBF"
         "alpha\nSnorkwax\n"},
        {"empty", "", "Snorkwax\n"},
        {"listed already", "alpha\n  Snorkwax \nbeta\n", "alpha\n  Snorkwax \nbeta\n"},
    };
    TTempDir dir;
    const std::string list = dir.File("words.txt");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(list, std::ios::binary) << c.before;
        AppendToWordList(list, "Snorkwax");
        EXPECT_EQ(Slurp(list), c.after);
    }
    std::filesystem::remove(list);
    AppendToWordList(list, "Snorkwax");
    EXPECT_EQ(Slurp(list), "Snorkwax\n");
}

// A list that cannot be read is never replaced by one that holds only the
// new word: a folder in its place, and (for a user other than root, who
// reads every file) a file without read permission.
TEST(ProjectWordList, AnUnreadableListIsLeftAsItIs) {
    TTempDir dir;
    const std::string folder = dir.File("words.txt");
    std::filesystem::create_directories(folder + "/inside");
    EXPECT_THROW(AppendToWordList(folder, "Snorkwax"), Exception);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));

    const std::string list = dir.File("list.txt");
    std::ofstream(list, std::ios::binary) << "alpha\nbeta\n";
    ::chmod(list.c_str(), 0200);
    if (::geteuid() != 0) {
        EXPECT_THROW(AppendToWordList(list, "Snorkwax"), Exception);
    }
    ::chmod(list.c_str(), 0600);
    EXPECT_EQ(Slurp(list), "alpha\nbeta\n");
}

TEST(ProjectWordList, IgnorePathsHoldForFilesInAnIgnoredFolder) {
    TTempDir dir;
    std::ofstream(dir.File(".lexmend.ini")) << "[lexmend]\nignore-paths = gen/ vendor/**/old\n";
    const TProjectConfig c = TProjectConfig::Load(dir.File(".lexmend.ini"));
    EXPECT_TRUE(c.Ignores(dir.File("gen")));
    EXPECT_TRUE(c.Ignores(dir.File("gen/G.pas")));
    EXPECT_TRUE(c.Ignores(dir.File("src/gen/deep/G.pas")));
    EXPECT_TRUE(c.Ignores(dir.File("vendor/a/old/x.pas")));
    EXPECT_FALSE(c.Ignores(dir.File("generated/G.pas")));
    EXPECT_FALSE(c.Ignores(dir.File("vendor/a/older.pas")));
}

} // namespace
} // namespace lexmend::test
