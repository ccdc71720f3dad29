/*
 * Drives TStringParser over a std::string that the test owns, first by itself and then as the text
 * source of TMainParsingEngine. Character positions count from 1, and the line number reads back
 * as 0. In the replacement test the engine moves the parser's cursor just past a word, SelectWord
 * steps back over it by its length, and ReplaceSelectedWord writes into the caller's string. That
 * order matters, because the selection is measured from wherever the cursor stands.
 */
#include <gtest/gtest.h>

#include "engine/ParsingEngine.h"
#include "engine/StringParser.h"

namespace lexmend {
namespace {

// Starting y at -1 makes the check against 0 fail if GetPosition leaves it unwritten.
int CursorOf(TStringParser& parser) {
    int x = 0, y = -1;
    parser.GetPosition(x, y);
    EXPECT_EQ(y, 0);
    return x;
}

TEST(StringParser, WalksTheCallersString) {
    std::string text = "ab";
    TStringParser parser(text);
    EXPECT_EQ(parser.GetCurrentChar(), 'a');
    EXPECT_FALSE(parser.MovePrevious());
    EXPECT_EQ(CursorOf(parser), 1);
    EXPECT_TRUE(parser.MoveNext());
    EXPECT_EQ(parser.GetCurrentChar(), 'b');
    EXPECT_TRUE(parser.MoveNext()); // onto the position after the last character
    EXPECT_EQ(parser.GetCurrentChar(), '\0');
    EXPECT_FALSE(parser.MoveNext()); // fails, yet the cursor moves
    EXPECT_EQ(CursorOf(parser), 4);
    // From 4 the cursor steps back to 3, the position just after "ab", so the failed move has to
    // be undone by its own step.
    EXPECT_TRUE(parser.MovePrevious());
    EXPECT_EQ(CursorOf(parser), 3);

    std::string line;
    parser.GetCurrentLine(line);
    EXPECT_EQ(line, "ab");
    text = "changed";
    parser.GetCurrentLine(line);
    EXPECT_EQ(line, "changed"); // a reference, not a copy
}

TEST(StringParser, PositionsAndSelection) {
    std::string text = "abcdef";
    TStringParser parser(text);
    // Only the lower bound is enforced: 0 and -7 become 1, while 99 stays 99 although the text has
    // six characters.
    const std::pair<int, int> clamps[] = {{0, 1}, {-7, 1}, {4, 4}, {99, 99}};
    for (auto [set, expected] : clamps) {
        parser.SetPosition(set, 5, ppCursor);
        EXPECT_EQ(CursorOf(parser), expected) << set;
    }
    parser.SetPosition(3, 0, ppCursor);
    parser.SetPosition(1, 0, static_cast<TParserPositionKind>(7)); // unknown kind: nothing
    EXPECT_EQ(CursorOf(parser), 3);
    EXPECT_FALSE(parser.HasEndLimit());

    int sx = 0, sy = 0, ex = 0, ey = 0;
    parser.GetSelection(sx, sy, ex, ey);
    EXPECT_EQ(std::vector<int>({sx, sy, ex, ey}), std::vector<int>({3, 0, 3, 0}));
    parser.GetCursorPosition(sx, sy);
    EXPECT_EQ(sx, 3);

    parser.SetPosition(6, 0, ppCursor);
    // Selecting three characters from position 6 puts the cursor on 3, the start of the selection;
    // SkipSelectedWord then returns it to 6.
    parser.SelectWord(3);
    EXPECT_EQ(CursorOf(parser), 3);
    parser.SkipSelectedWord(0);
    EXPECT_EQ(CursorOf(parser), 6);

    TControlParser::TRect r{1, 2, 3, 4};
    parser.GetSelectionScreenRect(r);
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}),
              std::vector<int>({-1, -1, -1, -1}));

    parser.SetPosition(3, 0, ppEndLimit);
    parser.AttachTo(text); // resets cursor and end limit
    EXPECT_EQ(CursorOf(parser), 1);
    EXPECT_FALSE(parser.HasEndLimit());
}

TEST(StringParser, ReplacementLandsInTheTextAndShiftsTheEndLimit) {
    struct Case {
        const char* replacement;
        const char* text;
        int endLimit;
        std::vector<std::string> rest;
    } cases[] = {
        {"the dog", "the dog cat sat", 12, {"cat"}},
        {"a", "a cat sat", 6, {"cat"}},
        {"", " cat sat", 5, {"cat"}},
    };
    // The end limit moves by the change in length: replacing three characters with the seven of
    // "the dog" takes it from 8 to 12, and an empty replacement takes it to 5. "sat" lies behind
    // the limit, so it is not delivered.
    for (const Case& c : cases) {
        std::string text = "teh cat sat";
        TMainParsingEngine engine;
        TStringParser parser(text);
        engine.Initialize(&parser, ckEntireText);
        parser.SetPosition(8, 0, ppEndLimit); // just after "cat"
        ASSERT_EQ(engine.GetNextWord(), "teh");
        parser.SelectWord(3);
        parser.ReplaceSelectedWord(c.replacement, 0);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(parser.EndX(), c.endLimit);
        EXPECT_EQ(CursorOf(parser), 1 + static_cast<int>(std::string(c.replacement).size()));
        std::vector<std::string> rest;
        for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
            rest.push_back(w);
        }
        EXPECT_EQ(rest, c.rest) << c.replacement;
    }
}

TEST(StringParser, ReplacingASelectionOutsideTheTextStaysInBounds) {
    std::string text = "abc";
    TStringParser parser(text);
    parser.SetPosition(2, 0, ppCursor);
    // Only "a" lies before position 2, so the selection of five shrinks to that one character.
    parser.SelectWord(5); // longer than what lies before the cursor
    parser.ReplaceSelectedWord("Z", 0);
    EXPECT_EQ(text, "Zbc");
    EXPECT_EQ(CursorOf(parser), 2);

    // Positions 8 and 9 are past the end of "Zbc", so nothing is removed and the replacement is
    // appended.
    parser.SetPosition(10, 0, ppCursor);
    parser.SelectWord(2);
    parser.ReplaceSelectedWord("!", 0);
    EXPECT_EQ(text, "Zbc!");
}

TEST(StringParser, DetachedParserHasNoText) {
    TStringParser parser;
    EXPECT_EQ(parser.GetCurrentChar(), '\0');
    EXPECT_FALSE(parser.MoveNext());
    parser.SelectWord(0);
    parser.ReplaceSelectedWord("x", 0);
    std::string line = "old";
    parser.GetCurrentLine(line);
    EXPECT_EQ(line, "");
}

} // namespace
} // namespace lexmend
