// JSON-RPC messages over a byte stream as the language server protocol
// frames them: "Content-Length: N" (other header fields are read and left
// alone), an empty line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

namespace lexmend::host::lsp {

enum class TReadResult {
    Message,   // a message's body was read
    BadHeader, // a header without a usable Content-Length (the body, if any, is lost)
    TooLarge,  // a body over the limit, skipped
    End,       // the stream ended (the client is gone)
};

class TLspReader {
public:
    explicit TLspReader(std::istream& in, std::size_t limit = kDefaultLimit)
        : in_(in), limit_(limit) {}
    TReadResult Read(std::string& body);

    // Larger than a 50 MB document written with every character escaped.
    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 30;

private:
    std::istream& in_;
    std::size_t limit_;
};

class TLspWriter {
public:
    explicit TLspWriter(std::ostream& out) : out_(out) {}
    // Frames and flushes one message; false once the stream failed (the
    // client is gone), and nothing more is written then.
    bool Write(const std::string& body);

private:
    std::ostream& out_;
};

} // namespace lexmend::host::lsp
