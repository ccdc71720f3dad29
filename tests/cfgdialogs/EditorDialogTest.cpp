// The custom dictionary editor: the added-words and excluded-words pages,
// the auto-correct pairs, the internal dictionary's look and an editor
// without a dictionary.
#include "platform/ui/Timer.h"
#include "tests/cfgdialogs/DialogFixture.h"

namespace lexmend::test {
namespace {

// Opens the custom dictionary editor on a small in-memory dictionary and checks how its fields,
// lists and buttons follow one another. A word may stand in only one of the three places, added,
// excluded or corrected, and the Add buttons enforce this across the pages. Steps or a script are
// queued first, then the editor is shown and blocks until it closes. Afterwards the tests look
// into the same dictionary object, which the editor has changed directly.
class EditorTest : public DialogTest {
protected:
    // The words are spread so that none appears in two lists, which gives each page a word that
    // the other pages must refuse.
    void SetUp() override {
        DialogTest::SetUp();
        dictionary.AddIgnored("alpha");
        dictionary.AddIgnored("beta");
        dictionary.AddExcluded("gamma");
        dictionary.AddCorrection("teh", "the");
        dictionary.AddCorrection("adn", "and");
    }
    // Shows the editor for `dictionary`; `steps` act on it, the last closes it.
    void Run(std::vector<std::function<void()>> steps, TCustomDictionary* d = nullptr) {
        Steps(std::move(steps));
        spell->ShowEditCustomDictionaryDialog(d ? d : &dictionary);
        EXPECT_EQ(Editor(), nullptr);
    }
    // Joins a row into one string, as in "teh>the", so that a whole list can be compared at once.
    static std::vector<std::string> Pairs(const ui::TListView& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ItemCount(); ++i) {
            out.push_back(list.Item(i)->Caption() + ">" + list.Item(i)->SubItem(0));
        }
        return out;
    }
    TCustomDictionary dictionary; // no file: words live in memory
};

TEST_F(EditorTest, AddedWordsFieldDecidesTheButtons) {
    struct TCase {
        const char* word;
        bool add, del;
        int selected; // list row, -1 none
    };
    // Add is enabled only for a word found nowhere, here "delta", and Delete only for one in this
    // very list. Going from "beta" to "teh" also shows that the selection is cleared: the row goes
    // from 1 back to -1.
    const std::vector<TCase> cases = {
        {"alpha", false, true, 0},                              // an ignored word is selected
        {"beta", false, true, 1},    {"teh", false, false, -1}, // has a correction
        {"gamma", false, false, -1},                            // excluded
        {"", false, false, -1},      {"delta", true, false, -1},
    };
    Run({[&] {
        TCustomDictionaryEditDialog& e = *Editor();
        EXPECT_EQ(e.PageControl->ActivePage(), e.AddedWordsSheet);
        EXPECT_EQ(e.AddedWordsSheet->Caption(), "Add&ed Words");
        EXPECT_EQ(Lines(e.IgnoreList->Items()), (std::vector<std::string>{"alpha", "beta"}));
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.word);
            // The change takes effect within this call, so the buttons can be checked right after
            // it.
            e.IgnoreEdit->SetText(c.word);
            EXPECT_EQ(e.AddIgnoreButton->Enabled(), c.add);
            EXPECT_EQ(e.DeleteIgnoreButton->Enabled(), c.del);
            EXPECT_EQ(e.IgnoreList->ItemIndex(), c.selected);
        }
        e.OK->Click();
    }});
}

TEST_F(EditorTest, AddAndDeleteAddedWords) {
    // "zeta" becomes row 2 of three and is selected, which turns Add off. Deleting it moves the
    // selection to the new last row, 1, and puts "beta" into the field. Deleting "alpha" in row 0
    // lets "beta" move up into its place, and the field follows.
    ui::TScriptDriver& d = Script(R"(
type CustomDictionaryEditDialog.IgnoreEdit zeta
key Enter
expect CustomDictionaryEditDialog.IgnoreList.count 3
expect CustomDictionaryEditDialog.IgnoreList.itemindex 2
expect CustomDictionaryEditDialog.AddIgnoreButton.enabled off
click CustomDictionaryEditDialog.DeleteIgnoreButton
expect CustomDictionaryEditDialog.IgnoreList.count 2
expect CustomDictionaryEditDialog.IgnoreList.itemindex 1
expect CustomDictionaryEditDialog.IgnoreEdit beta
select CustomDictionaryEditDialog.IgnoreList 0
expect CustomDictionaryEditDialog.IgnoreEdit alpha
click CustomDictionaryEditDialog.DeleteIgnoreButton
expect CustomDictionaryEditDialog.IgnoreEdit beta
click CustomDictionaryEditDialog.OK
)");
    spell->ShowEditCustomDictionaryDialog(&dictionary);
    EXPECT_TRUE(d.Exhausted());
    EXPECT_FALSE(dictionary.IsIgnored("zeta"));
    EXPECT_FALSE(dictionary.IsIgnored("alpha"));
    EXPECT_TRUE(dictionary.IsIgnored("beta"));
}

TEST_F(EditorTest, ExcludedWordsMirrorTheAddedWords) {
    Run({[&] {
        TCustomDictionaryEditDialog& e = *Editor();
        ASSERT_TRUE(e.ExcludedWordsSheet->TabVisible());
        // The page is chosen by its own index and not by a fixed number, so the test does not
        // depend on the order of the pages.
        e.PageControl->PerformSelect(e.ExcludedWordsSheet->PageIndex());
        EXPECT_EQ(Lines(e.ExcludeList->Items()), (std::vector<std::string>{"gamma"}));
        e.ExcludeEdit->SetText("alpha"); // an added word cannot be excluded too
        EXPECT_FALSE(e.AddExcludeButton->Enabled());
        e.ExcludeEdit->SetText("gamma");
        EXPECT_EQ(e.ExcludeList->ItemIndex(), 0);
        EXPECT_TRUE(e.DeleteExcludeButton->Enabled());
        e.ExcludeEdit->SetText("omega");
        // An ASSERT, because a click on a disabled button would make the list checks below fail
        // for a misleading reason.
        ASSERT_TRUE(e.AddExcludeButton->Enabled());
        e.AddExcludeButton->Click();
        EXPECT_EQ(Lines(e.ExcludeList->Items()), (std::vector<std::string>{"gamma", "omega"}));
        e.OK->Click();
    }});
    EXPECT_TRUE(dictionary.IsExcluded("omega"));
}

TEST_F(EditorTest, AutoCorrectPairs) {
    Run({[&] {
        TCustomDictionaryEditDialog& e = *Editor();
        e.PageControl->PerformSelect(e.AutoCorrectWordsSheet->PageIndex());
        ui::TListView& list = *e.AutoCorrectList;
        // The rows are sorted by the word to be replaced: "adn" comes first although it was added
        // last.
        EXPECT_EQ(Pairs(list), (std::vector<std::string>{"adn>and", "teh>the"}));
        // The first column is as wide as the distance between the two fields, so the second column
        // starts right below the With field. Together they fill the list exactly.
        EXPECT_EQ(list.Columns()[0].Width, e.WithEdit->Left() - e.ReplaceEdit->Left());
        EXPECT_EQ(list.Columns()[0].Width + list.Columns()[1].Width, list.ClientWidth());

        // Selecting a row fills both fields.
        list.PerformSelect(1);
        EXPECT_EQ(e.ReplaceEdit->Text(), "teh");
        EXPECT_EQ(e.WithEdit->Text(), "the");
        EXPECT_FALSE(e.AddAutoCorrectButton->Enabled());
        EXPECT_TRUE(e.DeleteAutoCorrectButton->Enabled());

        // Typing in With changes the selected pair at once.
        e.WithEdit->SetText("then");
        std::string r;
        EXPECT_TRUE(dictionary.FindCorrection("teh", r));
        EXPECT_EQ(r, "then");
        EXPECT_EQ(list.Item(1)->SubItem(0), "then");
        e.WithEdit->SetText(""); // retyping: the pair keeps its replacement
        EXPECT_TRUE(dictionary.FindCorrection("teh", r));
        EXPECT_EQ(r, "then");

        // A new pair, which Add refuses for added and excluded words.
        e.ReplaceEdit->SetText("alpha");
        e.WithEdit->SetText("x");
        // No row may be selected here: With changes the selected pair as it is typed, so a
        // leftover selection would have turned "teh" into "x".
        EXPECT_EQ(list.SelCount(), 0);
        EXPECT_FALSE(e.AddAutoCorrectButton->Enabled());
        e.ReplaceEdit->SetText("recieve");
        e.WithEdit->SetText("receive");
        ASSERT_TRUE(e.AddAutoCorrectButton->Enabled());
        e.AddAutoCorrectButton->Click();
        // The new pair is sorted into row 1, between the two old ones, and "teh" still has the
        // "then" typed earlier.
        EXPECT_EQ(Pairs(list),
                  (std::vector<std::string>{"adn>and", "recieve>receive", "teh>then"}));
        ASSERT_NE(list.Selected(), nullptr);
        EXPECT_EQ(list.Selected()->Caption(), "recieve");

        // Typing a word that has a pair selects its row.
        e.ReplaceEdit->SetText("adn");
        EXPECT_EQ(list.Selected(), list.Item(0));

        // Delete the last row: the new last row is selected.
        list.PerformSelect(2);
        e.DeleteAutoCorrectButton->Click();
        EXPECT_EQ(Pairs(list), (std::vector<std::string>{"adn>and", "recieve>receive"}));
        EXPECT_EQ(list.Selected(), list.Item(1));
        EXPECT_EQ(e.ReplaceEdit->Text(), "recieve");
        e.OK->Click();
    }});
    // FindCorrection needs a string to write to even when only its answer matters; this one lives
    // until the end of the statement.
    EXPECT_FALSE(dictionary.FindCorrection("teh", *std::make_unique<std::string>()));
}

TEST_F(EditorTest, EnterMovesFromReplaceToWithAndAdds) {
    // The first Enter moves the focus to the With field, which is why the four single keys arrive
    // there, in lower case. The second Enter adds the pair, the third after the two from SetUp.
    ui::TScriptDriver& d = Script(R"(
select CustomDictionaryEditDialog.PageControl 1
type CustomDictionaryEditDialog.ReplaceEdit wnat
key Enter
key W
key A
key N
key T
expect CustomDictionaryEditDialog.WithEdit want
key Enter
expect CustomDictionaryEditDialog.AutoCorrectList.count 3
click CustomDictionaryEditDialog.OK
)");
    spell->ShowEditCustomDictionaryDialog(&dictionary);
    EXPECT_TRUE(d.Exhausted());
    std::string r;
    EXPECT_TRUE(dictionary.FindCorrection("wnat", r));
    EXPECT_EQ(r, "want");
}

TEST_F(EditorTest, InternalDictionaryHasItsOwnTitlesAndNoExcludedPage) {
    // A reference to the checker's own dictionary: the editor recognises it as the internal one
    // and chooses its titles accordingly.
    TCustomDictionary& internal = spell->InternalDictionary();
    internal.AddIgnored("qzx");
    Run({[&] {
            TCustomDictionaryEditDialog& e = *Editor();
            EXPECT_TRUE(e.InternalDictionary());
            EXPECT_EQ(e.Caption(), "Words added with Ignore All / Change All");
            EXPECT_EQ(e.AddedWordsSheet->Caption(), "&Ignore All");
            EXPECT_EQ(e.AutoCorrectWordsSheet->Caption(), "&Change All");
            // The internal dictionary holds only ignored words and replacement pairs for the user
            // to edit, so there is no page for excluded ones.
            EXPECT_FALSE(e.ExcludedWordsSheet->TabVisible());
            EXPECT_EQ(Lines(e.IgnoreList->Items()), (std::vector<std::string>{"qzx"}));
            e.OK->Click();
        }},
        &internal);
}

// Each of the two settings hides one page. The editor must then open on the page that is left, not
// on the hidden first one, and still fill its list with both pairs.
TEST_F(EditorTest, PagesFollowTheVisibleCommands) {
    spell->CommandsVisible.Exclude(sdcAddedEdit);
    spell->UseExcludeWords = false;
    Run({[&] {
        TCustomDictionaryEditDialog& e = *Editor();
        EXPECT_FALSE(e.AddedWordsSheet->TabVisible());
        EXPECT_FALSE(e.ExcludedWordsSheet->TabVisible());
        EXPECT_EQ(e.PageControl->ActivePage(), e.AutoCorrectWordsSheet);
        EXPECT_EQ(e.AutoCorrectList->ItemCount(), 2);
        e.OK->Click();
    }});
}

TEST_F(EditorTest, WithoutDictionaryTheEditorClosesAtOnce) {
    spell->GetMainDictionaryFiles(); // the configuration is loaded
    int reloads = 0;
    spell->OnConfigChanged = [&](TZelvikSpell3Base&) { ++reloads; };
    // No steps are queued, as the editor is expected to close by itself; if it stayed open,
    // ShowModal would not return.
    Steps({});
    // Created without an owner, so the test has to free it.
    auto* e = ui::TComponent::Create<TCustomDictionaryEditDialog>(nullptr);
    spell->BindDialogControl(e, nullptr);
    EXPECT_EQ(e->ShowModal(), ui::mrCancel);
    e->Free();
    // The checker's own operation reloads afterwards.
    spell->ShowEditCustomDictionaryDialog(nullptr);
    // Exactly one: the editor shown by hand above reports no change, and loading the configuration
    // before the handler was set keeps that out of the count.
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace lexmend::test
