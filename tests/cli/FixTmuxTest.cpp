// lexmend fix in a real terminal: run in a detached tmux session, typed at
// with send-keys and read with capture-pane as a person would see it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"
#include "tests/common/TmuxSession.h"

namespace lexmend::test {
namespace {

// The fix dialog's window: 100 x 30 cells.
class TTmux : public TTmuxSession {
public:
    explicit TTmux(const std::string& command) : TTmuxSession(command, 100, 30) {}
    std::string Screen(bool styled = false) const { return Capture(styled); }
};

TEST(FixInTmux, DialogOverTheSourceChangeUndoAndWriteOnExit) {
    ASSERT_TRUE(TTmuxSession::Available()) << "tmux is not installed (scripts/setup --tests)";
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("Two.pas");
    std::ofstream(file) << "unit Two;\n\nconst\n  A = 'Hello and welcom here';\n"
                           "  B = 'See you tomorow';\n\nend.\n";
    TTmux tmux("env LEXMEND_REGISTRY_DIR=" + Quote(registry.Path()) + " " + Quote(LEXMEND_PROGRAM) +
               " fix " + Quote(file) + "; echo EXIT=$?; sleep 60");

    // The dialog stands over the source, the word selected in the editor.
    ASSERT_TRUE(tmux.WaitFor("Not Found:    welcom")) << tmux.Screen();
    const std::string screen = tmux.Screen();
    EXPECT_NE(screen.find("lexmend fix - " + file.substr(0, 60)), std::string::npos) << screen;
    EXPECT_NE(screen.find("A = 'Hello and welcom here';"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Spelling"), std::string::npos) << screen;
    // The word's cells have a look of their own: the style changes right
    // before and right after it.
    const std::string styled = tmux.Screen(true);
    const std::size_t word = styled.find("mwelcom\x1b[");
    ASSERT_NE(word, std::string::npos) << "the word is not shown selected";
    EXPECT_EQ(styled.rfind("and \x1b[", word), styled.rfind("and ", word)) << styled;

    // Change (Alt+H) takes the first suggestion into the source.
    tmux.Keys("M-h");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    tomorow")) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("A = 'Hello and welcome here';"), std::string::npos);
    tmux.Keys("M-h");
    ASSERT_TRUE(tmux.WaitFor("The spelling check is complete.")) << tmux.Screen();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("2 correction(s) written")) << tmux.Screen();
    EXPECT_EQ(Slurp(file), "unit Two;\n\nconst\n  A = 'Hello and welcome here';\n"
                           "  B = 'See you tomorrow';\n\nend.\n");

    // Ctrl-Z in the editor takes the newest correction back; Esc writes and quits.
    tmux.Keys("C-z");
    ASSERT_TRUE(tmux.WaitFor("Correction taken back.")) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("B = 'See you tomorow';"), std::string::npos) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find(file + ": 1 correction(s) written"), std::string::npos);
    EXPECT_EQ(Slurp(file), "unit Two;\n\nconst\n  A = 'Hello and welcome here';\n"
                           "  B = 'See you tomorow';\n\nend.\n");
}

} // namespace
} // namespace lexmend::test
