// The entry points of an expert package, which the IDE resolves by name
// after loading the package. No exception crosses them: a failure returns
// 0 with its message in the caller's buffer.
#pragma once

#include <cstdint>

namespace lexmend::ide {
class IBorlandIDEServices;
}

extern "C" {
// The package's description for the IDE's package list.
typedef const char* (*TLexmendPackageDescription)();
// The package's initialisation, run once after loading and before
// registration. Returns 1, or 0 with the error message in `error`.
typedef int32_t (*TLexmendPackageInitialize)(char* error, int32_t size);
// Registration: wizards and property editors. Returns 1, or 0 with the message.
typedef int32_t (*TLexmendPackageRegister)(lexmend::ide::IBorlandIDEServices* services, char* error,
                                           int32_t size);
// Finalisation, after the IDE freed the package's wizards and editors.
typedef void (*TLexmendPackageFinalize)();
}

#define LEXMEND_PACKAGE_DESCRIPTION "LexmendPackageDescription"
#define LEXMEND_PACKAGE_INITIALIZE "LexmendPackageInitialize"
#define LEXMEND_PACKAGE_REGISTER "LexmendPackageRegister"
#define LEXMEND_PACKAGE_FINALIZE "LexmendPackageFinalize"
