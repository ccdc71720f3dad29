// A literal's text as the checker reads it, where each of its words stands
// in the line, and the bytes a replacement writes back.
#include <gtest/gtest.h>

#include "tokenizer/LiteralText.h"

namespace lexmend::test {
namespace {

using S = TLiteralSyntax;

struct TCase {
    S syntax;
    std::string content; // the literal without its quotes
    std::string text;    // what the checker reads
    std::string word;    // a word of the text...
    std::string column;  // ...whose source form begins at the first character here
    std::string replacement;
    std::string after; // the content after the replacement
};

// `column` marks the source column with a '^' under the content.
int Marked(const std::string& marks) {
    return static_cast<int>(marks.find('^'));
}

TEST(LiteralText, WordsStandWhereTheLineHasThemAndReplacementsKeepTheLiteralsForm) {
    const TCase cases[] = {
        // Pascal: doubled quotes are apostrophes and are written doubled again.
        {S::Pascal, "It doesn''t matter, I''ll go", "It doesn't matter, I'll go", "doesn't", "   ^",
         "does't", "It does''t matter, I''ll go"},
        {S::Pascal, "It doesn''t matter, I''ll go", "It doesn't matter, I'll go", "I'll",
         "                    ^", "I'd", "It doesn''t matter, I''d go"},
        {S::Pascal, "wont go", "wont go", "wont", "^", "won't", "won''t go"},
        // Format directives separate words and are never changed.
        {S::Pascal, "%dpixels", " pixels", "pixels", "  ^", "pixel", "%dpixel"},
        {S::Pascal, "%0:s of %-8d fils %.2f%%", "  of   fils   ", "fils", "             ^", "files",
         "%0:s of %-8d files %.2f%%"},
        {S::CDouble, "Value: %dpixels\\nNext line", "Value:  pixels Next line", "Next",
         "                 ^", "Nest", "Value: %dpixels\\nNest line"},
        {S::CDouble, "%lu %zu %lld %5.2f %-10s %%items", "           items", "items",
         "                           ^", "itemz", "%lu %zu %lld %5.2f %-10s %%itemz"},
        {S::CDouble, "50% off", "50% off", "off", "    ^", "of", "50% of"},
        // Escapes separate words; a replacement's quote or backslash is escaped.
        {S::CDouble, "\\tnewline \\x41bc \\u00e9t\\U0001F600", " newline    t ", "newline", "  ^",
         "new \"line\"", "\\tnew \\\"line\\\" \\x41bc \\u00e9t\\U0001F600"},
        {S::CDouble, "a\\101b\\0c", "a b c", "c", "        ^", "d", "a\\101b\\0d"},
        {S::CSingle, "it\\'s", "it s", "it", "^", "it's", "it\\'s\\'s"},
        {S::CRaw, "C:\\temp %s fyle", "C:\\temp   fyle", "fyle", "           ^", "file",
         "C:\\temp %s file"},
        // Accelerators: the "&" stays before the letter at the same place, or
        // before the first letter when the replacement is shorter.
        {S::Pascal, "E&xiit", "Exiit", "Exiit", "^", "Exit", "E&xit"},
        {S::Pascal, "&Fille", "Fille", "Fille", "^", "File", "&File"},
        {S::Pascal, "Save &Ass", "Save Ass", "Ass", "     ^", "As", "Save &As"},
        {S::CDouble, "Clos&e", "Close", "Close", "^", "Shut", "&Shut"},
        {S::CDouble, "Tom && Jery", "Tom   Jery", "Jery", "       ^", "Jerry", "Tom && Jerry"},
        // Comments are read as they stand.
        {S::Plain, "// 100%sure it''s \\n", "// 100%sure it''s \\n", "sure", "       ^", "sur",
         "// 100%sur it''s \\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.content + " / " + c.word);
        // The literal stands in a line after a few other characters.
        const std::string prefix = "x := '";
        std::string line = prefix + c.content + "'; ";
        const int begin = static_cast<int>(prefix.size());
        TLiteralText text(line, begin, begin + static_cast<int>(c.content.size()), c.syntax);
        EXPECT_EQ(text.Text, c.text);
        const std::size_t at = text.Text.find(c.word);
        ASSERT_NE(at, std::string::npos);
        const int from = static_cast<int>(at);
        const int to = from + static_cast<int>(c.word.size());
        EXPECT_EQ(text.Source(from) - begin, Marked(c.column));
        const TLiteralText::TEncoded encoded = text.Encode(line, from, to, c.replacement);
        const int s0 = text.Source(from);
        const int s1 = text.Source(to);
        line.replace(static_cast<std::size_t>(s0), static_cast<std::size_t>(s1 - s0),
                     encoded.Bytes);
        EXPECT_EQ(line, prefix + c.after + "'; ");
        // The map follows the change: the rest of the text is where it was.
        text.Text.replace(at, c.word.size(), c.replacement);
        text.Replaced(from, to, encoded);
        const std::string tail = text.Text.substr(at + c.replacement.size());
        const int next = static_cast<int>(at + c.replacement.size());
        EXPECT_EQ(text.Source(next), s0 + static_cast<int>(encoded.Bytes.size()));
        EXPECT_EQ(text.Source(static_cast<int>(text.Text.size())),
                  static_cast<int>(line.size()) - 3);
        // Decoding the changed line gives the same map (and the same text,
        // but for quotes a C literal escapes, which read back as blanks).
        TLiteralText again(line, begin, static_cast<int>(line.size()) - 3, c.syntax);
        if (c.syntax != S::CDouble && c.syntax != S::CSingle) {
            EXPECT_EQ(again.Text, text.Text);
        }
        for (int i = 0; i <= static_cast<int>(text.Text.size()); ++i) {
            EXPECT_EQ(again.Source(i), text.Source(i)) << "at " << i;
        }
    }
}

TEST(LiteralText, DirectivesAndEscapesHaveTheirLength) {
    struct TDirective {
        std::string s;
        int printf, pascal;
    };
    const TDirective directives[] = {
        {"%d", 2, 2},   {"%%", 2, 2},  {"%5.2f", 5, 5},  {"%-10s", 5, 5}, {"%lu", 3, 0},
        {"%lld", 4, 0}, {"%zu", 3, 0}, {"%0:s", 0, 4},   {"%*d", 3, 3},   {"%2$s", 4, 0},
        {"% d", 0, 0},  {"%", 0, 0},   {"%q", 0, 0},     {"%.2f", 4, 4},  {"%-8d", 4, 4},
        {"%hhx", 4, 0}, {"%x", 2, 2},  {"%1:-8d", 0, 6}, {"%p", 2, 2},    {"%#08x", 5, 0},
    };
    for (const TDirective& d : directives) {
        SCOPED_TRACE(d.s);
        EXPECT_EQ(TLiteralText::PrintfDirective(d.s, 0), d.printf);
        EXPECT_EQ(TLiteralText::PascalDirective(d.s, 0), d.pascal);
    }
    const std::pair<std::string, int> escapes[] = {
        {"\\n", 2},          {"\\\\", 2},  {"\\\"", 2},       {"\\0", 2},     {"\\012", 4},
        {"\\0123", 4},       {"\\x41", 4}, {"\\x41zz", 4},    {"\\u00e9", 6}, {"\\u00e9f", 6},
        {"\\U0001F600", 10}, {"\\", 1},    {"\\N{DASH}x", 8}, {"\\q", 2},
    };
    for (const auto& [s, length] : escapes) {
        SCOPED_TRACE(s);
        EXPECT_EQ(TLiteralText::Escape(s, 0, s.size()), length);
    }
}

} // namespace
} // namespace lexmend::test
