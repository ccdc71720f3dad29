/*
 * Checks the single-byte code pages 1250, 1251 and 1252: bytes to and from Unicode and UTF-8,
 * letter and case tables, and the UTF-8 helpers beside them. Tables of cases fetch a page by
 * number with TCodePage::Get and compare its answers with fixed bytes. The last test switches the
 * shared active page that the Ansi helpers consult, so it has to set 1252 again before it ends.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace lexmend {
namespace {

TEST(CodePage, EveryDefinedByteRoundTripsThroughUtf8) {
    for (int id : {1252, 1250, 1251}) {
        const TCodePage& page = TCodePage::Get(id);
        int letters = 0;
        for (int c = 1; c < 256; ++c) {
            // U+FFFD is the answer for a byte the page leaves undefined, such as 0x81 in 1252.
            // Such a byte has no way back, so it is skipped.
            if (page.ToUnicode(static_cast<unsigned char>(c)) == 0xFFFD) {
                continue;
            }
            letters += page.IsLetter(static_cast<unsigned char>(c)) ? 1 : 0;
            const std::string byte(1, static_cast<char>(c));
            const std::string utf8 = page.ToUtf8(byte);
            ASSERT_TRUE(IsValidUtf8(utf8)) << id << " byte " << c;
            EXPECT_EQ(Utf8Length(utf8), 1u);
            // One byte cannot lose 99 characters, so finding 0 afterwards shows that FromUtf8 sets
            // the count even when nothing is lost.
            std::size_t lost = 99;
            EXPECT_EQ(page.FromUtf8(utf8, &lost), byte) << id << " byte " << c;
            EXPECT_EQ(lost, 0u);
        }
        // A whole-page alphabet: 52 ASCII letters plus the page's own.
        EXPECT_GT(letters, 100) << id;
    }
}

TEST(CodePage, KnownCodePoints) {
    struct Case {
        int page;
        unsigned char byte;
        char32_t unicode;
    } cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x8A, 0x160}, {1252, 0x9F, 0x178}, {1252, 0xE9, 0xE9},
        {1252, 0x81, 0xFFFD}, {1250, 0x8A, 0x160}, {1250, 0xA3, 0x141}, {1250, 0xE8, 0x10D},
        {1251, 0xC0, 0x410},  {1251, 0xFF, 0x44F}, {1251, 0xA5, 0x490}, {1251, 0x98, 0xFFFD},
    };
    for (const Case& c : cases) {
        const TCodePage& page = TCodePage::Get(c.page);
        EXPECT_EQ(page.ToUnicode(c.byte), c.unicode) << c.page << " " << int(c.byte);
        // Undefined bytes map one way only: ToUnicode gives 0xFFFD, but FromUnicode(0xFFFD) must
        // give -1, as checked below the loop.
        if (c.unicode != 0xFFFD) {
            EXPECT_EQ(page.FromUnicode(c.unicode), c.byte);
        }
    }
    // -1 lies outside 0 to 255, so it cannot be mistaken for a converted byte.
    EXPECT_EQ(TCodePage::Get(1252).FromUnicode(0x410), -1);
    EXPECT_EQ(TCodePage::Get(1252).FromUnicode(0xFFFD), -1);
}

TEST(CodePage, CaseTables) {
    // The distance between partners is not constant, so a fixed offset would fail. In 1252, 0xE9
    // and 0xC9 are 0x20 apart but 0xFF and 0x9F are 0x60 apart; in 1251, 0xA2 and 0xA1 are
    // neighbours.
    struct Case {
        int page;
        unsigned char lower, upper;
    } pairs[] = {
        {1252, 'a', 'A'},   {1252, 0xE9, 0xC9}, {1252, 0xFF, 0x9F}, {1252, 0x9A, 0x8A},
        {1252, 0x9C, 0x8C}, {1252, 0x9E, 0x8E}, {1252, 0xFE, 0xDE}, {1250, 0xB3, 0xA3},
        {1250, 0x9A, 0x8A}, {1250, 0xE8, 0xC8}, {1250, 0xBE, 0xBC}, {1250, 0xB9, 0xA5},
        {1251, 0xE0, 0xC0}, {1251, 0xFF, 0xDF}, {1251, 0xB8, 0xA8}, {1251, 0x90, 0x80},
        {1251, 0xB4, 0xA5}, {1251, 0xA2, 0xA1},
    };
    for (const Case& c : pairs) {
        const TCodePage& page = TCodePage::Get(c.page);
        SCOPED_TRACE(testing::Message() << c.page << " " << int(c.lower));
        EXPECT_EQ(page.Upper(c.lower), c.upper);
        EXPECT_EQ(page.Lower(c.upper), c.lower);
        EXPECT_EQ(page.Upper(c.upper), c.upper);
        EXPECT_EQ(page.Lower(c.lower), c.lower);
        EXPECT_TRUE(page.IsLetter(c.lower) && page.IsLower(c.lower) && !page.IsUpper(c.lower));
        EXPECT_TRUE(page.IsLetter(c.upper) && page.IsUpper(c.upper) && !page.IsLower(c.upper));
    }
}

TEST(CodePage, LettersWithoutCaseAndNonLetters) {
    // Both case functions must return these bytes unchanged, whether they are letters or not. The
    // sharp s, 0xDF, is a letter without a capital in the page, so it counts as neither upper nor
    // lower.
    struct Case {
        int page;
        unsigned char byte;
        bool letter;
    } cases[] = {
        {1252, 0xDF, true},  {1252, 0xAA, true},  {1252, 0xBA, true},  {1252, 0xB5, true},
        {1252, 0x83, true},  {1250, 0xDF, true},  {1252, 0xD7, false}, {1252, 0xF7, false},
        {1252, '5', false},  {1252, '_', false},  {1252, 0x80, false}, {1252, 0xA0, false},
        {1250, 0xA1, false}, {1251, 0xB9, false}, {1251, 0x98, false},
    };
    for (const Case& c : cases) {
        const TCodePage& page = TCodePage::Get(c.page);
        SCOPED_TRACE(testing::Message() << c.page << " " << int(c.byte));
        EXPECT_EQ(page.IsLetter(c.byte), c.letter);
        EXPECT_EQ(page.Upper(c.byte), c.byte);
        EXPECT_EQ(page.Lower(c.byte), c.byte);
        EXPECT_FALSE(page.IsUpper(c.byte) || page.IsLower(c.byte));
    }
}

TEST(CodePage, Utf8ConversionCountsWhatThePageLacks) {
    const TCodePage& page = TCodePage::Get(1252);
    std::size_t lost = 0;
    // "Ж" is not in 1252; "\xC3" is a truncated sequence; "\xC0\x80" overlong;
    // "\xED\xA0\x80" a surrogate.
    EXPECT_EQ(page.FromUtf8("caf\xC3\xA9 \xD0\x96!", &lost), "caf\xE9 ?!");
    // The two bytes D0 96 form one valid character, so they cost one mark and one count.
    EXPECT_EQ(lost, 1u);
    EXPECT_EQ(page.FromUtf8("a\xC3", &lost, '#'), "a#");
    EXPECT_EQ(lost, 1u);
    // In a malformed sequence each byte is replaced and counted by itself: C0 80 gives two marks
    // and ED A0 80 gives three.
    EXPECT_EQ(page.FromUtf8("\xC0\x80", &lost), "??");
    EXPECT_EQ(lost, 2u);
    EXPECT_EQ(page.FromUtf8("\xED\xA0\x80", &lost), "???");
    EXPECT_EQ(lost, 3u);
    // The count is set afresh by each call: it drops from 3 to 0 here, because 1251 does have this
    // letter.
    EXPECT_EQ(TCodePage::Get(1251).FromUtf8("\xD0\x96", &lost), "\xC6");
    EXPECT_EQ(lost, 0u);

    EXPECT_TRUE(IsValidUtf8("plain \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE9t\xE9"));
    // Characters are counted, not bytes: 3 + 4 + 1 bytes make 3.
    EXPECT_EQ(Utf8Length("\xE2\x82\xAC\xF0\x9F\x98\x80x"), 3u);
    std::string out;
    AppendUtf8(out, 0x1F600);
    AppendUtf8(out, 0xD800); // not a character: the replacement character
    EXPECT_EQ(out, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(CodePage, Utf8InLongAsciiTextIsFoundAtEveryPlace) {
    // ASCII text is read several bytes at a time: a character beyond ASCII,
    // or a broken sequence, is found wherever it stands in such a run.
    const TCodePage& page = TCodePage::Get(1252);
    // 24 letters give 25 places to split, 0 to 24, including before the first letter and after the
    // last.
    const std::string ascii = "abcdefghijklmnopqrstuvwx";
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        const std::string head = ascii.substr(0, at), tail = ascii.substr(at);
        std::size_t lost = 99;
        EXPECT_EQ(page.FromUtf8(head + "\xC3\xA9" + tail, &lost), head + "\xE9" + tail) << at;
        EXPECT_EQ(lost, 0u);
        EXPECT_TRUE(IsValidUtf8(head + "\xC3\xA9" + tail)) << at;
        // In UTF-8, E9 announces a sequence of three bytes. With a letter or the end after it,
        // only that byte is replaced and the tail must survive whole.
        EXPECT_EQ(page.FromUtf8(head + "\xE9" + tail, &lost), head + "?" + tail) << at;
        EXPECT_EQ(lost, 1u);
        EXPECT_FALSE(IsValidUtf8(head + "\xE9" + tail)) << at;
        EXPECT_FALSE(IsValidUtf8(head + "\xC3")) << at;
    }
}

TEST(CodePage, ActivePageDrivesAnsiHelpers) {
    EXPECT_EQ(TCodePage::Active().Id(), 1252);
    // The literals are split because a hex escape takes in every hex digit that follows, so the
    // "e" would become part of "\xDF".
    EXPECT_EQ(AnsiUpperCase("stra\xDF"
                            "e \xE9t\xE9"),
              "STRA\xDF"
              "E \xC9T\xC9");
    EXPECT_EQ(AnsiLowerCase("\xC0"), "\xE0");
    EXPECT_TRUE(AnsiSameText("\xC9t\xC9", "\xE9T\xE9"));
    // With case ignored, the third letters decide: c sorts before D. In the next check the shorter
    // text sorts first.
    EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
    EXPECT_GT(AnsiCompareText("abcd", "ABC"), 0);
    EXPECT_FALSE(AnsiSameText("abc", "abcd"));
    // In 1251 the same bytes are Cyrillic letters with other partners.
    TCodePage::SetActive(1251);
    EXPECT_EQ(AnsiUpperCase("\xE0\xB8"), "\xC0\xA8");
    EXPECT_TRUE(AnsiSameText("\xFF", "\xDF"));
    TCodePage::SetActive(1252);
    // The same two bytes were one letter in two cases under 1251; in 1252 they are unrelated
    // letters.
    EXPECT_FALSE(AnsiSameText("\xFF", "\xDF"));

    EXPECT_TRUE(TCodePage::IsSupported(1250));
    EXPECT_FALSE(TCodePage::IsSupported(437));
    EXPECT_THROW(TCodePage::Get(437), Exception);
    // A refused page number must leave the previous page active, which the last check confirms.
    EXPECT_THROW(TCodePage::SetActive(65001), Exception);
    EXPECT_EQ(TCodePage::Active().Id(), 1252);
}

} // namespace
} // namespace lexmend
