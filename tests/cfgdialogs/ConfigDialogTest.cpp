// The spelling options dialog: option boxes, the main dictionary list with
// its browse item, the active custom dictionary, Reset, the layout rules and
// a dialog that no checker is bound to.
#include "tests/cfgdialogs/DialogFixture.h"

namespace lexmend::test {
namespace {

// Unpacks the configuration's option word into a set that can be compared. The result is a
// snapshot, so the tests call this again after each click.
TSpellOptions Options(TZelvikSpell3Base& spell) {
    return TSpellOptions::FromWord(spell.Config().CurrentOptions());
}

// Reads the visible boxes as caption plus "+" or "-", so one comparison covers which boxes show,
// their order and their state. The clicks are then checked against the configuration while the
// dialog is still open, which shows that a change does not wait for OK.
TEST_F(DialogTest, ServiceOptionsShowFourBoxesAndEachClickChangesTheConfiguration) {
    Steps({[&] {
        TSpellCheckConfigDialog& f = *Config();
        std::vector<std::string> shown;
        for (ui::TCheckBox* box : f.Option) {
            if (box->Visible()) {
                shown.push_back(box->Caption() + (box->Checked() ? "+" : "-"));
            }
        }
        EXPECT_EQ(shown, (std::vector<std::string>{
                             "Ignore words in &UPPERCASE-", "Ignore words containing numbers+",
                             "Ignore abbreviations+", "Suggest from main dictionaries only-"}));
        EXPECT_FALSE(f.HelpButton->Visible());
        EXPECT_TRUE(f.OK->Visible());

        // The first click adds soUpcase and the second removes soNumbers. soLiveSpelling has no
        // box among the four, yet it must survive both changes.
        f.Option[0]->Click();
        EXPECT_EQ(Options(*spell),
                  (TSpellOptions{soLiveSpelling, soUpcase, soNumbers, soAbbreviations}));
        f.Option[1]->Click();
        EXPECT_EQ(Options(*spell), (TSpellOptions{soLiveSpelling, soUpcase, soAbbreviations}));
        // The checker's rules follow at once.
        EXPECT_TRUE(spell->RulesIgnoreWord("NASA", nullptr));
        driver->Click("TSpellCheckConfigDialog", "OK");
    }});
    spell->ShowConfigDialog();
    // No form may be left on the screen once the call has returned.
    EXPECT_EQ(ui::Screen().FormCount(), 0);
}

// Opens the dialog four times with 10, 5, 4 and 1 options on offer and compares each height with
// the one before, so the list must stay ordered from most options to fewest.
TEST_F(DialogTest, HiddenOptionBoxesShrinkTheDialog) {
    // Each option box fewer makes the dialog shorter; OK stays inside it
    // and the options stay above the dictionaries.
    const std::vector<TSpellOptions> offered = {
        {soUpcase, soNumbers, soHTML, soInternet, soQuoted, soAbbreviations, soPrimaryOnly,
         soRepeated, soDUalCaps, soUser1},
        {soUpcase, soNumbers, soAbbreviations, soPrimaryOnly, soRepeated},
        {soUpcase, soNumbers, soAbbreviations, soPrimaryOnly},
        {soUpcase},
    };
    int previous = 0;
    for (const TSpellOptions& options : offered) {
        SCOPED_TRACE(::testing::PrintToString(options.Word()));
        spell->ConfigAvailableOptions = options;
        // The step copies the measurements out while the dialog is open, and they are compared
        // after it closes. If the step did not run, all would stay 0 and the strict test of
        // groupBottom against dictionariesTop would fail.
        int clientHeight = 0, okBottom = 0, groupBottom = 0, dictionariesTop = 0;
        Steps({[&] {
            TSpellCheckConfigDialog& f = *Config();
            EXPECT_EQ(f.Caption(), "Spelling Options");
            clientHeight = f.ClientHeight();
            okBottom = f.OK->Top() + f.OK->Height();
            groupBottom = f.OptionsGroup->Top() + f.OptionsGroup->Height();
            dictionariesTop = f.DictionariesGroup->Top();
            f.OK->Click();
        }});
        spell->ShowConfigDialog();
        EXPECT_LT(groupBottom, dictionariesTop);
        EXPECT_LE(okBottom, clientHeight);
        // The first round has nothing to compare with; 0 marks that.
        if (previous != 0) {
            EXPECT_LT(clientHeight, previous);
        }
        previous = clientHeight;
    }
}

// Hides sets of commands and checks which controls take up the freed room. listGrows means that
// the main list reaches down to the bottom of the Dictionaries button, groupGrows that the
// dictionaries group reaches down to the bottom of OK.
TEST_F(DialogTest, LayoutFollowsTheVisibleCommands) {
    struct TCase {
        const char* name;
        std::vector<TSpellDialogCommand> hidden;
        bool listGrows, groupGrows;
    };
    // The list grows only in the case that hides both custom dictionary commands; hiding the combo
    // alone must leave it as it was. The group grows when OK and Help are both gone.
    const std::vector<TCase> cases = {
        {"all shown", {}, false, false},
        {"no custom dictionary controls",
         {sdcCustomDictionaries, sdcCustomDictionary},
         true,
         false},
        {"only the combo hidden", {sdcCustomDictionary}, false, false},
        {"no OK and no help", {sdcConfigOK, sdcHelp}, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpellDialogCommands visible = TSpellDialogCommands::All();
        for (TSpellDialogCommand h : c.hidden) {
            visible.Exclude(h);
        }
        spell->CommandsVisible = visible;
        // The context is the same in each case, so the Help button's visibility varies with
        // sdcHelp alone.
        spell->HelpCtxConfigDialog = 7;
        Steps({[&] {
            TSpellCheckConfigDialog& f = *Config();
            const int buttonBottom = f.DictionariesButton->Top() + f.DictionariesButton->Height();
            // Comparing the equality with the flag tests both ways: the edges must meet when the
            // flag is true and must differ when it is false.
            EXPECT_EQ(f.MainDictionaries->Top() + f.MainDictionaries->Height() == buttonBottom,
                      c.listGrows);
            EXPECT_EQ(f.CustomLabel->Visible(), f.CustomCombo->Visible());
            const int okBottom = f.OK->Top() + f.OK->Height();
            EXPECT_EQ(f.DictionariesGroup->Top() + f.DictionariesGroup->Height() == okBottom,
                      c.groupGrows);
            EXPECT_EQ(f.HelpButton->Visible(), visible.Contains(sdcHelp));
            // Closed directly, because one of the cases hides the OK button.
            f.Close();
        }});
        spell->ShowConfigDialog();
    }
}

TEST_F(DialogTest, HelpButtonAsksForTheConfigurationContext) {
    spell->CommandsVisible = TSpellDialogCommands::All();
    spell->HelpFile = "lexmend.hlp";
    spell->HelpCtxConfigDialog = 42;
    // The application object is shared, so the test counts the requests before and expects exactly
    // one more instead of a total of 1.
    const std::size_t before = ui::Application().HelpRequests().size();
    Script(R"(
expect TSpellCheckConfigDialog.HelpButton.visible on
click TSpellCheckConfigDialog.HelpButton
click TSpellCheckConfigDialog.OK
)");
    spell->ShowConfigDialog();
    const auto& requests = ui::Application().HelpRequests();
    // Stops here on a wrong count, so back() is not called on an empty list.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().HelpFile, "lexmend.hlp");
    EXPECT_EQ(requests.back().Context, 42);
}

// Covers the list's rows, captions, files and column widths, then checks and unchecks rows and
// follows the configured list. Four rows are expected: the three files and the browse item.
TEST_F(DialogTest, MainDictionaryListChecksTheActiveOnesAndEditsTheList) {
    // A file that is no dictionary is listed as "???" and can still be checked.
    WriteFileAtomic(dir.File("Broken.zvm"), "not a dictionary");
    Steps({[&] {
        ui::TListView& list = *Config()->MainDictionaries;
        ASSERT_EQ(list.ItemCount(), 4);
        std::vector<std::string> names, files;
        for (int i = 0; i < list.ItemCount(); ++i) {
            names.push_back(list.Item(i)->Caption() + (list.Item(i)->Checked() ? "+" : "-"));
            files.push_back(list.Item(i)->SubItem(0));
        }
        // The folder's files come in name order; the browse item is last.
        EXPECT_EQ(names, (std::vector<std::string>{"?"
                                                   "?"
                                                   "?-",
                                                   "Other English-", "Test English+",
                                                   "Locate Dictionaries...-"}));
        EXPECT_EQ(files, (std::vector<std::string>{"Broken.zvm", "Other.zvm", "Test.zvm", ""}));
        EXPECT_EQ(list.Columns()[0].Caption, "Name");
        EXPECT_EQ(list.Columns()[1].Caption, "Filename");
        // The second column takes what the first leaves, less 4: a list 300 wide with a first
        // column of 120 gives 176.
        EXPECT_EQ(list.Columns()[1].Width, list.Width() - list.Columns()[0].Width - 4);

        // Newly checked files go to the end in the order of the clicks, not of the rows: Test.zvm
        // was there already, then come rows 0 and 1.
        list.PerformCheck(0, true);
        list.PerformCheck(1, true);
        EXPECT_EQ(Lines(spell->Config().ConfiguredMainDictionaries()),
                  (std::vector<std::string>{"Test.zvm", "Broken.zvm", "Other.zvm"}));
        // Stops before row 3, the browse item, which is no dictionary.
        for (int i = 0; i < 3; ++i) {
            list.PerformCheck(i, false);
        }
        EXPECT_TRUE(spell->Config().ConfiguredMainDictionaries().Empty());
        Config()->OK->Click();
    }});
    spell->ShowConfigDialog();
    // With nothing configured, the checker itself must hold no main dictionary after the dialog
    // closes.
    EXPECT_TRUE(spell->MainDictionaries().empty());
}

// Sends a real mouse press to the box and then to the name. A press handled twice, once as a check
// and once as a click on the row, would leave the state as it was and fail.
TEST_F(DialogTest, ClickingTheBoxOrTheNameTogglesOnce) {
    struct TCase {
        const char* where;
        bool onName;
    };
    for (const TCase c : {TCase{"check box", false}, TCase{"name", true}}) {
        SCOPED_TRACE(c.where);
        Steps({[&] {
            ui::TListView& list = *Config()->MainDictionaries;
            // Makes sure that row 0 is the dictionary whose file, Other.zvm, is looked up below.
            ASSERT_EQ(Captions(list)[0], "Other English");
            const ui::TRect label = list.Item(0)->DisplayRect(ui::TDisplayCode::drLabel);
            const int x = c.onName ? label.Left + 2 : list.CheckWidth() / 2;
            const int y = label.Top + 1;
            // Read in each round, because the first round's change is kept in the same checker's
            // configuration; the test holds in either direction.
            const bool before = list.Item(0)->Checked();
            list.PerformMouseDown(ui::TMouseButton::mbLeft, 0, x, y);
            EXPECT_NE(list.Item(0)->Checked(), before);
            EXPECT_EQ(list.SelCount(), 0); // the list never shows a selection
            EXPECT_EQ(spell->Config().ConfiguredMainDictionaries().IndexOf("Other.zvm") >= 0,
                      !before);
            Config()->OK->Click();
        }});
        spell->ShowConfigDialog();
    }
}

// Checking the browse item opens the folder browser inside the options dialog. The first step
// therefore spans the other two: each PerformCheck on row 2 returns after one of them has closed
// the browser, first with Cancel, then with OK.
TEST_F(DialogTest, BrowseItemAddsAFolderAndStaysUnchecked) {
    TTempDir extra;
    WriteMain(extra.File("Extra.zvm"), "Extra English");
    // Looks the form up at each call, since the browser is opened twice. It can return null, so
    // the steps assert on it before use.
    auto browser = [] {
        auto* form = dynamic_cast<ui::TBrowseFolderForm*>(ui::Screen().FindForm("TBrowseFolder"));
        EXPECT_NE(form, nullptr);
        return form;
    };
    Steps({[&] {
               ui::TListView& list = *Config()->MainDictionaries;
               ASSERT_EQ(list.ItemCount(), 3);
               list.PerformCheck(2, true); // the browser: cancelled
               EXPECT_EQ(list.ItemCount(), 3);
               EXPECT_FALSE(list.Item(2)->Checked());
               list.PerformCheck(2, true); // the browser: a folder
               EXPECT_EQ(Captions(list),
                         (std::vector<std::string>{"Other English", "Test English", "Extra English",
                                                   "Locate Dictionaries..."}));
               // The found dictionary takes row 2 and pushes the browse item to row 3. Neither is
               // checked: finding a dictionary does not activate it.
               EXPECT_FALSE(list.Item(3)->Checked());
               EXPECT_FALSE(list.Item(2)->Checked());
               Config()->OK->Click();
           },
           [&] {
               ASSERT_NE(browser(), nullptr);
               EXPECT_EQ(browser()->Caption(), "Choose Folder Containing Dictionaries");
               driver->Click("TBrowseFolder", "Cancel");
           },
           [&] {
               ASSERT_NE(browser(), nullptr);
               browser()->FolderEdit()->SetText(extra.Path());
               driver->Click("TBrowseFolder", "OK");
           }});
    spell->ShowConfigDialog();
    EXPECT_GE(spell->Config().AddedDictionaryFolders().IndexOf(extra.Path()), 0);
}

// Picks the second custom dictionary and looks at both sides: the configuration holds its bare
// file name at once, and after the dialog closes the checker's active dictionary has the full
// path.
TEST_F(DialogTest, CustomComboChoosesTheActiveDictionary) {
    WriteCustom(dir.File("tester.zvu"), {});
    WriteCustom(dir.File("work.zvu"), {});
    Steps({[&] {
        ui::TComboBox& combo = *Config()->CustomCombo;
        EXPECT_EQ(Lines(combo.Items()), (std::vector<std::string>{"tester.zvu", "work.zvu"}));
        EXPECT_EQ(combo.ItemIndex(), 0);
        combo.PerformSelect(1);
        EXPECT_EQ(spell->Config().ActiveCustomName(), "work.zvu");
        Config()->OK->Click();
    }});
    spell->ShowConfigDialog();
    ASSERT_NE(spell->ActiveCustomDictionary(), nullptr);
    EXPECT_EQ(spell->ActiveCustomDictionary()->DictionaryFile(), dir.File("work.zvu"));
}

// Changes options, a main dictionary and the custom choice, then expects Reset to undo them. The
// script numbers the boxes from 1, so Option1 is Option[0] in the other tests.
TEST_F(DialogTest, ResetShowsTheDefaultsAgain) {
    ui::TScriptDriver& d = Script(R"(
check TSpellCheckConfigDialog.Option1 on
check TSpellCheckConfigDialog.Option3 off
check TSpellCheckConfigDialog.MainDictionaries 0 on
select TSpellCheckConfigDialog.CustomCombo -1
click TSpellCheckConfigDialog.ResetButton
expect TSpellCheckConfigDialog.Option1.checked off
expect TSpellCheckConfigDialog.Option2.checked on
expect TSpellCheckConfigDialog.Option3.checked on
expect TSpellCheckConfigDialog.Option4.checked off
click TSpellCheckConfigDialog.OK
)");
    spell->ShowConfigDialog();
    // Shows that each script line was reached; otherwise an early close could skip the
    // expectations unnoticed.
    EXPECT_TRUE(d.Exhausted());
    EXPECT_EQ(Options(*spell), (TSpellOptions{soLiveSpelling, soNumbers, soAbbreviations}));
    EXPECT_EQ(Lines(spell->Config().ConfiguredMainDictionaries()),
              (std::vector<std::string>{"Test.zvm"}));
}

// Created without an owner and without a checker, the dialog must still open, take clicks and
// close through OK with mrOk.
TEST_F(DialogTest, DialogWithoutCheckerStaysEmpty) {
    auto* f = ui::TComponent::Create<TSpellCheckConfigDialog>(nullptr);
    Steps({[&] {
        EXPECT_EQ(f->Caption(), "");
        EXPECT_EQ(f->OptionsGroup->Caption(), "");
        EXPECT_EQ(f->OK->Caption(), "");
        EXPECT_EQ(f->MainDictionaries->ItemCount(), 0);
        EXPECT_EQ(f->CustomCombo->Items().Count(), 0);
        // Clicks reach no checker and change nothing.
        f->Option[0]->Click();
        f->ResetButton->Click();
        f->DictionariesButton->Click();
        f->OK->Click();
    }});
    EXPECT_EQ(f->ShowModal(), ui::mrOk);
    // No owner will destroy the dialog, so the test does it.
    f->Free();
}

// Reaches the options from a running check. The first step's click opens the options dialog, the
// second step works inside it, and the third dismisses the spell dialog so that CheckText can
// return.
TEST_F(DialogTest, OptionsButtonOfTheSpellDialogOpensTheConfiguration) {
    WriteCustom(dir.File("tester.zvu"), {});
    // A word the test dictionary does not hold, so that the spell dialog comes up.
    std::string text = "qzx";
    Steps({[&] {
               auto* spellForm = ui::Screen().FindForm("TlxSpellForm");
               ASSERT_NE(spellForm, nullptr);
               driver->Click("TlxSpellForm", "btnOptions");
           },
           [&] {
               TSpellCheckConfigDialog* f = Config();
               ASSERT_NE(f, nullptr);
               // The spell dialog must own the options dialog that it opens.
               EXPECT_EQ(f->OwnerForm(), ui::Screen().FindForm("TlxSpellForm"));
               f->Option[0]->Click();
               f->OK->Click();
           },
           [&] { driver->Click("TlxSpellForm", "btnIgnore"); }});
    spell->EndMessage = emNever;
    spell->CheckText(text);
    // The option set inside the nested dialog must still hold after the whole check has ended.
    EXPECT_TRUE(Options(*spell).Contains(soUpcase));
}

} // namespace
} // namespace lexmend::test
