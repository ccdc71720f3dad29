// A fresh headless driver for each test, and no forms left behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeadlessDriver.h"

namespace lexmend::ui::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto driver = std::make_unique<THeadlessDriver>();
        driver_ = driver.get();
        Application().SetDriver(std::move(driver));
        Screen().SetMonitors({Bounds(0, 0, 1024, 768)});
    }
    void TearDown() override {
        FreeAll();
        Application().SetDriver(std::make_unique<THeadlessDriver>());
    }
    static void FreeAll() {
        TApplication& app = Application();
        while (app.ComponentCount() > 0) {
            app.Components(app.ComponentCount() - 1)->Free();
        }
        // Messages for forms that are gone do nothing.
        app.ProcessMessages();
    }
    // Runs the loop until `done`, failing (by the driver's error) when the
    // scripted input runs out first.
    static void RunUntil(const std::function<bool()>& done) {
        while (!done()) {
            Application().HandleMessage();
        }
    }
    THeadlessDriver* driver_ = nullptr;
};

} // namespace lexmend::ui::test
