// The "lexmend dict" command, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dictionaries/CustomDictionary.h"
#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

const std::string kProgram = std::string(LEXMEND_BIN_DIR) + "/lexmend";

struct TRun {
    int status = -1;
    std::string out;
};

// Runs the program with a shell command line; stdout is captured, stderr
// goes to the log.
TRun RunProgram(const std::string& args) {
    TRun run;
    FILE* pipe = popen((kProgram + " " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class DictCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FileExists(kProgram)) << kProgram << " is not built"; }
    test::TTempDir dir_;
};

TEST_F(DictCommand, CompileAndInspect) {
    const std::string list = dir_.File("words.txt"), zvm = dir_.File("small.zvm");
    std::ofstream(list)
        << "zebra\r\ncaf\xC3\xA9\nzebra\n\n\xE6\x97\xA5\xE6\x9C\xAC\nApple\nknight\n";
    TRun compile =
        RunProgram("dict compile --language 1033 --title 'Small \xC3\xA9' -o " + zvm + " " + list);
    ASSERT_EQ(compile.status, 0);

    TRun info = RunProgram("dict info " + zvm);
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("Title: Small \xC3\xA9\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Language: 1033\n"), std::string::npos);
    EXPECT_NE(info.out.find("Words: 4\n"), std::string::npos);

    TRun lookup = RunProgram("dict lookup " + zvm + " zebra caf\xC3\xA9 apple Apple \xE6\x97\xA5");
    EXPECT_EQ(lookup.out,
              "zebra: yes\ncaf\xC3\xA9: yes\napple: no\nApple: yes\n\xE6\x97\xA5: no\n");

    TRun dump = RunProgram("dict dump " + zvm);
    EXPECT_EQ(dump.out, "Apple\ncaf\xC3\xA9\nknight\nzebra\n");

    TRun phonetic = RunProgram("dict phonetic Knight mother");
    EXPECT_EQ(phonetic.out, "Knight: knt\nmother: mo0r\n");
}

TEST_F(DictCommand, ListsACustomDictionary) {
    const std::string zvu = dir_.File("user.zvu");
    {
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(zvu));
        d.AddIgnored("lexmend");
        d.AddExcluded("alot");
        d.AddCorrection("teh", "the");
    }
    const std::string before = ReadFileToString(zvu).value_or("");
    TRun list = RunProgram("dict list " + zvu);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "I lexmend\nE alot\nA teh -> the\n");
    EXPECT_EQ(ReadFileToString(zvu).value_or(""), before);
}

TEST_F(DictCommand, ErrorsExitWithStatus2) {
    const std::string text = dir_.File("plain.txt");
    std::ofstream(text) << "not a dictionary\n";
    for (const std::string& args :
         {std::string("dict"), std::string("dict frobnicate"), std::string("dict info"),
          "dict compile " + text, "dict compile -o " + dir_.File("x.zvm"),
          "dict compile --codepage 437 -o x.zvm " + text, "dict info " + text,
          "dict info " + dir_.File("missing.zvm"), "dict list " + text,
          "dict compile -o " + dir_.File("x.zvm") + " " + dir_.File("missing.txt")}) {
        EXPECT_EQ(RunProgram(args).status, 2) << args;
    }
}

TEST_F(DictCommand, BuiltAmericanDictionary) {
    const std::string american = std::string(LEXMEND_BIN_DIR) + "/American.zvm";
    ASSERT_TRUE(FileExists(american)) << "American.zvm is not built";
    TRun info = RunProgram("dict info " + american);
    EXPECT_NE(info.out.find("Title: American English\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Language: 1033\n"), std::string::npos);
    TRun lookup = RunProgram("dict lookup " + american + " hello helo the The receive recieve");
    EXPECT_EQ(lookup.out, "hello: yes\nhelo: no\nthe: yes\nThe: no\nreceive: yes\nrecieve: no\n");
}

} // namespace
} // namespace lexmend
