// The worker pool on its own: results in task order for any number of
// workers, and a run that fails part-way (a throw in the main process, a
// throw in a worker) leaves no child process, no open pipe and SIGPIPE as it
// was.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "host/Workers.h"

namespace lexmend::host {
namespace {

struct TRecorded {
    std::vector<std::size_t> indexes;
    std::vector<std::string> results;
    std::vector<bool> ok;
    std::size_t lastProgress = 0;
};

TWorkerPool Pool(int jobs, TRecorded& r) {
    TWorkerPool pool;
    pool.Jobs = jobs;
    // Later tasks finish first, so results arrive out of order.
    pool.Task = [](std::size_t i) {
        ::usleep(static_cast<useconds_t>((8 - i % 8) * 2000));
        return "result " + std::to_string(i);
    };
    pool.OnResult = [&r](std::size_t i, std::string result, bool ok) {
        r.indexes.push_back(i);
        r.results.push_back(std::move(result));
        r.ok.push_back(ok);
    };
    pool.OnProgress = [&r](std::size_t done) { r.lastProgress = done; };
    return pool;
}

std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

bool NoChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(WorkerPool, ResultsComeInTaskOrderForAnyNumberOfWorkers) {
    for (int jobs : {1, 2, 5}) {
        TRecorded r;
        Pool(jobs, r).Run(13);
        ASSERT_EQ(r.indexes.size(), 13u) << jobs;
        for (std::size_t i = 0; i < 13; ++i) {
            EXPECT_EQ(r.indexes[i], i);
            EXPECT_EQ(r.results[i], "result " + std::to_string(i));
            EXPECT_TRUE(r.ok[i]);
        }
        EXPECT_EQ(r.lastProgress, 13u);
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST(WorkerPool, OrderSaysWhichTasksStartFirstAndResultsStayInTaskOrder) {
    for (int jobs : {1, 2}) {
        TRecorded r;
        TWorkerPool pool = Pool(jobs, r);
        // Each task answers with the time it started, and takes 20 ms: the
        // task handed out last waits for three of the others to end.
        pool.Task = [](std::size_t) {
            timespec t{};
            ::clock_gettime(CLOCK_MONOTONIC, &t);
            ::usleep(20000);
            return std::to_string(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        };
        for (std::size_t i = 0; i < 9; ++i) {
            pool.Order.push_back(8 - i); // the last task first
        }
        pool.Run(9);
        ASSERT_EQ(r.indexes.size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(r.indexes[i], i);
            EXPECT_TRUE(r.ok[i]);
        }
        if (jobs > 1) {
            EXPECT_LT(std::stoll(r.results[8]), std::stoll(r.results[0]));
        }
    }
    // An order that misses or repeats a task is not followed, and every task is done.
    TRecorded r;
    TWorkerPool pool = Pool(2, r);
    pool.Order = {0, 0, 1};
    pool.Run(3);
    ASSERT_EQ(r.indexes.size(), 3u);
    EXPECT_EQ(r.results[2], "result 2");
}

TEST(WorkerPool, LaterPhasesRunOnTheSameWorkersWithWhatTheResultsTaught) {
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        TRecorded r;
        TWorkerPool pool = Pool(jobs, r);
        // What SetUp made in a worker is still there in the later phases.
        std::string madeBy;
        pool.SetUp = [&madeBy] { madeBy = "set up in " + std::to_string(::getpid()); };
        int phase = 0;
        std::vector<std::string> seen;
        pool.NextPhase = [&]() -> std::vector<std::string> {
            ++phase;
            if (phase == 1) {
                // Built from the results of the tasks; over workers, one of
                // them is lost on the way.
                std::vector<std::string> texts{r.results[0], r.results[6]};
                if (jobs > 1) {
                    texts.push_back("end");
                }
                return texts;
            }
            if (phase == 2) {
                return {"last after " + std::to_string(seen.size())};
            }
            return {};
        };
        pool.PhaseTask = [&madeBy](std::string_view text) {
            if (text == "end") {
                ::_exit(3);
            }
            return std::string(text) + " / " + madeBy;
        };
        pool.OnPhaseResult = [&](std::size_t i, std::string result, bool ok) {
            seen.push_back(std::to_string(i) + (ok ? " " : " failed ") + result);
        };
        pool.Run(7);
        ASSERT_EQ(r.results.size(), 7u);
        const std::size_t first = jobs > 1 ? 3 : 2;
        ASSERT_EQ(seen.size(), first + 1);
        EXPECT_TRUE(seen[0].starts_with("0 result 0 / set up in ")) << seen[0];
        EXPECT_TRUE(seen[1].starts_with("1 result 6 / set up in ")) << seen[1];
        if (jobs > 1) {
            EXPECT_TRUE(seen[2].starts_with("2 failed ")) << seen[2];
            // Not done here: in the workers.
            EXPECT_EQ(seen[0].find("in " + std::to_string(::getpid())), std::string::npos);
        }
        EXPECT_TRUE(seen[first].starts_with("0 last after " + std::to_string(first) + " / set up"))
            << seen[first];
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(WorkerPool, AThrowInTheMainProcessLeavesNoChildNoPipeAndSigpipeAsItWas) {
    struct sigaction before {};
    before.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &before, nullptr);
    const std::size_t fds = OpenDescriptors();

    TRecorded r;
    TWorkerPool pool = Pool(3, r);
    pool.OnResult = [](std::size_t i, std::string, bool) {
        if (i == 2) {
            throw std::runtime_error("output failed");
        }
    };
    EXPECT_THROW(pool.Run(40), std::runtime_error);

    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(OpenDescriptors(), fds);
    struct sigaction after {};
    ::sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(WorkerPool, AThrowInAWorkerFailsItsTaskAndTheOthersAreDone) {
    const pid_t self = ::getpid();
    TRecorded r;
    TWorkerPool pool = Pool(2, r);
    pool.Task = [](std::size_t i) -> std::string {
        if (i == 3) {
            throw std::runtime_error("task failed");
        }
        return "result " + std::to_string(i);
    };
    pool.Run(8);
    // A worker that threw must not go on as a copy of this process.
    ASSERT_EQ(::getpid(), self);
    ASSERT_EQ(r.indexes.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(r.indexes[i], i);
        EXPECT_EQ(r.ok[i], i != 3) << i;
    }
    EXPECT_EQ(r.results[3], "the worker process checking it ended unexpectedly");
    EXPECT_TRUE(NoChildLeft());
}

} // namespace
} // namespace lexmend::host
