// Editor buffers: positions, the writer's rewrite and its undo step.
#include <gtest/gtest.h>

#include <fstream>

#include "host/ide/EditBuffer.h"
#include "host/ide/Module.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend::host::ide {
namespace {

TEST(EditBufferTest, PositionsOfLinesAndCharacters) {
    TEditBuffer b("ab\r\ncdef\nx");
    EXPECT_EQ(b.LineCount(), 3);
    struct TCase {
        TOTACharPos pos;
        int linear;
    } const cases[] = {
        {{0, 1}, 0}, {{2, 1}, 2}, {{9, 1}, 2}, // past the end of a line: its end
        {{1, 2}, 5}, {{0, 3}, 9}, {{0, 7}, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.CharPosToPos(c.pos), c.linear) << c.pos.CharIndex << "," << c.pos.Line;
    }
    const TOTACharPos p = b.PosToCharPos(6);
    EXPECT_EQ(p.Line, 2);
    EXPECT_EQ(p.CharIndex, 2);
}

TEST(EditBufferTest, WriterChangesInOneUndoableStep) {
    TEditBuffer b("const S = 'Helo wrold';");
    {
        TBufferEdit w(b);
        w.CopyTo(11);
        w.DeleteTo(15);
        w.Insert("Hello");
        w.CopyTo(16);
        w.DeleteTo(21);
        w.Insert("world");
    }
    EXPECT_EQ(b.Text(), "const S = 'Hello world';");
    EXPECT_TRUE(b.Modified());
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(b.Text(), "const S = 'Helo wrold';");
    EXPECT_FALSE(b.Undo());
}

TEST(EditBufferTest, WriterIgnoresPositionsBehindIt) {
    TEditBuffer b("abcdef");
    {
        TBufferEdit w(b);
        w.CopyTo(4);
        w.CopyTo(2);    // already copied
        w.DeleteTo(99); // clamped to the end
        w.Insert("!");
    }
    EXPECT_EQ(b.Text(), "abcd!");
}

// A UTF-8 unit: the editor shows code-page text, every edit of it reaches
// the file at the same character, and the rest of the file stays byte for
// byte, characters the code page lacks and NUL bytes included.
TEST(SourceEditorTest, Utf8UnitIsEditedAsCodePageTextAndSavedWordForWord) {
    using namespace std::string_literals;
    const std::string bytes =
        "const A = 'Caf\xC3\xA9 \xE6\x97\xA5 wrold';\r\n  B = 'x\0y Helo';\n"s;
    test::TTempDir dir;
    const std::string path = dir.File("U.pas");
    std::ofstream(path, std::ios::binary) << bytes;
    THostSourceEditor editor(path, bytes);
    TEditBuffer& b = editor.Buffer();
    EXPECT_EQ(b.Text(), "const A = 'Caf\xE9 ? wrold';\r\n  B = 'x y Helo';\n");
    EXPECT_EQ(editor.FirstNul(), std::make_pair(2, 9));

    auto replace = [&](const std::string& word, const std::string& with) {
        const std::size_t at = b.Text().find(word);
        ASSERT_NE(at, std::string::npos) << word;
        TBufferEdit w(b);
        w.CopyTo(static_cast<int>(at));
        w.DeleteTo(static_cast<int>(at + word.size()));
        w.Insert(with);
    };
    replace("wrold", "world");
    replace("Caf\xE9", "Caf\xE9s");
    replace("Helo", "Hello");
    EXPECT_TRUE(b.Undo()); // Hello goes again
    EXPECT_TRUE(editor.Save());
    EXPECT_EQ(ReadFileToString(path).value_or(""),
              "const A = 'Caf\xC3\xA9s \xE6\x97\xA5 world';\r\n  B = 'x\0y Helo';\n"s);
    EXPECT_FALSE(editor.Save()); // nothing new to write

    // A change over a line end.
    {
        TBufferEdit w(b);
        w.CopyTo(static_cast<int>(b.Text().find("';\r\n")));
        w.DeleteTo(static_cast<int>(b.Text().find("B =")));
        w.Insert("'; ");
    }
    EXPECT_TRUE(editor.Save());
    EXPECT_EQ(ReadFileToString(path).value_or(""),
              "const A = 'Caf\xC3\xA9s \xE6\x97\xA5 world'; B = 'x\0y Helo';\n"s);
}

TEST(SourceEditorTest, CodePageUnitIsItsOwnText) {
    const std::string bytes = "const A = 'caf\xE9 wrold';\n";
    THostSourceEditor editor("U.pas", bytes);
    EXPECT_EQ(editor.Buffer().Text(), bytes);
    EXPECT_EQ(editor.FirstNul().first, 0);
}

} // namespace
} // namespace lexmend::host::ide
