/*
 * Opens a package library, finds its entry points by name and runs them in a fixed order:
 * initialisation in the constructor, registration when Register is called, finalisation in the
 * destructor. Initialisation and registration report failure by returning false with a message in
 * a 1024-byte buffer, which becomes an Exception here.
 */
#include "host/ide/ExpertLoader.h"

#include <dlfcn.h>

#include "platform/Errors.h"
#include "platform/Process.h"

namespace lexmend::host::ide {

TExpertPackage::TExpertPackage(const std::string& path) {
    // The window system keeps pointers into a package (its resources, the
    // handlers of its menu items) that may outlive an unload; the code stays
    // mapped for the life of the process.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* why = ::dlerror();
        throw Exception("cannot load the expert package " + path + ": " +
                        (why ? why : "unknown error") + "; build it or give another --expert");
    }
    auto sym = [&](const char* name) { return ::dlsym(handle_, name); };
    description_ = reinterpret_cast<TLexmendPackageDescription>(sym(LEXMEND_PACKAGE_DESCRIPTION));
    auto init = reinterpret_cast<TLexmendPackageInitialize>(sym(LEXMEND_PACKAGE_INITIALIZE));
    register_ = reinterpret_cast<TLexmendPackageRegister>(sym(LEXMEND_PACKAGE_REGISTER));
    finalize_ = reinterpret_cast<TLexmendPackageFinalize>(sym(LEXMEND_PACKAGE_FINALIZE));
    // The description is not tested, as it is optional: Description gives an empty text without
    // it.
    if (!init || !register_ || !finalize_) {
        ::dlclose(handle_);
        throw Exception(path + " is not an expert package: it lacks its entry points");
    }
    char error[1024] = {};
    // The destructor does not run when the constructor throws, so a failed initialisation is
    // finalised and closed here.
    if (!init(error, sizeof error)) {
        finalize_();
        ::dlclose(handle_);
        throw Exception(error);
    }
}

TExpertPackage::~TExpertPackage() {
    finalize_();
    ::dlclose(handle_);
}

std::string TExpertPackage::Description() const {
    return description_ ? description_() : "";
}

void TExpertPackage::Register(lexmend::ide::IBorlandIDEServices& services) {
    char error[1024] = {};
    if (!register_(&services, error, sizeof error)) {
        throw Exception(error);
    }
}

std::string TExpertPackage::PathOf(const std::string& build) {
    // Build "D5" gives the file name "liblexmendExpertD5.so".
    return HostProgramFolder() + "/liblexmendExpert" + build + ".so";
}

} // namespace lexmend::host::ide
