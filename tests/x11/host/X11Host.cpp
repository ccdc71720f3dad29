// A GUI program that loads the checking library: it has an X connection
// and a window of its own and its own X error handler, shows the spell
// dialog through ProcessSource, and afterwards reports what it saw:
//   x11_host parent|bogus LIBRARY
// "parent" gives our dialogs the host's window as their parent, "bogus" a
// window id that does not exist (an X error of the library's connection).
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
        std::fprintf(stderr, "usage: x11_host parent|bogus LIBRARY\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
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
    std::snprintf(parent, sizeof parent, "0x%lx",
                  std::string(argv[1]) == "parent" ? window : 0x7ffffff0UL);
    setenv("LEXMEND_X11_PARENT", parent, 1);

    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto init = reinterpret_cast<decltype(&INITDLL)>(dlsym(library, "INITDLL"));
    auto process = reinterpret_cast<decltype(&ProcessSource)>(dlsym(library, "ProcessSource"));
    init("Software\\Vantorel\\LexmendForDelphi");
    TSourceCheckRequest request{};
    request.Size = sizeof request;
    request.Source = "unit A;\r\nconst\r\n  S = 'Helo there';\r\nend.\r\n";
    request.Language = 0;
    request.ShowViewer = 1;
    request.OnReplaceText = OnReplace;
    process(request);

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
