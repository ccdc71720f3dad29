/*
 * Turns a setting of the form NAME or NAME:ARGUMENT into a user interface driver. The headless and
 * script drivers are built in; other names are looked up in a registry that TDriverRegistrar
 * fills, and x11 may first have its module loaded. CreateDefaultDriver takes the setting from the
 * environment and otherwise tries X11 before falling back to headless.
 */
#include "platform/ui/Driver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/ui/ScriptDriver.h"

namespace lexmend::ui {

namespace {
// Created on first use, so registrars that are static objects in other source files can run in any
// order during startup.
std::map<std::string, TDriverFactory>& Factories() {
    static std::map<std::string, TDriverFactory> factories;
    return factories;
}
std::mutex& FactoriesLock() {
    static std::mutex lock;
    return lock;
}
// Drivers built as modules of their own (liblexmend_NAME.so beside this
// library) register themselves when loaded: the X11 driver, so that
// nothing else needs the X libraries.
void LoadDriverModule(const std::string& name) {
    // For other names this does nothing, and the caller reports them as unknown.
    if (name != "x11") {
        return;
    }
    const std::string file = "liblexmend_" + name + ".so";
    // Beside this library's real file, even when it was loaded through a
    // link from another folder.
    const std::string folder = ModuleFolder(reinterpret_cast<const void*>(&CreateDriver));
    const std::string path = folder.empty() ? file : folder + "/" + file;
    // The bare file name is the second try and uses the loader's own search path. The handle is
    // never closed, because the registered factory's code lives in the module.
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) &&
        !dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const char* why = dlerror();
        throw Exception("The " + name + " display driver cannot be loaded (" + (why ? why : file) +
                        "): install " + file + " beside lexmend");
    }
}

} // namespace

std::int64_t TUIDriver::Now() {
    // The clock starts at the first call, which therefore returns about 0, and is shared by all
    // drivers that keep this method.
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
    // Only the first colon separates: "script:/a:b" gives the name "script" and the argument
    // "/a:b".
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
    // The lock is held for the lookup only. Loading a module runs its registrar, which takes the
    // same non-recursive mutex and would deadlock if it were still held.
    auto find = [&name] {
        std::lock_guard guard(FactoriesLock());
        auto it = Factories().find(name);
        return it != Factories().end() ? it->second : TDriverFactory{};
    };
    TDriverFactory factory = find();
    if (!factory) {
        LoadDriverModule(name);
        factory = find();
    }
    if (!factory) {
        throw Exception("Unknown user interface \"" + name +
                        "\" in LEXMEND_UI: use headless, script:FILE, terminal or x11");
    }
    return factory(argument);
}

bool X11DriverWanted() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && !isatty(STDIN_FILENO);
}

std::unique_ptr<TUIDriver> CreateDefaultDriver() {
    const char* setting = std::getenv("LEXMEND_UI");
    // A driver asked for by name must work or throw; only the automatic X11 attempt below falls
    // back silently.
    if (setting && *setting) {
        return CreateDriver(setting);
    }
    if (X11DriverWanted()) {
        try {
            return CreateDriver("x11");
        } catch (const Exception&) {
            // No usable display: the program drives its forms itself.
        }
    }
    return CreateDriver("headless");
}

} // namespace lexmend::ui
