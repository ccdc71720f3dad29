// The fix dialog in an 80 x 24 terminal: the editor scrolls so that the
// stopped word stays visible beside the dialog, Enter presses the default
// button the dialog draws as <Change> or <Ignore>, and Ctrl-Z in the editor
// takes a correction back and starts the check again at the restored word.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"
#include "tests/common/TmuxSession.h"

namespace lexmend::test {
namespace {

TEST(FixDialogInTmux, SmallTerminalDefaultButtonAndUndo) {
    ASSERT_TRUE(TTmuxSession::Available()) << "tmux is not installed (scripts/setup --tests)";
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("Long.pas");
    std::string text = "unit Long;\n\ninterface\n\nconst\n";
    for (int i = 1; i < 30; ++i) {
        const std::string n = std::to_string(i);
        text += i == 16   ? "  C16 = 'We recieve on this line';\n"
                : i == 22 ? "  C22 = 'Qzxvwq is no word at all';\n"
                          : "  C" + n + " = 'Line number " + n + " is fine';\n";
    }
    text += "\nimplementation\n\nend.\n";
    std::ofstream(file) << text;
    // Prose: the made-up word is reported and nothing is offered for it.
    TTmuxSession tmux("env LEXMEND_REGISTRY_DIR=" + Quote(registry.Path()) + " XDG_DATA_HOME=" +
                          Quote(dir.File("data")) + " " + Quote(LEXMEND_PROGRAM) +
                          " fix --profile prose " + Quote(file) + "; echo EXIT=$?; sleep 60",
                      80, 24);

    // Line 21 lies below the dialog in 24 rows: the editor shows it.
    ASSERT_TRUE(tmux.WaitFor("Not Found:    recieve")) << tmux.Capture();
    std::string screen = tmux.Capture();
    EXPECT_NE(screen.find("C16 = 'We recieve on this line';"), std::string::npos) << screen;
    EXPECT_NE(screen.find("<Change>"), std::string::npos) << screen;

    // Enter presses Change; with no suggestion the default is Ignore.
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    Qzxvwq")) << tmux.Capture();
    screen = tmux.Capture();
    EXPECT_NE(screen.find("<Ignore>"), std::string::npos) << screen;
    EXPECT_NE(screen.find("C22 = 'Qzxvwq is no word at all';"), std::string::npos) << screen;
    EXPECT_NE(screen.find("C16 = 'We receive on this line';"), std::string::npos) << screen;

    // F6 to the editor, Ctrl-Z: the word comes back and the check stops at
    // it again.
    tmux.Keys("F6");
    tmux.Keys("C-z");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    recieve")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("C16 = 'We recieve on this line';"), std::string::npos)
        << tmux.Capture();

    // Ignore it (Alt+G), Ignore the next (Enter), and the run ends unchanged.
    tmux.Keys("M-g");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    Qzxvwq")) << tmux.Capture();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("The spelling check is complete.")) << tmux.Capture();
    tmux.Keys("Enter");
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
    EXPECT_EQ(Slurp(file), text);
}

} // namespace
} // namespace lexmend::test
