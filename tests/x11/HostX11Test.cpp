// The checking library inside a GUI program with an X connection of its
// own: the spell dialog stays above the host's window, the host's window
// gets none of the input made while the dialog is up, the host's X error
// handler is back afterwards, and an X error of the library's connection
// never reaches it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "tests/common/TestUtil.h"
#include "tests/x11/XvfbSession.h"

namespace lexmend::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostInX11, SpellDialogInsideAHostProgram) {
    for (const std::string mode : {"parent", "bogus"}) {
        SCOPED_TRACE(mode);
        TXvfb x;
        ASSERT_TRUE(x.Running());
        TTempRegistry registry;
        TTempDir dir;
        const std::string log = dir.File("log");
        TChild host({LEXMEND_X11_HOST, mode, LEXMEND_LIBRARY},
                    {x.Env(), "LEXMEND_UI=x11", "LEXMEND_REGISTRY_DIR=" + registry.Path()}, log);
        const std::string dialog = x.WaitForWindow("Spelling");
        ASSERT_FALSE(dialog.empty()) << Slurp(log);
        // The source viewer beside the dialog, asked for by the request.
        const std::string viewer = x.WaitForWindow("Lexmend Source");
        EXPECT_FALSE(viewer.empty());
        if (mode == "parent" && !viewer.empty()) {
            x.SavePng(viewer, std::string(LEXMEND_X11_ARTIFACTS) + "/source-viewer.png");
            x.SavePng(dialog, std::string(LEXMEND_X11_ARTIFACTS) + "/host-spell-dialog.png");
        }
        const std::string out = Slurp(log);
        const std::size_t at = out.find("window 0x");
        ASSERT_NE(at, std::string::npos) << out;
        const std::string hostWindow = out.substr(at + 7, out.find('\n', at) - at - 7);
        const std::string transient = x.Tool("xprop -id " + dialog + " WM_TRANSIENT_FOR");
        if (mode == "parent") {
            EXPECT_NE(transient.find(hostWindow), std::string::npos) << transient;
        } else {
            // A parent that does not exist is ignored: the dialog may stay
            // above our own source viewer, never above the host's window.
            EXPECT_EQ(transient.find(hostWindow), std::string::npos) << transient;
        }
        // A click on the host's window beside the dialog and a key, once
        // the dialog is painted: the dialog keeps them from the host.
        x.Settled(dialog);
        x.Tool("xdotool mousemove 1000 750 click 1");
        x.Key("F12");
        // The wheel scrolls the suggestions and back; a double click on
        // the second one ("Hello") changes the word to it.
        const std::string still = x.Settled(dialog);
        x.Tool("xdotool mousemove --window " + dialog + " 170 120 click 5");
        EXPECT_TRUE(WaitUntil([&] { return x.Shot(dialog).Rgb != still; }, 5)) << "no scroll";
        x.Tool("xdotool mousemove --window " + dialog + " 170 120 click 4");
        EXPECT_TRUE(WaitUntil([&] { return x.Shot(dialog).Rgb == still; }, 5)) << "no scroll back";
        x.Tool("xdotool mousemove --window " + dialog + " 170 106 click --repeat 2 --delay 40 1");
        const std::string done = x.WaitForWindow("Spelling", {dialog});
        ASSERT_FALSE(done.empty()) << Slurp(log);
        x.Key("Return");
        EXPECT_EQ(host.Wait(15), 0) << Slurp(log);
        const std::string report = Slurp(log);
        EXPECT_NE(report.find("replaced Hello\n"), std::string::npos) << report;
        EXPECT_NE(report.find("handler restored"), std::string::npos) << report;
        EXPECT_NE(report.find("host errors 0\n"), std::string::npos) << report;
        EXPECT_NE(report.find("input 0\n"), std::string::npos) << report;
        EXPECT_NE(report.find("host alive"), std::string::npos) << report;
    }
}

// The library's X server goes away while the spell dialog is up: the host
// (on another display) lives on, and the call returns with the error.
TEST(HostInX11, LostConnectionOfTheLibraryIsAnErrorNotTheEnd) {
    TXvfb hostServer;
    ASSERT_TRUE(hostServer.Running());
    auto library = std::make_unique<TXvfb>();
    ASSERT_TRUE(library->Running());
    TTempRegistry registry;
    TTempDir dir;
    const std::string log = dir.File("log");
    // What the library leaves on the lost connection is not a leak to report
    // (when the host is built with the leak checker).
    TChild host({LEXMEND_X11_HOST, "lost", LEXMEND_LIBRARY},
                {library->Env(), "HOST_DISPLAY=" + hostServer.Display(), "LEXMEND_UI=x11",
                 "LEXMEND_REGISTRY_DIR=" + registry.Path(),
                 std::string("LSAN_OPTIONS=suppressions=") + LEXMEND_LOST_CONNECTION_SUPPRESSIONS},
                log);
    ASSERT_FALSE(library->WaitForWindow("Spelling").empty()) << Slurp(log);
    library.reset(); // the server ends, and our connection with it
    EXPECT_EQ(host.Wait(15), 0) << Slurp(log);
    const std::string report = Slurp(log);
    EXPECT_NE(report.find("library error: The connection to the X display was lost"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("host errors 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("host alive"), std::string::npos) << report;
}

} // namespace
} // namespace lexmend::test
