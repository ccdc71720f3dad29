#include "expert/LexmendLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace lexmend::expert {

namespace {
std::string FormatLibraryError(const char* fileName, const std::string& why) {
    return std::string("Error loading ") + fileName + " (" + why +
           "); install it on the library search path";
}

// Where a bare library name resolves from this package: the first folder of
// the package's own search path (LD_LIBRARY_PATH, its run path, the system
// folders, as the loader lists them) that holds the file; the bare name when
// none does (the loader's cache then decides). dlopen searches the path of
// its caller, and a loader that stands between (a sanitizer runtime's
// dlopen) would put its own in place of the package's.
std::string ResolveForPackage(const char* fileName) {
    Dl_info self{};
    if (std::string_view(fileName).find('/') != std::string_view::npos ||
        !::dladdr(reinterpret_cast<void*>(&FormatLibraryError), &self) || !self.dli_fname) {
        return fileName;
    }
    void* package = ::dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!package) {
        return fileName;
    }
    std::string found = fileName;
    Dl_serinfo size{};
    if (::dlinfo(package, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
        paths->dls_size = size.dls_size;
        paths->dls_cnt = size.dls_cnt;
        if (::dlinfo(package, RTLD_DI_SERINFO, paths) == 0) {
            for (unsigned i = 0; i < paths->dls_cnt; ++i) {
                const std::string candidate =
                    std::string(paths->dls_serpath[i].dls_name) + "/" + fileName;
                if (::access(candidate.c_str(), F_OK) == 0) {
                    found = candidate;
                    break;
                }
            }
        }
    }
    ::dlclose(package);
    return found;
}
} // namespace

TLexmendLibrary::~TLexmendLibrary() {
    Free();
}

void TLexmendLibrary::Bind(const char* fileName, const char* registryKey) {
    Free();
    // A bare name: the system's library search order applies. The window
    // system keeps pointers into the library (resources, form classes), so
    // its code stays mapped after it is freed.
    handle_ = ::dlopen(ResolveForPackage(fileName).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* error = ::dlerror();
        throw Exception(FormatLibraryError(fileName, error ? error : "not found"));
    }
    auto sym = [&](const char* name) { return ::dlsym(handle_, name); };
    checkProperty_ = reinterpret_cast<decltype(checkProperty_)>(sym("CheckProperty"));
    processSource_ = reinterpret_cast<decltype(processSource_)>(sym("ProcessSource"));
    version_ = reinterpret_cast<decltype(version_)>(sym("version"));
    initDll_ = reinterpret_cast<decltype(initDll_)>(sym("INITDLL"));
    showOptions_ = reinterpret_cast<decltype(showOptions_)>(sym("ShowOptions"));
    lastError_ = reinterpret_cast<decltype(lastError_)>(sym("LexmendLastError"));
    setFileName_ = reinterpret_cast<decltype(setFileName_)>(sym("LexmendSetFileName"));
    if (!initDll_) {
        Free();
        throw Exception(std::string("Could not get address for INITDLL in \"") + fileName + "\"");
    }
    initDll_(registryKey);
    RaiseLastError();
}

void TLexmendLibrary::Free() {
    if (handle_) {
        ::dlclose(handle_);
    }
    handle_ = nullptr;
    checkProperty_ = nullptr;
    processSource_ = nullptr;
    version_ = nullptr;
    initDll_ = nullptr;
    showOptions_ = nullptr;
    lastError_ = nullptr;
    setFileName_ = nullptr;
}

void TLexmendLibrary::RaiseLastError() {
    if (!lastError_) {
        return;
    }
    char message[1024] = {};
    switch (lastError_(message, sizeof message)) {
    case LEXMEND_ERROR:
        throw Exception(message);
    case LEXMEND_ERROR_SILENT:
        throw EAbort();
    default:
        return;
    }
}

void TLexmendLibrary::ProcessSource(const TSourceCheckRequest& request) {
    if (processSource_) {
        processSource_(request);
        RaiseLastError();
    }
}

void TLexmendLibrary::CheckProperty(TPropertyCheckRequest& request) {
    if (checkProperty_) {
        checkProperty_(&request);
        RaiseLastError();
    }
}

bool TLexmendLibrary::ShowOptions(std::int32_t flag, const std::string& projectFile) {
    if (!showOptions_) {
        return false;
    }
    const bool confirmed = showOptions_(flag, projectFile.c_str()) != 0;
    RaiseLastError();
    return confirmed;
}

void TLexmendLibrary::SetFileName(const std::string& fileName) {
    if (setFileName_) {
        setFileName_(fileName.c_str());
        RaiseLastError();
    }
}

std::uint32_t TLexmendLibrary::Version() const {
    return version_ ? version_() : 0;
}

} // namespace lexmend::expert
