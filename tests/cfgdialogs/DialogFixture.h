// A spell checker with the default dialogs over a temporary dictionary
// folder (configuration kept nowhere), a fresh headless driver for each
// test, and helpers that drive the modal dialogs step by step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CustomDictionariesDialog.h"
#include "dialogs/EditCustomDictionaryDialog.h"
#include "dialogs/NewCustomDictionaryDialog.h"
#include "dialogs/SpellCheckConfigDialog.h"
#include "dialogs/ZelvikSpell3.h"
#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryCompiler.h"
#include "platform/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "tests/common/TestUtil.h"
#include "tests/common/UiTestDriver.h"

namespace lexmend::test {

// The checker with a word-processor dictionary list of the test's choosing.
class TDialogSpell : public TZelvikSpell3 {
public:
    // Hands out the member itself, so what a test assigns to wordFiles is what the checker is
    // given.
    const TStringList& GetMSWordCustomDictionaryFiles() override { return wordFiles; }
    TStringList wordFiles;
};

// The content WriteCustom puts into a file. Tests fill it by position, as in {{"mine"}, {}, {}}.
// The first two fields have the same type, so swapping them would still compile and turn ignored
// words into excluded ones.
struct TCustomWords {
    std::vector<std::string> ignored;
    std::vector<std::string> excluded;
    std::vector<std::pair<std::string, std::string>> corrections;
};

class DialogTest : public ::testing::Test, public TUiTestDriver {
protected:
    // The headless driver goes in first, before any dialog can be shown, and both main
    // dictionaries are on disk before the checker is pointed at their folder. The configuration
    // defaults are set between SetLoading(true) and SetLoading(false); a new default belongs
    // inside that pair.
    void SetUp() override {
        UseDriver(std::make_unique<ui::THeadlessDriver>());
        ui::Screen().SetMonitors({ui::Bounds(0, 0, 1024, 768)});
        WriteMain(dir.File("Test.zvm"), "Test English");
        WriteMain(dir.File("Other.zvm"), "Other English");
        spell = std::make_unique<TDialogSpell>();
        spell->SetLoading(true);
        spell->SetConfigStorage(TConfigStorage::csNone);
        spell->SetConfigID("tester");
        spell->SetConfigDictionaryDir(TStringList{dir.Path()});
        spell->SetConfigDefaultMain(TStringList{"Test.zvm"});
        spell->SetConfigDefaultCustom(TStringList{"tester.zvu"});
        spell->SetConfigDefaultActiveCustom("tester.zvu");
        spell->SetConfigDefaultOptions({soLiveSpelling, soNumbers, soAbbreviations});
        // ListsTheDictionariesWithTheirUse counts on this: it expects the word processor's file to
        // start out unchecked.
        spell->SetConfigDefaultUseMSWordCustom(false);
        spell->SetSuggestionsLearning(false);
        spell->SetLoading(false);
        // The service's dialog commands and options.
        spell->ConfigAvailableOptions =
            TSpellOptions{soUpcase, soNumbers, soAbbreviations, soPrimaryOnly};
        spell->CommandsVisible = TSpellDialogCommands::All().Exclude(sdcHelp);
        spell->CommandsEnabled = TSpellDialogCommands::All();
    }
    // The checker goes first, then whatever components the application still holds, then the
    // messages still queued. The last step installs a new driver, so the one this test used is not
    // left behind in the application.
    void TearDown() override {
        spell.reset();
        ui::TApplication& app = ui::Application();
        // The count is read again on each pass because freeing a component shortens the list;
        // taking the last one avoids skipping any.
        while (app.ComponentCount() > 0) {
            app.Components(app.ComponentCount() - 1)->Free();
        }
        app.ProcessMessages();
        app.SetDriver(std::make_unique<ui::THeadlessDriver>());
    }

    static void WriteMain(const std::string& path, const std::string& title) {
        TDictionaryCompiler compiler;
        compiler.SetLanguageId(1033);
        compiler.SetTitle(title);
        for (const char* w : {"the", "one", "two", "word"}) {
            compiler.AddWord(w);
        }
        compiler.WriteFile(path);
    }
    // The file name is set before the words are added, so Save knows where to write.
    static void WriteCustom(const std::string& path, const TCustomWords& words) {
        TCustomDictionary d;
        d.SetDictionaryFile(path);
        for (const auto& w : words.ignored) {
            d.AddIgnored(w);
        }
        for (const auto& w : words.excluded) {
            d.AddExcluded(w);
        }
        for (const auto& [w, r] : words.corrections) {
            d.AddCorrection(w, r);
        }
        // Set by hand because an empty `words` makes no Add call, and
        // RenameInPlaceOnlyForBareNames needs a file from just such empty content.
        d.SetHasChanges(true);
        d.Save();
    }

    // Gives null both when no such form is on the screen and when the form has another type, so a
    // null result also serves the tests as proof that a dialog has closed.
    template <class T> static T* Find(const char* className) {
        return dynamic_cast<T*>(ui::Screen().FindForm(className));
    }
    static TSpellCheckConfigDialog* Config() {
        return Find<TSpellCheckConfigDialog>("TSpellCheckConfigDialog");
    }
    static TCustomDictionariesDialog* Dictionaries() {
        return Find<TCustomDictionariesDialog>("TCustomDictionariesDialog");
    }
    static TCustomDictionaryEditDialog* Editor() {
        return Find<TCustomDictionaryEditDialog>("TCustomDictionaryEditDialog");
    }
    static std::vector<std::string> Captions(const ui::TListView& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ItemCount(); ++i) {
            out.push_back(list.Item(i)->Caption());
        }
        return out;
    }
    // Copies into a vector so that a list can be compared with a literal one and printed on
    // failure.
    static std::vector<std::string> Lines(const TStringList& list) {
        std::vector<std::string> out;
        for (const std::string& s : list) {
            out.push_back(s);
        }
        return out;
    }

    // Declared before the checker and so destroyed after it: the folder outlasts its user even
    // when SetUp stops halfway.
    TTempDir dir;
    std::unique_ptr<TDialogSpell> spell;
};

} // namespace lexmend::test
