// Content-Length framing.
#include "host/lsp/LspTransport.h"

#include <algorithm>
#include <cctype>

namespace lexmend::host::lsp {

namespace {

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One header line without its CR LF; false at the end of the stream. A line
// longer than a header could sensibly be is cut (its rest is skipped).
bool ReadHeaderLine(std::istream& in, std::string& line) {
    line.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        // Past 4096 bytes the loop still consumes input up to the LF, so the next call starts on a
        // fresh line.
        if (line.size() < 4096) {
            line += static_cast<char>(c);
        }
    }
    return false;
}

} // namespace

TReadResult TLspReader::Read(std::string& body) {
    body.clear();
    std::string line;
    bool any = false;
    bool valid = false;
    std::size_t length = 0;
    for (;;) {
        if (!ReadHeaderLine(in_, line)) {
            return TReadResult::End;
        }
        if (line.empty()) {
            if (!any) {
                continue; // blank lines between messages
            }
            break;
        }
        any = true;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        if (Lower(line.substr(0, colon)) != "content-length") {
            continue;
        }
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        // Eighteen digits at most keep stoull from overflowing: 999999999999999999 also fits a
        // signed 64-bit size. A blank value has become empty by now and fails the test. When the
        // field is repeated, the last one decides.
        valid = !value.empty() && value.size() <= 18 &&
                value.find_first_not_of("0123456789") == std::string::npos;
        length = valid ? std::stoull(value) : 0;
    }
    if (!valid) {
        return TReadResult::BadHeader;
    }
    if (length > limit_) {
        // The body is read past without being stored, so that the next Read starts at the
        // following header.
        in_.ignore(static_cast<std::streamsize>(length));
        return in_ ? TReadResult::TooLarge : TReadResult::End;
    }
    body.resize(length);
    in_.read(body.data(), static_cast<std::streamsize>(length));
    // After a short read, body keeps its full size with only part of it filled, so callers may use
    // it only on Message. A length of 0 passes and gives an empty message.
    if (static_cast<std::size_t>(in_.gcount()) != length) {
        return TReadResult::End;
    }
    return TReadResult::Message;
}

bool TLspWriter::Write(const std::string& body) {
    if (!out_) {
        return false;
    }
    // The length counts bytes, not characters, as Read expects.
    out_ << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    out_.flush();
    return static_cast<bool>(out_);
}

} // namespace lexmend::host::lsp
