// Worker processes over pipes. The main process hands out task numbers, up
// to two at a time per worker so that no worker idles while its result is
// read, and keeps results that arrive early until their turn.
#include "host/Workers.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/UniqueFd.h"

namespace lexmend::host {

namespace {

constexpr const char* kWorkerEnded = "the worker process checking it ended unexpectedly";
constexpr const char* kNoWorkerLeft = "no worker process was left to check it";
// Tasks a worker holds at a time: the one it works on and the next, so that
// it never waits for the main process between two tasks. (The tasks are
// handed out longest first and a large file comes in parts, so a task
// seldom waits long behind another.)
constexpr std::size_t kTasksPerWorker = 2;
// The room of a result pipe: a worker writes most results without waiting
// for the main process to read them.
constexpr int kResultPipeBytes = 1 << 20;
// A result longer than this is taken for a broken stream.
constexpr std::uint64_t kMaxResultSize = std::uint64_t(1) << 40;
// Marks the number of a later phase's task, whose text follows it.
constexpr std::uint64_t kPhaseTask = std::uint64_t(1) << 63;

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

[[noreturn]] void Fail(const char* what) {
    throw Exception(std::string(what) + ": " + std::strerror(errno));
}

// SIGPIPE ignored while it lives: a worker that dies must not take the main
// process with it.
class TIgnoreSigpipe {
public:
    TIgnoreSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &old_);
    }
    ~TIgnoreSigpipe() { ::sigaction(SIGPIPE, &old_, nullptr); }
    TIgnoreSigpipe(const TIgnoreSigpipe&) = delete;
    TIgnoreSigpipe& operator=(const TIgnoreSigpipe&) = delete;

private:
    struct sigaction old_ {};
};

// A forked child, waited for when its owner ends. A child that is still busy
// when the run is abandoned (an exception) is killed first.
class TChild {
public:
    explicit TChild(pid_t pid) : pid_(pid) {}
    ~TChild() {
        if (pid_ <= 0) {
            return;
        }
        if (std::uncaught_exceptions() > 0) {
            ::kill(pid_, SIGKILL);
        }
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

private:
    pid_t pid_;
};

// One worker as the main process sees it. The descriptors are declared after
// the child so that they close first: the worker's next read ends, and so
// does the worker, before it is waited for.
struct TWorker {
    std::unique_ptr<TChild> Child;
    TUniqueFd TaskFd;   // main -> worker: task numbers
    TUniqueFd ResultFd; // worker -> main: number, length, result
    std::vector<std::size_t> Pending;
    bool Alive = true;
};

// The loop of a worker process: reads a task number, answers with the
// number, the result's length and the result, until its task pipe ends.
[[noreturn]] void WorkerMain(const TWorkerPool& pool, int taskFd, int resultFd) {
    try {
        if (pool.SetUp) {
            pool.SetUp();
        }
    } catch (...) {
        // Each task reports the failure on its own below.
    }
    try {
        for (;;) {
            std::uint64_t index = 0;
            if (!ReadAll(taskFd, &index, sizeof index)) {
                ::_exit(0);
            }
            std::string result;
            if (index & kPhaseTask) {
                // A later phase's task: its text follows.
                std::uint64_t size = 0;
                if (!ReadAll(taskFd, &size, sizeof size) || size >= kMaxResultSize) {
                    ::_exit(1);
                }
                std::string text(static_cast<std::size_t>(size), '\0');
                if (!ReadAll(taskFd, text.data(), text.size())) {
                    ::_exit(1);
                }
                result = pool.PhaseTask(text);
            } else {
                result = pool.Task(static_cast<std::size_t>(index));
            }
            const std::uint64_t size = result.size();
            if (!WriteAll(resultFd, &index, sizeof index) ||
                !WriteAll(resultFd, &size, sizeof size) ||
                !WriteAll(resultFd, result.data(), result.size())) {
                ::_exit(1);
            }
        }
    } catch (...) {
        // Never back into the main process's code: the task fails as a lost
        // worker's does.
    }
    ::_exit(1);
}

// One run of the pool over worker processes, a method per step.
class TPoolRun {
public:
    TPoolRun(const TWorkerPool& pool, std::size_t count) : pool_(pool), count_(count) {
        if (pool.Order.size() == count) {
            std::vector<bool> seen(count, false);
            bool valid = true;
            for (const std::size_t i : pool.Order) {
                valid = valid && i < count && !seen[i];
                if (valid) {
                    seen[i] = true;
                }
            }
            if (valid) {
                order_ = &pool.Order;
            }
        }
    }
    virtual ~TPoolRun() = default;
    TPoolRun(const TPoolRun&) = delete;
    TPoolRun& operator=(const TPoolRun&) = delete;

    void Run(std::size_t jobs) {
        StartWorkers(jobs);
        for (TWorker& w : workers_) {
            Give(w);
        }
        while (emitted_ < count_ && WaitAndCollect()) {
        }
        while (pool_.NextPhase) {
            std::vector<std::string> texts = pool_.NextPhase();
            if (texts.empty()) {
                break;
            }
            // The same workers, the tasks in order.
            texts_ = std::move(texts);
            count_ = texts_.size();
            order_ = nullptr;
            next_ = emitted_ = done_ = 0;
            again_.clear();
            phase_ = true;
            for (TWorker& w : workers_) {
                Give(w);
            }
            while (emitted_ < count_ && WaitAndCollect()) {
            }
        }
        // Every worker is told at once that the work is done, so that they
        // end side by side rather than one after the other as each is
        // waited for.
        for (TWorker& w : workers_) {
            w.TaskFd.Reset();
        }
    }

protected:
    // The next task to hand out: one taken back from a lost worker first,
    // then the next in order. Nothing when every task is handed out.
    virtual std::optional<std::size_t> PeekTask() const {
        if (!again_.empty()) {
            return again_.front();
        }
        if (next_ < count_) {
            return order_ ? (*order_)[next_] : next_;
        }
        return std::nullopt;
    }
    virtual void TakeTask() {
        if (!again_.empty()) {
            again_.pop_front();
        } else {
            ++next_;
        }
    }

private:
    void StartWorkers(std::size_t jobs) {
        workers_.reserve(jobs);
        for (std::size_t i = 0; i < jobs; ++i) {
            StartWorker();
        }
    }

    void StartWorker() {
        int task[2], result[2];
        if (::pipe2(task, O_CLOEXEC) != 0) {
            Fail("cannot start a worker process");
        }
        TUniqueFd taskRead(task[0]), taskWrite(task[1]);
        if (::pipe2(result, O_CLOEXEC) != 0) {
            Fail("cannot start a worker process");
        }
        TUniqueFd resultRead(result[0]), resultWrite(result[1]);
        ::fcntl(resultWrite.Get(), F_SETPIPE_SZ, kResultPipeBytes); // a smaller pipe still works
        const pid_t pid = ::fork();
        if (pid < 0) {
            Fail("cannot start a worker process");
        }
        if (pid == 0) {
            // Only this worker's own ends stay open in the child.
            for (TWorker& other : workers_) {
                other.TaskFd.Reset();
                other.ResultFd.Reset();
            }
            taskWrite.Reset();
            resultRead.Reset();
            WorkerMain(pool_, taskRead.Get(), resultWrite.Get());
        }
        TWorker& w = workers_.emplace_back();
        w.Child = std::make_unique<TChild>(pid);
        w.TaskFd = std::move(taskWrite);
        w.ResultFd = std::move(resultRead);
    }

    // Hands the worker tasks until it holds kTasksPerWorker.
    void Give(TWorker& w) {
        while (w.Alive && w.Pending.size() < kTasksPerWorker) {
            const std::optional<std::size_t> task = PeekTask();
            if (!task) {
                return;
            }
            const std::uint64_t index = *task | (phase_ ? kPhaseTask : 0);
            bool sent = WriteAll(w.TaskFd.Get(), &index, sizeof index);
            if (sent && phase_) {
                const std::string& text = texts_[*task];
                const std::uint64_t size = text.size();
                sent = WriteAll(w.TaskFd.Get(), &size, sizeof size) &&
                       WriteAll(w.TaskFd.Get(), text.data(), text.size());
            }
            if (!sent) {
                Lose(w); // it is gone: what it held fails
                return;
            }
            TakeTask();
            w.Pending.push_back(*task);
        }
    }

    // The worker ended: the task it worked on fails, the ones it had been
    // given but not started go to the others.
    void Lose(TWorker& w) {
        w.Alive = false;
        if (!w.Pending.empty()) {
            Finish(w.Pending.front(), kWorkerEnded, false);
            again_.insert(again_.end(), w.Pending.begin() + 1, w.Pending.end());
        }
        w.Pending.clear();
    }

    // Keeps a result until its turn, then passes on every result in order.
    void Finish(std::size_t index, std::string result, bool ok) {
        ++done_;
        if (!phase_ && !pool_.InOrder) {
            ++emitted_;
            pool_.OnResult(index, std::move(result), ok);
            if (pool_.OnProgress) {
                pool_.OnProgress(done_);
            }
            return;
        }
        early_.emplace(index, std::make_pair(std::move(result), ok));
        while (!early_.empty() && early_.begin()->first == emitted_) {
            auto node = early_.extract(early_.begin());
            (phase_ ? pool_.OnPhaseResult : pool_.OnResult)(
                emitted_++, std::move(node.mapped().first), node.mapped().second);
        }
        if (pool_.OnProgress && !phase_) {
            pool_.OnProgress(done_);
        }
    }

    // Every worker is gone: the tasks not handed out fail here.
    void FailRemaining() {
        while (const std::optional<std::size_t> task = PeekTask()) {
            TakeTask();
            Finish(*task, kNoWorkerLeft, false);
        }
    }

    // Waits for results and collects them; false when no worker is left.
    bool WaitAndCollect() {
        std::vector<pollfd> fds;
        std::vector<TWorker*> owners;
        for (TWorker& w : workers_) {
            Give(w); // tasks taken back from a lost worker
            if (w.Alive && !w.Pending.empty()) {
                fds.push_back({w.ResultFd.Get(), POLLIN, 0});
                owners.push_back(&w);
            }
        }
        if (fds.empty()) {
            FailRemaining();
            return false;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                return true;
            }
            Fail("waiting for the worker processes failed");
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents != 0) {
                Collect(*owners[k]);
            }
        }
        return true;
    }

    // Reads one result of the worker; a broken or unexpected answer loses it.
    void Collect(TWorker& w) {
        std::uint64_t index = 0, size = 0;
        std::string result;
        bool ok = ReadAll(w.ResultFd.Get(), &index, sizeof index) &&
                  ReadAll(w.ResultFd.Get(), &size, sizeof size);
        if (ok && !w.Pending.empty() && index == (w.Pending.front() | (phase_ ? kPhaseTask : 0)) &&
            size < kMaxResultSize) {
            result.resize(static_cast<std::size_t>(size));
            ok = ReadAll(w.ResultFd.Get(), result.data(), result.size());
        } else {
            ok = false;
        }
        if (!ok) {
            Lose(w);
            return;
        }
        w.Pending.erase(w.Pending.begin());
        // The worker's next task first, so that it works while the result
        // is taken in.
        Give(w);
        Finish(static_cast<std::size_t>(index & ~kPhaseTask), std::move(result), true);
    }

    const TWorkerPool& pool_;
    std::size_t count_;
    bool phase_ = false;                              // a later phase runs
    std::vector<std::string> texts_;                  // its tasks
    const std::vector<std::size_t>* order_ = nullptr; // hand-out order, else task order
    std::size_t next_ = 0, emitted_ = 0, done_ = 0;
    std::map<std::size_t, std::pair<std::string, bool>> early_;
    std::deque<std::size_t> again_;
    std::vector<TWorker> workers_;
};

} // namespace

void TWorkerPool::Run(std::size_t count) {
    if (InProcess(count)) {
        if (SetUp) {
            SetUp();
        }
        for (std::size_t i = 0; i < count; ++i) {
            OnResult(i, Task(i), true);
            if (OnProgress) {
                OnProgress(i + 1);
            }
        }
        while (NextPhase) {
            const std::vector<std::string> texts = NextPhase();
            if (texts.empty()) {
                break;
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                OnPhaseResult(i, PhaseTask(texts[i]), true);
            }
        }
        return;
    }
    const TIgnoreSigpipe ignoreSigpipe;
    TPoolRun run(*this, count);
    run.Run(std::min<std::size_t>(static_cast<std::size_t>(Jobs), count));
}

} // namespace lexmend::host
