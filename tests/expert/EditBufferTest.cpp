// Editor buffers: positions, the writer's rewrite and its undo step.
#include <gtest/gtest.h>

#include "host/ide/EditBuffer.h"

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

} // namespace
} // namespace lexmend::host::ide
