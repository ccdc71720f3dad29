// What the batch check takes from the paths it is given when they hold more
// than plain source files: a folder that cannot be read, a link that loops,
// a FIFO or device, a name with a newline, a binary file. Each is told on
// its own line and the rest is still checked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/BatchCheck.h"
#include "tests/cli/StubChecker.h"

namespace lexmend::host {
namespace {

namespace fs = std::filesystem;

// Runs the batch check in process on small trees built under /tmp and compares its exit status,
// findings and messages. TOpenFolder builds and removes the tree, and RunCheck hands the paths to
// a TBatchCheck that uses a stub checker and writes into strings. RunCheckUnprivileged runs the
// same RunCheck in a forked child and carries the outcome back through a pipe. A status of -1
// means that no check answered.
struct TOutcome {
    int status = -1;
    std::string out, err;
};

TOutcome RunCheck(const std::vector<std::string>& paths, int jobs) {
    std::ostringstream out, err;
    TBatchCheck check;
    check.Jobs = jobs;
    // A factory, so each call gives a checker of its own.
    check.MakeChecker = [](const TCheckSettings&) {
        return std::make_unique<test::TStubChecker>();
    };
    check.Out = &out;
    check.Err = &err;
    TOutcome o;
    o.status = check.Run(CollectInputs(paths, std::nullopt));
    o.out = out.str();
    o.err = err.str();
    return o;
}

// A folder in /tmp that a user without privileges can enter, removed after.
class TOpenFolder {
public:
    TOpenFolder() {
        // mkdtemp writes the final name over the X's, so this is a writable array. It makes the
        // folder with mode 0700; the chmod lets the unprivileged child in.
        char name[] = "/tmp/lexmend-walk-XXXXXX";
        path_ = ::mkdtemp(name);
        ::chmod(path_.c_str(), 0755);
    }
    ~TOpenFolder() {
        std::error_code ec;
        // The walk enters a folder when it moves on from it, so the mode restored here comes in
        // time for a folder that a test closed.
        for (auto& e : fs::recursive_directory_iterator(path_, ec)) {
            ::chmod(e.path().c_str(), 0755);
        }
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(File(name)).parent_path());
        std::ofstream(File(name), std::ios::binary) << text;
        ::chmod(File(name).c_str(), 0644);
    }

private:
    std::string path_;
};

// The check as a user without privileges runs it (root reads any folder):
// in a child process that gives up root first.
TOutcome RunCheckUnprivileged(const std::vector<std::string>& paths, int jobs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    // The child leaves through _exit, so the TOpenFolder it inherited is not destroyed there and
    // the tree stays for the parent.
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        const TOutcome o = RunCheck(paths, jobs);
        // Three fields parted by NUL bytes, since the output itself holds newlines.
        const std::string message = std::to_string(o.status) + '\0' + o.out + '\0' + o.err;
        const bool ok = ::write(pipeFds[1], message.data(), message.size()) ==
                        static_cast<ssize_t>(message.size());
        ::_exit(ok ? 0 : 98);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[4096];
    // Reads to the end before waiting: a child whose message overfills the pipe would otherwise
    // block in write while the parent waits for it. The end comes only because the parent closed
    // its own write end.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    TOutcome o;
    // With no NUL at all, a is npos and a + 1 wraps to 0, so b is npos too and testing b covers
    // both.
    const std::size_t a = message.find('\0'), b = message.find('\0', a + 1);
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0 || b == std::string::npos) {
        o.err = "the unprivileged check did not answer (status " + std::to_string(raw) + ")";
        return o;
    }
    o.status = std::stoi(message.substr(0, a));
    o.out = message.substr(a + 1, b - a - 1);
    o.err = message.substr(b + 1);
    return o;
}

TEST(FolderWalk, UnreadableFolderAndLinkLoopAreReportedAndTheRestIsChecked) {
    TOpenFolder dir;
    for (const char* name :
         {"a/one.pas", "b/two.pas", "c/three.pas", "d/e/four.pas", "new\nline.pas"}) {
        dir.Write(name, "'wrold'\n");
    }
    ::chmod(dir.File("b").c_str(), 0);
    // The relative target is resolved in the link's own folder, so the link leads to itself.
    ASSERT_EQ(::symlink("loop.pas", dir.File("loop.pas").c_str()), 0);
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        const TOutcome o = RunCheckUnprivileged({dir.File("")}, jobs);
        // The problems outrank the findings, which alone would give 1.
        EXPECT_EQ(o.status, 2) << o.err;
        for (const std::string checked :
             {"a/one.pas", "c/three.pas", "d/e/four.pas", "new\\nline.pas"}) {
            EXPECT_NE(o.out.find("/" + checked + ":1:2: misspelled \"wrold\""), std::string::npos)
                << checked << "\n"
                << o.out;
        }
        EXPECT_EQ(o.out.find("two.pas"), std::string::npos) << o.out;
        // One finding a line: the newline of the name does not split one.
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 4) << o.out;
        EXPECT_NE(o.err.find("/b: the folder cannot be read (Permission denied)\n"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("/loop.pas: a symbolic link loop\n"), std::string::npos) << o.err;
    }
}

TEST(FolderWalk, FifoDeviceAndLoopNamedOnTheCommandLineAreRefused) {
    TOpenFolder dir;
    dir.Write("good.pas", "'wrold'\n");
    ASSERT_EQ(::mkfifo(dir.File("pipe.pas").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("loop.pas", dir.File("loop.pas").c_str()), 0);
    // Each would block or read without end if it were opened.
    const TOutcome o = RunCheck(
        {dir.File("pipe.pas"), "/dev/zero", dir.File("loop.pas"), dir.File("good.pas")}, 2);
    EXPECT_EQ(o.status, 2);
    // Whole-string comparisons: with two jobs the messages still come in the order of the paths
    // given.
    EXPECT_EQ(o.out, dir.File("good.pas") + ":1:2: misspelled \"wrold\" (suggestions: world, wold, "
                                            "would, wrong, word)\n");
    EXPECT_EQ(o.err, "lexmend: " + dir.File("pipe.pas") +
                         ": a FIFO, not checked; name source files or folders\n"
                         "lexmend: /dev/zero: a character device, not checked; name source "
                         "files or folders\n"
                         "lexmend: " +
                         dir.File("loop.pas") + ": a symbolic link loop\n");
}

TEST(FolderWalk, FilesWithNulInTheFirstBlockAreSkippedAsBinary) {
    TOpenFolder dir;
    // The length is explicit because a plain literal would end at its NUL: 8 bytes of text and 3
    // more make 11.
    dir.Write("bin.pas", std::string("'wrold'\n\0\x01\x02", 11));
    // The NUL stands at offset 8 + 9000 = 9008, past the first 8192 bytes, so the file counts as
    // text.
    dir.Write("late.pas", "'wrold'\n" + std::string(9000, ' ') + std::string(1, '\0'));
    dir.Write("text.pas", "'welcom'\n");
    const TOutcome o = RunCheck({dir.File("")}, 1);
    // A skipped binary file is no failure: the status is 1 for the findings, not 2.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err, "lexmend: " + dir.File("bin.pas") +
                         ": a binary file (a NUL byte in its first 8 KB), skipped\n");
    EXPECT_EQ(o.out.find("bin.pas"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("late.pas:1:2: misspelled \"wrold\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("text.pas:1:2: misspelled \"welcom\""), std::string::npos) << o.out;
}

} // namespace
} // namespace lexmend::host
