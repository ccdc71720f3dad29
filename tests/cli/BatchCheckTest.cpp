// The batch check over a stand-in checker: which files are taken, findings
// in the order of the files given whatever the number of workers, errors
// for paths that cannot be checked while the others are still reported,
// and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/BatchCheck.h"
#include "platform/Errors.h"
#include "tests/cli/StubChecker.h"
#include "tests/common/TestUtil.h"

namespace lexmend::host {
namespace {

void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct TOutcome {
    int status = -1;
    std::string out, err;
};

TOutcome RunCheck(const std::vector<std::string>& paths, int jobs,
                  TOutputFormat format = TOutputFormat::Text,
                  std::optional<TSourceLanguage> language = std::nullopt,
                  TCheckerFactory factory = nullptr, bool deferred = false) {
    std::ostringstream out, err;
    TBatchCheck check;
    check.Jobs = jobs;
    // The code profile's run, which decides on the vocabulary at the end
    // (and hands small files to the workers in groups).
    check.Settings.CodeProfile = deferred;
    check.Settings.DeferVocabulary = deferred;
    check.Format = format;
    check.MakeChecker = factory ? factory : [](const TCheckSettings&) {
        return std::make_unique<test::TStubChecker>();
    };
    check.Out = &out;
    check.Err = &err;
    TOutcome o;
    o.status = check.Run(CollectInputs(paths, language));
    o.out = out.str();
    o.err = err.str();
    return o;
}

TEST(BatchCheck, FoldersAreWalkedForSourceFilesInNameOrder) {
    test::TTempDir dir;
    const std::string root = dir.Path();
    for (const char* name : {"b.pas", "a.CPP", "sub/c.inc", "sub/deep/d.hpp", "notes.txt",
                             "sub/e.lpr", "sub/Makefile"}) {
        Write(root + "/" + name, "x");
    }
    std::vector<std::string> got;
    for (const TCheckInput& in : CollectInputs({root}, std::nullopt)) {
        EXPECT_TRUE(in.Error.empty()) << in.Error;
        got.push_back(in.Path.substr(root.size() + 1) +
                      (in.Language == TSourceLanguage::Cpp ? " cpp" : " pascal"));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a.CPP cpp", "b.pas pascal", "sub/c.inc pascal",
                                             "sub/deep/d.hpp cpp", "sub/e.lpr pascal"}));

    // --lang decides the language; a named file with another extension needs it.
    auto forced = CollectInputs({root + "/a.CPP", root + "/notes.txt"}, TSourceLanguage::Pascal);
    ASSERT_EQ(forced.size(), 2u);
    EXPECT_EQ(forced[0].Language, TSourceLanguage::Pascal);
    EXPECT_TRUE(forced[1].Error.empty());
    auto unknown = CollectInputs({root + "/notes.txt", root + "/none.pas"}, std::nullopt);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_NE(unknown[0].Error.find("--lang"), std::string::npos);
    EXPECT_NE(unknown[1].Error.find("no such file"), std::string::npos);
}

TEST(BatchCheck, TextFindingsCountCharactersAndGiveTheStatus) {
    test::TTempDir dir;
    const std::string a = dir.File("a.pas"), clean = dir.File("clean.pas");
    // UTF-8 before the word: the column counts characters; 'cafëz' is found
    // through the code page, and printed in UTF-8.
    Write(a, "s := 'Gr\xC3\xBC\xC3\x9F"
             "e wrold';\r\n// caf\xC3\xA9z\n");
    Write(clean, "s := 'fine';\n");
    TOutcome o = RunCheck({a, clean}, 1);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, a +
                         ":1:13: misspelled \"wrold\" (suggestions: world, wold, would, wrong, "
                         "word)\n" +
                         a + ":2:4: misspelled \"caf\xC3\xA9z\" (suggestions: caf\xC3\xA9s)\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(RunCheck({clean}, 1).status, 0);
    EXPECT_EQ(RunCheck({clean}, 1, TOutputFormat::Json).out, "[]\n");
}

TEST(BatchCheck, AnUnreadableFileIsAnErrorAndTheOthersAreStillReported) {
    test::TTempDir dir;
    const std::string a = dir.File("a.pas"), b = dir.File("b.pas"), gone = dir.File("gone.pas");
    Write(a, "'wrold'\n");
    Write(b, "'welcom'\n");
    ASSERT_EQ(::symlink("nowhere.pas", gone.c_str()), 0); // a link to nothing
    for (int jobs : {1, 3}) {
        TOutcome o = RunCheck({a, gone, b}, jobs);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.out.find(a + ":1:2: misspelled \"wrold\""), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(b + ":1:2: misspelled \"welcom\""), std::string::npos) << o.out;
        EXPECT_EQ(o.err, "lexmend: " + gone + ": no such file or folder\n");
    }
}

TEST(BatchCheck, OneJobAndFourJobsGiveTheSameOutput) {
    test::TTempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 23; ++i) {
        const std::string p = dir.File("f" + std::to_string(100 + i) + ".pas");
        std::string text;
        for (int k = 0; k <= i % 5; ++k) {
            text += std::string(k, ' ') + "'tomorow wrold' // welcom\n";
        }
        Write(p, text);
        paths.push_back(p);
    }
    paths.push_back(dir.Path()); // the same files again, through the folder
    for (TOutputFormat format : {TOutputFormat::Text, TOutputFormat::Json}) {
        TOutcome one = RunCheck(paths, 1, format);
        TOutcome four = RunCheck(paths, 4, format);
        EXPECT_EQ(one.status, 1);
        EXPECT_EQ(four.status, 1);
        EXPECT_EQ(one.out, four.out);
        EXPECT_GT(one.out.size(), 1000u);
    }
}

TEST(BatchCheck, AWorkerThatDiesFailsOnlyTheFileItWasChecking) {
    test::TTempDir dir;
    std::vector<std::string> paths;
    // Enough files that the deferred run hands them out in groups: the
    // files of the lost worker's group are checked again one by one.
    std::vector<std::string> names = {"a.pas", "crash.pas"};
    for (int i = 0; i < 38; ++i) {
        names.push_back("f" + std::to_string(10 + i) + ".pas");
    }
    for (const std::string& name : names) {
        Write(dir.File(name), "'wrold' " + name + "\n");
        paths.push_back(dir.File(name));
    }
    class TCrashing : public test::TStubChecker {
    public:
        std::vector<TWordStop> Check(std::string_view text, TSourceLanguage l) override {
            if (text.find("crash") != std::string_view::npos) {
                ::_exit(3);
            }
            return TStubChecker::Check(text, l);
        }
    };
    for (const auto& [jobs, deferred] :
         std::vector<std::pair<int, bool>>{{2, false}, {3, false}, {2, true}, {4, true}}) {
        SCOPED_TRACE(std::to_string(jobs) + (deferred ? " deferred" : ""));
        TOutcome o = RunCheck(
            paths, jobs, TOutputFormat::Text, std::nullopt,
            [](const TCheckSettings&) { return std::make_unique<TCrashing>(); }, deferred);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "lexmend: " + dir.File("crash.pas") +
                             ": the worker process checking it ended unexpectedly\n");
        std::string expected;
        for (const std::string& p : paths) {
            if (p != dir.File("crash.pas")) {
                // The deferred run asks the checker for suggestions at the
                // end, which the stub gives none of.
                expected +=
                    p + ":1:2: misspelled \"wrold\"" +
                    (deferred ? std::string() : " (suggestions: world, wold, would, wrong, word)") +
                    "\n";
            }
        }
        EXPECT_EQ(o.out, expected);
    }
}

TEST(BatchCheck, ACheckerThatCannotStartFailsEveryFileAndSaysWhyOnce) {
    test::TTempDir dir;
    Write(dir.File("a.pas"), "'wrold'\n");
    Write(dir.File("b.pas"), "'wrold'\n");
    for (int jobs : {1, 2}) {
        TOutcome o =
            RunCheck({dir.File("a.pas"), dir.File("b.pas")}, jobs, TOutputFormat::Text,
                     std::nullopt, [](const TCheckSettings&) -> std::unique_ptr<TSourceChecker> {
                         throw Exception("cannot load the checking service");
                     });
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "lexmend: cannot load the checking service\n"
                         "lexmend: 2 of 2 file(s) not checked\n");
    }
}

} // namespace
} // namespace lexmend::host
