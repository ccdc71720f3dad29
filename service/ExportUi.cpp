#include "service/ExportUi.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/Errors.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessDriver.h"

namespace lexmend {

namespace {
// Stands in between calls for a terminal the library gave back: it is no
// host's driver, so the next call takes the terminal again.
class TBetweenCallsDriver : public ui::THeadlessDriver {};

bool HostDriverSet() {
    ui::TUIDriver* driver = ui::Application().ExistingDriver();
    return driver && !dynamic_cast<TBetweenCallsDriver*>(driver);
}
} // namespace

TExportUi::TExportUi() {
    if (HostDriverSet()) {
        return;
    }
    const char* setting = std::getenv("LEXMEND_UI");
    const bool named = setting && *setting;
    if (named && std::string_view(setting) != "terminal") {
        ui::Application().SetDriver(ui::CreateDriver(setting));
        return;
    }
    if (!ui::TerminalDriverWanted()) {
        throw Exception("liblexmend.so has no terminal to show its dialogs on: run the program in "
                        "a terminal, or set LEXMEND_UI (script:FILE drives the dialogs)");
    }
    ui::Application().SetDriver(ui::CreateTerminalDriver());
    restore_ = true;
}

TExportUi::~TExportUi() {
    if (restore_) {
        // The terminal driver gives the screen back as it found it.
        ui::Application().SetDriver(std::make_unique<TBetweenCallsDriver>());
    }
}

} // namespace lexmend
