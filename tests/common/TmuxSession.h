// A detached tmux session for the tests that drive a program in a real
// terminal: typed at with send-keys, read with capture-pane. Each session
// runs its own tmux server on a socket name unique to the process and the
// instance, so parallel tests and a user's own tmux never see each other.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace lexmend::test {

class TTmuxSession {
public:
    // Starts `command` (a shell command line) in a window of `width` x
    // `height` cells. With `keepPaneOnExit` the pane stays (and shows its
    // last screen) after the command has ended.
    TTmuxSession(const std::string& command, int width, int height, bool keepPaneOnExit = false)
        : socket_("lexmend-" + std::to_string(::getpid()) + "-" + std::to_string(NextId())) {
        Run("-f /dev/null new-session -d -s " + std::string(kSession) + " -x " +
            std::to_string(width) + " -y " + std::to_string(height) + " " + Quote(command) +
            (keepPaneOnExit ? " \\; set-option -g remain-on-exit on" : ""));
    }
    ~TTmuxSession() { Run("kill-server"); }
    TTmuxSession(const TTmuxSession&) = delete;
    TTmuxSession& operator=(const TTmuxSession&) = delete;

    static bool Available() { return !Shell("command -v tmux").empty(); }

    // Runs a tmux command on this session's server; returns its output
    // (standard error included).
    std::string Run(const std::string& args) const {
        return Shell("tmux -L " + socket_ + " " + args + " 2>&1");
    }
    // The screen; with `styled`, with the escape sequences of colours and
    // attributes.
    std::string Capture(bool styled = false) const {
        return Run("capture-pane -p " + std::string(styled ? "-e " : "") + "-t " + kSession);
    }
    void Keys(const std::string& keys) const {
        Run("send-keys -t " + std::string(kSession) + " " + keys);
    }
    // A pane variable of tmux ("alternate_on", "pane_dead", ...), without
    // the trailing line end.
    std::string Pane(const std::string& name) const {
        std::string value = Run("display -p -t " + std::string(kSession) + " '#{" + name + "}'");
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
            value.pop_back();
        }
        return value;
    }
    void Resize(int width, int height) const {
        Run("resize-window -t " + std::string(kSession) + " -x " + std::to_string(width) + " -y " +
            std::to_string(height));
    }
    // Waits up to `ms` milliseconds until the plain screen holds `text`.
    bool WaitFor(const std::string& text, int ms = 15000) const {
        for (int waited = 0; waited < ms; waited += 50) {
            if (Capture().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // `s` as one word for the shell.
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) {
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return q + "'";
    }
    // Runs a shell command line; returns its standard output.
    static std::string Shell(const std::string& command) {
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

private:
    static constexpr const char* kSession = "lexmend";
    static int NextId() {
        static std::atomic<int> next{0};
        return ++next;
    }

    std::string socket_;
};

} // namespace lexmend::test
