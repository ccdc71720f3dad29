// Dialog placement, the Show operations and the spelling menu.
#include "tests/run/RunFixture.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"

namespace lexmend::test {
namespace {

// The form goes just under the selection, or above it when it would pass the bottom of its
// monitor, and is pulled left when it would pass the right edge.
TEST_F(RunTest, MoveFormOffRectStaysOnTheMonitor) {
    // The second monitor begins at x 1024 and is only 600 high, so a form there meets other limits
    // than on the first: right edge 1824, bottom 600.
    ui::Screen().SetMonitors({ui::Bounds(0, 0, 1024, 768), ui::Bounds(1024, 0, 800, 600)});
    struct TCase {
        const char* name;
        ui::TRect form; // where the form starts (picks the monitor)
        ui::TRect selection;
        bool horizontal;
        ui::TPoint expected;
    };
    // Worked rows: near the bottom, 716 + 100 passes 768, so the top is 700 - 100 = 600. At the
    // right edge the left is 1024 - 200 = 824. On the second monitor 596 + 100 passes 600, so the
    // top is 580 - 100 = 480, and the left is 1824 - 200 = 1624. The 700 high form still fits
    // below, as 60 + 700 = 760. With horizontal off the left stays at 40.
    const TCase cases[] = {
        {"below", ui::Bounds(0, 0, 200, 100), {300, 200, 360, 216}, true, {300, 216}},
        {"above near the bottom",
         ui::Bounds(0, 0, 200, 100),
         {300, 700, 360, 716},
         true,
         {300, 600}},
        {"right edge", ui::Bounds(0, 0, 200, 100), {950, 200, 1000, 216}, true, {824, 216}},
        {"vertical only", ui::Bounds(40, 0, 200, 100), {950, 200, 1000, 216}, false, {40, 216}},
        {"second monitor",
         ui::Bounds(1100, 0, 200, 100),
         {1700, 580, 1750, 596},
         true,
         {1624, 480}},
        {"no room above", ui::Bounds(0, 0, 200, 700), {10, 50, 20, 60}, true, {10, 60}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = ui::TComponent::Create<ui::TForm>(nullptr);
        form->SetBounds(c.form.Left, c.form.Top, c.form.Width(), c.form.Height());
        TZelvikSpell3Base::MoveFormOffRect(*form, c.selection, c.horizontal, true);
        EXPECT_EQ(form->Left(), c.expected.X);
        EXPECT_EQ(form->Top(), std::min(c.expected.Y, 768 - form->Height()));
        // Whatever the exact position, the form must lie wholly within the monitor it ends up on.
        const ui::TRect m = form->Monitor().BoundsRect();
        EXPECT_GE(form->Left(), m.Left);
        EXPECT_LE(form->BoundsRect().Right, m.Right);
        EXPECT_GE(form->Top(), m.Top);
        EXPECT_LE(form->BoundsRect().Bottom, m.Bottom);
        // The form was created without an owner, so the test has to free it.
        form->Free();
    }
}

TEST_F(RunTest, DialogOpensBesideTheControlThenWhereTheUserLeftIt) {
    ui::TRect first, second;
    std::string text = "wrongg";
    // Runs one check that stops at "wrongg", records where the dialog opened, lets the caller move
    // it, then cancels. Cancelling leaves the text as it was, so the next run stops at the same
    // word.
    auto run = [&](ui::TRect& at, std::function<void(TlxSpellForm&)> move) {
        auto parser = std::make_unique<TTestParser>(text);
        parser->controlRect = {100, 100, 400, 300};
        parser->selectionRect = {0, 0, 10, 10}; // away from the dialog
        // The steps have to be queued before CheckParser, which returns only when the run is over.
        Steps({[&] {
            at = Dialog()->BoundsRect();
            move(*Dialog());
            Dialog()->btnCancel->Click();
        }});
        spell->CheckParser(std::move(parser), ckEntireText);
    };
    // Leaves the dialog far off the screen. The first opening was at the control's bottom left
    // corner, 100 and 300.
    run(first, [](TlxSpellForm& f) { f.SetBounds(5000, 5000, f.Width(), f.Height()); });
    EXPECT_EQ(first.Left, 100);
    EXPECT_EQ(first.Top, 300);
    run(second, [](TlxSpellForm&) {});
    // The second run starts from the remembered 5000, 5000 but is drawn back until the dialog
    // touches the right and bottom edges of the 1024 by 768 screen.
    EXPECT_EQ(second.Right, 1024);
    EXPECT_EQ(second.Bottom, 768);
}

TEST_F(RunTest, DialogMovesOffTheSelection) {
    // Both modes must give the same opening position.
    for (TSpellDialogAvoidPos avoid : {saAvoid, saMove}) {
        SCOPED_TRACE(avoid);
        spell->DialogSelectionAvoid = avoid;
        // A centred dialog would cover the point 512, 384, which lies inside the selection below.
        // It must therefore move, to just under the selection: left 500, top 386.
        spell->DialogInitialPos = ipScreenCenter;
        std::string text = "wrongg";
        auto parser = std::make_unique<TTestParser>(text);
        parser->selectionRect = {500, 370, 560, 386}; // the middle of the screen
        ui::TRect at;
        Steps({[&] {
            at = Dialog()->BoundsRect();
            Dialog()->btnCancel->Click();
        }});
        spell->CheckParser(std::move(parser), ckEntireText);
        EXPECT_FALSE(at.Intersects({500, 370, 560, 386}));
        EXPECT_EQ(at.Left, 500);
        EXPECT_EQ(at.Top, 386);
    }
}

// A handler takes the place of the built-in dialog: each call raises its event once and no form is
// left on the screen.
TEST_F(RunTest, ShowOperationsRunTheirEvents) {
    std::vector<std::string> raised;
    spell->OnShowConfigDialog = [&](TZelvikSpell3Base&, ui::TComponent*) {
        raised.push_back("config");
    };
    spell->OnShowCustomDictionariesDialog = [&](TZelvikSpell3Base&, ui::TComponent*) {
        raised.push_back("dictionaries");
    };
    spell->OnShowEditCustomDictionaryDialog = [&](TZelvikSpell3Base&, ui::TComponent*,
                                                  TCustomDictionary*) {
        raised.push_back("editor");
    };
    spell->OnShowAddDictionaryDir = [&](TZelvikSpell3Base&, ui::TComponent*) {
        raised.push_back("folder");
    };
    spell->ShowConfigDialog();
    spell->ShowCustomDictionariesDialog();
    spell->ShowEditCustomDictionaryDialog(nullptr);
    spell->ShowAddDictionaryDir();
    EXPECT_EQ(raised, (std::vector<std::string>{"config", "dictionaries", "editor", "folder"}));
    EXPECT_EQ(ui::Screen().FormCount(), 0);

    // Without its event, adding a folder asks with the folder browser.
    spell->OnShowAddDictionaryDir = nullptr;
    const std::string folder = files.dir.Path();
    // The browser is open only while ShowAddDictionaryDir waits, so it has to be filled in and
    // closed from a queued step.
    Steps({[&] {
               auto* browser =
                   dynamic_cast<ui::TBrowseFolderForm*>(ui::Screen().FindForm("TBrowseFolder"));
               ASSERT_NE(browser, nullptr);
               EXPECT_EQ(browser->Caption(), "Choose Folder Containing Dictionaries");
               browser->FolderEdit()->SetText(folder);
               driver->Click("TBrowseFolder", "OK");
           },
           [] {}});
    spell->ShowAddDictionaryDir();
    // Looks for the folder anywhere in the list, since its position is not what matters here.
    EXPECT_GE(spell->Config().AddedDictionaryFolders().IndexOf(folder), 0);
}

// Adds a host form with an edit control, which the menu tests pass as the control the menu belongs
// to.
struct TMenuFixture : RunTest {
    void SetUp() override {
        // The base goes first: it installs the headless driver and the monitor that showing the
        // form relies on.
        RunTest::SetUp();
        form = ui::TComponent::Create<ui::TForm>(nullptr);
        form->SetName("Host");
        edit = ui::TComponent::CreateNamed<ui::TEdit>(form, "Editor");
        form->Show();
    }
    // Reads one level only. Captions come back raw, with "&" before the shortcut letter and "-"
    // for a separator line.
    static std::vector<std::string> Captions(const ui::TMenuItem& parent) {
        std::vector<std::string> out;
        for (int i = 0; i < parent.Count(); ++i) {
            out.push_back(parent.Items(i)->Caption());
        }
        return out;
    }
    ui::TForm* form = nullptr;
    ui::TEdit* edit = nullptr;
};

TEST_F(TMenuFixture, MenuWithoutSuggestions) {
    std::vector<std::string> top;
    bool noSuggestionsEnabled = true;
    // The popup exists only while ShowSpellingMenu waits, so what the test needs is copied out
    // here and checked afterwards.
    Steps({[&] {
        ui::TPopupMenu* popup = ui::Application().ActivePopup();
        ASSERT_NE(popup, nullptr);
        top = Captions(popup->Items());
        noSuggestionsEnabled = popup->Items().Items(0)->Enabled();
        // Find matches the caption without its "&": this picks "&Ignore All".
        ui::Application().ChoosePopupItem(popup->Items().Find("Ignore All"));
    }});
    std::string word = "qzqzqz";
    // The call returns the chosen option and has also carried it out, as the ignored word below
    // shows.
    EXPECT_EQ(spell->ShowSpellingMenu(edit, kAllSpellPopupChoices, word, 10, 10), spIgnoreAll);
    const bool custom = spell->ActiveCustomDictionary() != nullptr;
    EXPECT_EQ(top, (std::vector<std::string>{"(no suggestions)", "-", "I&gnore", "&Ignore All",
                                             "&Add", "-", "&Spelling ..."}));
    EXPECT_FALSE(noSuggestionsEnabled);
    EXPECT_TRUE(spell->InternalDictionary().IsIgnored("qzqzqz"));
    EXPECT_FALSE(spell->PopupActive);
    (void)custom;
}

TEST_F(TMenuFixture, MenuWithSuggestionsAppliesTheChoice) {
    struct TCase {
        const char* submenu; // none: the top-level suggestion
        TSpellPopupOption result;
    };
    // The order of the rows matters. Both use the same checker, and Change All leaves a correction
    // for "teh" behind, which would break the check on the plain replacement if that came second.
    for (const TCase& c : {TCase{nullptr, spReplace}, TCase{"Change All", spChangeAll}}) {
        SCOPED_TRACE(c.result);
        std::vector<std::string> top;
        Steps({[&] {
            ui::TPopupMenu* popup = ui::Application().ActivePopup();
            ASSERT_NE(popup, nullptr);
            top = Captions(popup->Items());
            // The same suggestion is offered at the top level and again inside the Change All
            // submenu.
            ui::TMenuItem* item = c.submenu ? popup->Items().Find(c.submenu)->Find("the")
                                            : popup->Items().Find("the");
            ASSERT_NE(item, nullptr);
            ui::Application().ChoosePopupItem(item);
        }});
        std::string word = "teh";
        EXPECT_EQ(spell->ShowSpellingMenu(edit, kAllSpellPopupChoices, word, 10, 10), c.result);
        // The word is passed by reference and comes back holding the chosen suggestion.
        EXPECT_EQ(word, "the");
        ASSERT_FALSE(top.empty());
        EXPECT_EQ(top.front(), "the");
        EXPECT_NE(std::find(top.begin(), top.end(), "&Change All"), top.end());
        std::string r;
        // Only Change All remembers the pair for later; a single replacement must not.
        EXPECT_EQ(spell->FindAutoCorrection("teh", r), c.result == spChangeAll);
    }
}

TEST_F(TMenuFixture, SecondMenuWhileOneIsOpenIsCancelled) {
    // Starts as something other than spCancel, so the last check proves that the inner call
    // returned it.
    TSpellPopupOption inner = spIgnore;
    Steps({[&] {
        std::string again = "other";
        // Called while the outer menu is still open. It must return at once and leave that menu in
        // place for the next line to dismiss.
        inner = spell->ShowSpellingMenu(edit, kAllSpellPopupChoices, again, 0, 0);
        ui::Application().ChoosePopupItem(nullptr); // dismissed
    }});
    std::string word = "qzqzqz";
    std::string empty;
    // An empty word is cancelled without opening a menu, so the queued step is still there for the
    // next call.
    EXPECT_EQ(spell->ShowSpellingMenu(edit, kAllSpellPopupChoices, empty, 0, 0), spCancel);
    EXPECT_EQ(spell->ShowSpellingMenu(edit, kAllSpellPopupChoices, word, 0, 0), spCancel);
    EXPECT_EQ(inner, spCancel);
    EXPECT_EQ(word, "qzqzqz");
}

} // namespace
} // namespace lexmend::test
