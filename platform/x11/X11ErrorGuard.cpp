/*
 * Counts and keeps the errors of one X connection and survives its loss, by swapping Xlib's
 * process-wide handlers for as long as guards exist. The first guard installs ours and remembers
 * those it found; nested guards only raise gDepth, and the guard that brings it back to zero
 * restores the old ones. KeepAliveOnLoss also clears the lost mark, so it belongs before the first
 * question about the connection.
 */
#include "platform/x11/X11ErrorGuard.h"

#include <atomic>
#include <mutex>

namespace lexmend::ui::x11 {

namespace {

std::mutex gLock;
int gDepth = 0;
Display* gOurs = nullptr;
XErrorHandler gPrevious = nullptr;
XIOErrorHandler gPreviousIO = nullptr;
std::atomic<bool> gLost{false};
std::atomic<int> gErrors{0};
std::string gLast;

int OnError(Display* display, XErrorEvent* error) {
    if (display == gOurs) {
        ++gErrors;
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        gLast = std::string(text) + " (request " + std::to_string(error->request_code) + ")";
        return 0;
    }
    return gPrevious ? gPrevious(display, error) : 0;
}

int OnIOError(Display* display) {
    if (display == gOurs) {
        gLost = true;
        return 0;
    }
    return gPreviousIO ? gPreviousIO(display) : 0;
}

void OnLostConnection(Display*, void*) {
    gLost = true; // returning keeps the process: the connection stays dead
}

} // namespace

void TX11ErrorGuard::KeepAliveOnLoss(Display* display) {
    gLost = false;
    XSetIOErrorExitHandler(display, OnLostConnection, nullptr);
}

void TX11ErrorGuard::MarkLost() {
    gLost = true;
}

bool TX11ErrorGuard::ConnectionLost() {
    return gLost;
}

TX11ErrorGuard::TX11ErrorGuard(Display* display) : display_(display) {
    std::lock_guard guard(gLock);
    outermost_ = gDepth++ == 0;
    if (outermost_) {
        gOurs = display;
        gPrevious = XSetErrorHandler(OnError);
        // Our own handler must not be kept as the previous one: OnError would then call itself
        // without end for another display.
        if (gPrevious == OnError) {
            gPrevious = nullptr;
        }
        gPreviousIO = XSetIOErrorHandler(OnIOError);
        if (gPreviousIO == OnIOError) {
            gPreviousIO = nullptr;
        }
    }
}

TX11ErrorGuard::~TX11ErrorGuard() {
    // The round trip has to happen while OnError is still installed; a lost connection has no
    // server to answer it.
    if (outermost_ && !gLost) {
        XSync(display_, False);
    }
    std::lock_guard guard(gLock);
    if (--gDepth == 0) {
        XSetErrorHandler(gPrevious);
        XSetIOErrorHandler(gPreviousIO);
        gPrevious = nullptr;
        gPreviousIO = nullptr;
        gOurs = nullptr;
    }
}

int TX11ErrorGuard::ErrorCount() {
    return gErrors;
}

std::string TX11ErrorGuard::LastError() {
    std::lock_guard guard(gLock);
    return gLast;
}

} // namespace lexmend::ui::x11
