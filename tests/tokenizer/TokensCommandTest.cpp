// lexmend tokens: the output format, its escapes, where it stops, and its
// usage errors. Runs the built program; skipped when it is not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

struct TRun {
    // The -1 stays when the pipe cannot be opened, so a run that never started matches no expected
    // exit code.
    int status = -1;
    std::string out;
};

class TokensCommandTest : public ::testing::Test {
protected:
    // A failed assertion here fails the test, and gtest then leaves out the test body.
    void SetUp() override {
        program_ = std::string(LEXMEND_BIN_DIR) + "/lexmend";
        ASSERT_TRUE(std::filesystem::exists(program_)) << "the lexmend program is not built";
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.File(name);
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before the program is started. Binary mode keeps each CR and LF as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TRun Run(const std::string& args) {
        TRun run;
        // The line goes through the shell. The arguments are put in as they are, so callers quote
        // the file names themselves; error messages are dropped and out holds standard output
        // alone.
        const std::string command = "'" + program_ + "' tokens " + args + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            run.out.append(buffer, n);
        }
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code itself. A program ended by a signal has
        // no exit code and is reported as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::string program_;
    test::TTempDir dir_;
};

TEST_F(TokensCommandTest, PrintsLineStartClassAndEscapedText) {
    const std::string file = Write("unit.pas", "x:='a\\b\tc';\r\n\r\n{ note\rend }\n");
    const TRun run = Run("'" + file + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0\t1\ttident\tx\n"
                       "0\t2\ttNone\t:\n"
                       "0\t3\ttNone\t=\n"
                       "0\t4\ttstring\t'\n"
                       "0\t5\ttstring\ta\n"
                       "0\t6\ttNone\t\\\\\n"
                       "0\t7\ttstring\tb\\tc\n"
                       "0\t10\ttstring\t'\n"
                       "0\t11\ttNone\t;\n"
                       "2\t1\ttcomment\t{\n"
                       "2\t2\ttcomment\t note\n"
                       "3\t1\ttcomment\tend \n"
                       "3\t5\ttcomment\t}\n");
}

// Comparing just the first output line is enough, as "int" is a reserved word in the C++ rules and
// an identifier in the Pascal ones. Both spellings, "--lang x" and "--lang=x", override the file
// name.
TEST_F(TokensCommandTest, ChoosesRulesByOptionOrFileName) {
    const std::string header = Write("a.h", "int x;");
    const std::string keyword = "0\t1\ttresword\tint\n";
    const std::string ident = "0\t1\ttident\tint\n";
    EXPECT_EQ(Run("'" + header + "'").out.substr(0, keyword.size()), keyword);
    EXPECT_EQ(Run("--lang pascal '" + header + "'").out.substr(0, ident.size()), ident);
    const std::string unit = Write("b.pas", "int x;");
    EXPECT_EQ(Run("'" + unit + "'").out.substr(0, ident.size()), ident);
    EXPECT_EQ(Run("--lang=cpp '" + unit + "'").out.substr(0, keyword.size()), keyword);
}

TEST_F(TokensCommandTest, StopsBeforeTheFirstMinusOne) {
    // The x moves the parser into a state that has no rules. "a " and "x" are printed, then the
    // output ends without the b or the second line, and the exit status is still 0.
    const std::string rules =
        Write("dead.rules", "State=s\r\nState=dead\r\nToken=none\r\nToken=go\r\ns x dead go\r\n");
    const std::string file = Write("in.txt", "a xb\nmore\n");
    const TRun run = Run("--lang '" + rules + "' '" + file + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0\t1\tnone\ta \n0\t3\tgo\tx\n");
}

TEST_F(TokensCommandTest, RefusesBadArguments) {
    const std::string file = Write("c.pas", "x");
    for (const std::string& args :
         {std::string(""), std::string("--lang"), "--lang cobol '" + file + "'",
          "--bogus '" + file + "'", "'" + file + "' '" + file + "'",
          std::string("'") + dir_.File("missing.pas") + "'",
          "--lang '" + dir_.File("missing.rules") + "' '" + file + "'"}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
    // The set opened by "[" has no closing bracket. The source file is a good one, so the refusal
    // comes from the rules.
    const std::string bad = Write("bad.rules", "State=s\nToken=t\ns [x s t\n");
    EXPECT_EQ(Run("--lang '" + bad + "' '" + file + "'").status, 2);
}

} // namespace
} // namespace lexmend
