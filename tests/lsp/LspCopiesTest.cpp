// Work in forked copies of the process: each copy's bytes come back in
// task order (and to a callback as they arrive); a copy that throws, dies
// or hangs gives nothing (a hanging one is ended), the copies a dying copy
// has started still answer, and every copy is reaped, also when the own
// task throws.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/lsp/LspCopies.h"

namespace lexmend::test {
namespace {

using host::lsp::RunInCopies;

// True when this process has no child left, running or ended.
bool NoChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(LspCopies, ResultsComeBackInOrderAndAFailedCopyGivesNothing) {
    const pid_t self = ::getpid();
    const auto start = std::chrono::steady_clock::now();
    std::set<std::size_t> arrived;
    const auto results = RunInCopies(
        6,
        [&](std::size_t i) -> std::string {
            switch (i) {
            case 2:
                throw std::runtime_error("this part cannot be done");
            case 3:
                std::raise(SIGKILL); // dies
                return "never";
            case 4:
                std::this_thread::sleep_for(std::chrono::seconds(60)); // hangs
                return "too late";
            default:
                // Each copy is a process of its own; large results pass.
                return (::getpid() == self ? "here " : "copy ") + std::string(i * 300000, 'x');
            }
        },
        std::chrono::milliseconds(200),
        [&](std::size_t i, std::string& bytes) {
            arrived.insert(i);
            bytes.resize(bytes.size() / 2); // what it leaves is the result
        });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0], "here ");
    EXPECT_EQ(arrived, (std::set<std::size_t>{1, 5}));
    EXPECT_EQ(results[1], ("copy " + std::string(300000, 'x')).substr(0, 150002));
    EXPECT_FALSE(results[2]);
    EXPECT_FALSE(results[3]);
    EXPECT_FALSE(results[4]);
    EXPECT_EQ(results[5], ("copy " + std::string(1500000, 'x')).substr(0, 750002));
    EXPECT_TRUE(NoChildLeft());
}

TEST(LspCopies, TheOwnTasksExceptionPassesOnOnceTheCopiesAreGone) {
    EXPECT_THROW(RunInCopies(
                     3,
                     [](std::size_t i) -> std::string {
                         if (i == 0) {
                             throw std::runtime_error("the own part fails");
                         }
                         std::this_thread::sleep_for(std::chrono::seconds(60));
                         return "";
                     },
                     std::chrono::seconds(60)),
                 std::runtime_error);
    EXPECT_TRUE(NoChildLeft());
    // One task only: no copy at all.
    const auto one = RunInCopies(
        1, [](std::size_t) { return std::to_string(::getpid()); }, std::chrono::seconds(1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], std::to_string(::getpid()));
}

} // namespace
} // namespace lexmend::test
