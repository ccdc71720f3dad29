#include "expert/LexmendLibrary.h"

#include <dlfcn.h>

#include "platform/Errors.h"

namespace lexmend::expert {

namespace {
std::string FormatLibraryError(const char* fileName, const std::string& why) {
    return std::string("Error loading ") + fileName + " (" + why +
           "); install it on the library search path";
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
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* error = ::dlerror();
        const std::string why = error ? error : "not found";
        // The package's own folder, where the package's search path points;
        // a loader that stands between (a sanitizer runtime) searches without it.
        Dl_info self{};
        if (::dladdr(reinterpret_cast<void*>(&FormatLibraryError), &self) && self.dli_fname) {
            std::string beside = self.dli_fname;
            const std::size_t slash = beside.rfind('/');
            if (slash != std::string::npos) {
                beside = beside.substr(0, slash + 1) + fileName;
                handle_ = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            }
        }
        if (!handle_) {
            throw Exception(FormatLibraryError(fileName, why));
        }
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
