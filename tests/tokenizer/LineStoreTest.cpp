// The compact lines of a unit: the same lines as a split of the text, empty
// lines found past, and changes in place, for lines copied and for lines
// read in place from the caller's text.
#include <gtest/gtest.h>

#include "tokenizer/LineStore.h"
#include "tokenizer/RuleSets.h"

namespace lexmend::test {
namespace {

// Every text of up to seven characters out of a letter, CR and LF, and a few
// longer ones: lone CRs at either end, CR LF split across, long lines.
std::vector<std::string> BreakTexts() {
    std::vector<std::string> texts = {"a\r\nb\rc\n\nd", "\r\n\r\nx\r\n", "ab\n\n\ncd\n",
                                      std::string(300, 'x') + "\r" + std::string(70, 'y'),
                                      "\r" + std::string(100, 'z') + "\r\n\r"};
    std::vector<std::string> level = {""};
    for (int size = 0; size <= 7; ++size) {
        texts.insert(texts.end(), level.begin(), level.end());
        std::vector<std::string> longer;
        for (const std::string& t : level) {
            for (const char c : {'a', '\r', '\n'}) {
                longer.push_back(t + c);
            }
        }
        level = std::move(longer);
    }
    return texts;
}

TEST(LineStore, HoldsTheLinesOfTheTextAsASplitGivesThem) {
    for (const bool viewed : {false, true}) {
        SCOPED_TRACE(viewed ? "viewed" : "copied");
        TLineStore store;
        store.SetText("a longer text\nbefore the others, so that they reuse its room");
        for (const std::string& text : BreakTexts()) {
            SCOPED_TRACE(testing::PrintToString(text));
            if (viewed) {
                store.ViewText(text);
            } else {
                store.SetText(text);
            }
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
            // Read entry by entry, as the lexer does: the lines that are not
            // empty, each once, in order, without their breaks.
            std::vector<std::string> read(lines.size());
            for (std::size_t e = 0; e < store.EntryCount(); ++e) {
                read[static_cast<std::size_t>(store.EntryLine(e))] = store.EntryText(e);
            }
            EXPECT_EQ(read, lines);
        }
    }
}

TEST(LineStore, AViewedTextIsCopiedAtTheFirstChangeAndLeftAsItWas) {
    // Lone CRs, CR LF and a last line without a break around the changes.
    const std::string text = "\xEF\xBB\xBFone two\r\n\rthree\rfour\n\r\nlast";
    const std::string before = text;
    TLineStore viewed;
    TLineStore copied;
    viewed.ViewText(text);
    copied.SetText(text);
    for (TLineStore* store : {&viewed, &copied}) {
        store->Replace(0, 7, 3, "2");      // shorter, after the byte order mark
        store->Replace(1, 0, 0, "gained"); // an empty line gains text
        store->Replace(2, 0, 5, "33333333");
        store->Replace(5, 4, 0, "!"); // at the end of the last line
    }
    EXPECT_EQ(text, before);
    EXPECT_EQ(viewed.Text(), copied.Text());
    EXPECT_EQ(viewed.Text(), "\xEF\xBB\xBFone 2\r\ngained\r\n33333333\r\nfour\r\n\r\nlast!");
    ASSERT_EQ(viewed.EntryCount(), copied.EntryCount());
    for (std::size_t e = 0; e < viewed.EntryCount(); ++e) {
        EXPECT_EQ(viewed.EntryText(e), copied.EntryText(e)) << e;
        EXPECT_EQ(viewed.EntryLine(e), copied.EntryLine(e)) << e;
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
