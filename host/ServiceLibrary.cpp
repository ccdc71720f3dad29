// Loading liblexmend.so and calling its entry points.
#include "host/ServiceLibrary.h"

#include <dlfcn.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace lexmend::host {

namespace {

// Loads the service library in the constructor, looks up six entry points and keeps them as
// untyped pointers. Each call casts its pointer back to a type taken with decltype from the
// declarations in lexmend.h, which needs no link to the library itself. A failed call shows only
// in the error the service keeps, so the wrappers other than Version call RaiseLastError straight
// afterwards to turn it into an exception.
constexpr const char* kLibraryName = "liblexmend.so";

using TInitProc = decltype(&::INITDLL);
using TProcessSourceProc = decltype(&::ProcessSource);
using TShowOptionsProc = decltype(&::ShowOptions);
using TVersionProc = decltype(&::version);
using TLastErrorProc = decltype(&::LexmendLastError);
using TSetLanguageProc = decltype(&::LexmendSetLanguage);

} // namespace

TServiceLibrary::TServiceLibrary() {
    const std::string beside = JoinPath(HostProgramFolder(), kLibraryName);
    if (FileExists(beside)) {
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call.
        handle_ = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle_) {
        // Reached when no library lies beside the program and also when that one failed to load;
        // the bare name leaves the search to the dynamic linker. The error reported below is then
        // the one from this second attempt.
        handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle_) {
        const char* error = ::dlerror();
        throw Exception(std::string("cannot load the checking service ") + kLibraryName + " (" +
                        (error ? error : "not found") +
                        "); build it (target lexmend_service) beside the lexmend program");
    }
    init_ = Symbol("INITDLL", true);
    process_ = Symbol("ProcessSource", true);
    options_ = Symbol("ShowOptions", true);
    version_ = Symbol("version", true);
    lastError_ = Symbol("LexmendLastError", true);
    language_ = Symbol("LexmendSetLanguage", true);
}

// The library stays loaded for the life of the process: forms it made are
// owned by the application and may outlive this object, and its unload
// (which releases its data module) runs at exit.
TServiceLibrary::~TServiceLibrary() = default;

void* TServiceLibrary::Symbol(const char* name, bool required) {
    void* p = ::dlsym(handle_, name);
    if (!p && required) {
        ::dlclose(handle_);
        // Cleared with the close, so that no handle to a closed library is left behind.
        handle_ = nullptr;
        throw Exception(std::string("the checking service ") + kLibraryName +
                        " lacks its entry point " + name + "; rebuild it");
    }
    return p;
}

void TServiceLibrary::RaiseLastError() {
    if (!lastError_) {
        return;
    }
    // Starts empty, so a service that reports an error without a text gets the general message
    // below.
    char message[1024] = "";
    const std::int32_t kind =
        reinterpret_cast<TLastErrorProc>(lastError_)(message, static_cast<int>(sizeof message));
    // A silent abort becomes EAbort and its text is dropped; every other kind than none carries
    // its message in an Exception.
    if (kind == LEXMEND_ERROR_SILENT) {
        throw EAbort();
    }
    if (kind != LEXMEND_ERROR_NONE) {
        throw Exception(*message ? message : "the checking service failed");
    }
}

void TServiceLibrary::SetLanguage(const std::string& language) {
    reinterpret_cast<TSetLanguageProc>(language_)(language.c_str());
    RaiseLastError();
}

std::uint32_t TServiceLibrary::Version() const {
    return reinterpret_cast<TVersionProc>(version_)();
}

void TServiceLibrary::Init(std::string_view key) {
    // A string_view need not end in a NUL, which the C entry point relies on, hence the copy.
    const std::string k(key);
    reinterpret_cast<TInitProc>(init_)(k.c_str());
    RaiseLastError();
}

void TServiceLibrary::ProcessSource(const TSourceCheckRequest& request) {
    reinterpret_cast<TProcessSourceProc>(process_)(request);
    RaiseLastError();
}

bool TServiceLibrary::ShowOptions(const std::string& projectFile) {
    const std::int32_t result =
        reinterpret_cast<TShowOptionsProc>(options_)(1, projectFile.c_str());
    RaiseLastError();
    // Reached only when the call left no error; a nonzero result then means confirmed.
    return result != 0;
}

} // namespace lexmend::host
