// The host writes "AppPath" on its first run and never replaces a value.
#include <gtest/gtest.h>

#include "host/AppPath.h"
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

TEST(HostAppPath, WrittenOnceIntoTheUserDataFolder) {
    TTempRegistry registry;
    {
        TScopedEnv data("XDG_DATA_HOME", "/data/home");
        host::EnsureAppPath();
        EXPECT_EQ(StoredAppPath(), "/data/home/lexmend");
    }
    TScopedEnv data("XDG_DATA_HOME", "/elsewhere");
    host::EnsureAppPath();
    EXPECT_EQ(StoredAppPath(), "/data/home/lexmend");
}

TEST(HostAppPath, WithoutXdgDataHomeTheHomeFolderIsUsed) {
    TTempRegistry registry;
    TScopedEnv data("XDG_DATA_HOME", "");
    TScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(host::UserDataFolder(), "/home/someone/.local/share/lexmend");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel\\LexmendForDelphi", true));
    reg.WriteString("AppPath", "");
    host::EnsureAppPath();
    EXPECT_EQ(StoredAppPath(), "");
}

} // namespace
} // namespace lexmend::test
