// A test's user: a fresh headless driver that answers the message loop's
// waits with scripted lines or with a list of steps.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptDriver.h"

namespace lexmend::test {

class TUiTestDriver {
public:
    void UseDriver(std::unique_ptr<ui::THeadlessDriver> d) {
        driver = d.get();
        ui::Application().SetDriver(std::move(d));
    }
    // Runs `text` (script-driver lines) as the user's input.
    ui::TScriptDriver& Script(std::string_view text) {
        auto d = std::make_unique<ui::TScriptDriver>("test script", text);
        ui::TScriptDriver& ref = *d;
        UseDriver(std::move(d));
        return ref;
    }
    // Each time the loop waits, the next step is posted as input; after the
    // last one a wait fails the run with the driver's error.
    void Steps(std::vector<std::function<void()>> steps) {
        driver->OnWait = [steps = std::move(steps),
                          next = std::size_t{0}](ui::THeadlessDriver&) mutable {
            if (next >= steps.size()) {
                return false;
            }
            ui::Application().PostInput(steps[next++]);
            return true;
        };
    }

    ui::THeadlessDriver* driver = nullptr;
};

} // namespace lexmend::test
