// The lexmend program's language server in a real editor: Neovim, headless,
// with its built-in client and a small Lua script, opens a Pascal unit,
// waits for the diagnostics, applies the first code action and writes the
// file, which must then hold exactly the expected bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;

TEST(LspInAnEditor, NeovimAppliesTheFirstCodeActionAndWritesTheUnit) {
    ASSERT_EQ(std::system("command -v nvim >/dev/null 2>&1"), 0)
        << "nvim is not installed (scripts/setup --tests installs it)";
    TTempDir dir;
    const std::string unit = dir.File("Greeting.pas");
    // The accelerator stays where it is in the replacement; the rest of the
    // file (CR LF line ends, the other literal) is left as it was.
    const std::string before = "unit Greeting;\r\n\r\ninterface\r\n\r\nconst\r\n"
                               "  Caption = '&Tomorow, it doesn''t matter';\r\n"
                               "  Other = 'tomorow';\r\n\r\nimplementation\r\n\r\nend.\r\n";
    std::string after = before;
    after.replace(after.find("&Tomorow"), 8, "&Tomorrow");
    std::ofstream(unit, std::ios::binary) << before;

    const std::string result = dir.File("result");
    const std::string command =
        "env LEXMEND_UNIT=" + Quote(unit) + " LEXMEND_RESULT=" + Quote(result) +
        " LEXMEND_PROGRAM=" + Quote(LEXMEND_PROGRAM) +
        " timeout -k 5 120 nvim --headless --clean -u NONE -i NONE -n -c " +
        Quote("luafile " + std::string(LEXMEND_SOURCE_DIR) + "/tests/lsp/data/FirstAction.lua") +
        " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << Slurp(result);
    EXPECT_EQ(Slurp(result), "applied Change to \"Tomorrow\" at 5:13\n");
    EXPECT_EQ(Slurp(unit), after);
}

} // namespace
} // namespace lexmend::test
