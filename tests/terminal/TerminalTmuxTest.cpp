// Runs the sample program in a detached tmux session, types at it with
// send-keys and reads the screen with capture-pane, as a person would see
// it: text, and which cells stand out (colours and attributes).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TestUtil.h"
#include "tests/common/TmuxSession.h"

namespace {

using lexmend::test::TTmuxSession;
// Constant pointers to the session's static members, so the tests can call both without naming the
// class. Calls through a pointer need every argument written out, since default arguments do not
// come along.
constexpr auto Quote = TTmuxSession::Quote;
constexpr auto Shell = TTmuxSession::Shell;

// One cell of a captured screen: its character (UTF-8) and its look.
struct TShot {
    // One UTF-8 character of one to four bytes. An entry's index equals its screen column as long
    // as the characters before it in the row are one cell wide.
    std::string Ch;
    // The text of TLook::Text() when the character was read, such as "1/default bold". The tests
    // compare these strings with each other and not with fixed colours.
    std::string Look;
};

// The graphic state that SGR sequences set: colours and attributes.
struct TLook {
    // "default" or a palette number in decimal. The 16 basic colours and the 256-colour form share
    // this numbering, so codes 31 and 38;5;1 both give "1".
    std::string Fg = "default", Bg = "default";
    bool Bold = false, Dim = false, Underline = false, Reverse = false;

    // Takes the parameters between "ESC[" and "m" and changes the present state from left to
    // right. From the default state "1;31;48;5;4" gives bold, Fg "1" and Bg "4". Codes without a
    // branch here leave the state as it is.
    void Apply(const std::string& params) {
        std::vector<int> p;
        std::stringstream in(params);
        for (std::string part; std::getline(in, part, ';');) {
            // An empty parameter counts as 0, so ";1" first resets and then sets bold.
            p.push_back(part.empty() ? 0 : std::stoi(part));
        }
        // An empty string yields no parts at all, yet "ESC[m" means a reset, so the 0 is put in
        // here.
        if (p.empty()) {
            p.push_back(0);
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            if (v == 0) {
                *this = TLook();
            } else if (v == 1) {
                Bold = true;
            } else if (v == 2) {
                Dim = true;
            } else if (v == 4) {
                Underline = true;
            } else if (v == 7) {
                Reverse = true;
            } else if (v == 22) {
                // SGR has one code that ends both bold and dim.
                Bold = Dim = false;
            } else if (v == 24) {
                Underline = false;
            } else if (v == 27) {
                Reverse = false;
            } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
                (v == 38 ? Fg : Bg) = std::to_string(p[i + 2]);
                // Steps over the 5 and the colour number. Otherwise the 1 in "38;5;1" would be
                // read as a code of its own and turn bold on.
                i += 2;
            } else if (v == 39) {
                Fg = "default";
            } else if (v == 49) {
                Bg = "default";
            } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
                // The bright codes follow the eight normal ones: 31 gives 1 and 91 gives 9.
                Fg = std::to_string(v >= 90 ? v - 90 + 8 : v - 30);
            } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
                Bg = std::to_string(v >= 100 ? v - 100 + 8 : v - 40);
            }
        }
    }
    // The attributes come in a fixed order, so two equal states give equal strings, whatever
    // sequences led to them.
    std::string Text() const {
        return Fg + "/" + Bg + (Bold ? " bold" : "") + (Dim ? " dim" : "") +
               (Underline ? " underline" : "") + (Reverse ? " reverse" : "");
    }
};

// The screen as capture-pane -e gives it: text with SGR sequences.
class TScreenShot {
public:
    // Splits the text into rows of cells in one pass. The look lives outside the loop because a
    // colour set in one row holds into the next until a sequence changes it.
    explicit TScreenShot(const std::string& escaped) {
        TLook look;
        // The first row must exist before the first character, as rows_.back() is used without a
        // check. A newline at the end of the text leaves an empty last row.
        rows_.emplace_back();
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const char c = escaped[i];
            if (c == '\n') {
                rows_.emplace_back();
                continue;
            }
            if (c == '\033' && i + 1 < escaped.size() && escaped[i + 1] == '[') {
                // The first of these letters ends the sequence. Only "m" changes the look; the
                // others are skipped and leave no cell.
                const std::size_t end = escaped.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
                if (end == std::string::npos) {
                    // A sequence cut off at the end of the text stops the reading; the cells read
                    // so far stay.
                    break;
                }
                if (escaped[end] == 'm') {
                    look.Apply(escaped.substr(i + 2, end - i - 2));
                }
                // Stands on the final letter, which the loop's own increment then passes.
                i = end;
                continue;
            }
            // The lead byte tells the length: 0xE2, which begins the box-drawing characters, gives
            // three bytes, and plain ASCII keeps one.
            std::size_t len = 1;
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0xF0) {
                len = 4;
            } else if (byte >= 0xE0) {
                len = 3;
            } else if (byte >= 0xC0) {
                len = 2;
            }
            rows_.back().push_back({escaped.substr(i, len), look.Text()});
            i += len - 1;
        }
    }
    // Joins the characters without their looks. A row out of range gives an empty string. Offsets
    // in the result are bytes, not cells; use Find for a column.
    std::string Row(int y) const {
        std::string s;
        if (y >= 0 && y < static_cast<int>(rows_.size())) {
            for (const TShot& cell : rows_[y]) {
                s += cell.Ch;
            }
        }
        return s;
    }
    // A newline ends each row, so a search in this text cannot match words that run from one row
    // into the next.
    std::string Text() const {
        std::string s;
        for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
            s += Row(y) + "\n";
        }
        return s;
    }
    // The character at a cell (empty beyond the captured text).
    std::string At(int x, int y) const {
        if (y < 0 || y >= static_cast<int>(rows_.size()) || x < 0 ||
            x >= static_cast<int>(rows_[y].size())) {
            return "";
        }
        return rows_[y][x].Ch;
    }
    // Row and column (in cells) of the first place that shows `text`.
    bool Find(const std::string& text, int& row, int& column) const {
        // From each cell, characters are joined until they have at least as many bytes as the
        // wanted text, then compared whole. This keeps the column in cells even after multi-byte
        // characters: behind a three-byte frame line in cell 0, "OK" is found at column 1. The
        // topmost, then leftmost place wins, and row and column keep their values when nothing
        // matches.
        for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
            for (std::size_t x = 0; x < rows_[y].size(); ++x) {
                std::string s;
                for (std::size_t k = x; k < rows_[y].size() && s.size() < text.size(); ++k) {
                    s += rows_[y][k].Ch;
                }
                if (s == text) {
                    row = y;
                    column = static_cast<int>(x);
                    return true;
                }
            }
        }
        return false;
    }
    // The look of the first cell of `text` (empty when it is not shown).
    std::string LookOf(const std::string& text) const {
        int row, column;
        // The two numbers are read only after Find has set them. "<absent>" has no slash, so it
        // never equals a real look, but two absent texts do compare equal.
        return Find(text, row, column) ? rows_[row][column].Look : "<absent>";
    }

private:
    std::vector<std::vector<TShot>> rows_;
};

// Gives each test its own run of the sample in its own session and directory. A test sends keys,
// lets the screen settle, compares snapshots, and at the end reads the result file that the
// program writes on its way out.
class TerminalSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on
        // tmux_ being set.
        ASSERT_TRUE(TTmuxSession::Available())
            << "tmux is not installed (scripts/setup --tests installs it)";
        result_ = dir_.Path() + "/result.txt";
        // The locale, terminal type and driver are set here so that they do not depend on who runs
        // the tests. The command is one string, hence the quoting of both paths.
        const std::string command = "env LANG=C.UTF-8 TERM=tmux-256color LEXMEND_UI=terminal " +
                                    Quote(TERMINAL_SAMPLE) + " " + Quote(result_);
        tmux_ = std::make_unique<TTmuxSession>(command, 80, 24, true);
        // Keys sent before the form is drawn could go astray, so the title must be seen first.
        ASSERT_TRUE(WaitFor("Terminal Sample")) << Screen().Text();
    }

    // Sends keys and waits until the screen has stopped changing.
    void Keys(const std::string& keys) {
        // The string holds arguments of send-keys: "Tab Down" is two key presses, not typed text.
        tmux_->Keys(keys);
        Settle();
    }
    // Waits for three captures in a row that equal the one before, which takes about 200 ms at
    // best. The captures include the looks, so a moved highlight counts as a change. After about
    // 5000 ms of waiting it returns without failing.
    void Settle() {
        std::string last;
        int same = 0;
        for (int waited = 0; waited < 5000 && same < 3; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string now = tmux_->Capture(true);
            same = now == last ? same + 1 : 0;
            last = now;
        }
    }
    // With -l the text is taken literally, so a word such as "Enter" would be typed and not
    // pressed.
    void Type(const std::string& text) { Keys("-l " + Quote(text)); }
    // A pane variable of tmux ("alternate_on", "pane_dead", ...).
    std::string Pane(const std::string& name) { return tmux_->Pane(name); }
    bool WaitForExit(int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (Pane("pane_dead") == "1") {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Each call captures anew. Tests that compare several places keep one snapshot, so that all of
    // them come from the same moment.
    TScreenShot Screen() { return TScreenShot(tmux_->Capture(true)); }
    bool WaitFor(const std::string& text, int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (Screen().Text().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The result file once the program has ended.
    std::string Result(int ms = 5000) {
        // The file is opened afresh on each pass, since it may not exist yet; a failed open just
        // reads as empty text.
        for (int waited = 0; waited < ms; waited += 50) {
            std::ifstream in(result_);
            std::stringstream s;
            s << in.rdbuf();
            if (s.str().find("result=") != std::string::npos ||
                s.str().find("error=") != std::string::npos) {
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "<no result>";
    }

    // Members are destroyed in reverse order, so the session goes before the directory that holds
    // its result file.
    lexmend::test::TTempDir dir_;
    std::unique_ptr<TTmuxSession> tmux_;
    std::string result_;
};

TEST_F(TerminalSampleTest, TypingSelectingAndOkShowTheMessageBoxAndTheResult) {
    TScreenShot start = Screen();
    int row, column;
    ASSERT_TRUE(start.Find("Terminal Sample", row, column));
    for (const char* text : {"Name:", "Red", "Green", "Blue", "[ ] Loud", "OK", "Cancel", "File"}) {
        EXPECT_NE(start.Text().find(text), std::string::npos) << text << "\n" << start.Text();
    }
    // The edit has the focus first; the selected item stands out.
    Type("World");
    ASSERT_TRUE(WaitFor("World"));
    EXPECT_NE(start.LookOf("Red"), start.LookOf("Green"));

    // Tab leads from the edit to the list, and Down moves the selection from Red to Green.
    Keys("Tab Down");
    TScreenShot listed = Screen();
    EXPECT_NE(listed.LookOf("Green"), listed.LookOf("Red"));
    EXPECT_EQ(listed.LookOf("Red"), listed.LookOf("Blue")) << "only the selection stands out";

    // Space ticks the check box; the two Tabs then pass the Work button and reach OK.
    Keys("Tab Space Tab Tab");
    TScreenShot focused = Screen();
    EXPECT_NE(focused.Text().find("[x] Loud"), std::string::npos) << focused.Text();
    EXPECT_NE(focused.LookOf("OK"), focused.LookOf("Cancel")) << "the focused button stands out";

    Keys("Enter");
    ASSERT_TRUE(WaitFor("Hello World, you chose Green.")) << Screen().Text();
    TScreenShot box = Screen();
    ASSERT_TRUE(box.Find("Hello World, you chose Green.", row, column));
    // The text has 29 characters, so its middle lies 14 cells after its start. In 80 columns a
    // start at 26 gives exactly 40.
    const int middle = column + 14;
    EXPECT_NEAR(middle, 40, 6) << "the message box stands in the middle\n" << box.Text();
    EXPECT_NE(box.Text().find("Result"), std::string::npos);

    Keys("Enter");
    // The message box took the activation while it was shown.
    EXPECT_EQ(Result(), "result=ok\nname=World\nitem=Green\nloud=1\nevents=main- main+ \n");
}

// A 75-pixel button is nine cells: its caption of ten characters is shown
// whole, and so is a label that would run into the next button.
TEST_F(TerminalSampleTest, ANineCellButtonAndALabelShowTheirWholeCaptions) {
    const TScreenShot shot = Screen();
    int row, column, okRow, okColumn;
    ASSERT_TRUE(shot.Find("Ignore All", row, column)) << shot.Text();
    ASSERT_TRUE(shot.Find("Replace With:", row, column)) << shot.Text();
    ASSERT_TRUE(shot.Find("OK", okRow, okColumn)) << shot.Text();
    // The second Find has overwritten row and column, so both now describe the label.
    EXPECT_EQ(okRow, row);
    // The label's text is 13 cells long and column + 13 is the first cell after it, so at least
    // one cell must stay free before the button's caption.
    EXPECT_GT(okColumn, column + 13) << "the OK button stands right of the label\n" << shot.Text();
    EXPECT_NE(shot.Text().find("Cancel"), std::string::npos) << shot.Text();
}

TEST_F(TerminalSampleTest, AResizedTerminalIsDrawnAgain) {
    tmux_->Resize(100, 30);
    // Resize does not go through Keys, so the wait for the redraw is asked for here.
    Settle();
    const TScreenShot shot = Screen();
    int row, column;
    EXPECT_TRUE(shot.Find("Terminal Sample", row, column)) << shot.Text();
    // The desktop reaches the new edges.
    EXPECT_NE(shot.At(0, 0), " ");
    // Column 99 is the last of 100. The corners are compared with each other, so the test does not
    // depend on which character fills the desktop.
    EXPECT_EQ(shot.At(99, 0), shot.At(0, 0)) << shot.Text();
    EXPECT_EQ(shot.At(50, 28), shot.At(0, 0)) << shot.Text();
    Keys("Escape");
    EXPECT_EQ(Result(), "result=cancel\nname=\nitem=Red\nloud=0\nevents=\n");
}

TEST_F(TerminalSampleTest, TheBusyMarkShowsWhileTheProgramWorks) {
    // The handler sleeps for 1500 ms with the hourglass set. Keys may return meanwhile, because a
    // busy screen that stands still counts as settled.
    Keys("M-w");
    EXPECT_TRUE(WaitFor("Busy...", 1400)) << Screen().Text();
    // Longer than the handler's whole sleep, so the work is over however late the mark was seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(Screen().Text().find("Busy..."), std::string::npos) << Screen().Text();
    Keys("Escape");
    EXPECT_EQ(Result(), "result=cancel\nname=\nitem=Red\nloud=0\nevents=worked \n");
}

TEST_F(TerminalSampleTest, MenusOpenWithF10AndShowTheirItems) {
    // F10 goes to the menu bar and Enter opens the File menu, with its first item highlighted.
    Keys("F10 Enter");
    TScreenShot menu = Screen();
    EXPECT_NE(menu.Text().find("Greet"), std::string::npos) << menu.Text();
    EXPECT_NE(menu.Text().find("Exit"), std::string::npos) << menu.Text();
    EXPECT_NE(menu.LookOf("Greet"), menu.LookOf("Exit")) << "the first item is highlighted";
    Keys("Enter");
    ASSERT_TRUE(WaitFor("Hello from the menu")) << Screen().Text();
    Keys("Enter Escape");
    EXPECT_EQ(Result(), "result=cancel\nname=\nitem=Red\nloud=0\nevents=main- main+ \n");
}

// Needs no tmux: standard input is /dev/null, so setting the driver fails. The sample reports the
// error both on standard error, which is merged into the output here, and in the result file.
TEST(TerminalOutsideATerminal, TheDriverRefusesWithAClearMessage) {
    lexmend::test::TTempDir dir;
    const std::string result = dir.Path() + "/result.txt";
    const std::string output =
        Shell(Quote(TERMINAL_SAMPLE) + " " + Quote(result) + " </dev/null 2>&1");
    EXPECT_NE(output.find("The terminal display needs a terminal: run lexmend in a terminal or "
                          "set LEXMEND_UI=script:FILE"),
              std::string::npos)
        << output;
    std::ifstream in(result);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("error=", 0), 0u) << first;
}

// However the program ends, the terminal gets its modes back: the normal
// screen, the cursor keys' normal mode and no mouse reports.
struct TStop {
    const char* Name;
    const char* Keys; // sent with send-keys, or
    // When this is 0, Keys is sent; otherwise the signal is sent and Keys is not used.
    int Signal;       // sent to the program
};

class TerminalRestoreTest : public TerminalSampleTest,
                            public ::testing::WithParamInterface<TStop> {};

TEST_P(TerminalRestoreTest, TheTerminalIsGivenBack) {
    // All three modes must be on before the stop, or finding them off afterwards would prove
    // nothing.
    ASSERT_EQ(Pane("alternate_on") + Pane("keypad_cursor_flag") + Pane("mouse_standard_flag"),
              "111")
        << "the driver switched the modes on";
    if (GetParam().Signal != 0) {
        // The signal must reach the sample itself. This works because env replaces itself with the
        // program and keeps the process number.
        const int pid = std::stoi(Pane("pane_pid"));
        ASSERT_EQ(kill(pid, GetParam().Signal), 0);
    } else {
        Keys(GetParam().Keys);
    }
    // The modes are read only once the program is gone, as it may still be switching them back
    // until then.
    ASSERT_TRUE(WaitForExit()) << Screen().Text();
    EXPECT_EQ(Pane("alternate_on"), "0");
    EXPECT_EQ(Pane("keypad_cursor_flag"), "0");
    EXPECT_EQ(Pane("mouse_standard_flag"), "0");
}

// Escape ends the program by its Cancel button. F12 throws a std::runtime_error, which the
// sample's handler for lexmend::Exception does not catch.
INSTANTIATE_TEST_SUITE_P(Stops, TerminalRestoreTest,
                         ::testing::Values(TStop{"NormalEnd", "Escape", 0},
                                           TStop{"CtrlC", "C-c", 0}, TStop{"Sigterm", "", SIGTERM},
                                           TStop{"Sighup", "", SIGHUP},
                                           TStop{"UncaughtError", "F12", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Ways of ending the program from the keyboard, and what it reports.
struct TEnding {
    const char* Name;
    const char* Keys;
    // The whole result file, compared exactly, including the space after each event.
    const char* Result;
};

class TerminalEndingTest : public TerminalSampleTest,
                           public ::testing::WithParamInterface<TEnding> {};

TEST_P(TerminalEndingTest, ReportsWhatTheKeysDid) {
    // " | " separates keys sent apart, so that what the first ones open
    // is on the screen before the next ones come.
    std::string keys = GetParam().Keys;
    // "Tab S-F10 | l | Enter Enter" is sent as "Tab S-F10", then "l"; each time the sent part and
    // the three characters of the separator are cut off. What is left, or a string without
    // separators, is sent after the loop.
    for (std::size_t bar; (bar = keys.find(" | ")) != std::string::npos; keys.erase(0, bar + 3)) {
        Keys(keys.substr(0, bar));
    }
    Keys(keys);
    EXPECT_EQ(Result(), GetParam().Result) << Screen().Text();
}

// In most rows that end with "Enter Enter" the first presses the default OK button and the second
// closes the message box, which accounts for "main- main+". The editing row runs: "abc", two steps
// left to stand after the a, BSpace leaves "bc", Delete leaves "c", then d, Home e and End f give
// "edcf". In the popup row, l picks Last and so Yellow; Page Down reaches the same item because
// the list has only four.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalEndingTest,
    ::testing::Values(
        TEnding{"EscPressesCancel", "Escape", "result=cancel\nname=\nitem=Red\nloud=0\nevents=\n"},
        TEnding{"AltLetterPressesItsButton", "M-c",
                "result=cancel\nname=\nitem=Red\nloud=0\nevents=\n"},
        TEnding{"LetterOutsideAnEditPressesItsButton", "Tab c",
                "result=cancel\nname=\nitem=Red\nloud=0\nevents=\n"},
        TEnding{"AltLetterPressesAndALabelLetterFocuses", "x M-l M-n y Enter Enter",
                "result=ok\nname=xy\nitem=Red\nloud=1\nevents=main- main+ \n"},
        TEnding{"MenuByF10AndArrows", "F10 Enter Down Enter",
                "result=exit\nname=\nitem=Red\nloud=0\nevents=\n"},
        TEnding{"MenuByAltAndLetters", "M-f x", "result=exit\nname=\nitem=Red\nloud=0\nevents=\n"},
        TEnding{"PopupMenuByShiftF10", "Tab S-F10 | l | Enter Enter",
                "result=ok\nname=\nitem=Yellow\nloud=0\nevents=main- main+ \n"},
        TEnding{"F6SwitchesWindowsAndBack", "F6 F6 Escape",
                "result=cancel\nname=\nitem=Red\nloud=0\nevents=main- notes+ notes- main+ \n"},
        TEnding{"EditingKeysInTheEdit", "a b c Left Left BSpace Delete d Home e End f Enter Enter",
                "result=ok\nname=edcf\nitem=Red\nloud=0\nevents=main- main+ \n"},
        TEnding{"PageDownInTheList", "Tab NPage Enter Enter",
                "result=ok\nname=\nitem=Yellow\nloud=0\nevents=main- main+ \n"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
