// Forked copies over pipes.
#include "host/lsp/LspCopies.h"

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/UniqueFd.h"

namespace lexmend::host::lsp {

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A copy as this process sees it: its process, the read end of its pipe and
// what came through it so far.
struct TCopy {
    pid_t Pid = -1;
    TUniqueFd From;
    std::string Bytes;
    bool Ended = false; // its pipe ended
};

} // namespace

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return CPU_COUNT(&set);
}

std::vector<std::optional<std::string>>
RunInCopies(std::size_t count, const std::function<std::string(std::size_t)>& task,
            std::chrono::milliseconds patience) {
    std::vector<std::optional<std::string>> results(count);
    std::vector<TCopy> copies(count);
    for (std::size_t i = 1; i < count; ++i) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            continue;
        }
        TUniqueFd from(ends[0]), to(ends[1]);
        // A part's result is hundreds of kilobytes: one write takes it.
        ::fcntl(to.Get(), F_SETPIPE_SZ, 1 << 20);
        const pid_t pid = ::fork();
        if (pid < 0) {
            continue;
        }
        if (pid == 0) {
            // The copy: its task, the bytes, and out without running any of
            // this process's exit code (its buffers and files are the
            // original's).
            from.Reset();
            for (TCopy& other : copies) {
                other.From.Reset();
            }
            int status = 1;
            try {
                const std::string bytes = task(i);
                status = WriteAll(to.Get(), bytes.data(), bytes.size()) ? 0 : 1;
            } catch (...) {
            }
            ::_exit(status);
        }
        copies[i].Pid = pid;
        copies[i].From = std::move(from);
    }

    // The copies are reaped whatever happens here; one still at work is
    // killed (it is ours: its process id came from our fork).
    struct TReaper {
        std::vector<TCopy>& Copies;
        ~TReaper() {
            for (TCopy& c : Copies) {
                if (c.Pid <= 0) {
                    continue;
                }
                if (!c.Ended) {
                    ::kill(c.Pid, SIGKILL);
                }
                c.From.Reset();
                int status = 0;
                while (::waitpid(c.Pid, &status, 0) < 0 && errno == EINTR) {
                }
                c.Pid = -1;
            }
        }
    } reaper{copies};

    const auto start = std::chrono::steady_clock::now();
    results[0] = task(0);
    // A copy does as much as task(0) did: it is waited for three times as
    // long again, and `patience` more.
    const auto end = std::chrono::steady_clock::now();
    const auto deadline = end + 3 * (end - start) + patience;
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<TCopy*> owners;
        for (TCopy& c : copies) {
            if (c.Pid > 0 && !c.Ended) {
                fds.push_back({c.From.Get(), POLLIN, 0});
                owners.push_back(&c);
            }
        }
        if (fds.empty()) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break; // the rest are killed and done by the caller
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t k = 0; ready > 0 && k < fds.size(); ++k) {
            if (fds[k].revents == 0) {
                continue;
            }
            TCopy& c = *owners[k];
            char chunk[1 << 16];
            const ssize_t n = ::read(c.From.Get(), chunk, sizeof chunk);
            if (n > 0) {
                c.Bytes.append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                c.Ended = true;
            }
        }
    }
    for (std::size_t i = 1; i < count; ++i) {
        TCopy& c = copies[i];
        if (c.Pid <= 0 || !c.Ended) {
            continue;
        }
        c.From.Reset();
        int status = 0;
        while (::waitpid(c.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        c.Pid = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            results[i] = std::move(c.Bytes);
        }
    }
    return results;
}

} // namespace lexmend::host::lsp
