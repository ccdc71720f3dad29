// Every test of every test program gets a home, XDG folders and a registry
// store of its own, made before the test starts and removed after it, so
// that no test reads the user's learning file, dictionaries or settings and
// no test sees what another one wrote, however the program is started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

class TTestHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        dir_ = std::make_unique<TTempDir>();
        const std::filesystem::path root = dir_->Path();
        for (const auto& [name, sub] : kFolders) {
            std::filesystem::create_directories(root / sub);
            env_.push_back(std::make_unique<TScopedEnv>(name, (root / sub).string()));
        }
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Restored in the reverse order they were set.
        while (!env_.empty()) {
            env_.pop_back();
        }
        dir_.reset();
    }

private:
    static constexpr std::pair<const char*, const char*> kFolders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"LEXMEND_REGISTRY_DIR", "registry"},
    };
    std::unique_ptr<TTempDir> dir_;
    std::vector<std::unique_ptr<TScopedEnv>> env_;
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestHomeListener);
    return true;
}();

} // namespace
} // namespace lexmend::test
