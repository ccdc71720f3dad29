// The program without a usable main dictionary: a copy of the program in a
// folder of its own (its folder is the first dictionary folder) with no
// American.zvm, or with one cut short by a byte. Every command says which
// file and why, and exits 2, instead of reporting every word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;

class MainDictionaryProblem : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin = fs::path(LEXMEND_PROGRAM).parent_path();
        for (const char* f : {"lexmend", "liblexmend.so", "liblexmend_platform.so"}) {
            fs::copy_file(bin / f, fs::path(app_.Path()) / f);
        }
        program_ = app_.File("lexmend");
        source_ = work_.File("Note.pas");
        std::ofstream(source_, std::ios::binary) << "const S = 'Hello world';\n";
    }
    TRun Run(const std::string& args) {
        const std::string out = work_.File("out"), err = work_.File("err");
        // fix shows what went wrong in its editor; Esc leaves it.
        const std::string script = work_.File("quit.script");
        std::ofstream(script) << "key Escape\n";
        const std::string command = "LEXMEND_UI=script:" + Quote(script) + " " + Quote(program_) +
                                    " " + args + " </dev/null >" + Quote(out) + " 2>" + Quote(err);
        const int raw = std::system(command.c_str());
        TRun r;
        r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.Out = Slurp(out);
        r.Err = Slurp(err);
        return r;
    }
    void ExpectEveryCommandReports(const std::string& what) {
        const struct {
            const char* name;
            std::string args;
        } commands[] = {
            {"check", "check --jobs 2 " + Quote(source_)},
            {"accept", "accept hello"},
            {"suggest", "suggest helo"},
            {"fix (through the library)", "fix " + Quote(source_)},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(c.name);
            const TRun r = Run(c.args);
            EXPECT_EQ(r.Status, 2) << r.Out << r.Err;
            EXPECT_NE(r.Err.find(what), std::string::npos) << r.Err;
            EXPECT_EQ(r.Out.find("misspelled"), std::string::npos) << r.Out;
        }
    }

    TTempDir app_, work_;
    std::string program_, source_;
};

TEST_F(MainDictionaryProblem, MissingDictionaryIsNamed) {
    ExpectEveryCommandReports("the main dictionary American.zvm is in none of the "
                              "dictionary folders (" +
                              app_.Path());
}

TEST_F(MainDictionaryProblem, TruncatedDictionaryIsNamedWithTheReason) {
    const fs::path bin = fs::path(LEXMEND_PROGRAM).parent_path();
    std::string bytes = Slurp((bin / "American.zvm").string());
    ASSERT_GT(bytes.size(), 1000u);
    bytes.pop_back();
    std::ofstream(app_.File("American.zvm"), std::ios::binary) << bytes;
    ExpectEveryCommandReports("the main dictionary " + app_.File("American.zvm") +
                              " cannot be opened: truncated or damaged");
}

} // namespace
} // namespace lexmend::test
