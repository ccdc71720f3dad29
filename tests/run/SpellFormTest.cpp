// The spell dialog itself: captions, showing a word, the Change rule, the
// suggestion list, deactivation and closing.
#include "tests/run/RunFixture.h"

namespace lexmend::test {
namespace {

// With no suggestions the list still holds one row but is disabled, and the replacement field
// starts empty. Both Change buttons follow that field: off while it is empty, on once the script
// has typed a word into it.
TEST_F(RunTest, WordWithoutSuggestions) {
    ui::TScriptDriver& d = Script(R"(
expect TlxSpellForm.NotFoundText Not Found:
expect TlxSpellForm.btnChangeAll.caption &Change All
expect TlxSpellForm.NotFoundEdit qzqzqz
expect TlxSpellForm.SuggestionsListbox.count 1
expect TlxSpellForm.SuggestionsListbox.enabled off
expect TlxSpellForm.ReplaceWithEdit
expect TlxSpellForm.btnChange.enabled off
expect TlxSpellForm.btnChangeAll.enabled off
type TlxSpellForm.ReplaceWithEdit fixed
expect TlxSpellForm.btnChange.enabled on
expect TlxSpellForm.btnChangeAll.enabled on
click TlxSpellForm.btnChange
answer ok
)");
    std::string text = "qzqzqz";
    spell->RecheckReplacedWords = false;
    spell->CheckText(text);
    EXPECT_EQ(text, "fixed");
    EXPECT_TRUE(d.Exhausted());
}

TEST_F(RunTest, SuggestionListAndWordField) {
    std::string text = "teh end";
    Steps({
        [&] {
            TlxSpellForm& f = *Dialog();
            EXPECT_TRUE(f.SuggestionsListbox->Enabled());
            EXPECT_EQ(f.SuggestionsListbox->ItemIndex(), 0);
            // The first suggestion is preselected and already copied into the replacement field
            // when the dialog shows the word.
            EXPECT_EQ(f.ReplaceWithEdit->Text(), f.SuggestionsListbox->Items()[0]);
            // A double click on the misspelled word copies it over whatever the replacement field
            // held, here the first suggestion.
            f.NotFoundEdit->DblClick();
            EXPECT_EQ(f.ReplaceWithEdit->Text(), "teh");
            // Looked up by text so that the test does not depend on the order of the suggestions.
            // The ASSERT leaves the step before an index of -1 could reach PerformSelect.
            const int the = f.SuggestionsListbox->Items().IndexOf("the");
            ASSERT_GE(the, 0);
            f.SuggestionsListbox->PerformSelect(the);
            EXPECT_EQ(f.ReplaceWithEdit->Text(), "the");
            // The field now disagrees with the selected row. The final text "the end" shows that
            // the double click takes the row, not the typed zzz.
            f.ReplaceWithEdit->SetText("zzz");
            f.SuggestionsListbox->DblClick(); // changes to the selected suggestion
        },
        [&] { ui::Application().PostInput([] {}); },
    });
    spell->EndMessage = emNever;
    spell->CheckText(text);
    EXPECT_EQ(text, "the end");
}

TEST_F(RunTest, DeactivatedDialogDisablesWordControls) {
    auto* other = ui::TComponent::Create<ui::TForm>(nullptr);
    other->SetName("Editor");
    // While another form is active, the controls tied to the current word are off and the
    // replacement field is blank, but Ignore All and Cancel stay usable. Activating the dialog
    // again brings back the same word.
    ui::TScriptDriver& d = Script(R"(
expect TlxSpellForm.NotFoundEdit wrongg
activate Editor
expect TlxSpellForm.btnOptions.enabled off
expect TlxSpellForm.btnIgnore.enabled off
expect TlxSpellForm.btnChange.enabled off
expect TlxSpellForm.btnAdd.enabled off
expect TlxSpellForm.ReplaceWithEdit.enabled off
expect TlxSpellForm.SuggestionsListbox.enabled off
expect TlxSpellForm.btnIgnoreAll.enabled on
expect TlxSpellForm.ReplaceWithEdit
expect TlxSpellForm.btnChangeAll.enabled off
expect TlxSpellForm.btnCancel.enabled on
activate TlxSpellForm
expect TlxSpellForm.btnIgnore.enabled on
expect TlxSpellForm.btnOptions.enabled on
expect TlxSpellForm.NotFoundEdit wrongg
click TlxSpellForm.btnIgnore
answer ok
)");
    int activations = 0, deactivations = 0;
    spell->OnDialogActivate = [&](TZelvikSpell3Base&) { ++activations; };
    spell->OnDialogDeactivate = [&](TZelvikSpell3Base&) { ++deactivations; };
    std::vector<std::string> prompts;
    spell->OnPromptWord = [&](TZelvikSpell3Base&, const std::string& w, bool) {
        prompts.push_back(w);
    };
    // Shown before the run starts, so the script has a second window to activate while CheckText
    // is waiting on the dialog.
    other->Show();
    std::string text = "one wrongg";
    spell->CheckText(text);
    EXPECT_TRUE(d.Exhausted());
    // Lower bounds only, so further activation events while the dialog opens or closes do not
    // matter.
    EXPECT_GE(deactivations, 1);
    EXPECT_GE(activations, 1);
    // Activated again, the run resumes at the word it stood on.
    EXPECT_EQ(prompts, (std::vector<std::string>{"wrongg", "wrongg"}));
}

// The text has two misspelled words but the script handles one prompt, so closing must end the
// whole run and not just skip a word. The text comes back unchanged.
TEST_F(RunTest, ClosingTheDialogCancelsTheRun) {
    ui::TScriptDriver& d = Script("expect TlxSpellForm.NotFoundEdit wrongg\nclose TlxSpellForm\n");
    std::string text = "wrongg errr";
    spell->CheckText(text);
    EXPECT_TRUE(d.Exhausted());
    EXPECT_TRUE(spell->Cancelled);
    EXPECT_FALSE(spell->Checking);
    EXPECT_EQ(text, "wrongg errr");
}

// Before binding, the control answers with fixed defaults and Cancel has no effect. The first
// checker to bind keeps the form: a later BindDialogControl from another checker leaves
// SpellChecker as it was.
TEST_F(RunTest, DialogControlBindsOnceAndForwardsNothingUnbound) {
    auto* form = ui::TComponent::Create<TlxSpellForm>(nullptr);
    TConfigurationDialogCtrl& c = *form->DialogControl;
    EXPECT_TRUE(c.UseExcludeWords());
    EXPECT_FALSE(c.CanUndo());
    EXPECT_EQ(c.GetString(lsSpelling), "");
    c.Cancel(); // ignored
    EXPECT_EQ(spell->BindDialogControl(form, nullptr), &c);
    EXPECT_EQ(c.SpellChecker(), spell.get());
    EXPECT_EQ(form->Caption(), "Spelling");
    auto other = MakeSpell({});
    other->BindDialogControl(form, nullptr);
    EXPECT_EQ(c.SpellChecker(), spell.get());
    // Set after binding and still seen by OptionCaption, so the user option's caption must not be
    // captured at bind time.
    spell->ConfigUserOption2 = "Mine";
    EXPECT_EQ(c.OptionCaption(soUser2), "Mine");
    EXPECT_EQ(c.OptionCaption(lsRepeated), "Prompt on repeated word");
    form->Free();
}

} // namespace
} // namespace lexmend::test
