#include "host/SpoolFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexmend::host {

namespace {

// An unnamed file, readable and writable by this user only, gone when it is
// closed; an invalid descriptor when none can be made.
TUniqueFd OpenTemporary() {
    const char* env = std::getenv("TMPDIR");
    const std::string folder = env && *env ? env : "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return TUniqueFd(fd);
    }
#endif
    // A file system without unnamed files: a named one, removed at once.
    std::string name = folder + "/lexmend-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    ::unlink(name.c_str());
    return TUniqueFd(fd);
}

} // namespace

void TSpoolFile::Append(std::string_view text) {
    if (!failed_ && buffer_.size() + text.size() > buffered_) {
        Flush();
        if (!failed_ && buffer_.empty() && text.size() >= buffered_) {
            text.remove_prefix(Write(text)); // a large text goes to the file as it is
        }
    }
    buffer_.append(text);
}

void TSpoolFile::Flush() {
    buffer_.erase(0, Write(buffer_));
}

std::size_t TSpoolFile::Write(std::string_view text) {
    if (failed_) {
        return 0;
    }
    if (!tried_) {
        tried_ = true;
        fd_ = OpenTemporary();
    }
    if (!fd_) {
        failed_ = true;
        return 0;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed_ = true; // what was written stays readable; the rest stays here
            break;
        }
        done += static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    return done;
}

void TSpoolFile::ForEachLine(const std::function<void(std::string_view)>& line) {
    std::string carried; // a line begun in one read and ended in the next
    auto take = [&](std::string_view text, bool last) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                carried.append(text);
                break;
            }
            if (carried.empty()) {
                line(text.substr(0, end));
            } else {
                carried.append(text.substr(0, end));
                line(carried);
                carried.clear();
            }
            text.remove_prefix(end + 1);
        }
        if (last && !carried.empty()) {
            line(carried);
            carried.clear();
        }
    };
    if (written_ > 0) {
        std::vector<char> chunk(64 * 1024);
        std::uint64_t at = 0;
        while (at < written_) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), written_ - at));
            const ssize_t n = ::pread(fd_.Get(), chunk.data(), want, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throw std::runtime_error(
                    "cannot read back the run's temporary file (" +
                    std::string(n < 0 ? std::strerror(errno) : "cut short") +
                    "): check the room in the temporary folder (TMPDIR) and check again");
            }
            take(std::string_view(chunk.data(), static_cast<std::size_t>(n)), false);
            at += static_cast<std::uint64_t>(n);
        }
    }
    take(buffer_, true);
}

} // namespace lexmend::host
