// A GUI program that loads the checking library: it has an X connection
// and a window of its own and its own X error handler, shows the spell
// dialog through ProcessSource, and afterwards reports what it saw:
//   x11_host parent|bogus|lost LIBRARY
// "parent" gives our dialogs the host's window as their parent, "bogus" a
// window id that does not exist (an X error of the library's connection);
// with "lost" the host's own display is HOST_DISPLAY, so the library's
// server can go away under it.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lexmend.h"

namespace {

int gHostErrors = 0;

int HostHandler(Display*, XErrorEvent*) {
    ++gHostErrors;
    return 0;
}

void OnReplace(const char*, const char* text, int32_t, int32_t, intptr_t) {
    std::printf("replaced %s\n", text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11_host parent|bogus|lost LIBRARY\n");
        return 2;
    }
    const std::string mode = argv[1];
    Display* display = XOpenDisplay(mode == "lost" ? std::getenv("HOST_DISPLAY") : nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(HostHandler);
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1024, 768, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, KeyPressMask | ButtonPressMask);
    XStoreName(display, window, "x11 host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("window 0x%lx\n", window);
    std::fflush(stdout);

    char parent[32];
    std::snprintf(parent, sizeof parent, "0x%lx", mode == "parent" ? window : 0x7ffffff0UL);
    setenv("LEXMEND_X11_PARENT", parent, 1);

    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto init = reinterpret_cast<decltype(&INITDLL)>(dlsym(library, "INITDLL"));
    auto process = reinterpret_cast<decltype(&ProcessSource)>(dlsym(library, "ProcessSource"));
    auto lastError =
        reinterpret_cast<decltype(&LexmendLastError)>(dlsym(library, "LexmendLastError"));
    init("Software\\Vantorel\\LexmendForDelphi");
    TSourceCheckRequest request{};
    request.Size = sizeof request;
    request.Source = "unit A;\r\nconst\r\n  S = 'Helo there';\r\nend.\r\n";
    request.Language = 0;
    request.ShowViewer = 1;
    request.OnReplaceText = OnReplace;
    process(request);
    if (lastError) {
        char message[512] = {};
        if (lastError(message, sizeof message) != LEXMEND_ERROR_NONE) {
            std::printf("library error: %s\n", message);
        }
    }

    // Our handler is back, nothing of the library's reached it, and input
    // made while the dialog was up did not come to our window.
    const XErrorHandler current = XSetErrorHandler(HostHandler);
    std::printf("handler %s\n", current == HostHandler ? "restored" : "lost");
    XSync(display, False);
    int input = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == ButtonPress) {
            std::printf("%s reached the host\n", event.type == KeyPress ? "a key" : "a click");
            ++input;
        }
    }
    std::printf("host errors %d\ninput %d\nhost alive\n", gHostErrors, input);
    XCloseDisplay(display);
    return 0;
}
