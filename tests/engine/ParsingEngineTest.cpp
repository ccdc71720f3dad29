/*
 * Checks how the parsing engine cuts a text into words. Initialize attaches a parser and places
 * its cursor by a mode; then GetNextWord is called until it returns an empty string, which means
 * that nothing is left. The engine and the test share the parser's cursor and end limit, so moving
 * either between calls changes what comes next. The tests cover the character sets, the limit, the
 * modes and the two hooks. Columns count from 1 and lines from 0.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/ParsingEngine.h"
#include "engine/StringParser.h"
#include "tests/engine/WordsHelper.h"

namespace lexmend {
namespace {

using test::SplitWords;
using Words = std::vector<std::string>;

// The words a configured engine delivers for the whole of text.
Words SplitWordsWith(TMainParsingEngine& engine, std::string text) {
    // The caller's engine is used as it stands, with its sets and hooks, and it is initialized
    // anew for each text, so one engine can serve several calls.
    TStringParser parser(text);
    engine.Initialize(&parser, ckEntireText);
    Words got;
    for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
        got.push_back(w);
    }
    return got;
}

struct SplitCase {
    const char* text;
    bool splitApostrophes;
    Words expected;
};

TEST(ParsingEngine, SplitsWordsWithDefaultSets) {
    const SplitCase cases[] = {
        {"", false, {}},
        {" \t\r\n.,;", false, {}},
        {"word", false, {"word@1"}},
        {"don't stop", false, {"don't@1", "stop@7"}},
        {"'quoted' \"double\"", false, {"quoted@2", "double@11"}},
        {"rock'n'roll", false, {"rock'n'roll@1"}},
        {"&amp; x", false, {"&amp@1", "x@7"}},
        {"AT&T", false, {"AT@1", "&T@3"}},
        {"3.14 pi", false, {"3.14@1", "pi@6"}},
        {"e.g. this", false, {"e.g.@1", "this@6"}},
        {"U.S.A. now", false, {"U.S.A.@1", "now@8"}},
        {"the end. Next", false, {"the@1", "end@5", "Next@10"}},
        {"the end.", false, {"the@1", "end@5"}},
        {"etc. more", false, {"etc@1", "more@6"}},
        {"a..b", false, {"a@1", "b@4"}},
        {"x=1;y_z", false, {"x@1", "1@3", "y@5", "z@7"}},
        {"caf\xE9 na\xEFve \x8A\x9A", false, {"caf\xE9@1", "na\xEFve@6", "\x8A\x9A@12"}},
        {"l'homme", false, {"l'homme@1"}},
        {"l'homme", true, {"l@1", "homme@3"}},
        {"don't", true, {"don@1", "t@5"}},
        {"aujourd'hui", true, {"aujourd'hui@1"}},
        {"AUJOURD'HUI entr'acte", true, {"AUJOURD'HUI@1", "entr'acte@13"}},
        {"l\x92homme", false, {"l\x92homme@1"}},
        {"l\x92homme", true, {"l\x92homme@1"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitWords(c.text, {}, c.splitApostrophes).words, c.expected)
            << '"' << c.text << "\" split=" << c.splitApostrophes;
    }
}

// The cursor stops right behind what was delivered, even when a dot was trimmed: e.g. fills
// columns 1 to 4 and leaves 5, while etc fills 6 to 8 and leaves 9, on its dot. After x it stands
// at 12, one past the text.
TEST(ParsingEngine, CursorStandsAfterTheDeliveredWord) {
    std::string text = "e.g. etc. x";
    TMainParsingEngine engine;
    TStringParser parser(text);
    engine.Initialize(&parser, ckEntireText);
    const std::pair<const char*, int> expected[] = {{"e.g.", 5}, {"etc", 9}, {"x", 12}};
    for (auto [word, cursor] : expected) {
        EXPECT_EQ(engine.GetNextWord(), word);
        int x = 0, y = 0;
        parser.GetPosition(x, y);
        EXPECT_EQ(x, cursor) << word;
        EXPECT_EQ(engine.LastWord(), word);
    }
    EXPECT_EQ(engine.GetNextWord(), "");
    EXPECT_EQ(engine.LastWord(), "x"); // the end of the text keeps the last word
}

// The character at the limit is still read: with 9 the engine gets as far as the r of world, so
// the kept part is wor. A word counts as complete only when something behind it was seen. With 5
// the limit is the o of hello itself, so the word is dropped; with 6 the blank ends it.
TEST(ParsingEngine, EndLimitDropsTheWordItCuts) {
    struct Case {
        int endLimit;
        bool keepIncomplete;
        Words expected;
    } cases[] = {
        {12, false, {"hello", "world"}}, // just past the text
        {6, false, {"hello"}},           // on the blank after "hello"
        {5, false, {}},                  // on the last letter of "hello"
        {9, false, {"hello"}},           // inside "world"
        {9, true, {"hello", "wor"}},
    };
    for (const Case& c : cases) {
        std::string text = "hello world";
        TMainParsingEngine engine;
        engine.SetKeepIncompleteLastWord(c.keepIncomplete);
        TStringParser parser(text);
        engine.Initialize(&parser, ckEntireText);
        // The limit is set after Initialize, so nothing the mode sets up can replace it.
        parser.SetPosition(c.endLimit, 0, ppEndLimit);
        Words got;
        for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
            got.push_back(w);
        }
        EXPECT_EQ(got, c.expected) << "limit " << c.endLimit << " keep " << c.keepIncomplete;
    }
}

// In the first case nothing moves and the run stays ended. MoveToWordStart at column 8 goes back
// from the o to the w at 7, so it reads wor just as SetPosition to 7 does.
TEST(ParsingEngine, KeptCutOffWordEndsTheRunOnlyUntilTheCursorMoves) {
    // "hello world" with the end limit inside "world": the kept "wor" ends the
    // run, but a cursor moved back (Undo, a resumed check) reads on.
    struct Case {
        const char* how;
        int x;
        Words expected;
    } cases[] = {
        {"stays", 0, {}},
        {"SetPosition", 7, {"wor"}},
        {"SetPosition", 1, {"hello", "wor"}},
        {"MoveToWordStart", 8, {"wor"}},
    };
    for (const Case& c : cases) {
        std::string text = "hello world";
        TMainParsingEngine engine;
        engine.SetKeepIncompleteLastWord(true);
        TStringParser parser(text);
        engine.Initialize(&parser, ckEntireText);
        parser.SetPosition(9, 0, ppEndLimit);
        // Both words must have been read before the cursor is moved; otherwise the engine would
        // not yet be in the ended state that this test is about.
        ASSERT_EQ(engine.GetNextWord(), "hello");
        ASSERT_EQ(engine.GetNextWord(), "wor");
        if (std::string_view(c.how) == "SetPosition") {
            parser.SetPosition(c.x, 0, ppCursor);
        } else if (std::string_view(c.how) == "MoveToWordStart") {
            engine.MoveToWordStart(c.x, 0);
        }
        Words got;
        for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
            got.push_back(w);
        }
        EXPECT_EQ(got, c.expected) << c.how << " " << c.x;
    }
}

// Column 9 lies inside world, which tells the modes apart: ckFromSelection goes back to the start
// of the word, while ckSelectionThenRest and ckContinue start at the cursor itself and deliver the
// remainder, rld.
TEST(ParsingEngine, InitializePlacesCursorByMode) {
    // The string parser's selection is its cursor, here on the "r" of "world".
    struct Case {
        int mode;
        Words expected;
    } cases[] = {
        {ckSelection, {}}, // the selection ends inside the word it starts in
        {ckFromSelection, {"world", "again"}},
        {ckEntireText, {"hello", "world", "again"}},
        {ckSelectionThenRest, {"rld", "again"}},
        {ckContinue, {"rld", "again"}},
    };
    for (const Case& c : cases) {
        std::string text = "hello world again";
        TMainParsingEngine engine;
        TStringParser parser(text);
        // The cursor has to be placed before Initialize, because the modes take their starting
        // point from it.
        parser.SetPosition(9, 0, ppCursor);
        engine.Initialize(&parser, c.mode);
        Words got;
        for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
            got.push_back(w);
        }
        EXPECT_EQ(got, c.expected) << "mode " << c.mode;
    }
}

// No separator stands before hello, so the walk back from column 3 has only the start of the text
// to stop it, at column 1.
TEST(ParsingEngine, MoveToWordStartStopsAtTextStart) {
    std::string text = "hello world";
    TMainParsingEngine engine;
    TStringParser parser(text);
    engine.Initialize(&parser, ckContinue);
    engine.MoveToWordStart(3, 0);
    int x = 0, y = 0;
    parser.GetPosition(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(engine.GetNextWord(), "hello");
}

TEST(ParsingEngine, CharacterSetsRebuildTheTables) {
    TMainParsingEngine engine;
    EXPECT_EQ(engine.WordCharacters().size(), 155u);

    // As a word character the hyphen joins well-known into one word.
    engine.SetWordCharacters(TMainParsingEngine::DefaultWordCharacters() + "-");
    EXPECT_EQ(SplitWordsWith(engine, "well-known"), (Words{"well-known"}));
    // This call replaces the whole set, so the ampersand is given again. The hyphen can now begin
    // a word but not continue one, and it goes to the second part, as the ampersand does in AT&T.
    engine.SetNonMidWordChars("&-");
    EXPECT_EQ(SplitWordsWith(engine, "well-known"), (Words{"well", "-known"}));
}

// Turning the setting on twice must have the same effect as once. An apostrophe left in the set
// after the reset would go on splitting don't.
TEST(ParsingEngine, SplitApostrophesSettingTwiceIsUndoneByOneReset) {
    TMainParsingEngine engine;
    engine.SetSplitApostrophes(true);
    engine.SetSplitApostrophes(true);
    EXPECT_EQ(SplitWordsWith(engine, "don't"), (Words{"don", "t"}));
    engine.SetSplitApostrophes(false);
    EXPECT_EQ(engine.NonMidWordChars(), "&");
    EXPECT_EQ(SplitWordsWith(engine, "don't"), (Words{"don't"}));
}

TEST(ParsingEngine, CharacterHookSkipsTextItMovesOver) {
    // A hook that skips runs of "#" characters and everything up to the next blank.
    TMainParsingEngine engine;
    // Records each character the hook is offered. These are the ones met while looking for the
    // start of a word: the o of one, but not its n or e.
    std::string seen;
    engine.OnCharacter = [&seen](char ch, TControlParser* parser, bool& skip) {
        seen += ch;
        if (ch == '#') {
            // MoveNext returns false at the end of the text, which ends the loop when no blank
            // follows.
            while (parser->GetCurrentChar() != ' ' && parser->MoveNext()) {
            }
            skip = true;
        }
    };
    // The trace is o, blank, #, blank, t and the zero character offered at the end. The length of
    // 6 is given because a plain literal would stop at that zero.
    EXPECT_EQ(SplitWordsWith(engine, "one #two three"), (Words{"one", "three"}));
    // The character after the skipped run is offered again, not jumped over.
    EXPECT_EQ(seen, std::string("o # t\0", 6));
}

// Setting again to true discards the word just offered and makes the engine search on from where
// the hook left the cursor.
TEST(ParsingEngine, WordHookDropsWordsAndSearchesOn) {
    TMainParsingEngine engine;
    Words offered;
    engine.OnWordFound = [&offered](const std::string& word, TControlParser* parser, bool& again) {
        offered.push_back(word);
        if (word == "skip") {
            // Drop the word and the one after it.
            while (parser->GetCurrentChar() != ' ' && parser->MoveNext()) {
            }
            // The blanks need a loop of their own: without it the last loop would stop at once on
            // the blank, and "this" would be delivered.
            while (parser->GetCurrentChar() == ' ' && parser->MoveNext()) {
            }
            while (parser->GetCurrentChar() != ' ' && parser->MoveNext()) {
            }
            again = true;
        }
    };
    EXPECT_EQ(SplitWordsWith(engine, "keep 'skip' this and \"end.\""),
              (Words{"keep", "and", "end"}));
    // The hook sees words already trimmed; the end of the text is offered as an
    // empty word only when a word was cut, which here it is not.
    EXPECT_EQ(offered, (Words{"keep", "skip", "and", "end"}));
}

// A missing parser looks like the end of the text, so the usual loop over GetNextWord simply ends.
TEST(ParsingEngine, NoParserDeliversNothing) {
    TMainParsingEngine engine;
    engine.Initialize(nullptr, ckEntireText);
    EXPECT_EQ(engine.GetNextWord(), "");
}

} // namespace
} // namespace lexmend
