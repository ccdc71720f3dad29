// The engine's parsers over the window system's text controls: walking the
// words of a memo and of a rich-text document and replacing some of them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/FastRichViewParser3.h"
#include "engine/ParsingEngine.h"
#include "engine/WinAPIControlParser.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/RichTextEdit.h"
#include "tests/ui/UiFixture.h"

namespace lexmend::ui::test {
namespace {

using ControlParsersTest = UiTest;

// Walks every word; replaces the ones `fixes` names. Returns the words seen.
std::vector<std::string> Walk(TControlParser& parser, int mode,
                              const std::map<std::string, std::string>& fixes) {
    // GetNextWord answers an empty string at the end of the text or selection, which ends the
    // loop. It leaves the parser just after the word it returned, so SelectWord needs the length
    // alone and selects backwards from there. Each selected word must then be either replaced or
    // skipped before the next one is asked for.
    TMainParsingEngine engine;
    engine.Initialize(&parser, mode);
    std::vector<std::string> words;
    for (std::string word = engine.GetNextWord(); !word.empty(); word = engine.GetNextWord()) {
        words.push_back(word);
        parser.SelectWord(static_cast<int>(word.size()));
        auto fix = fixes.find(word);
        if (fix != fixes.end()) {
            parser.ReplaceSelectedWord(fix->second, 0);
        } else {
            parser.SkipSelectedWord(0);
        }
    }
    return words;
}

TEST_F(ControlParsersTest, EditControlParserWalksAndReplacesWordsOfAMemo) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* panel = TComponent::Create<TPanel>(form);
    auto* memo = TComponent::Create<TMemo>(form);
    memo->SetParent(panel);
    // The replacements change the length both ways, "wrod" to "words" and the second "teh" to "a",
    // and an empty line lies between. A parser that kept its old column after a replacement would
    // cut or miss the words that follow.
    memo->SetText("Teh quick wrod.\r\n\r\njumps teh end");
    // Attached to the panel, the parser finds the memo inside it.
    TWinAPIControlParser parser(panel);
    ASSERT_EQ(parser.Edit(), memo);
    EXPECT_EQ(parser.GetControl(), panel);
    EXPECT_EQ(parser.Kind(), 0);

    // The lookup is by exact spelling, so "Teh" and "teh" are separate entries with different
    // replacements.
    auto words = Walk(parser, ckEntireText, {{"Teh", "The"}, {"wrod", "words"}, {"teh", "a"}});
    EXPECT_EQ(words, (std::vector<std::string>{"Teh", "quick", "wrod", "jumps", "teh", "end"}));
    EXPECT_EQ(memo->Text(), "The quick words.\r\n\r\njumps a end");
}

TEST_F(ControlParsersTest, EditControlParserStopsAtTheSelectionEndWhichFollowsReplacements) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* memo = TComponent::Create<TMemo>(form);
    // The first line has 13 characters and its break two, so the second line starts at index 15.
    // "fiev" covers columns 5 to 9 there, which gives 15 + 9 as the end of the selection.
    memo->SetText("one tow three\r\nfour fiev six");
    // From inside "tow" to just after "fiev".
    memo->SetSel(5, 15 + 9);
    TWinAPIControlParser parser(memo);
    int sx, sy, ex, ey;
    parser.GetSelection(sx, sy, ex, ey);
    EXPECT_EQ((std::vector<int>{sx, sy, ex, ey}), (std::vector<int>{5, 0, 9, 1}));
    // "fourteen" is four characters longer than "four", so "fiev" moves to columns 9 to 13 and the
    // selection end must move from 9 to 13 with it. An end left at 9 would stand before "fiev" and
    // lose it. "tow" is walked whole although the selection starts inside it.
    auto words = Walk(parser, ckSelection, {{"tow", "two"}, {"four", "fourteen"}});
    EXPECT_EQ(words, (std::vector<std::string>{"tow", "three", "four", "fiev"}));
    EXPECT_EQ(memo->GetLine(1), "fourteen fiev six");
}

TEST_F(ControlParsersTest, EditControlParserReportsScreenRectangles) {
    auto* form = TComponent::Create<TForm>(nullptr);
    form->SetBounds(100, 50, 400, 300);
    auto* memo = TComponent::Create<TMemo>(form);
    memo->SetBounds(10, 20, 200, 5 * kCellHeight);
    memo->SetText("alpha\r\nbeta gamma");
    TWinAPIControlParser parser(memo);
    parser.SetPosition(10, 1, ppCursor); // just after "gamma"
    parser.SelectWord(5);
    TControlParser::TRect r;
    parser.GetSelectionScreenRect(r);
    TPoint origin = memo->ClientToScreen({0, 0});
    EXPECT_EQ(origin, (TPoint{100 + kCellWidth + 10, 50 + kCellHeight + 20}));
    EXPECT_EQ(r.Left, origin.X + 5 * kCellWidth);
    EXPECT_EQ(r.Top, origin.Y + kCellHeight);
    EXPECT_EQ(r.Right, origin.X + 10 * kCellWidth);
    EXPECT_EQ(r.Bottom, origin.Y + 2 * kCellHeight);
    parser.GetControlScreenRect(r);
    EXPECT_EQ(r.Right - r.Left, 200);
    EXPECT_EQ(memo->SelText(), "gamma");
}

TEST_F(ControlParsersTest, RichTextParserSkipsSymbolAndProtectedItems) {
    TRichTextEdit editor;
    int symbol = editor.AddStyle({"Symbol", kSymbolCharset, false, false});
    int locked = editor.AddStyle({"Arial", 0, true, false});
    int unicode = editor.AddStyle({"Arial", 0, false, true});
    editor.LoadText("Helo wrold");
    // The last argument tells whether the item starts a new paragraph. With false this one follows
    // "wrold" on the same line, yet the walk must end the word where the symbol font begins.
    editor.AddItem({"abcde", symbol, false});
    editor.AddItem({"Lokced", locked, true});
    editor.AddItem({"caf\xC3\xA9 n\xC3\xA4\x68 wrold", unicode, true});

    TFastRichViewParser3 parser(&editor);
    auto words = Walk(parser, ckEntireText, {{"Helo", "Hello"}, {"wrold", "world"}});
    // The Unicode item holds UTF-8, but the engine gets its words with one byte per letter, so
    // "café" arrives as four bytes. Replacing "wrold" in that item must leave the accented letters
    // before it as the UTF-8 they were.
    EXPECT_EQ(words, (std::vector<std::string>{"Helo", "wrold", "caf\xE9", "n\xE4h", "wrold"}));
    EXPECT_EQ(editor.PlainText(), "Hello worldabcde\r\nLokced\r\ncaf\xC3\xA9 n\xC3\xA4\x68 world");
}

TEST_F(ControlParsersTest, RichTextParserChecksTheSelectionOnly) {
    TRichTextEdit editor;
    editor.LoadText("aa bb\r\ncc dd ee");
    // Positions here are item first, then offset, the reverse of the column and line that
    // GetSelection returns below.
    editor.SetSelection({0, 4}, {1, 5}); // inside "bb" to after "dd"
    TFastRichViewParser3 parser(&editor);
    // "c" is one shorter than "cc", so the selection end on the second line must move from 5 to 4.
    // "ee" starts at 5 after the change and must stay out of the walk.
    auto words = Walk(parser, ckSelection, {{"bb", "bbbb"}, {"cc", "c"}});
    EXPECT_EQ(words, (std::vector<std::string>{"bb", "cc", "dd"}));
    EXPECT_EQ(editor.PlainText(), "aa bbbb\r\nc dd ee");
    // The last replacement is selected in the editor.
    int sx, sy, ex, ey;
    parser.GetSelection(sx, sy, ex, ey);
    EXPECT_EQ((std::vector<int>{sx, sy, ex, ey}), (std::vector<int>{2, 1, 4, 1}));
}

} // namespace
} // namespace lexmend::ui::test
