/*
 * Opens a file with the desktop's default program by starting xdg-open in a detached process. The
 * opener is looked up first, then two forks put it in a grandchild while the middle process exits
 * at once and is reaped by the caller. A close-on-exec pipe carries back an errno if the start
 * fails; end of file without a message means it succeeded. A true result therefore says that
 * xdg-open was started, not that it managed to open the file.
 */
#include "dialogs/ShellOpen.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/UniqueFd.h"

namespace lexmend {

namespace {

// The first executable "xdg-open" along PATH, or empty.
std::string FindOpener() {
    const char* path = std::getenv("PATH");
    // A usual search path stands in when PATH is not set; a PATH that is set but empty finds
    // nothing.
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        // With "/usr/bin:/bin" the colon is at 8, so the folder is "/usr/bin" and the rest "/bin".
        // The last folder has no colon and leaves the rest empty, which ends the loop.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty()) {
            continue;
        }
        const std::string candidate = folder + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Writes all of `value` or gives up (the reader treats a short message as
// none).
void WriteErrno(int fd, int value) {
    const char* p = reinterpret_cast<const char*>(&value);
    std::size_t left = sizeof value;
    // A write may take only part of the bytes, so the pointer and the count move on by what was
    // written.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

bool OpenWithAssociatedProgram(const std::string& path, std::string& error) {
    const std::string opener = FindOpener();
    if (opener.empty()) {
        error = "Cannot open \"" + path +
                "\": xdg-open is not installed; install xdg-utils or open the file yourself";
        return false;
    }
    const std::string folder = ExtractFileDir(path);
    // A name that starts with "-" must not read as an option of the opener.
    const std::string argument = !path.empty() && path.front() == '-' ? "./" + path : path;
    // Built before the fork, so the child needs no allocation. The strings must outlive the array,
    // which only points into them, and execv needs the null at the end.
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(argument.c_str()),
                            nullptr};

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "Cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    TUniqueFd reportRead(ends[0]), reportWrite(ends[1]);
    // The program runs in a grandchild, so that nobody has to wait for it;
    // the pipe tells whether it could be started (it closes unread on exec).
    const pid_t child = ::fork();
    if (child == 0) {
        reportRead.Reset();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
                WriteErrno(reportWrite.Get(), errno);
                ::_exit(127);
            }
            ::execv(opener.c_str(), argv.data());
            // Reached only if execv failed, since on success it does not return.
            WriteErrno(reportWrite.Get(), errno);
            ::_exit(127);
        }
        // No grandchild exists to report this failure, so the middle process does it.
        if (grandchild < 0) {
            WriteErrno(reportWrite.Get(), errno);
        }
        ::_exit(0);
    }
    // Saved at once, because closing the descriptor below may change errno.
    const int forkErrno = errno;
    // The parent must drop its own write end, or the read below would never see end of file.
    reportWrite.Reset();
    if (child < 0) {
        const int e = forkErrno;
        error = "Cannot open \"" + path + "\": " + std::strerror(e);
        return false;
    }
    int status = 0;
    // Reaps the middle process, which exits right after its fork; a wait interrupted by a signal
    // is repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childErrno = 0;
    ssize_t got;
    do {
        got = ::read(reportRead.Get(), &childErrno, sizeof childErrno);
    } while (got < 0 && errno == EINTR);
    reportRead.Reset();
    // Only a complete errno value counts as failure. Zero bytes mean that the last write end
    // closed at exec, and a short or failed read is treated the same way.
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        error = "Cannot open \"" + path + "\" with " + opener + ": " + std::strerror(childErrno);
        return false;
    }
    return true;
}

} // namespace lexmend
