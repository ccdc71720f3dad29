// Loads an expert package (a shared library) and calls its entry points:
// initialisation, registration, finalisation.
#pragma once

#include <string>

#include "ideapi/ExpertPackage.h"

namespace lexmend::host::ide {

class TExpertPackage {
public:
    // Loads the library and runs its initialisation; throws Exception with
    // the package's message when either fails.
    explicit TExpertPackage(const std::string& path);
    // Runs the finalisation and unloads the library.
    ~TExpertPackage();
    TExpertPackage(const TExpertPackage&) = delete;
    TExpertPackage& operator=(const TExpertPackage&) = delete;

    std::string Description() const;
    // The package's registration; throws Exception with its message.
    void Register(lexmend::ide::IBorlandIDEServices& services);

    // The file of the expert package of a build ("D4" ... "D9") beside the program.
    static std::string PathOf(const std::string& build);

private:
    void* handle_ = nullptr;
    TLexmendPackageDescription description_ = nullptr;
    TLexmendPackageRegister register_ = nullptr;
    TLexmendPackageFinalize finalize_ = nullptr;
};

} // namespace lexmend::host::ide
