// The host writes "AppPath" as the folder of its main dictionaries, keeps a
// value that leads to dictionaries, and replaces one that leads nowhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/CheckerSetup.h"
#include "host/AppPath.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

std::string StoredAppPath() {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly("\\Software\\Vantorel\\LexmendForDelphi") ||
        !reg.ValueExists("AppPath")) {
        return "<none>";
    }
    return reg.ReadString("AppPath");
}

// Creates the key if needed. A failed ASSERT leaves this helper but not the test that called it.
void Store(const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel\\LexmendForDelphi", true));
    reg.WriteString("AppPath", value);
}

TEST(HostAppPath, PointsAtAFolderThatHoldsTheMainDictionaries) {
    // The tests run beside the built program and its American.zvm.
    ASSERT_TRUE(HoldsMainDictionary(HostProgramFolder()));
    // From here the store holds no AppPath, so the first EnsureAppPath has to write the program's
    // folder.
    TTempRegistry registry;
    TTempDir dir;
    host::EnsureAppPath();
    EXPECT_EQ(StoredAppPath(), HostProgramFolder());

    std::filesystem::create_directories(dir.File("elsewhere/Dict"));
    // An empty file is enough, because the folder is judged by the dictionary's presence and not
    // by its content.
    WriteFileAtomic(dir.File("elsewhere/Dict/Other.zvm"), "");
    struct TCase {
        const char* what;
        std::string stored, expected;
    } const cases[] = {
        {"a folder whose Dict holds a dictionary stays", dir.File("elsewhere"),
         dir.File("elsewhere")},
        {"an older default without dictionaries is replaced", dir.File("data/lexmend"),
         HostProgramFolder()},
        {"an empty value is the user's choice", "", ""},
    };
    // Each row overwrites what the row before left, so the rows do not depend on their order.
    for (const TCase& c : cases) {
        Store(c.stored);
        host::EnsureAppPath();
        EXPECT_EQ(StoredAppPath(), c.expected) << c.what;
    }
}

TEST(HostAppPath, TheUserDataFolderFollowsXdgDataHome) {
    {
        TScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(UserDataFolder(), "/data/home/lexmend");
    }
    // The first override ended with its block. An empty XDG_DATA_HOME counts as unset, so the
    // folder is built from HOME and .local/share.
    TScopedEnv data("XDG_DATA_HOME", "");
    TScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/lexmend");
}

} // namespace
} // namespace lexmend::test
