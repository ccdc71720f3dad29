// The entry points of liblexmend.so. No exception leaves them: each one
// records a failure (message and kind) for the calling thread and returns 0.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "lexmend.h"
#include "platform/Errors.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"
#include "service/Lexmender.h"
#include "service/ServiceOptionsHost.h"
#include "service/frmSpellChecker.h"

#define LEXMEND_EXPORT __attribute__((visibility("default")))

namespace lexmend {
namespace {

struct TLastError {
    std::int32_t Kind = LEXMEND_ERROR_NONE;
    std::string Message;
};
thread_local TLastError tLastError;

template <class R, class Body> R Boundary(R failed, Body&& body) noexcept {
    tLastError = TLastError{};
    try {
        return body();
    } catch (const EAbort& e) {
        tLastError = TLastError{LEXMEND_ERROR_SILENT, e.what()};
    } catch (const std::exception& e) {
        tLastError = TLastError{LEXMEND_ERROR, e.what()};
    } catch (...) {
        tLastError = TLastError{LEXMEND_ERROR, "Unexpected failure inside liblexmend.so"};
    }
    return failed;
}

// The library's load makes the data module and then the hidden property
// checker; its unload releases the window first and the data module second.
class TLibraryLifetime {
public:
    TLibraryLifetime() {
        try {
            dataModule_ = std::make_unique<TDMStoredComp>();
            auto* checker = ui::TComponent::Create<TfrmSpellChecker>(nullptr);
            SetfrmSpellChecker(checker);
        } catch (const std::exception&) {
            // The exports then report the missing parts when they are called.
        }
    }
    ~TLibraryLifetime() {
        if (TfrmSpellChecker* checker = frmSpellChecker()) {
            SetfrmSpellChecker(nullptr);
            checker->Free();
        }
        dataModule_.reset();
    }

private:
    std::unique_ptr<TDMStoredComp> dataModule_;
};
TLibraryLifetime gLibrary;

} // namespace
} // namespace lexmend

using namespace lexmend;

extern "C" {

LEXMEND_EXPORT uint32_t version(void) {
    return Boundary<uint32_t>(0, [] { return 0x01010000u; });
}

LEXMEND_EXPORT void INITDLL(const char* Key) {
    Boundary(0, [&] {
        InitLexmendGlob(Key ? Key : "");
        return 0;
    });
}

LEXMEND_EXPORT int32_t ProcessSource(TSourceCheckRequest Request) {
    return Boundary<int32_t>(0, [&] { return ServiceProcessSource(Request); });
}

LEXMEND_EXPORT int32_t CheckProperty(TPropertyCheckRequest* Request) {
    return Boundary<int32_t>(0, [&] { return ServiceCheckProperty(Request); });
}

LEXMEND_EXPORT int32_t ShowOptions(int32_t /*Flag*/, const char* ProjectFile) {
    return Boundary<int32_t>(0, [&] { return ServiceShowOptions(ProjectFile); });
}

LEXMEND_EXPORT int32_t LexmendLastError(char* Buffer, int32_t BufferSize) {
    if (Buffer && BufferSize > 0) {
        const std::size_t n =
            std::min(tLastError.Message.size(), static_cast<std::size_t>(BufferSize - 1));
        std::memcpy(Buffer, tLastError.Message.data(), n);
        Buffer[n] = '\0';
    }
    return tLastError.Kind;
}

} // extern "C"
