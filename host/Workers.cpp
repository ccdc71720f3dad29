// Worker processes over pipes. The main process hands out task numbers, up
// to two at a time per worker so that no worker idles while its result is
// read, and keeps results that arrive early until their turn.
#include "host/Workers.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace lexmend::host {

namespace {

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// false at the end of the stream or on an error.
bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct TWorker {
    pid_t Pid = -1;
    int TaskFd = -1;   // main -> worker: task numbers
    int ResultFd = -1; // worker -> main: number, length, result
    std::vector<std::size_t> Pending;
    bool Alive = true;
};

[[noreturn]] void WorkerMain(const TWorkerPool& pool, int taskFd, int resultFd) {
    try {
        if (pool.SetUp) {
            pool.SetUp();
        }
    } catch (...) {
        // Each task reports the failure on its own below.
    }
    for (;;) {
        std::uint64_t index = 0;
        if (!ReadAll(taskFd, &index, sizeof index)) {
            ::_exit(0);
        }
        std::string result = pool.Task(static_cast<std::size_t>(index));
        const std::uint64_t size = result.size();
        if (!WriteAll(resultFd, &index, sizeof index) || !WriteAll(resultFd, &size, sizeof size) ||
            !WriteAll(resultFd, result.data(), result.size())) {
            ::_exit(1);
        }
    }
}

} // namespace

void TWorkerPool::Run(std::size_t count) {
    if (Jobs <= 1 || count <= 1) {
        if (SetUp) {
            SetUp();
        }
        for (std::size_t i = 0; i < count; ++i) {
            OnResult(i, Task(i), true);
            if (OnProgress) {
                OnProgress(i + 1);
            }
        }
        return;
    }

    // A worker that dies must not take the main process with it.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);

    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(Jobs), count);
    std::vector<TWorker> workers(jobs);
    for (TWorker& w : workers) {
        int task[2], result[2];
        if (::pipe2(task, O_CLOEXEC) != 0 || ::pipe2(result, O_CLOEXEC) != 0) {
            throw Exception(std::string("cannot start a worker process: ") + std::strerror(errno));
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            throw Exception(std::string("cannot start a worker process: ") + std::strerror(errno));
        }
        if (pid == 0) {
            // Only this worker's own ends stay open in the child.
            for (TWorker& other : workers) {
                if (&other != &w && other.Pid > 0) {
                    ::close(other.TaskFd);
                    ::close(other.ResultFd);
                }
            }
            ::close(task[1]);
            ::close(result[0]);
            WorkerMain(*this, task[0], result[1]);
        }
        ::close(task[0]);
        ::close(result[1]);
        w.Pid = pid;
        w.TaskFd = task[1];
        w.ResultFd = result[0];
    }

    std::size_t next = 0, emitted = 0, done = 0;
    std::map<std::size_t, std::pair<std::string, bool>> early;
    auto finish = [&](std::size_t index, std::string result, bool ok) {
        early.emplace(index, std::make_pair(std::move(result), ok));
        ++done;
        while (!early.empty() && early.begin()->first == emitted) {
            auto node = early.extract(early.begin());
            OnResult(emitted++, std::move(node.mapped().first), node.mapped().second);
        }
        if (OnProgress) {
            OnProgress(done);
        }
    };
    // Tasks a lost worker had been given but not started go to the others.
    std::deque<std::size_t> again;
    auto lose = [&](TWorker& w) {
        w.Alive = false;
        if (!w.Pending.empty()) {
            finish(w.Pending.front(), "the worker process checking it ended unexpectedly", false);
            again.insert(again.end(), w.Pending.begin() + 1, w.Pending.end());
        }
        w.Pending.clear();
    };
    auto give = [&](TWorker& w) {
        while (w.Alive && w.Pending.size() < 2 && (!again.empty() || next < count)) {
            const std::size_t task = again.empty() ? next : again.front();
            const std::uint64_t index = task;
            if (!WriteAll(w.TaskFd, &index, sizeof index)) {
                lose(w); // it is gone: what it held fails
                break;
            }
            if (again.empty()) {
                ++next;
            } else {
                again.pop_front();
            }
            w.Pending.push_back(task);
        }
    };
    for (TWorker& w : workers) {
        give(w);
    }

    while (emitted < count) {
        std::vector<pollfd> fds;
        std::vector<TWorker*> owners;
        for (TWorker& w : workers) {
            give(w); // tasks taken back from a lost worker
            if (w.Alive && !w.Pending.empty()) {
                fds.push_back({w.ResultFd, POLLIN, 0});
                owners.push_back(&w);
            }
        }
        if (fds.empty()) {
            // Every worker is gone: the tasks not handed out fail here.
            for (std::size_t task : again) {
                finish(task, "no worker process was left to check it", false);
            }
            again.clear();
            while (next < count) {
                finish(next++, "no worker process was left to check it", false);
            }
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Exception(std::string("waiting for the worker processes failed: ") +
                            std::strerror(errno));
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) {
                continue;
            }
            TWorker& w = *owners[k];
            std::uint64_t index = 0, size = 0;
            std::string result;
            bool ok = ReadAll(w.ResultFd, &index, sizeof index) &&
                      ReadAll(w.ResultFd, &size, sizeof size);
            if (ok && !w.Pending.empty() && index == w.Pending.front() &&
                size < (std::uint64_t(1) << 40)) {
                result.resize(static_cast<std::size_t>(size));
                ok = ReadAll(w.ResultFd, result.data(), result.size());
            } else {
                ok = false;
            }
            if (!ok) {
                lose(w);
                continue;
            }
            w.Pending.erase(w.Pending.begin());
            finish(static_cast<std::size_t>(index), std::move(result), true);
            give(w);
        }
    }

    for (TWorker& w : workers) {
        ::close(w.TaskFd); // the worker's next read ends, and so does the worker
        ::close(w.ResultFd);
    }
    for (TWorker& w : workers) {
        int status = 0;
        while (::waitpid(w.Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::sigaction(SIGPIPE, &old, nullptr);
}

} // namespace lexmend::host
