// The compact lines of a unit: the same lines as a split of the text, empty
// lines found past, and changes in place.
#include <gtest/gtest.h>

#include "tokenizer/LineStore.h"
#include "tokenizer/RuleSets.h"

namespace lexmend::test {
namespace {

TEST(LineStore, HoldsTheLinesOfTheTextAsASplitGivesThem) {
    for (const char* text :
         {"", "a", "a\n", "\n", "\n\n", "a\r\nb\rc\n\nd", "\r\n\r\nx\r\n", "ab\n\n\ncd\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        TLineStore store;
        store.SetText(text);
        const std::vector<std::string> lines = SplitLines(text);
        ASSERT_EQ(store.LineCount(), static_cast<int>(lines.size()));
        for (int i = 0; i < store.LineCount(); ++i) {
            EXPECT_EQ(store.Line(i), lines[static_cast<std::size_t>(i)]) << i;
            int next = i;
            while (next < store.LineCount() && lines[static_cast<std::size_t>(next)].empty()) {
                ++next;
            }
            EXPECT_EQ(store.NextNonEmpty(i), next) << i;
        }
        EXPECT_EQ(store.NextNonEmpty(store.LineCount() + 2), store.LineCount() + 2);
    }
}

TEST(LineStore, ChangesMoveTheLinesAfterThem) {
    TLineStore store;
    store.SetText("one two\n\nthree\nfour");
    store.Replace(0, 4, 3, "2");       // shorter
    store.Replace(2, 0, 5, "3333333"); // longer
    store.Replace(1, 0, 0, "gained");  // an empty line gains text
    store.Replace(3, 2, 99, "");       // clamped to the line
    EXPECT_EQ(store.Text(), "one 2\r\ngained\r\n3333333\r\nfo");
    store.Replace(1, 0, 6, "");
    EXPECT_EQ(store.NextNonEmpty(1), 2);
    EXPECT_EQ(store.Text(), "one 2\r\n\r\n3333333\r\nfo");
    store.Replace(9, 0, 0, "x"); // no such line
    EXPECT_EQ(store.LineCount(), 4);
}

} // namespace
} // namespace lexmend::test
