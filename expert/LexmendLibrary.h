// The checking service library, bound at run time: loaded by its bare
// file name, its entry points resolved by name (a missing one stays null),
// INITDLL called with the expert's registry key. The wrappers turn the
// library's recorded errors back into exceptions.
#pragma once

#include <cstdint>
#include <string>

#include "lexmend.h"

namespace lexmend::expert {

class TLexmendLibrary {
public:
    TLexmendLibrary() = default;
    ~TLexmendLibrary();
    TLexmendLibrary(const TLexmendLibrary&) = delete;
    TLexmendLibrary& operator=(const TLexmendLibrary&) = delete;

    // Loads the library and calls INITDLL; throws Exception when it cannot
    // be loaded or lacks INITDLL.
    void Bind(const char* fileName, const char* registryKey);
    void Free();
    bool Loaded() const { return handle_ != nullptr; }

    bool HasProcessSource() const { return processSource_ != nullptr; }
    bool HasCheckProperty() const { return checkProperty_ != nullptr; }
    bool HasShowOptions() const { return showOptions_ != nullptr; }
    bool HasVersion() const { return version_ != nullptr; }

    // Throw Exception (or EAbort) when the library reports an error.
    void ProcessSource(const TSourceCheckRequest& request);
    void CheckProperty(TPropertyCheckRequest& request);
    bool ShowOptions(std::int32_t flag, const std::string& projectFile);
    // Names the file the next checks work on, so that the library honours
    // its project settings; empty names none. Nothing for a library without
    // the entry point.
    void SetFileName(const std::string& fileName);
    // 0 without the entry point.
    std::uint32_t Version() const;

private:
    void RaiseLastError();

    void* handle_ = nullptr;
    decltype(&::CheckProperty) checkProperty_ = nullptr;
    decltype(&::ProcessSource) processSource_ = nullptr;
    decltype(&::version) version_ = nullptr;
    decltype(&::INITDLL) initDll_ = nullptr;
    decltype(&::ShowOptions) showOptions_ = nullptr;
    decltype(&::LexmendLastError) lastError_ = nullptr;
    decltype(&::LexmendSetFileName) setFileName_ = nullptr;
};

// Names the file for the checks of one command and names none again when
// the command ends.
class TCheckedFile {
public:
    TCheckedFile(TLexmendLibrary& library, const std::string& fileName) : library_(library) {
        library_.SetFileName(fileName);
    }
    ~TCheckedFile() {
        try {
            library_.SetFileName({});
        } catch (const std::exception&) {
            // Naming no file cannot fail in a way the command could mend.
        }
    }
    TCheckedFile(const TCheckedFile&) = delete;
    TCheckedFile& operator=(const TCheckedFile&) = delete;

private:
    TLexmendLibrary& library_;
};

} // namespace lexmend::expert
