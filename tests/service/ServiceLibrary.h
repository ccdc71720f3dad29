// liblexmend.so loaded at run time, as a client loads it, with its exports
// resolved by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "lexmend.h"

namespace lexmend::test {

struct TServiceLibrary {
    void* handle = nullptr;
    decltype(&::version) version = nullptr;
    decltype(&::INITDLL) INITDLL = nullptr;
    decltype(&::ProcessSource) ProcessSource = nullptr;
    decltype(&::CheckProperty) CheckProperty = nullptr;
    decltype(&::ShowOptions) ShowOptions = nullptr;
    decltype(&::LexmendLastError) LexmendLastError = nullptr;

    // Loaded once per process and kept (the library lives until the end).
    static TServiceLibrary& Get() {
        static TServiceLibrary lib = Load();
        return lib;
    }

    // The last error's kind and message.
    std::pair<int, std::string> LastError() const {
        char buffer[512];
        const int kind = LexmendLastError(buffer, sizeof buffer);
        return {kind, buffer};
    }

private:
    template <class F> static void Resolve(void* handle, F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(handle, name));
        if (!fn) {
            ADD_FAILURE() << "liblexmend.so does not export " << name;
        }
    }
    static TServiceLibrary Load() {
        TServiceLibrary lib;
        const std::string path = std::string(LEXMEND_BIN_DIR) + "/liblexmend.so";
        lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
            return lib;
        }
        Resolve(lib.handle, lib.version, "version");
        Resolve(lib.handle, lib.INITDLL, "INITDLL");
        Resolve(lib.handle, lib.ProcessSource, "ProcessSource");
        Resolve(lib.handle, lib.CheckProperty, "CheckProperty");
        Resolve(lib.handle, lib.ShowOptions, "ShowOptions");
        Resolve(lib.handle, lib.LexmendLastError, "LexmendLastError");
        return lib;
    }
};

} // namespace lexmend::test
