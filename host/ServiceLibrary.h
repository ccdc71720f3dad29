// The checking service liblexmend.so, loaded at run time as every host
// loads it: its entry points looked up by name, the source request record,
// and the service's last error turned back into an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lexmend.h"

namespace lexmend::host {

class TServiceLibrary {
public:
    // Loads liblexmend.so from the program's folder, else by its bare name;
    // throws Exception when it cannot be loaded or lacks an entry point.
    TServiceLibrary();
    ~TServiceLibrary();
    TServiceLibrary(const TServiceLibrary&) = delete;
    TServiceLibrary& operator=(const TServiceLibrary&) = delete;

    std::uint32_t Version() const;
    // INITDLL with the host's registry key.
    void Init(std::string_view key);
    // ProcessSource; throws the service's error (EAbort for its silent abort).
    void ProcessSource(const TSourceCheckRequest& request);
    // ShowOptions; true when the user confirmed the dialog.
    bool ShowOptions(const std::string& projectFile);
    // The main dictionary language of the following checks (a name, a
    // language number or a NAME.zvm file; empty: the project's or the
    // configured ones). Throws the service's error for an unknown one.
    void SetLanguage(const std::string& language);

private:
    void* Symbol(const char* name, bool required);
    // Throws what the last call left as the service's error, if anything.
    void RaiseLastError();

    void* handle_ = nullptr;
    void* init_ = nullptr;
    void* process_ = nullptr;
    void* options_ = nullptr;
    void* version_ = nullptr;
    void* lastError_ = nullptr;
    void* language_ = nullptr;
};

} // namespace lexmend::host
