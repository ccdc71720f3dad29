// Pulls the whole editor buffer of the IDE's current file into memory, in
// chunks through an editor reader, and hands it out zero-terminated.
#pragma once

#include <cstdint>
#include <string>

#include "ideapi/IdeClassic.h"

namespace lexmend::expert {

class TIDEStream {
public:
    static constexpr int kBufferSize = 16384;

    // The editor text of the current file; throws Exception when no
    // project is open or the current file is a form file.
    const char* GetText(lexmend::ide::TIToolServices& toolServices);
    const char* GetAsPChar();
    std::int32_t TextSize() const { return textSize_; }
    // The text read, without the terminating zero.
    const std::string& Memory() const { return memory_; }

private:
    std::string memory_;
    std::int32_t textSize_ = 0;
};

} // namespace lexmend::expert
