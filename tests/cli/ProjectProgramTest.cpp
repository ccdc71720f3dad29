// The lexmend program's check as a CI job runs it: on a machine whose
// store, home and data folders are empty and whose program folder holds
// only the program and its dictionary. Same output for any --jobs on every
// run and no file written anywhere; the user's settings only with
// --user-settings; the project file, --words, --exclude, standard input,
// form files, --write, and SARIF that a JSON Schema validator accepts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/CheckerSetup.h"
#include "platform/Registry.h"
#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;

// As in any binary write, line ends stay as given; the test of --write depends on its "\r\n"
// reaching the disk unchanged. Missing parent folders are made on the way, so tests can name deep
// paths at once.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file and folder below `folder`, with its size, as one sorted set.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    // With an error code the iterator does not throw: a folder that does not exist simply gives an
    // empty set.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The path is taken relative to the folder, so the entries do not depend on where the
        // temporary folder lies.
        std::string entry = fs::relative(it->path(), folder).string();
        if (it->is_regular_file()) {
            // The size is part of the entry, so a file that grew or shrank under the same name
            // also makes two listings differ.
            entry += " " + std::to_string(it->file_size());
        }
        out.insert(entry);
    }
    return out;
}

// A fresh machine: empty home, configuration, data and store folders, and
// a program folder of its own with the program and its dictionaries.
class TFreshMachine {
public:
    // The folders exist but are empty, so whatever a run adds to them shows in State. Calling
    // Folder here is fine, as root_ is constructed before the body runs.
    TFreshMachine() {
        for (const char* sub : {"home", "config", "data", "store", "program", "work"}) {
            fs::create_directories(Folder(sub));
        }
        fs::copy_file(LEXMEND_PROGRAM, Folder("program") / "lexmend");
        // Replaces the mode of the copy: the owner may read, write and run it, and nobody else has
        // any rights.
        fs::permissions(Folder("program") / "lexmend", fs::perms::owner_all);
        for (const char* dictionary : {"American.zvm", "Programming.zvm"}) {
            fs::copy_file(fs::path(LEXMEND_BIN_DIR) / dictionary, Folder("program") / dictionary);
        }
    }
    fs::path Folder(const std::string& name) const { return fs::path(root_.Path()) / name; }
    fs::path Work() const { return Folder("work"); }

    // Runs "lexmend ARGS" in the work folder, standard input from `input`.
    TRun Run(const std::string& args, const std::string& input = "") const {
        // The captured streams go to a folder of their own, outside the machine. In the work
        // folder they would be found by "check .", and elsewhere they would disturb State.
        TTempDir io;
        const std::string in = io.File("in"), out = io.File("out"), err = io.File("err");
        Write(in, input);
        // The folders of the machine are handed over as environment variables, so the real home
        // and store of whoever runs the tests play no part. ARGS goes in unquoted on purpose: a
        // test passes several words and does its own quoting, as with 'src dir'.
        const std::string command =
            "cd " + Quote(Work().string()) + " && env HOME=" + Quote(Folder("home").string()) +
            " XDG_CONFIG_HOME=" + Quote(Folder("config").string()) +
            " XDG_DATA_HOME=" + Quote(Folder("data").string()) +
            " LEXMEND_REGISTRY_DIR=" + Quote(Folder("store").string()) + " " +
            Quote((Folder("program") / "lexmend").string()) + " " + args + " <" + Quote(in) + " >" +
            Quote(out) + " 2>" + Quote(err);
        const int raw = std::system(command.c_str());
        TRun r;
        // system returns a wait status, not the exit status itself. When the shell did not exit
        // normally the result is -1, which equals none of the statuses the tests expect.
        r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.Out = Slurp(out);
        r.Err = Slurp(err);
        return r;
    }

    // What a run may not change.
    std::map<std::string, std::set<std::string>> State() const {
        // The work folder is left out, as the tests themselves write there and --write is meant to
        // change its files.
        std::map<std::string, std::set<std::string>> state;
        for (const char* sub : {"home", "config", "data", "store", "program"}) {
            state[sub] = Listing(Folder(sub));
        }
        return state;
    }

private:
    TTempDir root_;
};

// Debian's python3-jsonschema against our subset of the SARIF 2.1.0
// schema; the exit status, and what the validator said in `report`.
int ValidateSarif(const std::string& log, std::string& report) {
    const std::string data = std::string(LEXMEND_SOURCE_DIR) + "/tests/cli/data/";
    // The validator's error output is joined to its normal output, so the report holds its
    // complaints whichever stream they go to.
    const std::string command = "/usr/bin/python3 " + Quote(data + "validate-json.py") + " " +
                                Quote(data + "sarif-2.1.0-subset.schema.json") + " " + Quote(log) +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        report = "cannot run " + command;
        // The validator never ran; -1 keeps that apart from an accepted log, which gives 0.
        return -1;
    }
    // Callers may pass the same string again, as the SARIF test does, and must not see the text of
    // the earlier run.
    report.clear();
    char buffer[512];
    // Reads to the end of the output before closing the pipe. A line longer than the buffer
    // arrives in pieces that the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        report += buffer;
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Eight jobs share 200 files in ten folders, so files finish in an order that varies. Equal output
// in run after run shows that the order of the report does not depend on it.
TEST(HermeticCheck, SixRunsWithEightJobsOnAFreshMachineAreAlikeAndWriteNothing) {
    TFreshMachine machine;
    // The .git folder ends the search for a project file at the work folder, so nothing above the
    // temporary folder can take part.
    Write(machine.Work() / ".git" / "HEAD", "ref: refs/heads/main\n");
    for (int i = 0; i < 200; ++i) {
        const fs::path folder = machine.Work() / ("part" + std::to_string(i % 10));
        // Every third file is C++ and the others are Pascal: 4 gives part4/u4.pas and 12 gives
        // part2/m12.cpp.
        if (i % 3 == 0) {
            Write(folder / ("m" + std::to_string(i) + ".cpp"),
                  "// a comment wth a typo\nconst char* a = \"Thiss is mesage " +
                      std::to_string(i) + "\";\nconst char* b = \"a clean line\";\n");
        } else {
            // The number of extra blanks runs from 0 to 6 with the file number, so the column of
            // "tomorow" differs between files and a mixed-up report would show.
            Write(folder / ("u" + std::to_string(i) + ".pas"),
                  "unit U;\n{ anothr comment }\nconst\n  A = 'Welcom to the wrold " +
                      std::string(static_cast<std::size_t>(i % 7), ' ') +
                      "tomorow';\n  B = 'nothing wrong here';\nend.\n");
        }
    }
    // Taken before the first run, so that files left by any of the runs count as a change.
    const auto before = machine.State();
    const TRun first = machine.Run("check --jobs 8 .");
    // Status 1 means that findings were reported. An ASSERT, because comparing the later runs with
    // a failed first one would prove nothing.
    ASSERT_EQ(first.Status, 1) << first.Err;
    EXPECT_EQ(first.Err, "");
    // A floor and not the exact count: the C++ strings hold two misspellings and the Pascal ones
    // three, so 200 files give at least 400 lines.
    EXPECT_GE(Lines(first.Out).size(), 200u * 2);
    // Starts at 1 because the run above was the first; with these five there are six.
    for (int run = 1; run < 6; ++run) {
        const TRun again = machine.Run("check --jobs 8 .");
        EXPECT_EQ(again.Status, 1);
        EXPECT_EQ(again.Out, first.Out) << "run " << run + 1;
    }
    // A single job has to give the same bytes as eight, so the number of jobs cannot be read from
    // the output.
    EXPECT_EQ(machine.Run("check --jobs 1 .").Out, first.Out);
    EXPECT_EQ(machine.State(), before);
    EXPECT_TRUE(Listing(machine.Folder("store")).empty());
}

TEST(HermeticCheck, TheUsersStoredOptionsCountOnlyWithUserSettings) {
    TFreshMachine machine;
    // The misspelling stands in the comment and the string is fine, so the outcome hangs on
    // whether comments are checked.
    Write(machine.Work() / "u.pas",
          "unit U;\n{ a comment wiht a typo }\nconst A = 'fine';\nend.\n");
    {
        // Points the registry of this test process at the machine's store. The block closes the
        // key and ends the changed environment before the program starts; Run hands it the same
        // folder itself.
        TScopedEnv store("LEXMEND_REGISTRY_DIR", machine.Folder("store").string());
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\" + std::string(kServiceRegistryKey), true));
        reg.WriteInteger("comments", 1);
    }
    // Taken after the option was stored, so the comparison at the end also covers the store with
    // that option in it.
    const auto before = machine.State();
    // Status 0 means nothing was found: the stored option is there, but without the switch it has
    // no say.
    EXPECT_EQ(machine.Run("check u.pas").Status, 0);
    const TRun personal = machine.Run("check --user-settings u.pas");
    EXPECT_EQ(personal.Status, 1) << personal.Err;
    EXPECT_NE(personal.Out.find("\"wiht\""), std::string::npos) << personal.Out;
    EXPECT_EQ(machine.State(), before);
}

TEST(ProjectCheck, TheProjectFileWordsPathsAndCorrectionsHold) {
    TFreshMachine machine;
    const fs::path w = machine.Work();
    Write(w / ".git" / "HEAD", "ref\n");
    Write(w / ".lexmend.ini", "[lexmend]\n"
                              "words = words.txt\n"
                              "ignore-paths = vendor generated/*.pas\n"
                              "[corrections]\n"
                              "recieve = receive\n");
    Write(w / "words.txt", "# the project's own words\nSpelldex\n");
    Write(w / "src" / "a.pas", "unit A;\nconst S = 'Spelldex will recieve a mesage';\nend.\n");
    Write(w / "vendor" / "v.pas", "const S = 'mesage';\n");
    Write(w / "generated" / "g.pas", "const S = 'mesage';\n");
    Write(w / "generated" / "keep.inc", "const S = 'anothr';\n");
    // The nearest project file wins: this one accepts "mesage" and checks
    // .pasx files as Pascal.
    Write(w / "lib" / ".lexmend.ini",
          "[lexmend]\nwords = ../more.txt\nextensions.pascal = .pasx\n");
    Write(w / "more.txt", "mesage\n");
    // "mesage" is accepted through ../more.txt, which is looked up from lib, where the project
    // file lies. That leaves "anothr" as the one finding.
    Write(w / "lib" / "b.pasx", "const S = 'mesage anothr';\n");
    // The list of extensions in lib replaces the usual one, so a .pas file is not checked there
    // and its "wrold" must not appear.
    Write(w / "lib" / "c.pas", "const S = 'not a Pascal file here: wrold';\n");

    // Without suggestions the lines are short and do not change with the dictionary, so the whole
    // output can be compared.
    const TRun r = machine.Run("check --jobs 2 --no-suggestions .");
    EXPECT_EQ(r.Status, 1) << r.Err;
    // Sorted by path although two jobs ran, and the paths start with "./" because the check was
    // asked for ".".
    EXPECT_EQ(r.Out, "./generated/keep.inc:1:12: misspelled \"anothr\"\n"
                     "./lib/b.pasx:1:19: misspelled \"anothr\"\n"
                     "./src/a.pas:2:26: misspelled \"recieve\"\n"
                     "./src/a.pas:2:36: misspelled \"mesage\"\n");
    // The correction comes first among the suggestions.
    EXPECT_NE(machine.Run("check src/a.pas").Out.find("\"recieve\" (suggestions: receive"),
              std::string::npos);

    // --exclude and --words from the command line, --no-config and --config.
    Write(w / "extra.txt", "anothr\n");
    // With src excluded, what is left is "anothr" in keep.inc and in b.pasx. Status 0 shows that
    // the words of the command line count in lib too, beside the project file there.
    const TRun more = machine.Run("check --exclude src --words extra.txt .");
    EXPECT_EQ(more.Status, 0) << more.Out << more.Err;
    // Without the project file "Spelldex" is no longer an accepted word and has to be reported.
    const TRun none = machine.Run("check --no-config src/a.pas");
    EXPECT_NE(none.Out.find("\"Spelldex\""), std::string::npos) << none.Out;
    const TRun forced = machine.Run("check --config lib/.lexmend.ini src/a.pas");
    EXPECT_EQ(forced.Out.find("\"mesage\""), std::string::npos) << forced.Out;
}

TEST(ProjectCheck, AFaultyProjectFileStopsTheCheckWithItsLine) {
    TFreshMachine machine;
    Write(machine.Work() / ".lexmend.ini", "[lexmend]\ncomments = true\nspeling = on\n");
    Write(machine.Work() / "a.pas", "const S = 'mesage';\n");
    const TRun r = machine.Run("check a.pas");
    // Status 2 stands for a check that could not be made, apart from 1 for findings. The "mesage"
    // in a.pas must not be reported either, hence the empty output.
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(".lexmend.ini:3: unknown key \"speling\""), std::string::npos) << r.Err;
    EXPECT_EQ(Lines(r.Err).size(), 1u) << r.Err;
}

TEST(ProjectCheck, StandardInputTakesItsNameAndLanguageFromStdinName) {
    TFreshMachine machine;
    Write(machine.Work() / "words.txt", "mesage\n");
    // Three misspellings with three fates: "anothr" is ignored by the directive, "mesage" is in
    // the word file, and "wrold" is left as the finding.
    const std::string cpp = "int x; // lexmend: ignore anothr\nconst char* s = \"anothr mesage, "
                            "wrold\";\n";
    // The "-" asks for standard input. No src/x.cpp exists in the work folder; the name serves for
    // the report, and its extension chooses the language.
    const TRun r = machine.Run("check --words words.txt --stdin-name src/x.cpp -", cpp);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(
        r.Out,
        "src/x.cpp:2:33: misspelled \"wrold\" (suggestions: world, word, worlds, scold, sold)\n");
    // As Pascal the double quotes hold no string.
    EXPECT_EQ(machine.Run("check --stdin-name x.pas -", cpp).Status, 0);
}

TEST(ProjectCheck, FormFileFindingsStandAtTheStringInTheFormFile) {
    TFreshMachine machine;
    Write(machine.Work() / "Main.lfm", "object MainForm: TMainForm\n"
                                       "  Caption = 'Welcom'\n"
                                       "  object Memo1: TMemo\n"
                                       "    Lines.Strings = (\n"
                                       "      'first'\n"
                                       "      'a secnd line')\n"
                                       "    Name = 'Memmo'\n"
                                       "  end\n"
                                       "end\n");
    // No switch says that this is a form file; the extension is enough. "Memmo" is the value of a
    // Name and must not be reported.
    const TRun r = machine.Run("check Main.lfm");
    EXPECT_EQ(r.Status, 1) << r.Err;
    const std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u) << r.Out;
    // Cuts the line before " (", where the suggestions begin, so the test checks place and word
    // and not the suggestions.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" (")), "Main.lfm:2:14: misspelled \"Welcom\"");
    EXPECT_EQ(lines[1].substr(0, lines[1].find(" (")), "Main.lfm:6:10: misspelled \"secnd\"");
}

TEST(ProjectCheck, WriteChangesOnlyTheCorrectedWordsAndSaysSo) {
    TFreshMachine machine;
    const fs::path w = machine.Work();
    Write(w / ".lexmend.ini", "[corrections]\nteh = the\nrecieve = receive\n");
    // The text has Windows line ends and a letter of two bytes in UTF-8. That letter counts as one
    // column, which puts "recieve" at 26 and not at 27.
    const std::string source = "unit A;\r\n"
                               "const S = 'Teh caf\xC3\xA9 will recieve teh wrold';\r\n"
                               "end.\r\n";
    Write(w / "a.pas", source);
    const TRun r = machine.Run("check --write a.pas");
    EXPECT_EQ(r.Status, 1) << r.Err; // "wrold" has no correction
    // The entry is "teh", yet the first word is corrected to "The", as the correction takes on the
    // letter case of the word it replaces.
    EXPECT_EQ(r.Out,
              "a.pas:2:12: corrected \"Teh\" to \"The\"\n"
              "a.pas:2:26: corrected \"recieve\" to \"receive\"\n"
              "a.pas:2:34: corrected \"teh\" to \"the\"\n"
              "a.pas:2:38: misspelled \"wrold\" (suggestions: world, word, worlds, scold, sold)\n");
    EXPECT_EQ(Slurp((w / "a.pas").string()),
              "unit A;\r\nconst S = 'The caf\xC3\xA9 will receive the wrold';\r\nend.\r\n");
    // Nothing left to correct: the file stays as it is.
    const auto stamp = fs::last_write_time(w / "a.pas");
    // The replacements are as long as the words they replaced, so "wrold" is still at column 38 in
    // the second run.
    const TRun again = machine.Run("check --write a.pas");
    EXPECT_EQ(again.Out,
              "a.pas:2:38: misspelled \"wrold\" (suggestions: world, word, worlds, scold, sold)\n");
    // An unchanged time shows that the file was not written again, not even with the same bytes.
    EXPECT_EQ(fs::last_write_time(w / "a.pas"), stamp);
}

TEST(ProjectCheck, SarifPassesTheSchemaValidator) {
    TFreshMachine machine;
    const fs::path w = machine.Work();
    Write(w / ".lexmend.ini", "[corrections]\nteh = the\n");
    // The blank in the folder name makes the log encode the path, and the accented letter puts
    // text beyond ASCII into it.
    Write(w / "src dir" / "a.pas", "const S = 'teh wrold and a caf\xC3\xA9z';\n");
    Write(w / "Main.dfm", "object F: TF\n  Caption = 'mesage'\nend\n");
    // The single quotes reach the shell as they are, so 'src dir' arrives as one argument.
    const TRun r = machine.Run("check --format sarif Main.dfm 'src dir'");
    EXPECT_EQ(r.Status, 1) << r.Err;
    Write(w / "out.sarif", r.Out);
    std::string report;
    EXPECT_EQ(ValidateSarif((w / "out.sarif").string(), report), 0) << report << r.Out;
    // The parts a reader of the log relies on.
    EXPECT_NE(r.Out.find("\"ruleId\": \"misspelled\""), std::string::npos);
    EXPECT_NE(r.Out.find("\"uri\": \"src%20dir/a.pas\""), std::string::npos) << r.Out;
    // The end column lies one past the word: "teh" fills columns 12 to 14, so the region ends at
    // 15.
    EXPECT_NE(r.Out.find("\"region\": {\"startLine\": 1, \"startColumn\": 12, \"endColumn\": 15}"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\"insertedContent\": {\"text\": \"the\"}"), std::string::npos);
    EXPECT_NE(
        r.Out.find("\"uri\": \"Main.dfm\"}, \"region\": {\"startLine\": 2, \"startColumn\": 14"),
        std::string::npos)
        << r.Out;

    // A bad log is caught: the validator is not a formality.
    Write(w / "bad.sarif", "{\"version\": \"2.1.0\", \"runs\": [{\"tool\": {\"driver\": {}}}]}");
    // The driver is empty and so lacks the name that SARIF requires; the validator has to refuse
    // it.
    EXPECT_NE(ValidateSarif((w / "bad.sarif").string(), report), 0);
}

} // namespace
} // namespace lexmend::test
