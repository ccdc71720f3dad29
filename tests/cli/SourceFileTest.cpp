// Source files: the checker's text, edits at checker positions that keep
// every other byte, undo, positions and saving.
#include <gtest/gtest.h>

#include <fstream>

#include "host/FixSession.h"
#include "host/SourceFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "tests/common/TestUtil.h"

namespace lexmend::host {
namespace {

const TCodePage& Cp() {
    return TCodePage::Get(1252);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SourceFile, CheckTextHasOneByteForEachCharacterAndKeepsLineEnds) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool utf8;
        std::string checkText;
    } cases[] = {
        {"ascii", "a := 'x';\n", true, "a := 'x';\n"},
        {"utf8 in the code page",
         "s := 'Gr\xC3\xBC\xC3\x9F"
         "e';\r\n",
         true,
         "s := 'Gr\xFC\xDF"
         "e';\r\n"},
        {"outside the code page", "'\xE6\x97\xA5\xE6\x9C\xAC x'\r", true, "'?? x'\r"},
        {"byte order mark", "\xEF\xBB\xBFunit A;\n", true, "unit A;\n"},
        {"not utf8: taken as the code page", "'caf\xE9'\n", false, "'caf\xE9'\n"},
        {"nul byte", std::string("'a\0b'", 5), true, "'a b'"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSourceFile f(c.bytes, Cp());
        EXPECT_EQ(f.Utf8(), c.utf8);
        EXPECT_EQ(f.CheckText(), c.checkText);
        EXPECT_FALSE(f.Changed());
    }
}

TEST(SourceFile, ReplaceChangesOnlyTheWordAndUndoRestoresEveryByte) {
    // Tabs, CR LF, a lone CR, characters in and outside the code page.
    const std::string original = "\xEF\xBB\xBF"
                                 "a\tb := 'Gr\xC3\xBC\xC3\x9F"
                                 "e, wrold!';\r\n"
                                 "c := '\xE6\x97\xA5 wrold';\rd := 1;\n";
    TSourceFile f(original, Cp());
    const std::vector<std::string> lines = f.CheckLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(15, 5), "wrold"); // characters, not bytes
    EXPECT_EQ(lines[1].substr(8, 5), "wrold");

    TByteEdit first = f.Replace(0, 15, 5, "w\xF6rld"); // ö from the code page
    TByteEdit second = f.Replace(1, 8, 5, "world");
    EXPECT_EQ(f.Bytes(), "\xEF\xBB\xBF"
                         "a\tb := 'Gr\xC3\xBC\xC3\x9F"
                         "e, w\xC3\xB6rld!';\r\n"
                         "c := '\xE6\x97\xA5 world';\rd := 1;\n");
    EXPECT_TRUE(f.Changed());
    f.Undo(second);
    f.Undo(first);
    EXPECT_EQ(f.Bytes(), original);
    EXPECT_FALSE(f.Changed());
}

TEST(SourceFile, CorrectionsAlongAUtf8LineAndBackLandOnTheirCharacters) {
    // Many words on one line with multi-byte characters between them, taken
    // in order, then one before them, then an undo and one after it.
    std::string line, expected;
    for (int i = 0; i < 40; ++i) {
        line += "caf\xC3\xA9 wrold ";
        expected += "caf\xC3\xA9 w\xC3\xB6rld ";
    }
    TSourceFile f(line + "\n" + line + "\n", Cp());
    for (int i = 0; i < 40; ++i) {
        f.Replace(1, i * 11 + 5, 5, "w\xF6rld");
    }
    const TByteEdit early = f.Replace(1, 0, 4, "cafe");
    f.Undo(early);
    f.Replace(1, 439, 1, "!");
    f.Replace(0, 16, 5, "wrold");
    expected.back() = '!';
    EXPECT_EQ(f.Bytes(), line + "\n" + expected + "\n");
}

TEST(SourceFile, ReplaceInAFileThatIsNotUtf8WritesCodePageBytes) {
    TSourceFile f("x := 'caf\xE9 wrold';\n", Cp());
    ASSERT_FALSE(f.Utf8());
    f.Replace(0, 11, 5,
              "m\xFC"
              "de");
    EXPECT_EQ(f.Bytes(), "x := 'caf\xE9 m\xFC"
                         "de';\n");
}

TEST(SourceFile, ReplaceInACodePageLineWithManyHighBytesLandsOnTheWord) {
    // Bytes 0x80-0xBF continue a character in UTF-8 but are characters of
    // their own in the code page: each counts as one column here.
    const std::string text = "s := '\x93"
                             "caf\xE9\x94 \xA9\xAE wrold \x85';\n";
    TSourceFile f(text, Cp());
    ASSERT_FALSE(f.Utf8());
    f.Replace(0, static_cast<int>(text.find("wrold")), 5, "w\xF6rld\xB2");
    EXPECT_EQ(f.Bytes(), "s := '\x93"
                         "caf\xE9\x94 \xA9\xAE w\xF6rld\xB2 \x85';\n");
}

TEST(SourceFile, PositionCountsCharactersOfTheLine) {
    TSourceFile f("ab\r\n\xC3\xA9\xC3\xA9x\n", Cp());
    int line = -1, column = -1;
    f.Position(8, line, column); // the x
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 2);
}

TEST(SourceFile, SaveWritesOnlyWhenChangedAndLoadReportsUnreadableFiles) {
    test::TTempDir dir;
    const std::string path = dir.File("u.pas");
    std::ofstream(path, std::ios::binary) << "'wrold'\r\n";
    TSourceFile f = TSourceFile::Load(path, Cp());
    EXPECT_FALSE(f.Save(path));
    f.Replace(0, 1, 5, "world");
    EXPECT_TRUE(f.Save(path));
    EXPECT_EQ(ReadAll(path), "'world'\r\n");
    EXPECT_FALSE(f.Save(path));

    for (const std::string& bad : {dir.File("missing.pas"), dir.Path()}) {
        try {
            TSourceFile::Load(bad, Cp());
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(bad + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(FixSession, UndoneCorrectionShiftsLaterPositionsOfItsLine) {
    // The run's copy keeps "Hello" after the correction is taken back in the
    // file, so its later columns on that line are one further on.
    TFixSession s(TSourceFile("'Helo wrold \xC3\xA9'\n", Cp()));
    s.SelectWord("Helo", 0, 1);
    s.ReplaceSelection("Hello");
    EXPECT_EQ(s.File().Bytes(), "'Hello wrold \xC3\xA9'\n");
    s.Undo();
    EXPECT_EQ(s.File().Bytes(), "'Helo wrold \xC3\xA9'\n");
    EXPECT_EQ(s.SelLine(), 0);
    EXPECT_EQ(s.SelColumn(), 1);
    EXPECT_EQ(s.SelLength(), 4);
    EXPECT_FALSE(s.CanUndo());

    s.SelectWord("wrold", 0, 7); // column in the run's copy
    EXPECT_EQ(s.SelColumn(), 6);
    s.ReplaceSelection("world");
    EXPECT_EQ(s.File().Bytes(), "'Helo world \xC3\xA9'\n");
}

} // namespace
} // namespace lexmend::host
