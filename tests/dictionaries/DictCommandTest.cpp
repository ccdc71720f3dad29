// The "lexmend dict" command, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

// Runs the built program as a separate process and checks its exit status and the text it prints.
// Each test keeps its files in the fixture's temporary folder and passes their paths on the
// command line, mostly through RunProgram. Custom dictionaries are also filled in-process through
// TCustomDictionary, which checks that the class and the command agree on the file. Listings are
// compared as exact text where order matters and as sets where it does not.
const std::string kProgram = std::string(LEXMEND_BIN_DIR) + "/lexmend";

// A status of -1 means that the pipe did not open or the shell did not exit normally, so it can
// match neither of the expected values 0 and 2.
struct TRun {
    int status = -1;
    std::string out;
};

// Runs the program with a shell command line; stdout is captured, stderr
// goes to the log (or with `withErrors`, is captured after stdout).
TRun RunProgram(const std::string& args, bool withErrors = false, const std::string& before = {}) {
    TRun run;
    const std::string errors = withErrors ? " 2>&1" : " 2>/dev/null";
    FILE* pipe = popen((before + kProgram + " " + args + errors).c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    // pclose waits for the shell and gives a wait status, whose exit code is only meaningful once
    // WIFEXITED holds.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class DictCommand : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so a missing program gives one clear message.
    void SetUp() override { ASSERT_TRUE(FileExists(kProgram)) << kProgram << " is not built"; }
    test::TTempDir dir_;
};

TEST_F(DictCommand, CompileAndInspect) {
    const std::string list = dir_.File("words.txt"), zvm = dir_.File("small.zvm");
    // Seven lines leave four words: the second zebra, the empty line and the word that code page
    // 1252 cannot hold drop out, and the CR of the first line must not become part of its word.
    // The temporary stream closes at the end of the statement, before the program reads the file.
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
        // The block destroys d before the file is read, so the test holds whether changes are
        // saved at once or on destruction.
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
    // Listing must not rewrite the file.
    EXPECT_EQ(ReadFileToString(zvu).value_or(""), before);
}

TEST_F(DictCommand, ErrorsExitWithStatus2) {
    const std::string text = dir_.File("plain.txt");
    std::ofstream(text) << "not a dictionary\n";
    // The first three items are wrapped in std::string because a braced list in a range-for needs
    // one element type. They are followed by missing or refused options, then by files that are
    // foreign or absent.
    for (const std::string& args :
         {std::string("dict"), std::string("dict frobnicate"), std::string("dict info"),
          "dict compile " + text, "dict compile -o " + dir_.File("x.zvm"),
          "dict compile --codepage 437 -o x.zvm " + text, "dict info " + text,
          "dict info " + dir_.File("missing.zvm"), "dict list " + text,
          "dict compile -o " + dir_.File("x.zvm") + " " + dir_.File("missing.txt")}) {
        EXPECT_EQ(RunProgram(args).status, 2) << args;
    }
}

// Order and repeats are lost, so a word listed twice goes unnoticed here. For "a\nb\n" the loop
// takes "a" at 0 and "b" at 2, then stops at 4 without adding an empty line. A last line without a
// newline is kept, since substr cuts the oversized count.
std::set<std::string> ListedLines(const std::string& listing) {
    std::set<std::string> lines;
    std::size_t at = 0;
    while (at < listing.size()) {
        const std::size_t end = listing.find('\n', at);
        lines.insert(listing.substr(at, end - at));
        at = end == std::string::npos ? listing.size() : end + 1;
    }
    return lines;
}

// Each word brings its own leading space, so the result can be appended directly to a command.
std::string ManyWords(int count) {
    std::string words;
    for (int i = 0; i < count; ++i) {
        words += " limitword" + std::to_string(i);
    }
    return words;
}

TEST_F(DictCommand, AddsAndRemovesWords) {
    const std::string zvu = dir_.File("new.zvu");
    EXPECT_EQ(RunProgram("dict add " + zvu + " lexmend caf\xC3\xA9 lexmend").status, 0);
    {
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(zvu));
        d.AddExcluded("alot");
        d.AddCorrection("teh", "the");
    }
    EXPECT_EQ(ListedLines(RunProgram("dict list " + zvu).out),
              (std::set<std::string>{"I lexmend", "I caf\xC3\xA9", "E alot", "A teh -> the"}));
    // One call removes entries of all three kinds, a correction by its left side, and an unknown
    // word is no error. The exact listing that follows also shows that lexmend, added twice, was
    // stored once.
    EXPECT_EQ(RunProgram("dict remove " + zvu + " alot teh missing caf\xC3\xA9").status, 0);
    EXPECT_EQ(RunProgram("dict list " + zvu).out, "I lexmend\n");
}

// Eight processes add 200 words each to one custom dictionary that does not
// exist yet: every word is in it, every time.
TEST_F(DictCommand, ConcurrentAddsToANewDictionaryKeepEveryWord) {
    constexpr int kProcesses = 8, kWords = 200, kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new name each round makes the processes compete to create the file again.
        const std::string zvu = dir_.File("shared" + std::to_string(round) + ".zvu");
        std::set<std::string> expected;
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            std::vector<std::string> args{kProgram, "dict", "add", zvu};
            for (int w = 0; w < kWords; ++w) {
                // The process number keeps the words distinct, so all 1600 must be listed and an
                // overwritten save shows up as missing lines.
                args.push_back("p" + std::to_string(p) + "word" + std::to_string(w));
                expected.insert("I " + args.back());
            }
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                std::vector<char*> argv;
                for (std::string& a : args) {
                    argv.push_back(a.data());
                }
                argv.push_back(nullptr);
                execv(kProgram.c_str(), argv.data());
                // Reached only if execv fails. _exit avoids running the test program's exit
                // handlers in the child, and 127 fails the parent's status check.
                _exit(127);
            }
            children.push_back(pid);
        }
        // Waiting starts only after all the children are started, so that their runs can overlap.
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(ListedLines(RunProgram("dict list " + zvu).out), expected);
    }
    std::size_t others = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        others += entry.path().extension() == ".zvu" ? 0 : 1;
    }
    EXPECT_EQ(others, 0u); // no scratch or temporary file is left
}

// A file that cannot be used, or a save that cannot be written, ends the
// command with one line on stderr that names the file, and status 2;
// the file keeps its bytes.
TEST_F(DictCommand, UnusableFilesAndFailedSavesExitWithStatus2) {
    const std::string zvu = dir_.File("user.zvu");
    ASSERT_EQ(RunProgram("dict add " + zvu + " alpha beta").status, 0);
    const std::string valid = ReadFileToString(zvu).value_or("");
    const std::string truncated = dir_.File("truncated.zvu");
    std::ofstream(truncated, std::ios::binary) << valid.substr(0, valid.size() - 1);
    const std::string text = dir_.File("plain.txt");
    std::ofstream(text) << "not a dictionary\n";
    struct TCase {
        // `file` must be named in the message and keep its bytes. In the last case the words alone
        // have 37,890 letters and digits, far above a limit of 8 blocks. Ignoring XFSZ, which the
        // program inherits, makes the write fail instead of killing the process.
        std::string args, file, before;
    } cases[] = {
        {"dict list " + truncated, truncated, ""},
        {"dict add " + truncated + " gamma", truncated, ""},
        {"dict remove " + truncated + " alpha", truncated, ""},
        {"dict add " + text + " gamma", text, ""},
        {"dict remove " + dir_.File("missing.zvu") + " alpha", dir_.File("missing.zvu"), ""},
        {"dict add " + dir_.File("no/such/folder.zvu") + " alpha", dir_.File("no/such/folder.zvu"),
         ""},
        // A file size limit stands in for a full disk.
        {"dict add " + zvu + ManyWords(3000), zvu, "trap '' XFSZ; ulimit -f 8; "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args.substr(0, 120));
        const std::string bytes = ReadFileToString(c.file).value_or("<none>");
        TRun run = RunProgram(c.args, true, c.before);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(c.file), std::string::npos) << run.out;
        // The first newline must be the last character, which means exactly one line. Empty output
        // would pass this check, but not the one before it.
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        EXPECT_EQ(ReadFileToString(c.file).value_or("<none>"), bytes);
    }
    EXPECT_EQ(ListedLines(RunProgram("dict list " + zvu).out),
              (std::set<std::string>{"I alpha", "I beta"}));
}

TEST_F(DictCommand, BuiltAmericanDictionary) {
    const std::string american = std::string(LEXMEND_BIN_DIR) + "/American.zvm";
    ASSERT_TRUE(FileExists(american)) << "American.zvm is not built";
    TRun info = RunProgram("dict info " + american);
    EXPECT_NE(info.out.find("Title: American English\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Language: 1033\n"), std::string::npos);
    // Lookup is exact about case: "the" is in the list, "The" is not.
    TRun lookup = RunProgram("dict lookup " + american + " hello helo the The receive recieve");
    EXPECT_EQ(lookup.out, "hello: yes\nhelo: no\nthe: yes\nThe: no\nreceive: yes\nrecieve: no\n");
}

} // namespace
} // namespace lexmend
