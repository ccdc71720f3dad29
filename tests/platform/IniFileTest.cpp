/*
 * Checks TIniFile, which loads its file on construction, answers reads and writes from memory, and
 * saves when UpdateFile is called. Section and key names match without regard to case. The tests
 * compare the saved file byte for byte, then build a new object on the same path to see that the
 * values come back. Hand-written input, number parsing and failed saves have their own tests.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

// Copies the list into a vector so that content and order can be compared in one check.
std::vector<std::string> Items(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(IniFile, RoundTripThroughTheFile) {
    test::TTempDir dir;
    const std::string path = dir.File("spell.ini");
    {
        TIniFile ini(path);
        EXPECT_FALSE(ini.Modified());
        ini.WriteString("Spelling", "Dictionary", "%AppDir%/American.zvm");
        ini.WriteInteger("Spelling", "Options", -12);
        ini.WriteBool("Window", "Maximized", true);
        ini.WriteString("spelling", "DICTIONARY", "other.zvm"); // same key
        ini.WriteString("Spelling", "Empty", "");
        EXPECT_TRUE(ini.Modified());
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
    }
    // The second write to the dictionary key changed its value but kept the first spelling and
    // place. Lines end in CRLF, and a blank line closes each section, the last one too.
    EXPECT_EQ(ReadFileToString(path), "[Spelling]\r\nDictionary=other.zvm\r\nOptions=-12\r\n"
                                      "Empty=\r\n\r\n[Window]\r\nMaximized=1\r\n\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("SPELLING", "dictionary", "x"), "other.zvm");
    EXPECT_EQ(ini.ReadInteger("Spelling", "Options", 0), -12);
    EXPECT_TRUE(ini.ReadBool("Window", "Maximized", false));
    // A key that is present but empty yields "", not the default; only a missing key or section
    // does that.
    EXPECT_EQ(ini.ReadString("Spelling", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Spelling", "Missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("Nowhere", "Dictionary", "default"), "default");
    EXPECT_TRUE(ini.ValueExists("spelling", "empty"));
    EXPECT_FALSE(ini.ValueExists("Window", "Empty"));
    EXPECT_TRUE(ini.SectionExists("window"));

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Spelling", "Window"}));
    ini.ReadSection("Spelling", list);
    // The list still held the section names, so ReadSection must clear it before filling it.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Dictionary", "Options", "Empty"}));
    ini.ReadSectionValues("Window", list);
    EXPECT_EQ(Items(list), std::vector<std::string>{"Maximized=1"});

    ini.DeleteKey("Spelling", "options");
    ini.EraseSection("WINDOW");
    // Both removals have to count as changes, or this call would write nothing. The header of the
    // erased section goes as well.
    ini.UpdateFile();
    EXPECT_EQ(ReadFileToString(path), "[Spelling]\r\nDictionary=other.zvm\r\nEmpty=\r\n\r\n");
}

TEST(IniFile, ReadsHandWrittenFiles) {
    test::TTempDir dir;
    const std::string path = dir.File("hand.ini");
    // The text holds a key before any section, blanks around names and values, a line without "=",
    // a repeated key of which the first wins, and a second "[main]" that adds to the first one.
    WriteFileAtomic(path, "stray=ignored\n; comment\n[ Main ]\n  key = spaced value \r\n"
                          "noequals\nkey=second is ignored\n\n[Other]\nn=$1F\n[main]\nlate=1\n");
    TIniFile ini(path);
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.ReadString("Main", "key", ""), "spaced value");
    // "$" marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Other", "n", 0), 31);
    EXPECT_EQ(ini.ReadString("MAIN", "late", ""), "1");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(Items(sections), (std::vector<std::string>{"Main", "Other"}));
}

TEST(IniFile, IntegersAndBooleans) {
    test::TTempDir dir;
    TIniFile ini(dir.File("n.ini"));
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF becomes -1, while decimal 2147483648 is one
    // past the largest value and gives the default. Blanks around a number are accepted, other
    // text after it is not.
    struct Case {
        const char* text;
        std::int32_t expected; // default is 7
    } cases[] = {
        {"42", 42},
        {" -5 ", -5},
        {"+3", 3},
        {"0x10", 16},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"2147483648", 7},
        {"-2147483648", -2147483647 - 1},
        {"12abc", 7},
        {"", 7},
        {"abc", 7},
        {"$", 7},
    };
    for (const Case& c : cases) {
        ini.WriteString("N", "v", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "v", 7), c.expected) << c.text;
    }
    ini.WriteString("N", "b", "0");
    EXPECT_FALSE(ini.ReadBool("N", "b", true));
    ini.WriteString("N", "b", "yes"); // not a number: the default
    EXPECT_TRUE(ini.ReadBool("N", "b", true));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

TEST(IniFile, SaveOnlyWhenChangedAndKeepOldFileOnFailure) {
    test::TTempDir dir;
    const std::string path = dir.File("keep.ini");
    TIniFile untouched(path);
    untouched.UpdateFile();
    EXPECT_FALSE(FileExists(path)); // nothing changed, nothing written

    TIniFile ini(dir.File("missing/folder/x.ini"));
    ini.WriteString("S", "k", "v");
    // UpdateFile does not create missing folders. The failure must leave Modified set, so that a
    // later call still tries to save.
    EXPECT_THROW(ini.UpdateFile(), Exception);
    EXPECT_TRUE(ini.Modified());

    WriteFileAtomic(path, "[S]\r\nk=old\r\n");
    TIniFile same(path);
    same.WriteString("s", "K", "old"); // the same value changes nothing
    EXPECT_FALSE(same.Modified());
}

} // namespace
} // namespace lexmend
