// lexmend options: the checking service's options dialog in the terminal,
// for a project or none.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/CheckerSetup.h"
#include "host/Command.h"
#include "host/ServiceLibrary.h"
#include "platform/Errors.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "options";
constexpr const char* kUsage =
    "Usage: lexmend options [--project FILE]\n"
    "Shows the checking service's options (comments, skin, excluded properties and\n"
    "string-list classes), with the per-project exclusions of FILE when given.\n\n"
    "  --project FILE  the project whose excluded properties are edited too\n"
    "  --help          show this help and exit\n";

int Run(const std::vector<std::string>& args) {
    std::string project;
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
            project = a.substr(10);
        } else {
            return UsageError(kName, "unknown argument '" + a + "'");
        }
    }
    if (!std::getenv("LEXMEND_UI")) {
        if (!ui::TerminalDriverWanted()) {
            throw Exception("lexmend options needs a terminal: run it in one (or drive it "
                            "with LEXMEND_UI=script:FILE)");
        }
        ui::Application().SetDriver(ui::CreateTerminalDriver());
    }
    bool saved = false;
    {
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
