// X errors of our connection never reach the host program: while the
// driver talks to the server a handler of ours is installed, which counts
// and keeps the errors of our own connection and hands every other one to
// the handler that was there before (the host's); when the outermost guard
// ends, requests made meanwhile are synchronised (so their errors have
// arrived) and the host's handler comes back. A lost connection is no end
// of the process either: the I/O error handlers of our connection only
// mark it lost (ConnectionLost), and the driver reports it as an error.
#pragma once

#include "platform/x11/X11Headers.h"

#include <string>

namespace lexmend::ui::x11 {

class TX11ErrorGuard {
public:
    explicit TX11ErrorGuard(Display* display);
    ~TX11ErrorGuard();
    TX11ErrorGuard(const TX11ErrorGuard&) = delete;
    TX11ErrorGuard& operator=(const TX11ErrorGuard&) = delete;

    // Errors of our connection seen so far, and the last one as text.
    static int ErrorCount();
    static std::string LastError();
    // Makes a lost connection of `display` a mark instead of the end of
    // the process; once per connection, right after it is opened.
    static void KeepAliveOnLoss(Display* display);
    static bool ConnectionLost();
    // The driver saw the connection end before Xlib did.
    static void MarkLost();

private:
    Display* display_;
    bool outermost_;
};

} // namespace lexmend::ui::x11
