// Text written once and read back once, line by line, in an unnamed
// temporary file ($TMPDIR, or /tmp) rather than in memory: a run's shares of
// its vocabulary grow with the tree it checks and are read only at its end.
// When no temporary file can be made or written (no such folder, a full
// disk), the rest stays in memory: nothing appended is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace lexmend::host {

class TSpoolFile {
public:
    // At most this many bytes wait in memory for the file.
    explicit TSpoolFile(std::size_t buffered = 64 * 1024) : buffered_(buffered) {}

    void Append(std::string_view text);
    // Calls `line` with each line of what was appended (without its line
    // break), in order; a last line without one counts too.
    void ForEachLine(const std::function<void(std::string_view)>& line);
    // The bytes appended, and those of them in the file.
    std::uint64_t Size() const { return written_ + buffer_.size(); }
    std::uint64_t InFile() const { return written_; }

private:
    void Flush();
    // Writes what it can of `text` to the file (made at the first write)
    // and tells how much that was.
    std::size_t Write(std::string_view text);

    std::size_t buffered_;
    std::string buffer_;
    TUniqueFd fd_;
    bool tried_ = false;  // to make the file
    bool failed_ = false; // a write failed: the rest stays in memory
    std::uint64_t written_ = 0;
};

} // namespace lexmend::host
