// A spell checker with the default dialogs over a small compiled main
// dictionary, a fresh headless driver for each test, and a string parser
// that can also report a selection and screen rectangles.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ZelvikSpell3.h"
#include "dialogs/lxSpellForm.h"
#include "engine/StringParser.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeadlessDriver.h"
#include "tests/checker/CheckerFixture.h"
#include "tests/common/UiTestDriver.h"

namespace lexmend::test {

// These words make up the main dictionary, so a test word such as "wrongg" or "teh" must not be
// added here.
inline const std::vector<std::string> kWords = {
    "the", "one", "two", "three", "four", "end", "a", "is", "word", "text", "here", "spelling",
};

// Over the caller's text; GetSelection reports the given selection (none:
// an empty one at the cursor) and the rectangles are fixed.
class TTestParser : public TStringParser {
public:
    // Works on the caller's string itself, so tests can read replacements from it, and it must
    // outlive the parser.
    explicit TTestParser(std::string& text) : TStringParser(text) {}
    void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) override {
        // Positions count from 1, so a start of 0 stands for no selection.
        if (selStart_ > 0) {
            StartX = selStart_;
            EndX = selEnd_;
            StartY = EndY = 0;
        } else {
            TStringParser::GetSelection(StartX, StartY, EndX, EndY);
        }
    }
    void GetSelectionScreenRect(TRect& R) override { R = selectionRect; }
    void GetControlScreenRect(TRect& R) override { R = controlRect; }
    // The end is the position just after the last character: "one two" in "wrongg one two errr" is
    // 8 to 15.
    void Select(int start, int end) {
        selStart_ = start;
        selEnd_ = end;
    }
    TRect selectionRect;
    TRect controlRect;

private:
    int selStart_ = 0, selEnd_ = 0;
};

class RunTest : public ::testing::Test, public TUiTestDriver {
protected:
    void SetUp() override {
        UseDriver(std::make_unique<ui::THeadlessDriver>());
        ui::Screen().SetMonitors({ui::Bounds(0, 0, 1024, 768)});
        // The dictionary file has to exist before a checker is pointed at it.
        files.WriteMain("Test.zvm", kWords);
        spell = MakeSpell({soRepeated});
    }
    void TearDown() override {
        // The checker goes before the application's components are freed, so it never works with
        // forms already gone.
        spell.reset();
        ui::TApplication& app = ui::Application();
        // Freeing a component takes it off the list, so the count is read again each time round.
        while (app.ComponentCount() > 0) {
            app.Components(app.ComponentCount() - 1)->Free();
        }
        app.ProcessMessages();
        // A new driver also discards steps that the test queued but never used.
        app.SetDriver(std::make_unique<ui::THeadlessDriver>());
    }

    // The settings are made between SetLoading(true) and SetLoading(false). When a test assigns
    // the result to spell, the new checker is complete before the old one is destroyed.
    std::unique_ptr<TZelvikSpell3> MakeSpell(TSpellOptions options,
                                             const TStringList& main = TStringList{"Test.zvm"}) {
        auto s = std::make_unique<TZelvikSpell3>();
        s->SetLoading(true);
        s->SetConfigStorage(TConfigStorage::csNone);
        s->SetConfigID("tester");
        s->SetConfigDictionaryDir(TStringList{files.dir.Path()});
        s->SetConfigDefaultMain(main);
        s->SetConfigDefaultCustom(TStringList{"tester.zvu"});
        s->SetConfigDefaultActiveCustom("tester.zvu");
        s->SetConfigDefaultOptions(options);
        s->SetConfigDefaultUseMSWordCustom(false);
        s->SetSuggestionsLearning(false);
        s->SetLoading(false);
        return s;
    }

    // Looks the dialog up afresh on each call and gives null when none is found, so steps need not
    // hold a pointer to it.
    static TlxSpellForm* Dialog() {
        return dynamic_cast<TlxSpellForm*>(ui::Screen().FindForm("TlxSpellForm"));
    }

    // Declared before spell, so it is destroyed after it.
    TCheckerFixture files;
    std::unique_ptr<TZelvikSpell3> spell;
};

} // namespace lexmend::test
