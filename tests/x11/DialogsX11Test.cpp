// Every dialog of the system once as an X11 window: reached the way a
// person reaches it (keys and clicks through xdotool), found by its title,
// its screenshot kept in test-artifacts/x11, and closed again. The property
// checker's live spelling shows a red underline under the misspelled word
// alone, and it goes away once the word is corrected.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/common/TestUtil.h"
#include "tests/x11/XvfbSession.h"

namespace lexmend::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsRed(const TPixel& p) {
    return p.R > 150 && p.G < 90 && p.B < 90;
}

class DialogsInX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    std::vector<std::string> Env() const {
        return {x.Env(), "LEXMEND_REGISTRY_DIR=" + registry.Path()};
    }
    // Waits for the window, keeps its screenshot, and checks that it shows
    // something (more than a few colours); returns its id.
    std::string Keep(const std::string& title, const std::string& artifact,
                     const std::vector<std::string>& except = {}) {
        const std::string id = x.WaitForWindow(title, except);
        EXPECT_FALSE(id.empty()) << "no window \"" << title << "\"";
        if (id.empty()) {
            return id;
        }
        // Once it is painted, its picture stops changing.
        x.Settled(id);
        const TShot shot = x.Shot(id);
        std::set<int> colours;
        for (int y = 0; y < shot.Height; y += 2) {
            for (int xx = 0; xx < shot.Width; xx += 2) {
                const TPixel p = shot.At(xx, y);
                colours.insert(p.R << 16 | p.G << 8 | p.B);
            }
        }
        EXPECT_GT(colours.size(), 4u) << title << " looks empty";
        EXPECT_TRUE(x.SavePng(id, std::string(LEXMEND_X11_ARTIFACTS) + "/" + artifact + ".png"));
        return id;
    }
    void Click(const std::string& window, int x0, int y0) const {
        x.Tool("xdotool mousemove --window " + window + " " + std::to_string(x0) + " " +
               std::to_string(y0) + " click 1");
    }
    // Clicks until `done` holds, three times at most, each given 5 s.
    bool ClickUntil(const std::string& window, int x0, int y0,
                    const std::function<bool()>& done) const {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(window, x0, y0);
            if (WaitUntil(done, 5)) {
                return true;
            }
        }
        return false;
    }
    bool Gone(const std::string& title) const {
        return WaitUntil([&] { return x.Windows(title).empty(); });
    }

    TXvfb x;
    TTempRegistry registry;
    TTempDir dir;
};

TEST_F(DialogsInX11, SpellDialogAndTheDialogsBehindItsOptionsButton) {
    const std::string file = dir.File("One.pas");
    std::ofstream(file) << "unit One;\n\nconst\n  A = 'Hello and welcom here';\n\nend.\n";
    TChild fix({LEXMEND_PROGRAM, "fix", "--ui", "x11", file}, Env(), dir.File("log"));
    Keep("lexmend fix - " + file, "fix-editor");
    const std::string spell = Keep("Spelling", "spell-dialog");
    ASSERT_FALSE(spell.empty()) << Slurp(dir.File("log"));

    x.Key("alt+o");
    Keep("Spelling Options", "spelling-options");
    x.Key("alt+d");
    const std::string dictionaries = Keep("Dictionaries", "custom-dictionaries");
    x.Key("alt+n");
    Keep("New Custom Dictionary", "new-custom-dictionary");
    x.Key("Escape");
    ASSERT_TRUE(Gone("New Custom Dictionary"));
    // The user's dictionary is the first row of the list: click it, Edit.
    const std::string unselected = x.Settled(dictionaries);
    EXPECT_TRUE(
        ClickUntil(dictionaries, 60, 50, [&] { return x.Shot(dictionaries).Rgb != unselected; }));
    x.Key("alt+e");
    Keep("root.zvu", "edit-custom-dictionary");
    for (const char* title : {"root.zvu", "Dictionaries", "Spelling Options"}) {
        x.Key("Escape");
        EXPECT_TRUE(Gone(title)) << title;
    }
    x.Key("alt+h");
    Keep("Spelling", "message-box", {spell});
    x.Key("Return");
    ASSERT_TRUE(Gone("Spelling"));
    x.Key("Escape");
    EXPECT_EQ(fix.Wait(15), 0) << Slurp(dir.File("log"));
}

TEST_F(DialogsInX11, OptionsDialogWithEachOfItsPages) {
    TChild options({LEXMEND_PROGRAM, "options", "--ui", "x11"}, Env(), dir.File("log"));
    const std::string id = Keep("Lexmend Options", "options-general");
    ASSERT_FALSE(id.empty()) << Slurp(dir.File("log"));
    // The tabs along the top of the page control: each click shows
    // another page.
    const struct {
        int X;
        const char* Artifact;
    } tabs[] = {{183, "options-excluded-properties"}, {318, "options-string-lists"}};
    for (const auto& tab : tabs) {
        const std::string before = x.Settled(id);
        EXPECT_TRUE(ClickUntil(id, tab.X, 26, [&] { return x.Shot(id).Rgb != before; }))
            << tab.Artifact;
        Keep("Lexmend Options", tab.Artifact);
    }
    x.Key("Escape");
    EXPECT_EQ(options.Wait(15), 0) << Slurp(dir.File("log"));
    EXPECT_NE(Slurp(dir.File("log")).find("Options not changed."), std::string::npos);
}

TEST_F(DialogsInX11, PropertyCheckerUnderlinesTheMisspelledWordInRed) {
    std::ofstream(dir.File("Unit1.pas")) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const std::string form = dir.File("Unit1.lfm");
    std::ofstream(form) << "object Form1: TForm1\n  Left = 8\n  object Label1: TLabel\n"
                           "    Caption = 'Wellcome here'\n  end\nend\n";
    std::vector<std::string> env = Env();
    env.push_back("LEXMEND_UI=x11");
    TChild ide({LEXMEND_PROGRAM, "ide", "--expert", "D7", "--run", "Spell Check Form", form}, env,
               dir.File("log"));
    const std::string id = Keep("Form1.Label1.Caption", "property-checker");
    ASSERT_FALSE(id.empty()) << Slurp(dir.File("log"));

    // Red pixels: the word's letters and the wavy line under them. The
    // lowest red rows are the line; it runs under "Wellcome" (8 cells of
    // 8 pixels) and stops before "here".
    auto redExtent = [&](int& left, int& right, int& bottom) {
        const TShot shot = x.Shot(id);
        left = 1 << 20, right = -1, bottom = -1;
        for (int y = 0; y < shot.Height; ++y) {
            for (int xx = 0; xx < shot.Width; ++xx) {
                if (IsRed(shot.At(xx, y))) {
                    left = std::min(left, xx);
                    right = std::max(right, xx);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (bottom < 0) {
            return 0;
        }
        int underlined = 0;
        for (int xx = left; xx <= right; ++xx) {
            bool red = false;
            for (int y = bottom - 2; y <= bottom; ++y) {
                red = red || IsRed(shot.At(xx, y));
            }
            underlined += red ? 1 : 0;
        }
        return underlined;
    };
    int left = 0, right = 0, bottom = 0;
    ASSERT_TRUE(WaitUntil([&] { return redExtent(left, right, bottom) > 0; }, 5))
        << "no red underline";
    const int underlined = redExtent(left, right, bottom);
    EXPECT_GE(underlined, 8 * 8 - 4) << "the line does not run under the whole word";
    EXPECT_LE(right - left + 1, 8 * 8 + 2) << "red reaches past the word";

    // One "l" less: the word is right and the line goes.
    x.Key("Right Right Delete");
    EXPECT_TRUE(WaitUntil([&] { return redExtent(left, right, bottom) == 0; }, 5))
        << "the corrected word stays underlined";
    Keep("Form1.Label1.Caption", "property-checker-corrected");
    x.Key("Escape");
    EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
}

// The exclusion dialog, from Add on the options' "Excluded Properties"
// page (empty) and from the property checker's Filter button (the
// property's names filled in); an exclusion made with it shows in the
// tree, where a click selects it and Delete asks before it goes.
TEST_F(DialogsInX11, ExclusionDialogFromTheOptionsAndFromFilter) {
    TChild options({LEXMEND_PROGRAM, "options", "--ui", "x11"}, Env(), dir.File("log"));
    const std::string id = x.WaitForWindow("Lexmend Options");
    ASSERT_FALSE(id.empty()) << Slurp(dir.File("log"));
    const std::string general = x.Settled(id);
    ASSERT_TRUE(ClickUntil(id, 183, 26, [&] { return x.Shot(id).Rgb != general; }));
    x.Settled(id);
    // Add: the page starts 16 pixels below the form's client top.
    EXPECT_TRUE(ClickUntil(id, 464, 52, [&] { return !x.Windows("Exclude Properties").empty(); }));
    const std::string exclude = Keep("Exclude Properties", "exclude-properties");
    ASSERT_FALSE(exclude.empty());
    x.Key("T B u t t o n Tab H i n t Return");
    ASSERT_TRUE(Gone("Exclude Properties"));
    // The tree's first row is "Global": its box opens it, its child is
    // clicked, Delete asks.
    const std::string closed = x.Settled(id);
    EXPECT_TRUE(ClickUntil(id, 25, 50, [&] { return x.Shot(id).Rgb != closed; }));
    const std::string open = x.Settled(id);
    EXPECT_TRUE(ClickUntil(id, 70, 66, [&] { return x.Shot(id).Rgb != open; }));
    Keep("Lexmend Options", "options-exclusion-added");
    EXPECT_TRUE(ClickUntil(id, 464, 84, [&] { return !x.Windows("lexmend").empty(); }));
    const std::string ask = Keep("lexmend", "options-delete-exclusion");
    ASSERT_FALSE(ask.empty());
    x.Key("Escape");
    EXPECT_TRUE(Gone("lexmend"));
    x.Key("Escape");
    EXPECT_EQ(options.Wait(15), 0) << Slurp(dir.File("log"));

    std::ofstream(dir.File("Unit1.pas")) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const std::string form = dir.File("Unit1.lfm");
    std::ofstream(form) << "object Form1: TForm1\n  Left = 8\n  object Label1: TLabel\n"
                           "    Caption = 'Wellcome here'\n  end\nend\n";
    std::vector<std::string> env = Env();
    env.push_back("LEXMEND_UI=x11");
    TChild ide({LEXMEND_PROGRAM, "ide", "--expert", "D7", "--run", "Spell Check Form", form}, env,
               dir.File("log"));
    const std::string checker = x.WaitForWindow("Form1.Label1.Caption");
    ASSERT_FALSE(checker.empty()) << Slurp(dir.File("log"));
    x.Settled(checker);
    EXPECT_TRUE(
        ClickUntil(checker, 232, 311, [&] { return !x.Windows("Exclude Properties").empty(); }));
    ASSERT_FALSE(Keep("Exclude Properties", "filter-exclude-properties").empty());
    x.Key("Escape");
    ASSERT_TRUE(Gone("Exclude Properties"));
    x.Key("Escape");
    EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
}

// The expert's property editors, each pressed in the property inspector:
// a caption (a string) and a memo's lines (a list of strings) open the
// property checker on their text.
TEST_F(DialogsInX11, ThePropertyEditors) {
    std::ofstream(dir.File("Unit1.pas")) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const std::string form = dir.File("Unit1.lfm");
    std::ofstream(form) << "object Form1: TForm1\n  Left = 8\n  object Label1: TLabel\n"
                           "    Caption = 'Wellcome here'\n  end\n  object Memo1: TMemo\n"
                           "    Lines.Strings = (\n      'Frist line'\n      'second')\n"
                           "  end\nend\n";
    std::vector<std::string> env = Env();
    env.push_back("LEXMEND_UI=x11");
    const struct {
        const char* Property;
        const char* Title;
        const char* Artifact;
    } cases[] = {
        {"Label1.Caption", "Form1.Label1.Caption", "string-property-editor"},
        {"Memo1.Lines", "Form1.Memo1.Lines", "strings-property-editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Property);
        TChild ide(
            {LEXMEND_PROGRAM, "ide", "--expert", "D7", "--no-save", "--inspect", c.Property, form},
            env, dir.File("log"));
        ASSERT_FALSE(Keep(c.Title, c.Artifact).empty()) << Slurp(dir.File("log"));
        x.Key("Escape");
        EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
    }
}

// The rich-text editor: a drag selects, Ctrl+C and Ctrl+V copy through the
// clipboard, and Accept writes the text into the form file.
TEST_F(DialogsInX11, PropertyCheckerDragCopyPasteAndAccept) {
    std::ofstream(dir.File("Unit1.pas")) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const std::string form = dir.File("Unit1.lfm");
    std::ofstream(form) << "object Form1: TForm1\n  Left = 8\n  object Label1: TLabel\n"
                           "    Caption = 'Wellcome here'\n  end\nend\n";
    std::vector<std::string> env = Env();
    env.push_back("LEXMEND_UI=x11");
    TChild ide({LEXMEND_PROGRAM, "ide", "--expert", "D7", "--run", "Spell Check Form", form}, env,
               dir.File("log"));
    const std::string id = x.WaitForWindow("Form1.Label1.Caption");
    ASSERT_FALSE(id.empty()) << Slurp(dir.File("log"));
    x.Settled(id);
    // "here" is columns 9 to 13 of the editor's first line.
    const auto column = [](int c) { return std::to_string(16 + 4 + c * 8); };
    x.Tool("xdotool mousemove --window " + id + " " + column(9) +
           " 58 mousedown 1 mousemove --window " + id + " " + column(11) +
           " 58 mousemove --window " + id + " " + column(13) + " 58 mouseup 1");
    x.Key("ctrl+c Home ctrl+v");
    // The pasted text shows before Accept is clicked.
    x.Settled(id);
    EXPECT_TRUE(ClickUntil(id, 56, 311, [&] { return !x.Windows("lexmend").empty(); })); // Accept
    ASSERT_FALSE(Keep("lexmend", "check-complete").empty());
    x.Key("Return");
    EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
    EXPECT_NE(Slurp(form).find("Caption = 'hereWellcome here'"), std::string::npos) << Slurp(form);
}

// The dialogs behind the expert's other menu items, each run as an IDE
// step, kept and closed the way a person closes it.
TEST_F(DialogsInX11, TheExpertsOtherDialogs) {
    const std::string unit = dir.File("Unit1.pas");
    std::ofstream(unit) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    const struct {
        const char* Menu;
        const char* Title;
        const char* Artifact;
        int CloseX, CloseY; // a click that closes it; 0: Esc
    } cases[] = {
        {"About", "About", "about", 0, 0},
        // The shortcut fields take Esc as a key: Cancel is clicked.
        {"Setup Keyboard Shortcuts", "Setup Short-Cuts", "shortcuts", 312, 180},
        {"Options", "Lexmend Options", "ide-options", 0, 0},
    };
    std::vector<std::string> env = Env();
    env.push_back("LEXMEND_UI=x11");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Menu);
        TChild ide({LEXMEND_PROGRAM, "ide", "--expert", "D7", "--project", dir.File("P.dpr"),
                    "--no-save", "--run", c.Menu, unit},
                   env, dir.File("log"));
        const std::string id = Keep(c.Title, c.Artifact);
        ASSERT_FALSE(id.empty()) << Slurp(dir.File("log"));
        if (c.CloseX) {
            EXPECT_TRUE(
                ClickUntil(id, c.CloseX, c.CloseY, [&] { return x.Windows(c.Title).empty(); }));
        } else {
            x.Key("Escape");
        }
        EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
    }
}

// The IDE's menu bar and drop-down taken with the mouse, and the rich-text
// editor's popup menu with Shift+F10: its first item corrects the word.
TEST_F(DialogsInX11, IdeMenusAndThePopupMenuOfTheLiveSpelling) {
    const std::string unit = dir.File("Unit1.pas");
    std::ofstream(unit) << "unit Unit1;\ninterface\nimplementation\nend.\n";
    std::ofstream(dir.File("Unit1.lfm")) << "object Form1: TForm1\n  Left = 8\n"
                                            "  object Label1: TLabel\n"
                                            "    Caption = 'Wellcome here'\n  end\nend\n";
    TChild ide({LEXMEND_PROGRAM, "ide", "--ui", "x11", "--project", dir.File("P.dpr"), unit}, Env(),
               dir.File("log"));
    const std::string main = Keep("lexmend IDE", "ide-main");
    ASSERT_FALSE(main.empty()) << Slurp(dir.File("log"));
    const std::string before = x.Settled();
    // "Lexmend" on the bar, then its first item, "Spell Check Form".
    ASSERT_TRUE(ClickUntil(main, 250, 8, [&] { return x.Shot().Rgb != before; })) << "no menu";
    x.SavePng("root", std::string(LEXMEND_X11_ARTIFACTS) + "/ide-lexmend-menu.png");
    // "Lexmend Property Editors", the ninth row, opens its submenu beside.
    const std::string menu = x.Settled();
    for (int attempt = 0; attempt < 3 && x.Shot().Rgb == menu; ++attempt) {
        x.Tool("xdotool mousemove 280 168 click 1");
        WaitUntil([&] { return x.Shot().Rgb != menu; }, 5);
    }
    EXPECT_NE(x.Settled(), menu) << "no submenu";
    x.SavePng("root", std::string(LEXMEND_X11_ARTIFACTS) + "/ide-property-editors-menu.png");
    for (int attempt = 0; attempt < 3 && x.Windows("Form1.Label1.Caption").empty(); ++attempt) {
        x.Tool("xdotool mousemove 280 40 click 1");
        x.WaitForWindow("Form1.Label1.Caption", {}, 5);
    }
    const std::string checker = Keep("Form1.Label1.Caption", "ide-property-checker");
    ASSERT_FALSE(checker.empty());
    // The IDE's main window is a form of ours: the checker stays above it.
    char mainHex[32];
    std::snprintf(mainHex, sizeof mainHex, "0x%lx", std::stoul(main));
    const std::string transient = x.Tool("xprop -id " + checker + " WM_TRANSIENT_FOR");
    EXPECT_NE(transient.find(mainHex), std::string::npos) << transient << " not " << mainHex;

    const std::string plain = x.Settled();
    x.Key("shift+F10");
    ASSERT_TRUE(WaitUntil([&] { return x.Shot().Rgb != plain; }, 5)) << "no popup menu";
    x.SavePng("root", std::string(LEXMEND_X11_ARTIFACTS) + "/popup-menu.png");
    x.Key("Return");
    // The word is replaced: nothing red is left in the checker.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const TShot shot = x.Shot(checker);
            for (int y = 0; y < shot.Height; ++y) {
                for (int xx = 0; xx < shot.Width; ++xx) {
                    if (IsRed(shot.At(xx, y))) {
                        return false;
                    }
                }
            }
            return shot.Height > 0;
        },
        5));
    x.Key("Escape");
    ASSERT_TRUE(Gone("Form1.Label1.Caption"));
    x.Key("alt+f x");
    EXPECT_EQ(ide.Wait(15), 0) << Slurp(dir.File("log"));
}

} // namespace
} // namespace lexmend::test
