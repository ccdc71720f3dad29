// The lexmend program itself: check on the bundled sample in both formats,
// the exit statuses, an unreadable file among others, --jobs, and a
// scripted fix that keeps every byte but the corrected word. Each test runs
// with a registry store of its own, so the user's settings are the
// first-run ones.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Registry.h"
#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Runs the built program through a shell and judges it from outside, by exit status, output and
// the files it leaves. The check tests turn each text line back into fields with ParseTextFinding
// and compare them with the tables of expected words, then look for the same finding in the JSON.
// The fix tests write a source file and a script of dialog steps, pass the script in LEXMEND_UI,
// and compare the saved file with the text they expect. Status 0 means nothing to report, 1
// findings, 2 a problem.
const std::string kSample = std::string(LEXMEND_SOURCE_DIR) + "/samples/Greeting.pas";

// What the sample holds: the words in strings, and those in comments.
struct TExpected {
    int line, column;
    const char* word;
    // The first suggestion alone is pinned; of the others the test checks just the number and that
    // both formats agree.
    const char* first; // the first suggestion
};
// In line order, because findings are matched to rows by index.
const TExpected kInStrings[] = {{18, 38, "welcom", "welcome"}, {23, 63, "tomorow", "tomorrow"}};
// FILE:LINE:COLUMN: misspelled "WORD" (suggestions: LIST)
struct TTextFinding {
    // Stays false unless the whole line had the expected form, so a caller tests it before the
    // other fields.
    bool ok = false;
    std::string file, word, suggestions;
    int line = 0, column = 0;
};
TTextFinding ParseTextFinding(const std::string& text) {
    TTextFinding f;
    const std::size_t mark = text.find(": misspelled \"");
    const std::size_t open = text.find("\" (suggestions: ");
    // An empty line has no mark and returns before back() is evaluated, which needs at least one
    // character.
    if (mark == std::string::npos || open == std::string::npos || text.back() != ')') {
        return f;
    }
    // c2 is the colon before the column and c1 the one before the line. Both are tested below: if
    // c2 is npos, the second search starts near the end of the line and can still find a later
    // colon.
    const std::size_t c2 = text.rfind(':', mark - 1), c1 = text.rfind(':', c2 - 1);
    if (c1 == std::string::npos || c2 == std::string::npos) {
        return f;
    }
    f.file = text.substr(0, c1);
    f.line = std::atoi(text.substr(c1 + 1, c2 - c1 - 1).c_str());
    f.column = std::atoi(text.substr(c2 + 1, mark - c2 - 1).c_str());
    // 14 is the length of the mark, including the opening quote.
    f.word = text.substr(mark + 14, open - mark - 14);
    // 16 skips the text that opens the list, and one more character is taken off the length for
    // the closing parenthesis.
    f.suggestions = text.substr(open + 16, text.size() - open - 17);
    f.ok = true;
    return f;
}

const TExpected kInComments[] = {{3, 56, "mispelled", "misspelled"},
                                 {15, 33, "recieved", "received"}};

TEST(Program, UsageErrorsGiveStatusTwoAndOneLine) {
    // Each message is a part of the expected error text, so the wording around it may change.
    const struct {
        std::string args, message;
    } cases[] = {
        {"check", "give at least one file or folder"},
        {"check --format xml x.pas", "--format takes text, json or sarif"},
        {"check --config", "--config needs a project file"},
        {"check --config a.ini --no-config x.pas", "exclude each other"},
        {"check --words", "--words needs a word list"},
        {"check - -", "standard input (-) can be given once"},
        {"check --write -", "--write cannot change standard input"},
        {"check --jobs 0 x.pas", "--jobs takes a whole number"},
        {"check --lang basic x.pas", "--lang takes pascal or cpp"},
        {"check --bogus x.pas", "unknown option '--bogus'"},
        {"fix", "give one FILE"},
        {"fix x.pas 0:1", "the start is LINE or LINE:COLUMN"},
        {"fix notes.txt", "cannot be told from its extension"},
        {"options --project", "--project needs a project file"},
    };
    // No case creates the files it names. The expected message is about the arguments, so these
    // have to be judged before a missing x.pas is reported.
    for (const auto& c : cases) {
        TRun r = RunProgram(c.args);
        EXPECT_EQ(r.Status, 2) << c.args;
        EXPECT_EQ(r.Out, "") << c.args;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.args << ": " << r.Err;
    }
}

TEST(Program, CheckReportsTheSampleInTextAndJson) {
    TTempRegistry registry;
    for (bool comments : {false, true}) {
        SCOPED_TRACE(comments ? "with comments" : "strings only");
        std::vector<TExpected> expected(std::begin(kInStrings), std::end(kInStrings));
        if (comments) {
            // With the comment rows added the lines run 3, 15, 18, 23; the sort keeps report order
            // even if rows are later added out of order.
            expected.insert(expected.begin(), std::begin(kInComments), std::end(kInComments));
            std::sort(expected.begin(), expected.end(),
                      [](const TExpected& a, const TExpected& b) { return a.line < b.line; });
        }
        const std::string flags = comments ? "--comments " : "";
        TRun text = RunProgram("check " + flags + Quote(kSample));
        EXPECT_EQ(text.Status, 1) << text.Err;
        EXPECT_EQ(text.Err, "");
        TRun json = RunProgram("check --format json " + flags + Quote(kSample));
        EXPECT_EQ(json.Status, 1) << json.Err;

        std::vector<std::string> lines = Lines(text.Out);
        // Stops the test on a mismatch, since the loop below indexes lines by the size of
        // expected.
        ASSERT_EQ(lines.size(), expected.size()) << text.Out;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TExpected& e = expected[i];
            const TTextFinding m = ParseTextFinding(lines[i]);
            ASSERT_TRUE(m.ok) << lines[i];
            EXPECT_EQ(m.file, kSample);
            EXPECT_EQ(m.line, e.line);
            EXPECT_EQ(m.column, e.column);
            EXPECT_EQ(m.word, e.word);
            const std::string suggestions = m.suggestions;
            // With a single suggestion find gives npos, and substr then takes the whole list.
            EXPECT_EQ(suggestions.substr(0, suggestions.find(',')), e.first);
            // Four commas at most, which is five suggestions.
            EXPECT_LE(std::count(suggestions.begin(), suggestions.end(), ','), 4);
            // The same finding as a JSON object, with the same suggestions.
            std::string list;
            std::stringstream in(suggestions);
            for (std::string s; std::getline(in, s, ',');) {
                // Splitting at commas leaves a space before each item but the first. The
                // comparison is 0 or 1 and serves as the start offset, so "world, wold" becomes
                // "world", "wold" with each word in quotes.
                list += (list.empty() ? "\"" : ", \"") + s.substr(s[0] == ' ') + "\"";
            }
            // Pins the order of the fields and the spacing too. The path goes in as it is, so this
            // holds while the sample's path has no character that JSON escapes.
            const std::string object =
                "{\"file\": \"" + kSample + "\", \"line\": " + std::to_string(e.line) +
                ", \"column\": " + std::to_string(e.column) + ", \"word\": \"" + e.word +
                "\", \"suggestions\": [" + list + "]}";
            EXPECT_NE(json.Out.find(object), std::string::npos) << object << "\n" << json.Out;
        }
        EXPECT_EQ(json.Out.front(), '[');
        EXPECT_EQ(json.Out.substr(json.Out.size() - 2), "]\n");
    }

    TRun bare = RunProgram("check --no-suggestions " + Quote(kSample));
    EXPECT_EQ(bare.Status, 1);
    // Without suggestions the whole parenthesis is gone, not just its content, which is why
    // ParseTextFinding is not used here.
    EXPECT_EQ(bare.Out, kSample + ":18:38: misspelled \"welcom\"\n" + kSample +
                            ":23:63: misspelled \"tomorow\"\n");
}

TEST(Program, CleanFilesGiveStatusZeroAndAnUnreadableFileStatusTwo) {
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("clean.pas")) << "unit Clean;\nconst S = 'Good morning';\nend.\n";
    TRun clean = RunProgram("check " + Quote(dir.File("clean.pas")));
    EXPECT_EQ(clean.Status, 0) << clean.Err;
    EXPECT_EQ(clean.Out, "");
    TRun cleanJson = RunProgram("check --format json " + Quote(dir.File("clean.pas")));
    // No findings still make a complete JSON document, whereas the text format prints nothing.
    EXPECT_EQ(cleanJson.Out, "[]\n");

    const std::string missing = dir.File("missing.pas");
    // The missing file comes first, so the two findings of the sample show that the run went on
    // after it. Status 2 wins over the 1 those findings would give.
    TRun r = RunProgram("check " + Quote(missing) + " " + Quote(kSample) + " " +
                        Quote(dir.File("clean.pas")));
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "lexmend: " + missing + ": no such file or folder\n");
    EXPECT_EQ(Lines(r.Out).size(), 2u) << r.Out;
}

TEST(Program, OneJobAndFourJobsGiveTheSameOutput) {
    TTempRegistry registry;
    TTempDir dir;
    for (int i = 0; i < 12; ++i) {
        // Numbers from 10 to 21 keep the names at two digits, so order by name is also order by
        // number. The i extra spaces move the later words of the literal, which gives each file
        // its own columns and makes mixed-up results visible.
        std::ofstream(dir.File("u" + std::to_string(10 + i) + ".pas"))
            << "unit U;\n{ a comment wth a typo }\nconst\n  A = 'Thiss is " << std::string(i, ' ')
            << "a mesage';\n  B = 'and anothr one';\nend.\n";
    }
    for (const char* format : {"text", "json"}) {
        const std::string args = std::string("check --comments --format ") + format + " " +
                                 Quote(dir.Path()) + " " + Quote(kSample);
        TRun one = RunProgram(args + " --jobs 1");
        TRun four = RunProgram(args + " --jobs 4");
        EXPECT_EQ(one.Status, 1) << one.Err;
        EXPECT_EQ(four.Status, 1) << four.Err;
        EXPECT_EQ(one.Out, four.Out);
        // Guards against two outputs that are equal because both are nearly empty: 12 files with
        // at least three findings each make 36 lines.
        EXPECT_GE(Lines(one.Out).size(), 12u * 3);
    }
}

TEST(Program, ScriptedFixKeepsEveryByteButTheCorrectedWord) {
    TTempRegistry registry;
    TTempDir dir;
    // Non-ASCII in and outside the code page, tabs, CR LF and a lone CR.
    const std::string before =
        "unit Caf\xC3\xA9;\r\n\t{ \xE6\x97\xA5\xE6\x9C\xAC }\r\n"
        "const S = 'The caf\xC3\xA9 \xE2\x82\xAC\twelcom \xF0\x9F\x98\x80';\r"
        "end.\n";
    std::string after = before;
    // The one difference allowed: six bytes become seven. A changed encoding, tab or line end
    // anywhere else fails the comparison at the end.
    after.replace(after.find("welcom"), 6, "welcome");
    const std::string file = dir.File("Cafe.pas");
    std::ofstream(file, std::ios::binary) << before;
    // Change takes the first suggestion; the end message is answered; Esc
    // in the editor window quits.
    const std::string script = dir.File("fix.script");
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit welcom\n"
                             "click TlxSpellForm.btnChange\n"
                             "answer ok\n"
                             "key Escape\n";
    // RunProgram puts the environment text into the shell command unquoted, so the script's path
    // must hold no spaces or other shell characters.
    TRun r = RunProgram("fix " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), after);
}

// An Add whose custom dictionary cannot be saved (a file size limit stands in
// for a full disk): the correction still reaches the file, stderr names the
// dictionary and why, and the status is 2.
TEST(Program, FixWithAFailedSaveSaysWhichFileAndExits2) {
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("Note.pas");
    const std::string script = dir.File("fix.script");
    // A first run with no limit makes the store; it adds nothing.
    std::ofstream(file, std::ios::binary) << "unit Note;\nconst C = 'welcom';\nend.\n";
    // Ignore leaves the source alone, so this run needs just status 0 to have done its part.
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit welcom\n"
                             "click TlxSpellForm.btnIgnore\n"
                             "answer ok\n"
                             "key Escape\n";
    TRun first = RunProgram("fix " + Quote(file), "LEXMEND_UI=script:" + script);
    ASSERT_EQ(first.Status, 0) << first.Err;

    // Two stops on purpose: the first changes the text and the second asks for the save that
    // fails, so the result shows whether the correction survives the failure.
    std::ofstream(file, std::ios::binary) << "unit Note;\nconst C = 'anothr worldz';\nend.\n";
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit anothr\n"
                             "click TlxSpellForm.btnChange\n"
                             "expect TlxSpellForm.NotFoundEdit worldz\n"
                             "click TlxSpellForm.btnAdd\n"
                             "answer ok\n"
                             "key Escape\n";
    // By default SIGXFSZ kills a process that writes past the limit. An ignored signal stays
    // ignored across fork and exec, so in the program the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Lowers the soft limit alone; the hard one is kept so that the old value can be put back. The
    // program inherits the limit, and it holds for each file separately, so the short source still
    // fits within 1100 bytes.
    rlimit limit{1100, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    TRun r = RunProgram("fix " + Quote(file), "LEXMEND_UI=script:" + script);
    // Put back before the checks, so that neither the limit nor the ignored signal reaches later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_NE(r.Err.find(".zvu"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(strerror(EFBIG)), std::string::npos) << r.Err;
    EXPECT_EQ(Slurp(file), "unit Note;\nconst C = 'another worldz';\nend.\n");
}

TEST(Program, FixPassesOverWhatTheProjectAndTheDirectivesAccept) {
    TTempRegistry registry;
    TTempDir dir;
    // No option names this project file: the program finds it beside Note.pas.
    std::ofstream(dir.File(".lexmend.ini"))
        << "[lexmend]\nwords = words.txt\n[corrections]\nteh = the\n";
    std::ofstream(dir.File("words.txt")) << "Zelvikon\n";
    // One word for each way of being accepted: Zelvikon by the word list, frobnicat by the ignore
    // directive, teh by the correction, anothr by the disabled line. That leaves welcom as the
    // single stop.
    const std::string before = "unit Note;\n"
                               "// lexmend: ignore frobnicat\n"
                               "const A = 'Zelvikon will frobnicat teh';\n"
                               "// lexmend: disable-next-line\n"
                               "const B = 'anothr';\n"
                               "const C = 'welcom';\n"
                               "end.\n";
    std::string after = before;
    after.replace(after.find("welcom"), 6, "welcome");
    after.replace(after.find("teh"), 3, "the"); // the project's correction, without a stop
    const std::string file = dir.File("Note.pas");
    std::ofstream(file, std::ios::binary) << before;
    // The first word the dialog shows is the one nothing accepts.
    const std::string script = dir.File("fix.script");
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit welcom\n"
                             "click TlxSpellForm.btnChange\n"
                             "answer ok\n"
                             "key Escape\n";
    TRun r = RunProgram("fix " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(file), after);
}

TEST(Program, FixAddOffersTheProjectsFirstWordList) {
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File(".lexmend.ini")) << "[lexmend]\nwords = words.txt other.txt\n";
    // Appending without first ending this line would give "Zelvikonwelcom"; the comparison below
    // expects two lines.
    std::ofstream(dir.File("words.txt")) << "Zelvikon"; // no line end at the end
    std::ofstream(dir.File("other.txt")) << "";
    // The word stands twice in one literal, so the second one shows that the added word counts at
    // once in the same run.
    const std::string source = "unit Note;\nconst C = 'welcom and welcom';\nend.\n";
    const std::string file = dir.File("Note.pas");
    std::ofstream(file, std::ios::binary) << source;
    // Add, then Yes: the word goes to the project's list and the run passes
    // over it from then on (no second stop before the end message).
    const std::string script = dir.File("fix.script");
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit welcom\n"
                             "click TlxSpellForm.btnAdd\n"
                             "answer yes\n"
                             "answer ok\n"
                             "key Escape\n";
    TRun r = RunProgram("fix " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(dir.File("words.txt")), "Zelvikon\nwelcom\n");
    // The second list is untouched, and below the source is too: Add accepts the word and corrects
    // nothing.
    EXPECT_EQ(Slurp(dir.File("other.txt")), "");
    EXPECT_EQ(Slurp(file), source);
}

TEST(Program, FixWithCommentsChecksThemAndKeepsTheStoredOption) {
    TTempRegistry registry;
    TTempDir dir;
    const std::string file = dir.File("Note.pas");
    // The one misspelling is in a comment, so the expected stop depends on the --comments option.
    std::ofstream(file, std::ios::binary) << "unit Note;\n{ a coment }\nend.\n";
    const std::string script = dir.File("fix.script");
    std::ofstream(script) << "expect TlxSpellForm.NotFoundEdit coment\n"
                             "click TlxSpellForm.btnChange\n"
                             "answer ok\n"
                             "key Escape\n";
    TRun r = RunProgram("fix --comments " + Quote(file), "LEXMEND_UI=script:" + script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "unit Note;\n{ a comment }\nend.\n");
    // The user's stored option is as it was: not set.
    TRegistry reg(HKEY_CURRENT_USER);
    // The key has to open first; otherwise the missing value would prove nothing. The value must
    // be absent altogether, not merely false, so the option given for one run was not stored.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel\\LexmendForDelphi", false));
    EXPECT_FALSE(reg.ValueExists("comments"));
}

} // namespace
} // namespace lexmend::test
