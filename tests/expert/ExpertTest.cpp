// The expert packages in the host: the menu and its enabling rules, the
// source check through the host's editor, the form check, the property
// editors, the shortcut form and the about box.
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/ui/Edit.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextEdit.h"
#include "tests/expert/ExpertFixture.h"

namespace lexmend::test {
namespace {

const char* const kUnit = "unit Unit1;\ninterface\nconst\n  S = 'Helo wrold';\n"
                          "  T = 'Gud';\nimplementation\nend.\n";

// The form check expects four offers from this form, in file order: two captions,
// EditLabel.Caption and the memo's lines. The misspelled font name "Tahomma" is not among them, so
// a walk that offered it would use up a step meant for a later text and break the expected paths.
const char* const kForm = "object Form1: TForm1\n"
                          "  Caption = 'Mian form'\n"
                          "  object Button1: TButton\n"
                          "    Caption = 'Clik me'\n"
                          "    Font.Name = 'Tahomma'\n"
                          "  end\n"
                          "  object LabeledEdit1: TLabeledEdit\n"
                          "    EditLabel.Caption = 'Labl'\n"
                          "  end\n"
                          "  object Memo1: TMemo\n"
                          "    Lines.Strings = (\n"
                          "      'first lyne'\n"
                          "      'second')\n"
                          "  end\n"
                          "end\n";

TEST_F(ExpertTest, MenuGoesBeforeHelpWithTagsGlyphsAndStoredShortcuts) {
    {
        // The keys have to be in the registry before Load, since the menu it builds is expected to
        // carry them. Three states are covered: a key for the source check, a stored 0 for the
        // form check, and no value at all for the check from the cursor. The last two both end as
        // no shortcut.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kExpertKey, true));
        reg.WriteInteger("CheckSourceHotKey", ui::scCtrl | 'K');
        reg.WriteInteger("CheckFormHotKey", 0);
    }
    Load("D7");
    ui::TMenuItem& bar = Host().GetMainMenu()->Items();
    ASSERT_EQ(bar.Count(), 4);
    EXPECT_EQ(bar.Items(2)->Caption(), "Lexmend");
    EXPECT_EQ(bar.Items(2)->Tag(), 666);
    EXPECT_EQ(bar.Items(3)->Caption(), "&Help");

    struct TItem {
        const char* caption;
        long tag;
        bool glyph;
    } const items[] = {
        {"Spell Check Form", 10, true},
        {"Spell Check Selected Components", 11, true},
        {"-", 0, false},
        {"Spell Check Source", 12, true},
        {"Spell Check Source From Cursor", 13, true},
        {"-", 0, false},
        {"Options", 0, false},
        {"Setup Keyboard Shortcuts", 0, false},
        {"Lexmend Property Editors", 0, false},
        {"-", 0, false},
        {"About", 0, false},
    };
    ui::TMenuItem* top = bar.Items(2);
    // This has to stop the test on a mismatch, because the loop below indexes items by the menu's
    // own count and a longer menu would read past the array.
    ASSERT_EQ(top->Count(), static_cast<int>(std::size(items)));
    std::set<int> glyphs;
    for (int i = 0; i < top->Count(); ++i) {
        SCOPED_TRACE(items[i].caption);
        EXPECT_EQ(top->Items(i)->Caption(), items[i].caption);
        EXPECT_EQ(top->Items(i)->Tag(), items[i].tag);
        if (items[i].glyph) {
            EXPECT_GE(top->Items(i)->ImageIndex(), 0);
            glyphs.insert(top->Items(i)->ImageIndex());
        }
    }
    EXPECT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(Host().GetImageList()->Count(), 4);
    EXPECT_TRUE(Host().GetImageList()->Transparent(*glyphs.begin(), 0, 0)); // fuchsia corner
    EXPECT_EQ(LexmendItem("Spell Check Source")->ShortCut(), ui::scCtrl | 'K');
    EXPECT_EQ(LexmendItem("Spell Check Form")->ShortCut(), 0);
    EXPECT_EQ(LexmendItem("Spell Check Source From Cursor")->ShortCut(), 0);
    ui::TMenuItem* editors = LexmendItem("Lexmend Property Editors");
    EXPECT_TRUE(editors->Items(0)->Checked());
    EXPECT_TRUE(editors->Items(1)->Checked());
    // Three editors: strings, captions, string lists.
    EXPECT_EQ(Host().Editors().size(), 3u);

    Host().UnloadPackages();
    EXPECT_EQ(TopItem("Lexmend"), nullptr);
    EXPECT_EQ(bar.Count(), 3);
}

TEST_F(ExpertTest, ASecondPackageAddsNoSecondMenu) {
    Load("D7");
    Load("D9");
    int menus = 0;
    ui::TMenuItem& bar = Host().GetMainMenu()->Items();
    for (int i = 0; i < bar.Count(); ++i) {
        menus += bar.Items(i)->Caption() == "Lexmend" ? 1 : 0;
    }
    EXPECT_EQ(menus, 1);
}

TEST_F(ExpertTest, WithoutHelpTheMenuGoesLast) {
    ui::TMenuItem& bar = Host().GetMainMenu()->Items();
    // Help has to go before the package loads, as the place of the new menu is chosen when it is
    // inserted. Of the host's three menus two remain, so Lexmend lands at index 2, which is
    // Count() - 1.
    TopItem("&Help")->Free();
    Load("D5");
    EXPECT_EQ(bar.Items(bar.Count() - 1)->Caption(), "Lexmend");
}

TEST_F(ExpertTest, CheckItemsFollowTheModuleInFront) {
    const std::string unit = Write("Unit1.pas", kUnit);
    const std::string other = Write("Other.pas", kUnit);
    Write("Unit1.lfm", kForm);
    struct TCase {
        const char* name;
        // The lambdas call Host() when they run, not when the table is built, so each opens its
        // file in the host of the current pass, after the reset.
        std::function<void()> open;
        bool source, form;
    } const cases[] = {
        {"nothing open", [] {}, false, false},
        {"unit with form", [&] { Host().OpenFile(unit); }, true, true},
        {"unit alone", [&] { Host().OpenFile(other); }, true, false},
    };
    for (const char* build : {"D4", "D9"}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(build) + ": " + c.name);
            host_.reset();
            Load(build);
            c.open();
            TopItem("Lexmend")->Click();
            EXPECT_EQ(LexmendItem("Spell Check Source")->Enabled(), c.source);
            EXPECT_EQ(LexmendItem("Spell Check Source From Cursor")->Enabled(), c.source);
            EXPECT_EQ(LexmendItem("Spell Check Form")->Enabled(), c.form);
            EXPECT_EQ(LexmendItem("Spell Check Selected Components")->Enabled(), c.form);
            EXPECT_TRUE(LexmendItem("Options")->Enabled());
            EXPECT_TRUE(LexmendItem("About")->Enabled());
        }
    }
}

// Corrects both words of S, checks that the spell dialog shows them
// selected in the editor, and leaves T alone.
void CorrectionSteps(ExpertTest* t, hi::THostSourceEditor* editor,
                     std::deque<std::function<void(ui::THeadlessDriver&)>>& steps) {
    (void)t;
    // Builds the step for one word. The inner lambda copies the editor pointer, the words and the
    // index, because the step runs from the queue after CorrectionSteps has returned.
    auto change = [editor](const char* word, const char* to, int charIndex) {
        return [=](ui::THeadlessDriver& d) {
            d.Expect("TlxSpellForm", "NotFoundEdit", "", word);
            EXPECT_TRUE(editor->BlockVisible());
            EXPECT_EQ(editor->BlockStart().Line, 4);
            EXPECT_EQ(editor->BlockStart().CharIndex, charIndex);
            // BlockAfter is the position just behind the word: "Helo" from 7 with 4 letters ends
            // at 11.
            EXPECT_EQ(editor->BlockAfter().CharIndex,
                      charIndex + static_cast<int>(std::strlen(word)));
            EXPECT_EQ(editor->GetEditView(0)->GetTopPos().Line, 4);
            d.Type("TlxSpellForm", "ReplaceWithEdit", to);
            d.Click("TlxSpellForm", "btnChange");
        };
    };
    steps.push_back(change("Helo", "Hello", 7));
    // "wrold" stands at 12 in the file, but the first correction made the line one letter longer,
    // so it is found at 13. The step fails if the check goes by positions taken before the change.
    steps.push_back(change("wrold", "world", 13));
    steps.push_back([](ui::THeadlessDriver& d) {
        d.Expect("TlxSpellForm", "NotFoundEdit", "", "Gud");
        d.Click("TlxSpellForm", "btnCancel");
    });
}

TEST_F(ExpertTest, SourceCheckCorrectsTheEditorAndUndoTakesEachBack) {
    for (const char* build : {"D4", "D7"}) {
        SCOPED_TRACE(build);
        host_.reset();
        const std::string unit = Write("Unit1.pas", kUnit);
        // The source check refuses to run without an open project, as SourceCheckRefusals shows,
        // so this comes before the menu item is chosen.
        Host().OpenProject(dir_.File("Project1.dpr"));
        Load(build);
        hi::THostModule& m = Host().OpenFile(unit);
        // The steps must be queued before the item is chosen: the spell dialog opens inside
        // ChooseMenuItem and is answered from steps_, and the call comes back after the last step
        // has closed it.
        CorrectionSteps(this, m.Source(), steps_);
        Host().ChooseMenuItem("Spell Check Source");
        // The sum is 35, the offset of "Helo": 12 + 10 + 6 characters for the first three lines
        // with their line breaks, plus 7 in the fourth. The 10 is the length of "Helo wrold".
        const std::string corrected =
            std::string(kUnit).replace(11 + 7 + 6 + 11, 10, "Hello world");
        EXPECT_EQ(m.Source()->Buffer().Text(), corrected);
        EXPECT_GE(m.Source()->ShownCount(), 1);
        // Each correction is one step of the editor's undo.
        EXPECT_TRUE(Host().Undo());
        EXPECT_NE(m.Source()->Buffer().Text().find("'Hello wrold'"), std::string::npos);
        EXPECT_TRUE(Host().Undo());
        EXPECT_EQ(m.Source()->Buffer().Text(), kUnit);
        // The check is over: the items are enabled again.
        TopItem("Lexmend")->Click();
        EXPECT_TRUE(LexmendItem("Spell Check Source")->Enabled());
    }
}

TEST_F(ExpertTest, SourceCheckFromTheCursorStartsThere) {
    const std::string unit = Write("Unit1.pas", kUnit);
    Host().OpenProject(dir_.File("Project1.dpr"));
    Load("D9");
    hi::THostModule& m = Host().OpenFile(unit);
    m.Source()->GetEditView(0)->SetCursorPos({1, 5});
    Then([](ui::THeadlessDriver& d) {
        d.Expect("TlxSpellForm", "NotFoundEdit", "", "Gud");
        d.Click("TlxSpellForm", "btnCancel");
    });
    Host().ChooseMenuItem("Spell Check Source From Cursor");
    EXPECT_EQ(m.Source()->Buffer().Text(), kUnit);
}

TEST_F(ExpertTest, SourceCheckReadsTheBufferInFullChunks) {
    struct TCase {
        std::size_t size;
        // The sizes that the reads of one check return. Reading goes on as long as a read fills
        // its 16383 bytes, so a text of just that size takes a second read that gives 0, and one
        // byte more gives 16383 and 1. An empty buffer is still read once.
        std::vector<int> reads;
    } const cases[] = {{0, {0}}, {16383, {16383, 0}}, {16384, {16383, 1}}};
    Host().OpenProject(dir_.File("Project1.dpr"));
    Load("D7");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.size);
        // A comment: nothing for the checker to stop at.
        std::string text = c.size ? "{" + std::string(c.size - 2, ' ') + "}" : "";
        hi::THostModule& m = Host().OpenFile(Write("Big" + std::to_string(c.size) + ".pas", text));
        Then([](ui::THeadlessDriver& d) { d.Answer(ui::mrOk); }); // the end message
        Host().ChooseMenuItem("Spell Check Source");
        EXPECT_EQ(m.Source()->TakeReads(), c.reads);
        // Drops a step that the case did not use, so that it cannot answer a dialog of the next
        // case.
        steps_.clear();
    }
}

TEST_F(ExpertTest, SourceCheckRefusals) {
    const std::string unit = Write("Unit1.pas", kUnit);
    const std::string form = Write("Unit1.lfm", kForm);
    const std::string upper = Write("Upper.PAS", "unit Upper; const S = 'Helo'; end.");
    Load("D7");
    Host().OpenFile(unit);
    try {
        Host().ChooseMenuItem("Spell Check Source");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Sorry, a project must be open");
    }
    Host().OpenProject(dir_.File("Project1.dpr"));
    // A form file in front: nothing is read, nothing happens.
    Host().SetCurrentFile(form);
    Host().ChooseMenuItem("Spell Check Source");
    EXPECT_TRUE(Host().Current()->Source()->TakeReads().empty());
    // The extension test ignores letter case.
    Host().OpenFile(upper);
    Then([](ui::THeadlessDriver& d) {
        d.Expect("TlxSpellForm", "NotFoundEdit", "", "Helo");
        d.Click("TlxSpellForm", "btnCancel");
    });
    Host().ChooseMenuItem("Spell Check Source");
}

// The property checker's caption and text, then an action.
struct TOffer {
    std::string Caption, Text;
};

// Wraps an action in a step that records the open checker first. The order matters, since the
// action may replace the text and close the form, and what was offered would be lost. The vector
// is held by reference and must outlive the queued step. A failed ASSERT in here ends this step
// alone, not the test.
ExpertTest::TStep Offer(std::vector<TOffer>& seen, std::function<void(ui::THeadlessDriver&)> act) {
    return [&seen, act](ui::THeadlessDriver& d) {
        ui::TForm* f = ui::Screen().FindForm("TfrmSpellChecker");
        ASSERT_NE(f, nullptr);
        auto* edit = dynamic_cast<ui::TRichTextEdit*>(f->FindComponent("RichViewEdit1"));
        seen.push_back({f->Caption(), edit ? edit->PlainText() : ""});
        act(d);
    };
}

// Replaces the whole text, as a user who has finished correcting would leave it, and accepts. It
// serves as the action inside Offer, which has already asserted that the form is open.
ExpertTest::TStep Accept(std::string text) {
    return [text](ui::THeadlessDriver& d) {
        ui::TForm* f = ui::Screen().FindForm("TfrmSpellChecker");
        auto* edit = dynamic_cast<ui::TRichTextEdit*>(f->FindComponent("RichViewEdit1"));
        ASSERT_NE(edit, nullptr);
        edit->LoadText(text);
        d.Click("TfrmSpellChecker", "btnAccept");
    };
}

// The step keeps the pointer, not a copy of the name, so pass a literal.
ExpertTest::TStep Press(const char* button) {
    return [button](ui::THeadlessDriver& d) { d.Click("TfrmSpellChecker", button); };
}

TEST_F(ExpertTest, FormCheckOffersEachTextWithItsPathAndStoresTheAnswers) {
    for (const char* build : {"D5", "D6"}) {
        SCOPED_TRACE(build);
        host_.reset();
        Write("Unit1.pas", kUnit);
        // Written again for each build, because SaveAll at the end of a pass puts the corrected
        // texts into the same file.
        const std::string form = Write("Unit1.lfm", kForm);
        Load(build);
        Host().OpenFile(form);
        std::vector<TOffer> seen;
        Then(Offer(seen, Accept("Main form ")));
        Then(Offer(seen, Accept("Click me")));
        Then(Offer(seen, Press("btnIgnore")));
        Then(Offer(seen, Accept("first line\r\nsecond")));
        ThenMessage("Spell Check Complete");
        Host().ChooseMenuItem("Spell Check Form");
        // A path is made of the names from the form down to the component, then the property. A
        // property of a subobject adds its own part, as in EditLabel.Caption, while Lines.Strings
        // from the file is offered as plain Lines.
        const std::vector<std::string> paths = {"Form1.Caption", "Form1.Button1.Caption",
                                                "Form1.LabeledEdit1.EditLabel.Caption",
                                                "Form1.Memo1.Lines"};
        // A wrong count must stop the test here, as the loop and seen[3] below index by the
        // expected one.
        ASSERT_EQ(seen.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(seen[i].Caption, paths[i]);
        }
        EXPECT_EQ(seen[3].Text.substr(0, 10), "first lyne");
        hi::TDesignComponent& root = Host().Current()->Form()->Root();
        EXPECT_EQ(root.FindProp("Caption")->Value, "Main form"); // trimmed
        EXPECT_EQ(root.Find("Button1")->FindProp("Caption")->Value, "Click me");
        Host().SaveAll();
        std::ifstream in(form);
        const std::string saved((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(saved.find("Caption = 'Main form'"), std::string::npos) << saved;
        // The two lines of the accepted text come back as two list items, indented by 6 blanks,
        // two more than Lines.Strings in Memo1, and the closing bracket stays behind the last
        // item.
        EXPECT_NE(saved.find("'first line'\n      'second')"), std::string::npos) << saved;
    }
}

TEST_F(ExpertTest, FormCheckCancelKeepsEarlierChangesAndSaysNothing) {
    Write("Unit1.pas", kUnit);
    const std::string form = Write("Unit1.lfm", kForm);
    Load("D9");
    Host().OpenFile(form);
    std::vector<TOffer> seen;
    Then(Offer(seen, Accept("Main form")));
    Then(Offer(seen, Accept("Click me")));
    // The third offer is EditLabel.Caption. Cancelling there ends the walk, so the memo's lines
    // are not offered and no end message is queued. What was accepted before stays stored, as
    // nothing is rolled back.
    Then(Offer(seen, Press("btnCancel")));
    // The silent abort: the IDE shows nothing for it.
    EXPECT_THROW(Host().ChooseMenuItem("Spell Check Form"), EAbort);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(ui::Screen().FindForm("TMessageForm"), nullptr);
    hi::TDesignComponent& root = Host().Current()->Form()->Root();
    EXPECT_EQ(root.FindProp("Caption")->Value, "Main form");
    EXPECT_EQ(root.Find("Button1")->FindProp("Caption")->Value, "Click me");
    // The busy flag went with the walk.
    TopItem("Lexmend")->Click();
    EXPECT_TRUE(LexmendItem("Spell Check Form")->Enabled());
}

TEST_F(ExpertTest, SelectedComponentsCarryTheFormsPathAndAreNotDescended) {
    Write("Unit1.pas", kUnit);
    const std::string form = Write("Unit1.lfm", kForm);
    Load("D7");
    hi::THostModule& m = Host().OpenFile(form);
    m.Form()->Selection() = {m.Form()->Root().Find("Button1"),
                             m.Form()->Root().Find("LabeledEdit1")};
    std::vector<TOffer> seen;
    Then(Offer(seen, Press("btnIgnore")));
    Then(Offer(seen, Press("btnIgnore")));
    ThenMessage("Spell Check Complete");
    Host().ChooseMenuItem("Spell Check Selected Components");
    ASSERT_EQ(seen.size(), 2u);
    // The component's own name is not part of the path here: Button1's caption comes as
    // Form1.Caption, where the check of the whole form gives Form1.Button1.Caption.
    EXPECT_EQ(seen[0].Caption, "Form1.Caption");
    EXPECT_EQ(seen[1].Caption, "Form1.EditLabel.Caption");
}

TEST_F(ExpertTest, RefusedWriteShowsTheErrorAndTheWalkGoesOn) {
    Write("Unit1.pas", kUnit);
    const std::string form = Write("Unit1.lfm", kForm);
    Load("D7");
    hi::THostModule& m = Host().OpenFile(form);
    // Set after loading, so that the form has its caption and just the write is refused. The error
    // message comes between the first and the second offer, and the three texts left are still
    // offered, 4 in all.
    m.Form()->Root().FindProp("Caption")->ReadOnly = true;
    std::vector<TOffer> seen;
    Then(Offer(seen, Accept("Main form")));
    ThenMessage("Error Setting property value.");
    Then(Offer(seen, Press("btnIgnore")));
    Then(Offer(seen, Press("btnIgnore")));
    Then(Offer(seen, Press("btnIgnore")));
    ThenMessage("Spell Check Complete");
    Host().ChooseMenuItem("Spell Check Form");
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ExpertTest, PropertyInspectorEditorsSendPathsAndStoreAnswers) {
    Write("Unit1.pas", kUnit);
    const std::string formFile = Write("Unit1.lfm", kForm);
    Load("D7");
    hi::TDesignForm& form = *Host().OpenFile(formFile).Form();
    hi::TDesignComponent& root = form.Root();
    hi::TDesignComponent& button = *root.Find("Button1");
    hi::TDesignComponent& memo = *root.Find("Memo1");
    hi::TPropertyInspector& oi = Host().Inspector();

    std::vector<TOffer> seen;
    Then(Offer(seen, Accept("Click me ")));
    oi.Edit(form, button, "Caption");
    EXPECT_EQ(button.FindProp("Caption")->Value, "Click me");
    Then(Offer(seen, Accept("Main form")));
    oi.Edit(form, root, "Caption");
    Then(Offer(seen, Accept("first line\r\nsecond\r\n")));
    oi.Edit(form, memo, "Lines");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Caption, "Form1.Button1.Caption");
    EXPECT_EQ(seen[1].Caption, "Form1.Caption");
    EXPECT_EQ(seen[2].Caption, "Form1.Memo1.Lines");
    EXPECT_EQ(memo.FindProp("Lines")->Object->Handle().AsStrings()->Text(),
              "first line\r\nsecond\r\n");

    // String lists show a placeholder and take no typing; strings still do.
    EXPECT_EQ(oi.Value(form, memo, "Lines"), "(TStrings)");
    EXPECT_THROW(oi.Type(form, memo, "Lines", "x"), Exception);
    // Typing goes straight into the property: no step is queued, as no checker is expected to open
    // for it.
    oi.Type(form, button, "Caption", "Typed");
    EXPECT_EQ(button.FindProp("Caption")->Value, "Typed");
}

TEST_F(ExpertTest, PropertyEditorSwitchesWriteTheirValueEachClick) {
    Load("D7");
    ThenMessage("Please restart the IDE for changes to take effect");
    ThenMessage("Please restart the IDE for changes to take effect");
    ThenMessage("Please restart the IDE for changes to take effect");
    Host().ChooseMenuItem("String Property Editor");
    Host().ChooseMenuItem("String Property Editor");
    Host().ChooseMenuItem("TStrings Property Editor");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kExpertKey));
    EXPECT_TRUE(reg.ReadBool("tstringsPE"));
    EXPECT_TRUE(reg.ReadBool("stingPE"));
    EXPECT_TRUE(LexmendItem("Lexmend Property Editors")->Items(0)->Checked());
}

TEST_F(ExpertTest, ShortcutFormStoresAndAppliesTheKeys) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kExpertKey, true));
        reg.WriteInteger("CheckFormHotKey", ui::scCtrl | 'F');
        reg.WriteInteger("CheckSourceHotKey", ui::scCtrl | 'S');
    }
    Load("D7");
    // Reads the four values in a fixed order, form, selected components, source, source from the
    // cursor, with the key opened anew at each call. A value that was never written gives -1,
    // which keeps it apart from a stored 0, meaning no shortcut.
    auto stored = [] {
        TRegistry reg;
        EXPECT_TRUE(reg.OpenKeyReadOnly(kExpertKey));
        std::vector<int> v;
        for (const char* name : {"CheckFormHotKey", "SelectedComponents", "CheckSourceHotKey",
                                 "CheckSourceAtPosHotKey"}) {
            v.push_back(reg.TryReadInteger(name).value_or(-1));
        }
        return v;
    };
    // Ok without changes writes the loaded keys back.
    Then([](ui::THeadlessDriver& d) {
        d.Expect("TfrmShortCut", "hkForm", "", "Ctrl+F");
        d.Click("TfrmShortCut", "Button1");
    });
    Host().ChooseMenuItem("Setup Keyboard Shortcuts");
    // The two zeros belong to values that were not stored before: Ok writes all four rows, not
    // just those that hold a key.
    EXPECT_EQ(stored(), (std::vector<int>{ui::scCtrl | 'F', 0, ui::scCtrl | 'S', 0}));

    // A cleared row stores 0 and the item loses its shortcut; a typed one is taken.
    Then([](ui::THeadlessDriver& d) { d.Click("TfrmShortCut", "SpeedButton1"); });
    // The three steps act on one open form. Clearing and typing leave it open, and the registry is
    // read after Ok has closed it.
    Then([](ui::THeadlessDriver& d) { d.Type("TfrmShortCut", "hkPos", "Ctrl+Alt+P"); });
    Then([](ui::THeadlessDriver& d) { d.Click("TfrmShortCut", "Button1"); });
    Host().ChooseMenuItem("Setup Keyboard Shortcuts");
    const int pos = ui::scCtrl | ui::scAlt | 'P';
    EXPECT_EQ(stored(), (std::vector<int>{0, 0, ui::scCtrl | 'S', pos}));
    EXPECT_EQ(LexmendItem("Spell Check Form")->ShortCut(), 0);
    EXPECT_EQ(LexmendItem("Spell Check Source From Cursor")->ShortCut(), pos);

    // Cancel changes nothing.
    Then([](ui::THeadlessDriver& d) { d.Type("TfrmShortCut", "hkSel", "Ctrl+Q"); });
    Then([](ui::THeadlessDriver& d) { d.Click("TfrmShortCut", "Button2"); });
    Host().ChooseMenuItem("Setup Keyboard Shortcuts");
    EXPECT_EQ(stored(), (std::vector<int>{0, 0, ui::scCtrl | 'S', pos}));
    EXPECT_EQ(LexmendItem("Spell Check Selected Components")->ShortCut(), 0);
}

TEST_F(ExpertTest, AboutBoxShowsTheBuildAndBothVersions) {
    const std::pair<const char*, const char*> builds[] = {{"D4", "Lexmend For Delphi 4"},
                                                          {"D9", "Lexmend For Delphi 2005"}};
    for (const auto& [build, product] : builds) {
        SCOPED_TRACE(build);
        // Each build is shown in a host of its own. With both packages loaded there is still just
        // one Lexmend menu, which would leave open whose About box the item shows.
        host_.reset();
        Load(build);
        const std::string name = product;
        Then([name](ui::THeadlessDriver& d) {
            d.Expect("TlexmendAbout", "lbName", "caption", name);
            d.Expect("TlexmendAbout", "lbIDE", "caption", "Lexmend Expert Version 1.1.0");
            d.Expect("TlexmendAbout", "lbDll", "caption", "Lexmend DLL Version 1.1.0");
            d.Click("TlexmendAbout", "Button1");
        });
        Host().ChooseMenuItem("About");
    }
}

TEST_F(ExpertTest, PackageWithoutAUsableLibraryDoesNotLoad) {
    // A copy of the package finds the library beside itself first; each
    // case runs in a fresh process, in which no library is loaded yet. The
    // library without INITDLL is another build's package: a copy of a
    // library the process has loaded already would define its globals twice.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TCase {
        const char* name;
        std::string library; // copied in as liblexmend.so; empty: a file that is no library
        const char* message;
    } const cases[] = {
        {"not a library", "", "Error loading liblexmend.so"},
        {"no INITDLL", PackagePath("D4"), "Could not get address for INITDLL in \"liblexmend.so\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The threadsafe style starts the test program again for the child and runs this test up
        // to the EXPECT_EXIT in question, so the folder and the copies are made a second time
        // there, in a folder of the child's own.
        TTempDir folder;
        const std::string copy = folder.File("liblexmendExpertD7.so");
        std::filesystem::copy_file(PackagePath("D7"), copy);
        if (c.library.empty()) {
            std::ofstream(folder.File("liblexmend.so")) << "not a library";
        } else {
            std::filesystem::copy_file(c.library, folder.File("liblexmend.so"));
        }
        const std::string expected = c.message;
        // The exit code tells what happened in the child: 0 for the expected error with no menu
        // left behind, 1 for another message or a menu, 2 if the package loaded after all.
        EXPECT_EXIT(
            {
                try {
                    Host().LoadPackage(copy);
                } catch (const Exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    // Searching backwards from position 0 can match at the start alone, so this
                    // tests for a prefix; the message may go on after the expected part.
                    const bool ok = std::string(e.what()).rfind(expected, 0) == 0;
                    std::_Exit(ok && !TopItem("Lexmend") ? 0 : 1);
                }
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace lexmend::test
