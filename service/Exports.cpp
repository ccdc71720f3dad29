// The entry points of liblexmend.so. No exception leaves them: each one
// records a failure (message and kind) for the calling thread and returns 0.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lexmend.h"
#include "platform/Errors.h"
#include "service/DMStoredComp.h"
#include "service/ExportUi.h"
#include "service/Languages.h"
#include "service/LexmendGlob.h"
#include "service/Lexmender.h"
#include "service/ServiceOptionsHost.h"
#include "service/UnitRules.h"
#include "service/frmSpellChecker.h"

#define LEXMEND_EXPORT __attribute__((visibility("default")))

namespace lexmend {
namespace {

struct TLastError {
    std::int32_t Kind = LEXMEND_ERROR_NONE;
    std::string Message;
};
thread_local TLastError tLastError;

// The library serves one call at a time on one thread: a call from a second
// thread while one runs, or from inside a callback of the running call,
// would share the one checker and its dialogs with it. Such a call is
// refused at once.
class TOneCallAtATime {
public:
    explicit TOneCallAtATime(const char* name) {
        std::lock_guard guard(lock_);
        if (running_ == nullptr) {
            running_ = name;
            owner_ = std::this_thread::get_id();
            held_ = true;
            return;
        }
        const std::string outer = running_;
        if (owner_ == std::this_thread::get_id()) {
            throw Exception(std::string(name) + " was called while " + outer +
                            " runs (from one of its callbacks or dialogs); call it after " + outer +
                            " returns");
        }
        throw Exception(std::string(name) + " was called on a second thread while " + outer +
                        " runs on another; the library serves one call at a time, so wait "
                        "until it returns");
    }
    ~TOneCallAtATime() {
        if (held_) {
            std::lock_guard guard(lock_);
            running_ = nullptr;
        }
    }
    TOneCallAtATime(const TOneCallAtATime&) = delete;
    TOneCallAtATime& operator=(const TOneCallAtATime&) = delete;

private:
    static inline std::mutex lock_;
    static inline const char* running_ = nullptr;
    static inline std::thread::id owner_;
    bool held_ = false;
};

template <class R, class Body> R Boundary(R failed, Body&& body) noexcept {
    tLastError = TLastError{};
    try {
        R result = body();
        // A refused call from a callback left its error on this thread.
        tLastError = TLastError{};
        return result;
    } catch (const EAbort& e) {
        tLastError = TLastError{LEXMEND_ERROR_SILENT, e.what()};
    } catch (const std::exception& e) {
        tLastError = TLastError{LEXMEND_ERROR, e.what()};
    } catch (...) {
        tLastError = TLastError{LEXMEND_ERROR, "Unexpected failure inside liblexmend.so"};
    }
    return failed;
}

// A check without its main dictionaries would report every word: say which
// file cannot be opened and why instead.
void RequireMainDictionaries() {
    if (TDMStoredComp* dm = DMStoredComp()) {
        dm->ZelvikSpell().RequireMainDictionaries();
    }
}

// What a call changed (a word added, a correction learnt) is written when
// the call ends, whether it succeeded or not: at unload it would be too late
// (the static objects that saving needs may be gone).
void SavePendingChanges() {
    if (TDMStoredComp* dm = DMStoredComp()) {
        dm->ZelvikSpell().SavePendingChanges();
    }
}

// Runs a call that may change dictionaries, then saves what it changed; a
// failed save fails a call that had succeeded.
template <class Body> auto AndSave(Body&& body) {
    try {
        auto result = body();
        SavePendingChanges();
        return result;
    } catch (...) {
        try {
            SavePendingChanges();
        } catch (const std::exception&) {
            // The call's own error is the one to report.
        }
        throw;
    }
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
        TOneCallAtATime one("INITDLL");
        InitLexmendGlob(Key ? Key : "");
        return 0;
    });
}

LEXMEND_EXPORT int32_t ProcessSource(TSourceCheckRequest Request) {
    return Boundary<int32_t>(0, [&] {
        TOneCallAtATime one("ProcessSource");
        RequireLexmendGlob();
        TExportUi ui;
        if (LexmendGlob() && Request.Size == static_cast<std::int32_t>(sizeof Request)) {
            RequireMainDictionaries();
        }
        return AndSave([&] { return ServiceProcessSource(Request); });
    });
}

LEXMEND_EXPORT int32_t CheckProperty(TPropertyCheckRequest* Request) {
    return Boundary<int32_t>(0, [&] {
        TOneCallAtATime one("CheckProperty");
        RequireLexmendGlob();
        TExportUi ui;
        if (LexmendGlob() && Request) {
            RequireMainDictionaries();
        }
        return AndSave([&] { return ServiceCheckProperty(Request); });
    });
}

LEXMEND_EXPORT int32_t ShowOptions(int32_t /*Flag*/, const char* ProjectFile) {
    return Boundary<int32_t>(0, [&] {
        TOneCallAtATime one("ShowOptions");
        RequireLexmendGlob();
        TExportUi ui;
        return AndSave([&] { return ServiceShowOptions(ProjectFile); });
    });
}

LEXMEND_EXPORT int32_t LexmendSetFileName(const char* FileName) {
    return Boundary<int32_t>(0, [&] {
        TOneCallAtATime one("LexmendSetFileName");
        CallTarget().FileName = FileName ? FileName : "";
        return 1;
    });
}

LEXMEND_EXPORT int32_t LexmendSetLanguage(const char* Language) {
    return Boundary<int32_t>(0, [&] {
        TOneCallAtATime one("LexmendSetLanguage");
        const std::string name = Language ? Language : "";
        if (!name.empty() && !LanguageDictionary(name)) {
            throw Exception("LexmendSetLanguage takes " + LanguageNames() +
                            " or a NAME.zvm file, not \"" + name + "\"");
        }
        CallTarget().Language = name;
        return 1;
    });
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
