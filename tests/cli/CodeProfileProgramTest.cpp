// The code profile of the lexmend command: what check skips by default and
// reports with --profile prose, the identifiers of all files given, the
// programming dictionary, and --language choosing another main dictionary.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// The words of text findings, in order.
std::vector<std::string> Words(const std::string& out) {
    std::vector<std::string> words;
    for (const std::string& line : Lines(out)) {
        const std::size_t open = line.find(": misspelled \"");
        if (open != std::string::npos) {
            const std::size_t start = open + 14;
            words.push_back(line.substr(start, line.find('"', start) - start));
        }
    }
    return words;
}

TEST(CodeProfileProgram, CheckSkipsCodeByDefaultAndProseChecksEverything) {
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("Unit1.pas"))
        << "unit Unit1;\n"
           "{ Called by the widgetset; the nullptr case is handled }\n"
           "procedure TForm1.Frobnicate;\n"
           "begin\n"
           "  Caption := 'QWidget_create failed in TCustomButtonPanel.DoShowButtons';\n"
           "  Hint := 'Open *.lfm files from /usr/share; ISR shoud run';\n"
           "  Text := 'frobnicate the stdin filename, Ok?';\n"
           "end;\n"
           "end.\n";
    const std::string file = Quote(dir.File("Unit1.pas"));
    TRun code = RunProgram("check --no-suggestions --comments " + file);
    EXPECT_EQ(code.Status, 1) << code.Err;
    EXPECT_EQ(Words(code.Out), (std::vector<std::string>{"shoud"})) << code.Out;

    TRun prose = RunProgram("check --no-suggestions --comments --profile prose " + file);
    const std::vector<std::string> words = Words(prose.Out);
    for (const char* w :
         {"widgetset", "nullptr", "QWidget", "lfm", "ISR", "shoud", "frobnicate", "stdin"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w << "\n" << prose.Out;
    }

    TRun bad = RunProgram("check --profile fancy " + file);
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("--profile takes code or prose"), std::string::npos) << bad.Err;
}

TEST(CodeProfileProgram, IdentifiersOfEveryFileGivenAreKnownInAnyJobCount) {
    TTempRegistry registry;
    TTempDir dir;
    // Made-up words near dictionary words ("messages", "meager"): a word far
    // from every one would pass as a name.
    std::ofstream(dir.File("a.pas")) << "unit A;\ntype TMessager = class end;\nend.\n";
    std::ofstream(dir.File("b.cpp"))
        << "// the messager, not the mesager\nconst char* s = \"messager ready\";\n";
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        TRun both = RunProgram(std::string("check --no-suggestions --comments --jobs ") + jobs +
                               " " + Quote(dir.File("a.pas")) + " " + Quote(dir.File("b.cpp")));
        EXPECT_EQ(Words(both.Out), (std::vector<std::string>{"mesager"})) << both.Out;
    }
    TRun alone = RunProgram("check --no-suggestions --comments " + Quote(dir.File("b.cpp")));
    EXPECT_EQ(Words(alone.Out), (std::vector<std::string>{"messager", "mesager", "messager"}))
        << alone.Out;
}

TEST(CodeProfileProgram, TheVocabularyDecidesAfterEveryFileIsRead) {
    // Each file is read once; what the identifiers decide is settled when
    // all are known: those of a later file and those declared further down
    // the same file, and whole texts that are another language once the
    // identifiers among their words are left out.
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("a.pas")) << "unit A;\n"
                                        "{ Stream Buffer: le fichier est introuvable, wrold }\n"
                                        "{ the messager and the mesager }\n"
                                        "type TMessager = class end;\n"
                                        "end.\n";
    std::ofstream(dir.File("b.pas"))
        << "unit B;\ntype TStream = class end; TBuffer = class end;\nend.\n";
    const std::string a = Quote(dir.File("a.pas"));
    for (const char* options :
         {"--no-suggestions --jobs 1", "--no-suggestions --jobs 2", "--jobs 1"}) {
        SCOPED_TRACE(options);
        TRun alone = RunProgram(std::string("check --comments ") + options + " " + a);
        EXPECT_EQ(Words(alone.Out), (std::vector<std::string>{"le", "fichier", "wrold", "mesager"}))
            << alone.Out;
        TRun both = RunProgram(std::string("check --comments ") + options + " " + a + " " +
                               Quote(dir.File("b.pas")));
        EXPECT_EQ(Words(both.Out), (std::vector<std::string>{"mesager"})) << both.Out;
    }
}

TEST(CodeProfileProgram, WordsInsideLiteralsAreNeverIdentifiers) {
    // Read as the check reads literals, a raw string's lines hold no
    // identifiers, with --write (which collects the vocabulary first) too.
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("x.cpp")) << "const char* a = R\"(the mesager\nstill the mesager)\";\n"
                                        "const char* b = \"mesager\";\n";
    for (const char* options : {"", "--write "}) {
        SCOPED_TRACE(options);
        TRun run =
            RunProgram(std::string("check --no-suggestions ") + options + Quote(dir.File("x.cpp")));
        EXPECT_EQ(Words(run.Out), (std::vector<std::string>{"mesager", "mesager", "mesager"}))
            << run.Out;
    }
}

TEST(CodeProfileProgram, NamesOnTheAuthorLinesOfTwoFilesAndKeysPass) {
    TTempRegistry registry;
    TTempDir dir;
    // "Mabey" is one edit from "maybe": only the author lines make it a name.
    for (const char* name : {"a.pas", "b.pas"}) {
        std::ofstream(dir.File(name)) << "{ Copyright (c) 2020 by Jane Mabey }\n"
                                         "unit U;\n"
                                         "const K = 'lclwidget'; M = 'welcom'; N = 'Hijfte said';\n"
                                         "end.\n";
    }
    TRun both = RunProgram("check --no-suggestions --comments " + Quote(dir.File("a.pas")) + " " +
                           Quote(dir.File("b.pas")));
    EXPECT_EQ(Words(both.Out), (std::vector<std::string>{"welcom", "welcom"})) << both.Out;
    TRun one = RunProgram("check --no-suggestions --comments " + Quote(dir.File("a.pas")));
    EXPECT_EQ(Words(one.Out), (std::vector<std::string>{"Mabey", "welcom"})) << one.Out;
    TRun prose =
        RunProgram("check --no-suggestions --comments --profile prose " + Quote(dir.File("a.pas")));
    EXPECT_EQ(Words(prose.Out),
              (std::vector<std::string>{"Mabey", "lclwidget", "welcom", "Hijfte"}))
        << prose.Out;
}

TEST(CodeProfileProgram, LanguageChoosesAnotherMainDictionary) {
    TTempRegistry registry;
    TTempDir dir;
    std::ofstream(dir.File("c.pas")) << "unit C;\nconst S = 'The colour of the centre';\nend.\n";
    const std::string file = Quote(dir.File("c.pas"));
    TRun american = RunProgram("check --no-suggestions " + file);
    EXPECT_EQ(Words(american.Out), (std::vector<std::string>{"colour", "centre"}));
    TRun british = RunProgram("check --no-suggestions --language british " + file);
    EXPECT_EQ(british.Status, 0) << british.Out << british.Err;

    std::ofstream(dir.File("f.pas")) << "unit F;\nconst S = 'Le fichier est introuvable';\nend.\n";
    TRun french =
        RunProgram("check --no-suggestions --language french " + Quote(dir.File("f.pas")));
    EXPECT_EQ(french.Status, 0) << french.Out << french.Err;

    TRun unknown = RunProgram("check --language klingon " + file);
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_NE(unknown.Err.find("--language takes american, british"), std::string::npos)
        << unknown.Err;
}

TEST(CodeProfileProgram, TextsInAnotherInstalledLanguageAndSpeltOutAddressesPassWhole) {
    TTempRegistry registry;
    TTempDir dir;
    // Slips near English words ("fichier" is far from any and passes alone),
    // in texts of three words or more that another dictionary knows.
    std::ofstream(dir.File("g.pas"))
        << "unit G;\n"
           "{ Le fichier est introuvable, veuillez le chercher }\n"
           "const A = 'Die Datei wurde nicht gefunden';\n"
           "const B = 'The fiel was not fuond';\n"  // English with slips: reported
           "const C = 'Thiss string has a tipo';\n" // one unknown of five
           "const D = 'fiel fuond';\n"              // too short to tell
           "{ by Jan Smit (jsmitt att exampel dott org), jsmit [at] exampel [dot] org }\n"
           "{ look at this dott product, exampel at home.org }\n" // English "at": reported
           "end.\n";
    TRun run = RunProgram("check --no-suggestions --comments " + Quote(dir.File("g.pas")));
    EXPECT_EQ(Words(run.Out), (std::vector<std::string>{"fiel", "fuond", "Thiss", "tipo", "fiel",
                                                        "fuond", "dott", "exampel"}))
        << run.Out;
    TRun prose =
        RunProgram("check --no-suggestions --comments --profile prose " + Quote(dir.File("g.pas")));
    const std::vector<std::string> words = Words(prose.Out);
    for (const char* w : {"fichier", "veuillez", "Datei", "wurde", "jsmitt"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w << "\n" << prose.Out;
    }
}

} // namespace
} // namespace lexmend::test
