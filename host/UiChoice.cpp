/*
 * Turns the --ui argument, the environment and the terminal test into one driver name and installs
 * that driver in the application; a LEXMEND_UI setting is instead returned whole, after the
 * application has been asked for its driver.
 */
#include "host/UiChoice.h"

#include <cstdlib>

#include "platform/Errors.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"

namespace lexmend::host {

std::string ChooseInteractiveDriver(std::string_view command, const std::string& ui) {
    std::string name = ui;
    if (name.empty()) {
        if (const char* setting = std::getenv("LEXMEND_UI"); setting && *setting) {
            ui::Application().Driver();
            return setting;
        }
        if (ui::TerminalDriverWanted()) {
            name = "terminal";
        } else if (const char* display = std::getenv("DISPLAY"); display && *display) {
            name = "x11";
        } else {
            throw Exception("lexmend " + std::string(command) +
                            " needs a terminal or an X display: run it in one, give --ui x11 "
                            "with DISPLAY set (or drive it with LEXMEND_UI=script:FILE)");
        }
    }
    // The program's own windows: the X11 driver grabs input for modal
    // dialogs only.
    ui::Application().SetDriver(ui::CreateDriver(name == "x11" ? "x11:program" : name));
    // Only the part before a colon is returned: script:FILE gives script, and a name without a
    // colon comes back whole, since find then yields npos.
    return name.substr(0, name.find(':'));
}

} // namespace lexmend::host
