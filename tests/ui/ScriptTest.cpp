// The script driver: lines run as the loop waits, expect and dump give no
// input, failures name the script line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScriptDriver.h"
#include "tests/common/TestUtil.h"
#include "tests/ui/UiFixture.h"

namespace lexmend::ui::test {
namespace {

// Runs a small form modally while a script supplies its input, then compares the modal result, the
// form's fields or the error text with what the script should lead to. The form's handlers turn a
// list selection or a press of Ask into state that a later script line or the test can read.
// UseScript has to come before ShowModal, because the modal loop is what asks the driver for
// input. Dumped text gathers in the fixture through a callback held by the driver.
class TlxTestForm : public TForm {
public:
    TlxTestForm() {
        SetName("frmTest");
        SetCaption("Spelling");
        word = CreateNamed<TEdit>(this, "NotFoundEdit");
        list = CreateNamed<TListBox>(this, "SuggestionsListbox");
        for (const char* s : {"word", "ward"}) {
            list->Items().Add(s);
        }
        // ItemIndex must already be set when this fires: selecting 1 copies "ward", the second
        // item, into the edit.
        list->OnClick = [this](TControl&) { word->SetText(list->Items()[list->ItemIndex()]); };
        ignore = CreateNamed<TButton>(this, "btnIgnoreAll");
        ignore->SetCaption("&Ignore All");
        ignore->SetModalResult(mrIgnore);
        ask = CreateNamed<TButton>(this, "btnAsk");
        ask->SetCaption("Ask");
        ask->OnClick = [this](TControl&) {
            // The box runs inside the click, so the script's next line, "answer no", is what makes
            // this call return mrNo.
            answer = Application().MessageBox("Sure?", "Confirm", mb::YesNo);
        };
    }
    TEdit* word;
    TListBox* list;
    TButton* ignore;
    TButton* ask;
    int answer = 0;
};

class ScriptTest : public UiTest {
protected:
    TScriptDriver* UseScript(std::string_view text) {
        auto script = std::make_unique<TScriptDriver>("fix.ui", text);
        // Taken before the move empties script; the application then owns the driver, so the
        // pointer lasts only until another driver is set.
        TScriptDriver* raw = script.get();
        // The callback holds the fixture, which is sound because TearDown replaces the driver
        // before dumps_ is destroyed.
        raw->OnDump = [this](const std::string& d) { dumps_ += d; };
        Application().SetDriver(std::move(script));
        return raw;
    }
    std::string dumps_;
};

TEST_F(ScriptTest, ScriptDrivesAModalDialog) {
    // The form is addressed by class, by name and by "*", and the buttons by caption without the
    // "&". The last click ends the modal loop with mrIgnore.
    UseScript("# a comment\n"
              "\n"
              "type TlxTestForm.NotFoundEdit wrod\n"
              "expect *.NotFoundEdit wrod\n"
              "select frmTest.SuggestionsListbox 1\n"
              "expect *.NotFoundEdit ward\n"
              "expect *.SuggestionsListbox.itemindex 1\n"
              "click *.Ask\n"
              "answer no\n"
              "dump\n"
              "click TlxTestForm.Ignore All\n");
    auto* form = TComponent::Create<TlxTestForm>(nullptr);
    EXPECT_EQ(form->ShowModal(), mrIgnore);
    EXPECT_EQ(form->word->Text(), "ward");
    EXPECT_EQ(form->answer, mrNo);
    EXPECT_NE(dumps_.find("form TlxTestForm frmTest \"Spelling\""), std::string::npos) << dumps_;
    EXPECT_NE(dumps_.find("> ward"), std::string::npos) << dumps_;
}

TEST_F(ScriptTest, FailuresNameTheScriptLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"type *.NotFoundEdit wrod\nexpect *.NotFoundEdit word\n",
         "fix.ui:2: expected *.NotFoundEdit to be \"word\", but it is \"wrod\""},
        {"click *.NoSuchButton\n", "fix.ui:1: form TlxTestForm has no control \"NoSuchButton\""},
        {"\nselect *.SuggestionsListbox 5\n", "fix.ui:2: "},
        {"type *.NotFoundEdit x\n", "fix.ui: the program waits for input after the last line "
                                    "of the script (line 1)"},
        {"frobnicate *.x\n", "fix.ui:1: unknown action \"frobnicate\""},
        {"check *.btnAsk on\n", "fix.ui:1: TButton btnAsk has no check box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        UseScript(c.script);
        auto* form = TComponent::Create<TlxTestForm>(nullptr);
        try {
            form->ShowModal();
            ADD_FAILURE() << "the script did not fail";
        } catch (const TUIError& e) {
            // rfind from position 0 matches only at the start, so a case may give just the
            // beginning of its message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        // ShowModal left by an exception, so the form is freed here to keep it out of the next
        // script's lookups.
        FreeAll();
    }
}

TEST_F(ScriptTest, TheEnvironmentChoosesTheScriptDriver) {
    lexmend::test::TTempDir dir;
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // CreateDriver reads it.
    std::ofstream(dir.File("run.ui")) << "click TlxTestForm.Ignore All\n";
    auto made = CreateDriver("script:" + dir.File("run.ui"));
    // Checked before the move below, which leaves made empty.
    ASSERT_NE(dynamic_cast<TScriptDriver*>(made.get()), nullptr);
    Application().SetDriver(std::move(made));
    auto* form = TComponent::Create<TlxTestForm>(nullptr);
    EXPECT_EQ(form->ShowModal(), mrIgnore);

    EXPECT_THROW(CreateDriver("script:" + dir.File("missing.ui")), TUIError);
    EXPECT_THROW(CreateDriver("script"), Exception);
    EXPECT_THROW(CreateDriver("nosuchui"), Exception);
}

} // namespace
} // namespace lexmend::ui::test
