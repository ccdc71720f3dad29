// A virtual X server of the test's own (Xvfb on a display number the server
// picks itself, so runs at the same time never meet), programs started
// against it, xdotool to find windows and type, and screenshots as raw
// pixels. Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lexmend::test {

inline std::string ShellOut(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// Polls `done` every 50 ms for up to `seconds`.
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// A child process; killed when it is still running at the end.
class TChild {
public:
    TChild() = default;
    // Runs argv[0] with `env` added to the environment, standard input
    // from /dev/null and the output into `log`.
    TChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& log) {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // a test killed by its timeout leaves nothing
            for (const std::string& e : env) {
                putenv(const_cast<char*>(e.c_str()));
            }
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~TChild() { Kill(); }
    TChild(TChild&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
    TChild& operator=(TChild&& other) noexcept {
        Kill();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
        return *this;
    }
    pid_t Pid() const { return pid_; }
    // Waits up to `seconds` for the exit; its status, or -1 when still running.
    int Wait(double seconds) {
        if (pid_ <= 0) {
            return status_;
        }
        int raw = 0;
        const bool ended = WaitUntil([&] { return waitpid(pid_, &raw, WNOHANG) == pid_; }, seconds);
        if (!ended) {
            return -1;
        }
        pid_ = -1;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

struct TPixel {
    int R = 0, G = 0, B = 0;
};

// A screenshot as 8-bit RGB pixels.
struct TShot {
    int Width = 0, Height = 0;
    std::string Rgb;
    TPixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
        return {static_cast<unsigned char>(Rgb[i]), static_cast<unsigned char>(Rgb[i + 1]),
                static_cast<unsigned char>(Rgb[i + 2])};
    }
};

class TXvfb {
public:
    TXvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // the server ends with the test
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~TXvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    bool Running() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }
    std::string Env() const { return "DISPLAY=" + display_; }

    std::string Tool(const std::string& args) const {
        return ShellOut("DISPLAY=" + display_ + " " + args + " 2>/dev/null");
    }
    // Ids of the visible windows whose title is `title` (exactly).
    std::vector<std::string> Windows(const std::string& title) const {
        std::vector<std::string> ids;
        const std::string out = Tool("xdotool search --onlyvisible --name '^" + title + "$'");
        std::size_t start = 0;
        while (start < out.size()) {
            std::size_t end = out.find('\n', start);
            if (end == std::string::npos) {
                end = out.size();
            }
            if (end > start) {
                ids.push_back(out.substr(start, end - start));
            }
            start = end + 1;
        }
        return ids;
    }
    // Waits for a window titled `title` other than those in `except`.
    std::string WaitForWindow(const std::string& title, const std::vector<std::string>& except = {},
                              double seconds = 15) const {
        std::string found;
        WaitUntil(
            [&] {
                for (const std::string& id : Windows(title)) {
                    bool old = false;
                    for (const std::string& e : except) {
                        old = old || e == id;
                    }
                    if (!old) {
                        found = id;
                        return true;
                    }
                }
                return false;
            },
            seconds);
        return found;
    }
    // Keys through the server's input (XTEST), as a person types them.
    void Key(const std::string& keys) const { Tool("xdotool key --delay 30 " + keys); }
    // The window's (or the whole screen's, "root") picture.
    TShot Shot(const std::string& window = "root") const {
        TShot shot;
        const std::string size = Tool("xdotool getwindowgeometry --shell " + window);
        if (window == "root") {
            shot.Width = 1024;
            shot.Height = 768;
        } else {
            const auto value = [&](const std::string& key) {
                const std::size_t at = size.find(key + "=");
                return at == std::string::npos ? 0 : std::atoi(size.c_str() + at + key.size() + 1);
            };
            shot.Width = value("WIDTH");
            shot.Height = value("HEIGHT");
        }
        shot.Rgb = Tool("import -window " + window + " -depth 8 rgb:-");
        if (shot.Rgb.size() != static_cast<std::size_t>(shot.Width) * shot.Height * 3) {
            shot.Width = shot.Height = 0;
        }
        return shot;
    }
    // The window's picture once it stops changing (two shots 100 ms apart
    // alike, for up to 5 s): what input already sent has been painted.
    std::string Settled(const std::string& window = "root") const {
        std::string last = Shot(window).Rgb;
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::string now = Shot(window).Rgb;
            if (now == last) {
                return now;
            }
            last = std::move(now);
        }
        return last;
    }
    // Saves a window's picture as a PNG file; true when written.
    bool SavePng(const std::string& window, const std::string& path) const {
        Tool("import -window " + window + " png:" + path);
        return access(path.c_str(), R_OK) == 0;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace lexmend::test
