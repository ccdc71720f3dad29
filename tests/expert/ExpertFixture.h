// The host playing the IDE in the test process, with an expert package
// loaded from the build, a fresh registry store, and the window system
// driven by a list of steps (or a script).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/ide/Ide.h"
#include "ideapi/IdeServices.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Menu.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {

namespace hi = lexmend::host::ide;

inline constexpr const char* kExpertKey = "\\Software\\Vantorel\\LexmendForDelphi";

// Build "D7" gives liblexmendExpertD7.so in the build's binary directory.
inline std::string PackagePath(const std::string& build) {
    return std::string(LEXMEND_BIN_DIR) + "/liblexmendExpert" + build + ".so";
}

// Tests queue steps with Then or ThenMessage before they make the call that opens a window.
// Whenever the driver has to wait for input, it takes the next step from the front of the queue,
// so steps run in the order they were queued.
class ExpertTest : public ::testing::Test {
public:
    using TStep = std::function<void(ui::THeadlessDriver&)>;

protected:
    void SetUp() override {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kExpertKey, true));
        reg.WriteString("AppPath", data_.Path());
        auto driver = std::make_unique<ui::THeadlessDriver>();
        driver->OnWait = [this](ui::THeadlessDriver& d) {
            // With no step left the wait reports false, as there is no input to offer.
            if (steps_.empty()) {
                return false;
            }
            TStep step = std::move(steps_.front());
            // The step leaves the queue before it runs. If it opens a window that waits in turn,
            // the nested wait gets the following step and not this one again.
            steps_.pop_front();
            step(d);
            return true;
        };
        ui::Application().SetDriver(std::move(driver));
    }
    void TearDown() override {
        // The host goes first, while the driver of this test is still installed. The driver is
        // replaced last because its OnWait holds a pointer to this fixture, which is about to be
        // destroyed.
        host_.reset();
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps were not taken";
        ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());
    }

    // Created on first use, so a test can still change the registry after SetUp and before the
    // host exists.
    hi::THostIde& Host() {
        if (!host_) {
            host_ = std::make_unique<hi::THostIde>();
        }
        return *host_;
    }
    void Load(const std::string& build = "D7") { Host().LoadPackage(PackagePath(build)); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Then(TStep step) { steps_.push_back(std::move(step)); }
    // Answers the message box on screen, after checking its text.
    void ThenMessage(std::string text) {
        // The text is captured by value because the step runs after ThenMessage has returned. A
        // failed ASSERT_NE leaves only the step, so the box then gets no answer.
        Then([text](ui::THeadlessDriver& d) {
            auto* box = dynamic_cast<ui::TMessageBoxForm*>(ui::Screen().ActiveForm());
            ASSERT_NE(box, nullptr) << "no message box";
            EXPECT_EQ(box->MessageText(), text);
            d.Answer(ui::mrOk);
        });
    }

    // The caption must match exactly; nullptr means the bar has no such item.
    ui::TMenuItem* TopItem(std::string_view caption) {
        ui::TMenuItem& bar = Host().GetMainMenu()->Items();
        for (int i = 0; i < bar.Count(); ++i) {
            if (bar.Items(i)->Caption() == caption) {
                return bar.Items(i);
            }
        }
        return nullptr;
    }
    ui::TMenuItem* LexmendItem(std::string_view caption) {
        ui::TMenuItem* top = TopItem("Lexmend");
        return top ? top->Find(caption) : nullptr;
    }

    TTempRegistry registry_;
    TTempDir data_, dir_;
    std::deque<TStep> steps_;
    // Declared last, so it is destroyed before the directories and the registry store even if
    // TearDown did not reset it.
    std::unique_ptr<hi::THostIde> host_;
};

} // namespace lexmend::test
