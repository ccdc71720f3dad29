// A large file is checked in parts by several workers at once: the report
// is the one a single worker gives for the whole file, with literals and
// comments that run over the places where parts begin, identifiers
// declared in one part and used in another, names on the author lines of
// two parts (still one file), and directives (the file is checked whole).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// About `bytes` of `lines`, repeated, with `block` after every `every`
// repeats.
std::string Bulk(const std::string& lines, std::size_t bytes, const std::string& block, int every) {
    std::string out;
    for (int n = 1; out.size() < bytes; ++n) {
        out += lines;
        if (n % every == 0) {
            out += block;
        }
    }
    return out;
}

std::string Lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += line;
    }
    return out;
}

TEST(LargeFileProgram, PartsOfALargeFileGiveTheWholeFilesReport) {
    TTempRegistry registry;
    TTempDir dir;
    constexpr std::size_t kLarge = 700 * 1024; // checked in parts
    // "messager" is an identifier of the unit, declared at its end.
    const std::string pascalBlock = "{ a comment over lines: the mesager\n" +
                                    Lines("  still the comment, the mesager\n", 40) + "}\n";
    std::ofstream(dir.File("big.pas"))
        << "{ Copyright (c) 2020 by Jane Mabey }\nunit Big;\ninterface\nconst\n" +
               Bulk("  A = 'the messager and the mesager';\n  B = 'wrold' + 'wrold';\n"
                    "  C = 'a literal' { and a comment on one line, wrold };\n",
                    kLarge, pascalBlock, 97) +
               "{ Copyright (c) 2020 by Jane Mabey }\ntype TMessager = class end;\nend.\n";
    const std::string cppBlock = "/* a block comment: the mesager\n" +
                                 Lines("   within the block, the mesager\n", 30) + "*/\n" +
                                 "const char* raw = R\"x(the mesager\n" +
                                 Lines("the raw mesager\n", 30) + ")x\";\n";
    std::ofstream(dir.File("big.cpp"))
        << "// Copyright (c) 2020 by Jane Mabey\n" +
               Bulk("const char* a = \"the messager and the mesager\"; // the wrold\n"
                    "const char* b = \"wrold\" \"tomorow\";\n",
                    kLarge, cppBlock, 113) +
               "class Messager {};\n";
    // One comment over the whole file: no part but the first can begin well.
    std::ofstream(dir.File("comment.pas"))
        << "unit Comment;\n{\n" + Bulk("  the mesager within one comment\n", kLarge, "", 1) +
               "}\nconst Z = 'the mesager';\nend.\n";
    std::ofstream(dir.File("directives.pas"))
        << "unit Directives;\n// lexmend: ignore wrold\n{ lexmend: disable }\n"
           "const Z = 'tomorow';\n{ lexmend: enable }\n" +
               Bulk("const A = 'wrold and the mesager';\n", kLarge, "", 1) + "end.\n";

    for (const char* file : {"big.pas", "big.cpp", "comment.pas", "directives.pas"}) {
        for (const char* options : {"--no-suggestions", "--no-suggestions --comments"}) {
            SCOPED_TRACE(std::string(file) + " " + options);
            const std::string args = std::string("check ") + options + " " + Quote(dir.File(file));
            const TRun one = RunProgram(args + " --jobs 1");
            const TRun four = RunProgram(args + " --jobs 4");
            ASSERT_EQ(one.Status, 1) << one.Err;
            EXPECT_EQ(four.Status, one.Status) << four.Err;
            EXPECT_EQ(four.Err, one.Err);
            EXPECT_TRUE(four.Out == one.Out) << "the reports differ";
            EXPECT_EQ(one.Out.find("\"messager\""), std::string::npos);
            if (std::string(file) == "directives.pas") {
                EXPECT_EQ(four.Out.find("\"wrold\""), std::string::npos);
                EXPECT_EQ(four.Out.find("\"tomorow\""), std::string::npos);
            }
            const bool comments = std::string(options).find("--comments") != std::string::npos;
            if (comments && std::string(file).starts_with("big")) {
                // Two author lines of one file make no name.
                EXPECT_NE(four.Out.find("\"Mabey\""), std::string::npos);
            }
        }
    }
    // With suggestions and two files, one of them large.
    const std::string both =
        "check --comments " + Quote(dir.File("big.pas")) + " " + Quote(dir.File("big.cpp"));
    const TRun one = RunProgram(both + " --jobs 1");
    const TRun three = RunProgram(both + " --jobs 3");
    EXPECT_EQ(three.Status, one.Status);
    EXPECT_TRUE(three.Out == one.Out) << "the reports differ";
    // The author lines of two files make a name.
    EXPECT_EQ(three.Out.find("\"Mabey\""), std::string::npos);
}

} // namespace
} // namespace lexmend::test
