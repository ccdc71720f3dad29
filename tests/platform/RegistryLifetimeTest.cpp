// What a registry query returns must not outlive the store snapshot it was
// read from: a fresh store keeps no snapshot, and a writer replaces the one a
// reader holds. The sanitizer build turns a dangling read into a failure.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

TEST(RegistryLifetime, ValueExistsOnAFreshStore) {
    test::TTempRegistry store;
    for (const char* key : {"", "\\", "\\Software\\Vantorel"}) {
        TRegistry reg;
        reg.OpenKey(key, false);
        EXPECT_FALSE(reg.ValueExists("Main")) << "key \"" << key << "\"";
    }
}

TEST(RegistryLifetime, ValueExistsWhileAnotherThreadWrites) {
    test::TTempRegistry store;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel", true));
        reg.WriteInteger("always", 1);
    }
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        TRegistry reg;
        reg.OpenKey("\\Software\\Vantorel", true);
        for (int i = 0; i < 200; ++i) {
            reg.WriteInteger("n" + std::to_string(i % 7), i);
        }
        stop = true;
    });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel", false));
    int misses = 0;
    while (!stop) {
        if (!reg.ValueExists("always")) {
            ++misses;
        }
    }
    writer.join();
    EXPECT_EQ(misses, 0);
}

} // namespace
} // namespace lexmend
