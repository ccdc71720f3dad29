#include "platform/ui/Driver.h"

#include <chrono>
#include <map>
#include <mutex>

#include "platform/Errors.h"
#include "platform/ui/HeadlessDriver.h"

namespace lexmend::ui {

namespace {
std::map<std::string, TDriverFactory>& Factories() {
    static std::map<std::string, TDriverFactory> factories;
    return factories;
}
std::mutex& FactoriesLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

std::int64_t TUIDriver::Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

TDriverRegistrar::TDriverRegistrar(std::string name, TDriverFactory factory) {
    std::lock_guard guard(FactoriesLock());
    Factories()[std::move(name)] = std::move(factory);
}

std::unique_ptr<TUIDriver> CreateDriver(std::string_view setting) {
    std::string name(setting.substr(0, setting.find(':')));
    std::string argument = setting.find(':') == std::string_view::npos
                               ? ""
                               : std::string(setting.substr(name.size() + 1));
    if (name.empty() || name == "headless") {
        return std::make_unique<THeadlessDriver>();
    }
    if (name == "script") {
        if (argument.empty()) {
            throw Exception("LEXMEND_UI=script needs a file: set LEXMEND_UI=script:FILE");
        }
        return std::make_unique<TScriptDriver>(argument);
    }
    TDriverFactory factory;
    {
        std::lock_guard guard(FactoriesLock());
        auto it = Factories().find(name);
        if (it != Factories().end()) {
            factory = it->second;
        }
    }
    if (!factory) {
        throw Exception("Unknown user interface \"" + name +
                        "\" in LEXMEND_UI: use headless, script:FILE or terminal");
    }
    return factory(argument);
}

} // namespace lexmend::ui
