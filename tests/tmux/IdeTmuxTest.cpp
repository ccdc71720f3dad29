// lexmend ide in a real terminal: the property checker is modal, and the
// windows it opens (the spell dialog of Check and of the spelling menu,
// the exclusion dialog of Filter) take the keys while it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"
#include "tests/common/TmuxSession.h"

namespace lexmend::test {
namespace {

// Waits until the screen no longer shows `text`.
bool WaitWithout(const TTmuxSession& tmux, const std::string& text) {
    for (int waited = 0; waited < 15000; waited += 50) {
        if (tmux.Capture().find(text) == std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(IdeInTmux, WindowsOpenedByThePropertyCheckerTakeTheKeys) {
    ASSERT_TRUE(TTmuxSession::Available()) << "tmux is not installed (scripts/setup --tests)";
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("Unit1.pas")) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const std::string form = dir.File("Unit1.lfm");
    std::ofstream(form) << "object Form1: TForm1\n"
                           "  object Label1: TLabel\n"
                           "    Caption = 'Wellcome hom'\n"
                           "  end\n"
                           "end\n";
    TTmuxSession tmux("env LEXMEND_REGISTRY_DIR=" + Quote(registry.Path()) +
                          " XDG_DATA_HOME=" + Quote(dir.File("data")) + " " +
                          Quote(LEXMEND_PROGRAM) + " ide --project " + Quote(dir.File("P.dpr")) +
                          " " + Quote(form) + "; echo EXIT=$?; sleep 60",
                      100, 30);
    ASSERT_TRUE(tmux.WaitFor("File  Edit  Lexmend")) << tmux.Capture();
    // Lexmend > Spell Check Form (the menu opens on its second item).
    tmux.Keys("F10 Right Right Down Up Enter");
    ASSERT_TRUE(tmux.WaitFor("Property Name: Caption")) << tmux.Capture();

    // Check: the spell dialog over the property checker takes Enter (Change).
    tmux.Keys("Tab Tab Tab Tab Tab Space");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    Wellcome")) << tmux.Capture();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    hom")) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(WaitWithout(tmux, "Not Found:")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("Welcome hom"), std::string::npos) << tmux.Capture();

    // Filter: the exclusion dialog takes the keys; Esc cancels it.
    tmux.Keys("BTab BTab Space");
    ASSERT_TRUE(tmux.WaitFor("Exclude Properties")) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(WaitWithout(tmux, "Exclude Properties")) << tmux.Capture();

    // The spelling menu over the editor's second word, and its "Spelling ...".
    tmux.Keys("BTab BTab BTab End S-F10");
    ASSERT_TRUE(tmux.WaitFor("Spelling ...")) << tmux.Capture();
    tmux.Keys("Up Enter");
    ASSERT_TRUE(tmux.WaitFor("Not Found:    hom")) << tmux.Capture();
    tmux.Keys("Escape");

    // Accept takes the changed caption; File > Exit saves it.
    ASSERT_TRUE(WaitWithout(tmux, "Not Found:")) << tmux.Capture();
    tmux.Keys("Tab Space");
    ASSERT_TRUE(tmux.WaitFor("Spell Check Complete")) << tmux.Capture();
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitWithout(tmux, "Spell Check Complete")) << tmux.Capture();
    tmux.Keys("F10 Down Down Enter");
    ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
    EXPECT_NE(Slurp(form).find("Caption = 'Welcome hom'"), std::string::npos) << Slurp(form);
}

} // namespace
} // namespace lexmend::test
