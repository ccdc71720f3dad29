#include "platform/x11/X11ErrorGuard.h"

#include <atomic>
#include <mutex>

namespace lexmend::ui::x11 {

namespace {

std::mutex gLock;
int gDepth = 0;
Display* gOurs = nullptr;
XErrorHandler gPrevious = nullptr;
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

} // namespace

TX11ErrorGuard::TX11ErrorGuard(Display* display) : display_(display) {
    std::lock_guard guard(gLock);
    outermost_ = gDepth++ == 0;
    if (outermost_) {
        gOurs = display;
        gPrevious = XSetErrorHandler(OnError);
        if (gPrevious == OnError) {
            gPrevious = nullptr;
        }
    }
}

TX11ErrorGuard::~TX11ErrorGuard() {
    if (outermost_) {
        XSync(display_, False);
    }
    std::lock_guard guard(gLock);
    if (--gDepth == 0) {
        XSetErrorHandler(gPrevious);
        gPrevious = nullptr;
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
