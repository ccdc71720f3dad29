// lexmend fix through X11 windows: the spell dialog is found by its title,
// Change is pressed with Alt+H as a person would, and the file is written.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/TestUtil.h"
#include "tests/x11/XvfbSession.h"

namespace lexmend::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FixInX11, SpellDialogChangeWithAltHWritesTheFile) {
    TXvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start (scripts/setup --tests)";
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("One.pas");
    std::ofstream(file) << "unit One;\n\nconst\n  A = 'Hello and welcom here';\n\nend.\n";
    TChild fix({LEXMEND_PROGRAM, "fix", "--ui", "x11", file},
               {x.Env(), "LEXMEND_REGISTRY_DIR=" + registry.Path()}, dir.File("log"));

    // The editor window and the dialog over it, as windows of their own.
    const std::string dialog = x.WaitForWindow("Spelling");
    ASSERT_FALSE(dialog.empty()) << Slurp(dir.File("log"));
    EXPECT_FALSE(x.WaitForWindow("lexmend fix - " + file).empty());
    const std::string geometry = x.Tool("xdotool getwindowgeometry --shell " + dialog);
    EXPECT_NE(geometry.find("WIDTH="), std::string::npos);
    x.Settled(dialog);
    x.SavePng(dialog, std::string(LEXMEND_X11_ARTIFACTS) + "/fix-spell-dialog.png");

    x.Key("alt+h");
    // The check is complete: a message box of its own, OK on Enter.
    const std::string done = x.WaitForWindow("Spelling", {dialog});
    ASSERT_FALSE(done.empty()) << "no message after Change";
    x.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return x.Windows("Spelling").empty(); }));
    // Esc in the editor window quits; the correction is in the file.
    x.Key("Escape");
    EXPECT_EQ(fix.Wait(15), 0) << Slurp(dir.File("log"));
    EXPECT_EQ(Slurp(file), "unit One;\n\nconst\n  A = 'Hello and welcome here';\n\nend.\n");
    EXPECT_NE(Slurp(dir.File("log")).find("1 correction(s) written"), std::string::npos);
}

// The replacement field takes the clipboard (copy and paste through the X
// selection) and a mouse drag to select its text.
TEST(FixInX11, ClipboardAndDragSelectInTheReplacementField) {
    TXvfb x;
    ASSERT_TRUE(x.Running());
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("Two.pas");
    std::ofstream(file) << "unit Two;\n\nconst\n  A = 'Hello and welcom here';\n"
                           "  B = 'See you tomorow';\n\nend.\n";
    TChild fix({LEXMEND_PROGRAM, "fix", "--ui", "x11", file},
               {x.Env(), "LEXMEND_REGISTRY_DIR=" + registry.Path()}, dir.File("log"));
    const std::string dialog = x.WaitForWindow("Spelling");
    ASSERT_FALSE(dialog.empty()) << Slurp(dir.File("log"));
    x.Settled(dialog);
    // "Replace With" holds the first suggestion: copy it, type "un" over
    // it, paste it after.
    x.Key("alt+r End shift+Home ctrl+c u n ctrl+v");
    const std::string first = x.Settled(dialog);
    x.Key("alt+h");
    ASSERT_TRUE(WaitUntil([&] { return x.Shot(dialog).Rgb != first; })) << "no second word";
    // The second word: drag across the field's text, type over it.
    x.Settled(dialog);
    x.Tool("xdotool mousemove --window " + dialog + " 109 58 mousedown 1 mousemove --window " +
           dialog + " 180 58 mousemove --window " + dialog + " 246 58 mouseup 1");
    x.Key("t o m o r r o w");
    x.Key("alt+h");
    const std::string done = x.WaitForWindow("Spelling", {dialog});
    ASSERT_FALSE(done.empty()) << "no message after the second Change";
    x.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return x.Windows("Spelling").empty(); }));
    x.Key("Escape");
    EXPECT_EQ(fix.Wait(15), 0) << Slurp(dir.File("log"));
    EXPECT_EQ(Slurp(file), "unit Two;\n\nconst\n  A = 'Hello and unwelcome here';\n"
                           "  B = 'See you tomorrow';\n\nend.\n");
}

TEST(FixInX11, WithoutADisplayTheErrorSaysWhatToDo) {
    TTempDir dir;
    const std::string file = dir.File("One.pas");
    std::ofstream(file) << "unit One;\nend.\n";
    TChild fix({LEXMEND_PROGRAM, "fix", "--ui", "x11", file}, {"DISPLAY=:65000"}, dir.File("log"));
    EXPECT_EQ(fix.Wait(15), 2) << Slurp(dir.File("log"));
    EXPECT_NE(Slurp(dir.File("log")).find("Cannot open the X display \":65000\""),
              std::string::npos)
        << Slurp(dir.File("log"));
}

} // namespace
} // namespace lexmend::test
