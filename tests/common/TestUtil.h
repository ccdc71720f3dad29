// Helpers shared by the tests: a temporary folder that removes itself and a
// scoped environment variable.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace lexmend::test {

class TTempDir {
public:
    TTempDir() {
        const char* base = std::getenv("LEXMEND_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        std::random_device rd;
        for (;;) {
            path_ = root / ("lx-" + std::to_string(rd()) + std::to_string(rd()));
            if (std::filesystem::create_directory(path_)) {
                break;
            }
        }
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

class TScopedEnv {
public:
    TScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh registry store in a temporary folder for the life of the object,
// and a fresh user data folder (XDG_DATA_HOME) beside it, where the checker
// makes custom dictionaries and its learning file.
class TTempRegistry {
public:
    TTempRegistry()
        : env_("LEXMEND_REGISTRY_DIR", dir_.Path()), data_("XDG_DATA_HOME", data_dir_.Path()) {}
    std::string Path() const { return dir_.Path(); }
    // $XDG_DATA_HOME/lexmend.
    std::string DataFolder() const { return data_dir_.File("lexmend"); }

private:
    TTempDir dir_;
    TTempDir data_dir_;
    TScopedEnv env_;
    TScopedEnv data_;
};

} // namespace lexmend::test
