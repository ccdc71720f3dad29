// lexmend options: the checking service's options dialog in the terminal,
// for a project or none.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/CheckerSetup.h"
#include "host/Command.h"
#include "host/ServiceLibrary.h"
#include "host/UiChoice.h"
#include "platform/Errors.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"

namespace lexmend::host {

namespace {

// Reads the arguments, picks an interactive driver, lets the service library show its options
// dialog and reports whether it saved. The driver must be in place before the library shows the
// dialog, and it is released only after the library object is gone. Leaving the dialog without
// saving still counts as success.
constexpr const char* kName = "options";
constexpr const char* kUsage =
    "Usage: lexmend options [--project FILE] [--ui NAME]\n"
    "Shows the checking service's options (comments, skin, excluded properties and\n"
    "string-list classes), with the per-project exclusions of FILE when given.\n\n"
    "  --project FILE  the project whose excluded properties are edited too\n"
    "  --ui NAME       show the dialog with NAME: terminal or x11 (default: the\n"
    "                  terminal, else the X display when DISPLAY is set)\n"
    "  --help          show this help and exit\n";

int Run(const std::vector<std::string>& args) {
    std::string project, ui;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        } else if (a == "--project") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return UsageError(kName, "--project needs a project file");
            }
            project = args[++i];
        } else if (a.rfind("--project=", 0) == 0) {
            // 10 is the length of "--project=", so "--project=a.dpr" gives "a.dpr".
            project = a.substr(10);
        } else if (a == "--ui" || a.rfind("--ui=", 0) == 0) {
            // Both spellings meet here, and a missing value becomes an empty string, so the one
            // test below refuses "--ui" at the end of the list as well as "--ui=".
            ui = a == "--ui" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(5);
            if (ui.empty()) {
                return UsageError(kName, "--ui takes terminal or x11");
            }
        } else {
            return UsageError(kName, "unknown argument '" + a + "'");
        }
    }
    ChooseInteractiveDriver(kName, ui);
    bool saved = false;
    {
        // The inner block ends the library's life before SetDriver(nullptr) takes the driver away;
        // saved is declared outside so that it outlives the block.
        TServiceLibrary library;
        library.Init(kServiceRegistryKey);
        saved = library.ShowOptions(project);
    }
    ui::Application().SetDriver(nullptr);
    std::cout << (saved ? "Options saved.\n" : "Options not changed.\n");
    return kExitOk;
}

const TCommandRegistrar kRegistrar({kName, "options [--project FILE]",
                                    "edit the checking service's options in the terminal", Run});

} // namespace

} // namespace lexmend::host
