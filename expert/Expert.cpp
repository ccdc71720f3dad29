// The expert package's entry points: initialisation binds the library,
// registration registers the property editors and the wizard, finalisation
// frees the library. No exception leaves them.
#include <cstring>
#include <exception>

#include "expert/Build.h"
#include "expert/ExpertState.h"
#include "expert/LexmendWizard.h"
#include "expert/PropEditors.h"
#include "ideapi/ExpertPackage.h"
#include "platform/Errors.h"

namespace lexmend::expert {

// The state is built on the first call, and every later call returns the same object.
TExpertState& Expert() {
    static TExpertState state;
    return state;
}

std::string TrimText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be trimmed
    // as if they were blanks. Text of blanks alone moves b up to e and gives an empty string.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') {
        --e;
    }
    return std::string(text.substr(b, e - b));
}

namespace {

// The library's file name on this platform; the search order of the
// system's loader applies.
constexpr const char* kLibraryName = "liblexmend.so";

// Cuts the message to fit and always ends it with a zero: with size 4, "error" arrives as "err". A
// null buffer or a size below 1 is left untouched.
void CopyMessage(const char* message, char* error, int32_t size) {
    if (error && size > 0) {
        std::strncpy(error, message, static_cast<std::size_t>(size - 1));
        error[size - 1] = '\0';
    }
}

// Runs f and turns its outcome into 1 for success or 0 for failure, since callers across the C
// interface cannot be handed a C++ exception. EAbort is caught ahead of the general handler so
// that it reports failure with an empty message.
template <class F> int32_t Guarded(F&& f, char* error, int32_t size) {
    try {
        f();
        return 1;
    } catch (const EAbort&) {
        CopyMessage("", error, size);
    } catch (const std::exception& e) {
        CopyMessage(e.what(), error, size);
    } catch (...) {
        CopyMessage("unknown error in the expert package", error, size);
    }
    return 0;
}

} // namespace

} // namespace lexmend::expert

#define LEXMEND_EXPORT extern "C" __attribute__((visibility("default")))

LEXMEND_EXPORT const char* LexmendPackageDescription() {
    return lexmend::expert::kProductName;
}

LEXMEND_EXPORT int32_t LexmendPackageInitialize(char* error, int32_t size) {
    using namespace lexmend::expert;
    return Guarded([] { Expert().Library.Bind(kLibraryName, kRegistryKey); }, error, size);
}

LEXMEND_EXPORT int32_t LexmendPackageRegister(lexmend::ide::IBorlandIDEServices* services,
                                              char* error, int32_t size) {
    using namespace lexmend::expert;
    return Guarded(
        [services] {
            if (!services) {
                throw lexmend::Exception("No BorlandIDEServices found");
            }
            // The services are stored before anything is registered, and the two switches go on
            // only after the property editors registered without an exception. If an earlier step
            // throws, the wizard is not registered.
            Expert().BorlandIDEServices = services;
            RegisterPropertyEditors(*services);
            Expert().FStringsEditor = true;
            Expert().FTStringsEditor = true;
            services->RegisterPackageWizard(std::make_unique<TLexmendWizard>(*services));
        },
        error, size);
}

LEXMEND_EXPORT void LexmendPackageFinalize() {
    using namespace lexmend::expert;
    // Free also clears the entry points, so ProcessSource and CheckProperty do nothing afterwards
    // until the library is bound again.
    Expert().Library.Free();
    Expert().BorlandIDEServices = nullptr;
}
