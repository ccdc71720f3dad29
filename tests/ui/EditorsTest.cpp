// Text controls: the edit-control operations of edits and memos, the
// source viewer's buffer and editor, and the rich-text editor.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Edit.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/SourceEdit.h"
#include "tests/ui/UiFixture.h"

namespace lexmend::ui::test {
namespace {

using EditorsTest = UiTest;

TEST_F(EditorsTest, MemoAnswersTheEditControlOperations) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* memo = TComponent::Create<TMemo>(form);
    memo->SetBounds(0, 0, 200, 3 * kCellHeight);
    // The first break is a bare line feed. The memo turns it into the two-character form, so
    // indexes count two characters for each break: 10 + 2 = 12 for the second line, 12 + 6 + 2 =
    // 20 for the third and 22 for the last.
    memo->SetText("first line\nsecond\r\n\r\nlast");
    EXPECT_EQ(memo->Text(), "first line\r\nsecond\r\n\r\nlast");
    EXPECT_EQ(memo->LineCount(), 4);
    struct Case {
        int line;
        const char* text;
        int index;
    };
    for (const Case& c : std::vector<Case>{
             {0, "first line", 0}, {1, "second", 12}, {2, "", 20}, {3, "last", 22}, {4, "", -1}}) {
        EXPECT_EQ(memo->GetLine(c.line), c.text) << c.line;
        EXPECT_EQ(memo->LineIndex(c.line), c.index) << c.line;
    }
    struct CharCase {
        int pos, line;
    };
    for (const CharCase& c : std::vector<CharCase>{
             {0, 0}, {10, 0}, {11, 0}, {12, 1}, {21, 2}, {22, 3}, {26, 3}, {99, 3}}) {
        EXPECT_EQ(memo->LineFromChar(c.pos), c.line) << c.pos;
    }

    memo->SetSel(12, 18);
    EXPECT_EQ(memo->SelText(), "second");
    // For both calls -1 means the current line, the one where the selection starts.
    EXPECT_EQ(memo->LineFromChar(-1), 1);
    EXPECT_EQ(memo->LineIndex(-1), 12);
    memo->ReplaceSel("2nd");
    EXPECT_EQ(memo->GetLine(1), "2nd");
    int start, end;
    memo->GetSel(start, end);
    // After a replacement the selection collapses to a caret behind the new text: 12 + 3 = 15.
    EXPECT_EQ(start, 15);
    EXPECT_EQ(end, 15);

    // Scrolling and screen positions: three lines are visible.
    EXPECT_EQ(memo->VisibleLineCount(), 3);
    EXPECT_EQ(memo->PosFromChar(memo->LineIndex(1) + 2), (TPoint{2 * kCellWidth, kCellHeight}));
    memo->LineScroll(0, 2);
    EXPECT_EQ(memo->FirstVisibleLine(), 2);
    EXPECT_EQ(memo->PosFromChar(memo->LineIndex(3)), (TPoint{0, kCellHeight}));
    memo->LineScroll(0, 100);
    // Scrolling too far stops with the last line on top.
    EXPECT_EQ(memo->FirstVisibleLine(), 3);
    EXPECT_EQ(memo->PosFromChar(1000), (TPoint{-1, -1}));
}

TEST_F(EditorsTest, EditTypingChangesAndEnterReachesTheHandler) {
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "EditForm");
    auto* edit = TComponent::CreateNamed<TEdit>(form, "IgnoreEdit");
    edit->SetText("old");
    std::vector<std::string> changes;
    edit->OnChange = [&](TCustomEdit& e) { changes.push_back(e.Text()); };
    int enters = 0, doubles = 0;
    // Setting the key to 0 uses it up, so Enter doesn't reach the edit and no change is reported
    // for it.
    edit->OnKeyPress = [&](TWinControl&, char& key) {
        if (key == '\r') {
            ++enters;
            key = 0;
        }
    };
    edit->OnDblClick = [&](TControl&) { ++doubles; };
    form->Show();
    // Typing replaces "old" without a separate change event for the removal; the first text
    // reported is "a". The keys after it name no control and go to the one that has the focus.
    driver_->Type("EditForm", "IgnoreEdit", "ab");
    driver_->Key("Enter");
    driver_->Key("Backspace");
    Application().ProcessMessages();
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "a"}));
    EXPECT_EQ(enters, 1);
    edit->DblClick();
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(edit->LineCount(), 1);
    EXPECT_EQ(edit->GetLine(0), "a");
}

TEST_F(EditorsTest, SourceEditorSelectsReplacesAndTellsWhatChanged) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* buffer = TComponent::Create<TSourceBuffer>(form);
    auto* editor = TComponent::Create<TSourceEdit>(form);
    editor->SetSource(buffer);
    buffer->SetText("unit A;\r\n  s := 'teh wrod';\nend.");
    EXPECT_EQ(buffer->LineCount(), 3);
    std::vector<TSourceChangeState> states;
    editor->OnSourceChanged = [&](TSourceEdit&, TSourceChangeState s) { states.push_back(s); };

    // The arguments are line, column and length, counted from zero. In "  s := 'teh" the word
    // starts at column 8, and the caret goes to its end at 11.
    editor->SetSelection(1, 8, 3);
    EXPECT_EQ(editor->SelText(), "teh");
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back() & scCaret);
    EXPECT_EQ(editor->CaretLine(), 1);
    EXPECT_EQ(editor->CaretColumn(), 11);

    states.clear();
    editor->ReplaceSelection("the");
    // "the" is as long as "teh", so "wrod" still starts at column 12. The five letters of "words"
    // leave the caret at 17.
    editor->SetSelection(1, 12, 4);
    editor->ReplaceSelection("words");
    EXPECT_EQ(buffer->Line(1), "  s := 'the words';");
    EXPECT_EQ(editor->CaretColumn(), 17);
    // The states are flags that may come together or in several events, so the test gathers them
    // instead of expecting a fixed sequence.
    bool text = false, caret = false;
    for (auto s : states) {
        text = text || (s & scText);
        caret = caret || (s & scCaret);
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(caret);

    // A replacement with a line break splits the line.
    editor->SetSelection(2, 0, 3);
    editor->ReplaceSelection("x\r\nend");
    EXPECT_EQ(buffer->LineCount(), 4);
    EXPECT_EQ(buffer->Line(3), "end.");
}

TEST_F(EditorsTest, RichTextPlainTextComesBackAsItWentIn) {
    TRichTextEdit editor;
    // Empty text, empty lines and a trailing break are the cases where a split into paragraphs
    // most easily gains or loses a line.
    for (const char* text : {"", "one line", "two\r\nlines", "trailing\r\n", "a\r\n\r\nb"}) {
        editor.LoadText(text);
        EXPECT_EQ(editor.PlainText(), text);
    }
    // A lone line feed and a lone carriage return each end a paragraph, and the text comes back
    // with the two-character break. Each paragraph is one item.
    editor.LoadText("x\ny\rz");
    EXPECT_EQ(editor.PlainText(), "x\r\ny\r\nz");
    EXPECT_EQ(editor.ItemCount(), 3);
}

TEST_F(EditorsTest, RichTextSelectsTheWordAtTheCaretAndReplacesRanges) {
    TRichTextEdit editor;
    int symbol = editor.AddStyle({"Symbol", kSymbolCharset, false, false});
    int locked = editor.AddStyle({"Arial", 0, true, false});
    editor.LoadText("Helo (wrold), all");
    editor.AddItem({"abc", symbol, false});
    editor.AddItem({"fixed", locked, true});

    // Offset 8 is inside "wrold", which covers 6 to 11. The brackets around it don't count as part
    // of the word.
    editor.SetCaretPos({0, 8});
    editor.SelectCurrentWord();
    EXPECT_EQ(editor.SelText(), "wrold");
    EXPECT_TRUE(editor.InsertText("world"));
    EXPECT_EQ(editor.PlainText(), "Helo (world), allabc\r\nfixed");
    EXPECT_EQ(editor.CaretPos(), (TRichPos{0, 11}));

    EXPECT_FALSE(editor.ReplaceRange({2, 0}, {2, 5}, "x")); // protected
    // An index counts the text of all items and two characters per paragraph break. The first item
    // has 17, "abc" adds 3 without a break and the break before "fixed" adds 2, so "fixed" starts
    // at 22.
    EXPECT_EQ(editor.PosFromIndex(22), (TRichPos{2, 0}));
    EXPECT_EQ(editor.IndexFromPos({2, 3}), 25);
}

TEST_F(EditorsTest, RichTextContextPopupGetsTheMousePosition) {
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "Checker");
    auto* editor = TComponent::CreateNamed<TRichTextEdit>(form, "Editor");
    editor->LoadText("first\r\nsecond wrod");
    // A start value that no real position in the control gives, so a handler that never ran can't
    // pass.
    TPoint seen{-5, -5};
    std::string word;
    editor->OnContextPopup = [&](TControl& c, TPoint p, bool& handled) {
        auto& e = static_cast<TRichTextEdit&>(c);
        e.SelectCurrentWord();
        word = e.SelText();
        seen = p;
        handled = true;
    };
    form->Show();
    // The second paragraph starts at 7, so index 16 is offset 9 in it, between the letters of
    // "wrod" at 7 to 11. The popup point expected below is that caret position in cells.
    driver_->Select("Checker", "Editor", 16); // inside "wrod"
    driver_->Popup("Checker", "Editor");
    Application().ProcessMessages();
    EXPECT_EQ(word, "wrod");
    EXPECT_EQ(seen, (TPoint{9 * kCellWidth, kCellHeight}));
}

TEST_F(EditorsTest, LiveSpellingMarksWordsAndRechecksAfterChanges) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* editor = TComponent::Create<TRichTextEdit>(form);
    editor->OnSpellingCheck = [](TRichTextEdit&, const std::string& w, int, bool& bad) {
        bad = w == "wrod" || w == "teh";
    };
    // The semicolon, the curly quotes in their single-byte form and the brackets must all end a
    // word. The bad words then start at 2, 7 and 20.
    editor->LoadText("a wrod;teh\x93quoted\x94 (wrod)");
    editor->StartLiveSpelling();
    // Checking goes on across posted messages, so the queue must be pumped until it is done. The
    // deadline turns a check that never finishes into a failure instead of a hang. The ASSERT
    // leaves just this lambda, not the test.
    auto settle = [&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (editor->LiveSpellingPending() && std::chrono::steady_clock::now() < deadline) {
            Application().WaitForPosted(50);
            Application().ProcessMessages();
        }
        ASSERT_FALSE(editor->LiveSpellingPending());
    };
    settle();
    std::vector<int> offsets;
    for (const auto& m : editor->Misspellings()) {
        offsets.push_back(m.Offset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{2, 7, 20}));
    EXPECT_TRUE(editor->IsMisspelled(0, 8));

    // Manual mode: a change clears the marks and nothing checks again.
    editor->ReplaceRange({0, 2}, {0, 6}, "word");
    EXPECT_TRUE(editor->Misspellings().empty());
    EXPECT_FALSE(editor->LiveSpellingPending());
    // Re-check on every change.
    editor->SetLiveSpellingMode(TLiveSpellingMode::lsmOnChange);
    // "a" becomes a third bad word, beside the later "teh" and the bracketed "wrod". The first
    // "wrod" was replaced by "word" above and no longer counts.
    editor->ReplaceRange({0, 0}, {0, 1}, "teh");
    settle();
    EXPECT_EQ(editor->Misspellings().size(), 3u);
}

} // namespace
} // namespace lexmend::ui::test
