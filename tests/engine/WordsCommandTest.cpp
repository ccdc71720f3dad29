/*
 * Runs the built lexmend program through a shell and checks the exit status and the exact text it
 * prints. Each case goes through RunWords, which stores the input in a file, redirects it to the
 * command and collects the output. A good run gives status 0 and one line per word, with position,
 * word and, on request, verdict separated by tabs; bad arguments give status 2.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/common/TestUtil.h"

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs "lexmend words ARGS" with input on standard input (from a file).
Result RunWords(const std::string& args, const std::string& input) {
    // One directory serves all calls, and each call overwrites input.txt, so runs must not
    // overlap.
    static lexmend::test::TTempDir dir;
    const std::string in = dir.File("input.txt");
    // The temporary stream is closed at the end of this statement, so the input is on disk before
    // the command starts.
    std::ofstream(in, std::ios::binary) << input;
    const std::string cmd =
        std::string(LEXMEND_BIN_DIR) + "/lexmend words " + args + " < " + in + " 2>&1";
    // A status of -1 matches neither 0 nor 2, so a failed popen fails the calling test.
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        return r;
    }
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
        r.out.append(buf, n);
    }
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(WordsCommand, PrintsPositionsOfWordsAndVerdicts) {
    struct Case {
        const char* args;
        const char* input;
        const char* expected;
    } cases[] = {
        {"", "don't AT&T end.", "1\tdon't\n7\tAT\n9\t&T\n12\tend\n"},
        // UTF-8 is converted to 1252: positions count characters, words print as UTF-8.
        {"-", "caf\xC3\xA9 na\xC3\xAFve", "1\tcaf\xC3\xA9\n6\tna\xC3\xAFve\n"},
        // Input that is not UTF-8 is read as 1252.
        {"", "caf\xE9 x", "1\tcaf\xC3\xA9\n6\tx\n"},
        {"--split-apostrophes", "l'homme aujourd'hui", "1\tl\n3\thomme\n9\taujourd'hui\n"},
        {"--rules html,internet", "<b>see</b> http://x.org/a now", "4\tsee\n27\tnow\n"},
        {"--rules=upcase,numbers,abbreviations --verdict", "NASA NASa abc1 e.g. etc.",
         "1\tNASA\tignored\n6\tNASa\t-\n11\tabc1\tignored\n16\te.g.\tignored\n21\tetc\t-\n"},
        {"--rules quoted --verdict", "> old text", "3\told\tignored\n7\ttext\tignored\n"},
        {"--verdict", "www.x.org", "1\twww.x.org\t-\n"},
    };
    for (const Case& c : cases) {
        const Result r = RunWords(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, c.expected) << c.args << " / " << c.input;
    }
}

TEST(WordsCommand, RejectsBadArguments) {
    const char* cases[] = {"--rules html,bogus", "--rules", "--frobnicate", "a b",
                           "/nonexistent/file.txt"};
    for (const char* args : cases) {
        const Result r = RunWords(args, "");
        EXPECT_EQ(r.status, 2) << args;
        // Standard error is merged into the output, so position 0 means the message begins with
        // the program's name.
        EXPECT_EQ(r.out.find("lexmend"), 0u) << args << ": " << r.out;
    }
}

} // namespace
