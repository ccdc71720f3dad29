// Forked copies over pipes. The copies are started as a tree: this process
// starts one for the upper half of the tasks, then one for the upper half
// of the rest, and so on, and each copy does the same with its share, so
// that this process forks only about log2(count) times and the last copy
// starts after as many forks. Each task's copy answers through its own
// pipe with its process id first (so that this process can end it), then
// the length of its result and the result.
#include "host/lsp/LspCopies.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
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

void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

constexpr std::size_t kHead = sizeof(std::int32_t) + sizeof(std::uint64_t);

// A task's pipe as this process sees it: what came through so far.
struct TAnswer {
    TUniqueFd From, To; // To: until the copy that writes it is started
    std::string Bytes;
    bool Ended = false;
    pid_t Pid() const {
        std::int32_t pid = -1;
        if (Bytes.size() >= sizeof pid) {
            std::memcpy(&pid, Bytes.data(), sizeof pid);
        }
        return pid;
    }
    // The result, when all of it came.
    std::optional<std::string> Result() const {
        std::uint64_t size = 0;
        if (Bytes.size() < kHead) {
            return std::nullopt;
        }
        std::memcpy(&size, Bytes.data() + sizeof(std::int32_t), sizeof size);
        if (size != Bytes.size() - kHead) {
            return std::nullopt;
        }
        return Bytes.substr(kHead);
    }
};

// The life of a copy that does task `own` and starts the copies of tasks
// (own, end): it never returns.
[[noreturn]] void CopyMain(std::vector<TAnswer>& answers, std::size_t own, std::size_t end,
                           const std::function<std::string(std::size_t)>& task);

// Starts the copies of tasks [from, end) (from > 0) the tree's way from the
// process that does task `own`; the children started are added to
// `children`. Returns in this process only.
void StartCopies(std::vector<TAnswer>& answers, std::size_t from, std::size_t end,
                 const std::function<std::string(std::size_t)>& task,
                 std::vector<pid_t>& children) {
    while (from < end) {
        // The upper half (with the middle) goes to a new copy.
        const std::size_t mid = from + (end - from) / 2;
        const pid_t pid = ::fork();
        if (pid == 0) {
            CopyMain(answers, mid, end, task);
        }
        if (pid > 0) {
            children.push_back(pid);
        }
        // Their pipes are the new copy's now (or, when it could not be
        // started, nobody's: their reads end at once).
        for (std::size_t i = mid; i < end; ++i) {
            answers[i].To.Reset();
        }
        end = mid;
    }
}

void CopyMain(std::vector<TAnswer>& answers, std::size_t own, std::size_t end,
              const std::function<std::string(std::size_t)>& task) {
    // Only the write ends of this copy's tasks stay open.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        answers[i].From.Reset();
        if (i < own || i >= end) {
            answers[i].To.Reset();
        }
    }
    const int to = answers[own].To.Get();
    const std::int32_t pid = ::getpid();
    int status = 1;
    if (WriteAll(to, reinterpret_cast<const char*>(&pid), sizeof pid)) {
        std::vector<pid_t> children;
        StartCopies(answers, own + 1, end, task, children);
        try {
            const std::string bytes = task(own);
            const std::uint64_t size = bytes.size();
            status = WriteAll(to, reinterpret_cast<const char*>(&size), sizeof size) &&
                             WriteAll(to, bytes.data(), bytes.size())
                         ? 0
                         : 1;
        } catch (...) {
        }
        answers[own].To.Reset();
        for (const pid_t child : children) {
            Reap(child);
        }
    }
    // Out without running any of the original's exit code (its buffers and
    // files are the original's).
    ::_exit(status);
}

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
            std::chrono::milliseconds patience,
            const std::function<void(std::size_t, std::string&)>& arrived) {
    std::vector<std::optional<std::string>> results(count);
    std::vector<TAnswer> answers(count);
    for (std::size_t i = 1; i < count; ++i) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            answers[i].From.Reset(ends[0]);
            answers[i].To.Reset(ends[1]);
            // A part's result is hundreds of kilobytes: one write takes it.
            ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        }
    }
    std::vector<pid_t> children;
    // The copies are reaped whatever happens here; the ones still at work
    // are ended (each is ours: its process id came from a fork of this
    // process or of a copy, and it has not closed its pipe yet).
    struct TReaper {
        std::vector<TAnswer>& Answers;
        std::vector<pid_t>& Children;
        ~TReaper() {
            for (TAnswer& a : Answers) {
                // A copy says who it is first thing: it is waited for that
                // (a second at most) when nothing came from it yet.
                while (a.From && !a.Ended && a.Bytes.size() < sizeof(std::int32_t)) {
                    pollfd p{a.From.Get(), POLLIN, 0};
                    char chunk[sizeof(std::int32_t)];
                    const ssize_t n =
                        ::poll(&p, 1, 1000) > 0
                            ? ::read(a.From.Get(), chunk, sizeof chunk - a.Bytes.size())
                            : 0;
                    if (n <= 0) {
                        break;
                    }
                    a.Bytes.append(chunk, static_cast<std::size_t>(n));
                }
                if (a.From && !a.Ended && a.Pid() > 0) {
                    ::kill(a.Pid(), SIGKILL);
                }
                a.From.Reset();
            }
            for (const pid_t child : Children) {
                Reap(child);
            }
        }
    } reaper{answers, children};
    StartCopies(answers, 1, count, task, children);

    const auto start = std::chrono::steady_clock::now();
    results[0] = task(0);
    // A copy does as much as task(0) did: it is waited for three times as
    // long again, and `patience` more.
    const auto end = std::chrono::steady_clock::now();
    const auto deadline = end + 3 * (end - start) + patience;
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> owners;
        for (std::size_t i = 1; i < count; ++i) {
            if (answers[i].From && !answers[i].Ended) {
                fds.push_back({answers[i].From.Get(), POLLIN, 0});
                owners.push_back(i);
            }
        }
        if (fds.empty()) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break; // the rest are ended and left to the caller
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t k = 0; ready > 0 && k < fds.size(); ++k) {
            if (fds[k].revents == 0) {
                continue;
            }
            TAnswer& a = answers[owners[k]];
            char chunk[1 << 16];
            const ssize_t n = ::read(a.From.Get(), chunk, sizeof chunk);
            if (n > 0) {
                a.Bytes.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            a.Ended = true;
            a.From.Reset();
            results[owners[k]] = a.Result();
            a.Bytes.clear();
            if (results[owners[k]] && arrived) {
                arrived(owners[k], *results[owners[k]]);
            }
        }
    }
    return results;
}

} // namespace lexmend::host::lsp
