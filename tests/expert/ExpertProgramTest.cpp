// lexmend ide end to end: the program loads each expert build, runs the
// menu commands under the script driver, and saves what changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Two misspelled words share one string literal, so a full check stops twice. The tests also
// compare saved files with this text to show that the rest stayed as it was.
const char* const kUnit =
    "unit Unit1;\ninterface\nconst\n  S = 'Helo wrold';\nimplementation\nend.\n";

// Each test writes its source files with Write, starts the real program with Ide and reads the
// files back with Slurp. The program is a separate process, so the test sees only its exit status,
// its two output streams and what it left on disk. The registry store and the directory are new
// for each test but shared by all runs inside one test.
class IdeProgramTest : public ::testing::Test {
protected:
    // Binary mode keeps line ends and NUL bytes as given, so files can be compared byte for byte.
    // Writing the same name again replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The script is saved as ide.script beside the test's files and replaces the one from an
    // earlier run. The environment settings point the program at this test's registry directory
    // and script. The arguments are passed on as they are, so callers must quote paths and menu
    // captions themselves.
    TRun Ide(const std::string& args, const std::string& script) {
        const std::string file = Write("ide.script", script);
        return RunProgram("ide " + args, "LEXMEND_REGISTRY_DIR=" + Quote(registry_.Path()) +
                                             " LEXMEND_UI=script:" + Quote(file));
    }
    TTempRegistry registry_;
    TTempDir dir_;
};

TEST_F(IdeProgramTest, EveryBuildCorrectsTheUnitThroughItsMenu) {
    // An expect line checks a control before the next action, so a word offered out of order makes
    // the run fail instead of being corrected blindly. The last line answers the box that follows
    // the second correction.
    const char* const script = "expect TlxSpellForm.NotFoundEdit Helo\n"
                               "type TlxSpellForm.ReplaceWithEdit Hello\n"
                               "click TlxSpellForm.btnChange\n"
                               "expect TlxSpellForm.NotFoundEdit wrold\n"
                               "type TlxSpellForm.ReplaceWithEdit world\n"
                               "click TlxSpellForm.btnChange\n"
                               "answer ok\n";
    for (const char* build : {"D4", "D5", "D6", "D7", "D9"}) {
        SCOPED_TRACE(build);
        // The pass before saved the corrected text under this name, so the misspelled unit has to
        // be written again for each build.
        const std::string unit = Write("Unit1.pas", kUnit);
        TRun r = Ide(std::string("--expert ") + build + " --project P.dpr --run " +
                         Quote("Spell Check Source") + " " + Quote(unit),
                     script);
        EXPECT_EQ(r.Status, 0) << r.Err;
        std::string expected = kUnit;
        // The ten characters of "Helo wrold" give way to the eleven of "Hello world"; everything
        // around them must match kUnit.
        expected.replace(expected.find("Helo wrold"), 10, "Hello world");
        EXPECT_EQ(Slurp(unit), expected);
        EXPECT_NE(r.Out.find("saved " + unit), std::string::npos) << r.Out;
    }
}

// A UTF-8 unit reaches the library as code-page text; the corrections go
// back into the UTF-8 file and nothing else changes, NUL byte included,
// which the program reports.
TEST_F(IdeProgramTest, Utf8UnitIsCheckedWholeAndCorrectedInPlace) {
    using namespace std::string_literals;
    // The s suffix builds the string with its full length. From a plain literal it would end at
    // the NUL, and the second misspelled word would be lost.
    const std::string text = "unit U;\ninterface\nconst\n  A = 'Caf\xC3\xA9 \xE6\x97\xA5 wrold';\n"
                             "  B = 'x\0y Helo';\nimplementation\nend.\n"s;
    const std::string unit = Write("U.pas", text);
    // The first stop is "wrold", so the accented word and the character before it are passed
    // without a question. "Helo" comes second although it stands behind the NUL, which shows that
    // the check does not end there.
    TRun r = Ide("--project P.dpr --run " + Quote("Spell Check Source") + " " + Quote(unit),
                 "expect TlxSpellForm.NotFoundEdit wrold\n"
                 "type TlxSpellForm.ReplaceWithEdit world\n"
                 "click TlxSpellForm.btnChange\n"
                 "expect TlxSpellForm.NotFoundEdit Helo\n"
                 "type TlxSpellForm.ReplaceWithEdit Hello\n"
                 "click TlxSpellForm.btnChange\n"
                 "answer ok\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::string expected = text;
    // Each word occurs once in the text, so the two replacements cannot meet, whichever is made
    // first.
    expected.replace(expected.find("wrold"), 5, "world");
    expected.replace(expected.find("Helo"), 4, "Hello");
    EXPECT_EQ(Slurp(unit), expected);
    EXPECT_NE(r.Err.find(unit + ":5:9: holds a NUL byte"), std::string::npos) << r.Err;
}

TEST_F(IdeProgramTest, UndoAfterTheCheckLeavesTheFileAsItWas) {
    const std::string unit = Write("Unit1.pas", kUnit);
    // The menu commands run in the order given. The check changes only "Helo" before it is
    // cancelled, and Undo then takes that change back, so the file must equal kUnit again. The
    // script has no final answer line, unlike those of the completed checks.
    TRun r =
        Ide("--project P.dpr --run " + Quote("Spell Check Source") + " --run Undo " + Quote(unit),
            "type TlxSpellForm.ReplaceWithEdit Hello\n"
            "click TlxSpellForm.btnChange\n"
            "click TlxSpellForm.btnCancel\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(unit), kUnit);
}

TEST_F(IdeProgramTest, FormCheckWritesTheAcceptedTextIntoTheFormFile) {
    Write("Unit1.pas", kUnit);
    const std::string form = Write("Unit1.lfm", "object Form1: TForm1\n"
                                                "  Left = 8\n"
                                                "  object Label1: TLabel\n"
                                                "    Caption = 'Wellcome'\n"
                                                "  end\n"
                                                "end\n");
    // Offset 3 in "Wellcome" is the second "l", counted from 0, so one Delete leaves "Welcome".
    // The correction is made in the property checker's own edit field, without the spell dialog,
    // and btnAccept carries it into the form.
    TRun r = Ide("--expert D7 --run " + Quote("Spell Check Form") + " " + Quote(form),
                 "expect TfrmSpellChecker.propNameText.caption Property Name: Caption\n"
                 "select TfrmSpellChecker.RichViewEdit1 3\n"
                 "key Delete\n"
                 "click TfrmSpellChecker.btnAccept\n"
                 "answer ok\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Slurp(form), "object Form1: TForm1\n"
                           "  Left = 8\n"
                           "  object Label1: TLabel\n"
                           "    Caption = 'Welcome'\n"
                           "  end\n"
                           "end\n");
}

// The property checker is modal; the spell dialog and the exclusion dialog
// it opens come up after its modal loop started and take the input.
TEST_F(IdeProgramTest, ThePropertyCheckerHandsItsInputToTheWindowsItOpens) {
    // Two wrong words in one caption show how far each way of correcting goes: both words, only
    // the selected one, or neither.
    const char* const form = "object Form1: TForm1\n"
                             "  object Label1: TLabel\n"
                             "    Caption = 'Wellcome hom'\n"
                             "  end\n"
                             "end\n";
    // The caption is what the form file must hold after the script. Check corrects both words; the
    // menu corrects only the one at offset 2 and leaves "hom"; the cancelled Filter followed by
    // Ignore leaves both. "Wellcome" is changed without typing, so the suggested replacement is
    // used.
    struct TCase {
        const char* name;
        std::string script;
        const char* caption;
    } const cases[] = {
        {"Check",
         "click TfrmSpellChecker.btnCheck\n"
         "expect TlxSpellForm.NotFoundEdit Wellcome\n"
         "click TlxSpellForm.btnChange\n"
         "expect TlxSpellForm.NotFoundEdit hom\n"
         "type TlxSpellForm.ReplaceWithEdit home\n"
         "click TlxSpellForm.btnChange\n"
         "expect TfrmSpellChecker.RichViewEdit1 \"Welcome home\"\n"
         "click TfrmSpellChecker.btnAccept\n"
         "answer ok\n",
         "Welcome home"},
        {"the spelling menu's dialog",
         "select TfrmSpellChecker.RichViewEdit1 2\n"
         "popup TfrmSpellChecker.RichViewEdit1\n"
         "click TfrmSpellChecker.Spelling ...\n"
         "expect TlxSpellForm.NotFoundEdit Wellcome\n"
         "click TlxSpellForm.btnChange\n"
         "click TfrmSpellChecker.btnAccept\n"
         "answer ok\n",
         "Welcome hom"},
        {"Filter",
         "click TfrmSpellChecker.btnFilter\n"
         "expect TfrmExclude.edtPropName Caption\n"
         "click TfrmExclude.btnCancel\n"
         "click TfrmSpellChecker.btnIgnore\n"
         "answer ok\n",
         "Wellcome hom"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Unit1.pas", kUnit);
        // Earlier cases save a changed caption, so each case starts from a new copy of the form.
        const std::string path = Write("Unit1.lfm", form);
        TRun r = Ide("--run " + Quote("Spell Check Form") + " " + Quote(path), c.script);
        EXPECT_EQ(r.Status, 0) << r.Err;
        // The closing quote is part of the search, so "Welcome hom" does not pass for "Welcome
        // home".
        EXPECT_NE(Slurp(path).find(std::string("Caption = '") + c.caption + "'"), std::string::npos)
            << Slurp(path);
    }
}

// The spell dialog opened by Check offers Change and Change All exactly
// when the replacement field holds a word: a suggestion put there enables
// both, an empty field (no suggestions) disables both, so Change All cannot
// delete the word, and typing a replacement enables them.
TEST_F(IdeProgramTest, SpellDialogEnablesChangeWhenThereIsAReplacement) {
    // Value is the single word in the caption and caption is the text expected after Change All.
    // The first word comes with a suggestion; the second has none, so its script types one and
    // checks the buttons before and after.
    struct TCase {
        const char* value;
        std::string script;
        const char* caption;
    } const cases[] = {
        {"Wellcome",
         "expect TlxSpellForm.ReplaceWithEdit Welcome\n"
         "expect TlxSpellForm.btnChange.enabled on\n"
         "expect TlxSpellForm.btnChangeAll.enabled on\n"
         "click TlxSpellForm.btnChangeAll\n",
         "Welcome"},
        {"Qzxwv",
         "expect TlxSpellForm.ReplaceWithEdit \"\"\n"
         "expect TlxSpellForm.btnChange.enabled off\n"
         "expect TlxSpellForm.btnChangeAll.enabled off\n"
         "type TlxSpellForm.ReplaceWithEdit Quiz\n"
         "expect TlxSpellForm.btnChange.enabled on\n"
         "expect TlxSpellForm.btnChangeAll.enabled on\n"
         "click TlxSpellForm.btnChangeAll\n",
         "Quiz"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        Write("Unit1.pas", kUnit);
        const std::string path = Write("Unit1.lfm", std::string("object Form1: TForm1\n"
                                                                "  object Label1: TLabel\n"
                                                                "    Caption = '") +
                                                        c.value +
                                                        "'\n"
                                                        "  end\n"
                                                        "end\n");
        // The opening and closing steps are common to both cases. The case's own steps run in
        // between, while the spell dialog is open, and must end by closing it so that btnAccept
        // can be reached.
        TRun r = Ide("--run " + Quote("Spell Check Form") + " " + Quote(path),
                     "click TfrmSpellChecker.btnCheck\n"
                     "expect TlxSpellForm.NotFoundEdit " +
                         std::string(c.value) + "\n" + c.script +
                         "click TfrmSpellChecker.btnAccept\n"
                         "answer ok\n");
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(Slurp(path).find(std::string("Caption = '") + c.caption + "'"), std::string::npos)
            << Slurp(path);
    }
}

// An exclusion made with Filter is stored at once: the next property of
// the same check is not offered, and the store holds it after the run
// although no options dialog was confirmed.
TEST_F(IdeProgramTest, FilterStoresTheExclusionAtOnce) {
    // Both labels have a wrong word in the same property, so one exclusion of TLabel.Caption must
    // cover the second label too.
    const char* const form = "object Form1: TForm1\n"
                             "  object Label1: TLabel\n"
                             "    Caption = 'Wellcome'\n"
                             "  end\n"
                             "  object Label2: TLabel\n"
                             "    Caption = 'Wellcome too'\n"
                             "  end\n"
                             "end\n";
    // The project run first: it writes nothing to the registry.
    for (const bool project : {true, false}) {
        SCOPED_TRACE(project ? "project" : "global");
        Write("Unit1.pas", kUnit);
        const std::string path = Write("Unit1.lfm", form);
        const std::string dpr = dir_.File("P.dpr");
        // Removing the file first means that finding it, or not finding it, afterwards says
        // something about this pass alone. A missing file is no error here.
        std::filesystem::remove(dir_.File("P.xelp"));
        // Only the project pass clicks the Project choice, so without that click the exclusion
        // goes to the registry. Ignore is clicked once, for Label1; if Label2 were still offered,
        // the script would have no step for it.
        TRun r = Ide("--project " + Quote(dpr) + " --run " + Quote("Spell Check Form") + " " +
                         Quote(path),
                     std::string("click TfrmSpellChecker.btnFilter\n") +
                         (project ? "click TfrmExclude.Project\n" : "") +
                         "click TfrmExclude.btnOK\n"
                         "click TfrmSpellChecker.btnIgnore\n"
                         "answer ok\n");
        EXPECT_EQ(r.Status, 0) << r.Err;
        if (project) {
            // The whole file is compared: one line ending in CR LF, without the default exclusions
            // that the registry pass looks for.
            EXPECT_EQ(Slurp(dir_.File("P.xelp")), "TLabel.Caption\r\n");
        } else {
            std::string store;
            // Joining all files in the directory keeps the check independent of how the store
            // names them.
            for (const auto& f : std::filesystem::directory_iterator(registry_.Path())) {
                store += Slurp(f.path().string());
            }
            EXPECT_NE(store.find("\"TLabel.Caption\"=\"\""), std::string::npos) << store;
            // The first exclusion stored takes the defaults along.
            EXPECT_NE(store.find("\"*.DataField\"=\"\""), std::string::npos) << store;
            EXPECT_FALSE(std::filesystem::exists(dir_.File("P.xelp")));
        }
    }
}

// A database form in a fresh store: the collection items' texts are
// offered (a grid column's title, a status panel), the properties that
// hold names are not (field names, a category, a file filter, a default
// extension), and the accepted change is the only byte that changes.
TEST_F(IdeProgramTest, FormCheckWalksCollectionItemsAndSkipsNames) {
    const std::string original =
        Slurp(std::string(LEXMEND_SOURCE_DIR) + "/tests/expert/forms/Contacts.lfm");
    // Stops here if the sample form cannot be read; otherwise the search for the caption further
    // down would fail and replace would throw.
    ASSERT_FALSE(original.empty());
    Write("Contacts.pas", "unit Contacts;\ninterface\nimplementation\nend.\n");
    const std::string path = Write("Contacts.lfm", original);
    // Builds the two expect lines that identify a property by its class and its name. Both are
    // needed, since Caption is offered for three different classes.
    auto offered = [](const char* cls, const char* prop) {
        return std::string("expect TfrmSpellChecker.classNameText.caption \"Class Name: ") + cls +
               "\"\nexpect TfrmSpellChecker.propNameText.caption \"Property Name: " + prop + "\"\n";
    };
    // The script lists the offered properties in the order they must come. A property that should
    // be skipped, such as a field name, would appear in place of the next expected one and break
    // the sequence. Only the first is changed; the other four are ignored.
    TRun r = Ide("--run " + Quote("Spell Check Form") + " " + Quote(path),
                 offered("TColumnTitle", "Caption") +
                     "click TfrmSpellChecker.btnCheck\n"
                     "expect TlxSpellForm.NotFoundEdit Telefone\n"
                     "type TlxSpellForm.ReplaceWithEdit Telephone\n"
                     "click TlxSpellForm.btnChange\n"
                     "click TfrmSpellChecker.btnAccept\n" +
                     offered("TLabel", "Caption") + "click TfrmSpellChecker.btnIgnore\n" +
                     offered("TLabel", "Hint") + "click TfrmSpellChecker.btnIgnore\n" +
                     offered("TStatusPanel", "Text") + "click TfrmSpellChecker.btnIgnore\n" +
                     offered("TAction", "Caption") + "click TfrmSpellChecker.btnIgnore\n" +
                     "answer ok\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::string expected = original;
    // The stored caption ends in a space, which the accepted text no longer has. Both quoted
    // strings are therefore 11 characters long, and the rest of the file must be identical.
    expected.replace(expected.find("'Telefone '"), 11, "'Telephone'");
    EXPECT_EQ(Slurp(path), expected);
}

TEST_F(IdeProgramTest, ErrorsAndUsage) {
    const std::string unit = Write("Unit1.pas", kUnit);
    const std::string bad = Write("Bad.lfm", "object F: TF\n  Caption = 'x\nend\n");
    // Each case pairs the arguments with the exit status and a part of the error text. In order
    // they cover a source check without a project, a build name that is not accepted, an unknown
    // menu caption, and a form that cannot be parsed.
    struct TCase {
        std::string args;
        int status;
        std::string err;
    } const cases[] = {
        {"--run " + Quote("Spell Check Source") + " " + Quote(unit), 2,
         "Sorry, a project must be open"},
        {"--expert D8 " + Quote(unit), 2, "--expert takes D4, D5, D6, D7 or D9"},
        {"--run Nothing " + Quote(unit), 2, "no menu item \"Nothing\""},
        {"--run About " + Quote(bad), 2, "Bad.lfm:2: unterminated string"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args);
        TRun r = Ide(c.args, "");
        EXPECT_EQ(r.Status, c.status);
        // Only a part of the error output is compared, so the directory in front of Bad.lfm does
        // not matter.
        EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
    }
    // Three of the runs were given this unit, and none of them may have written to it.
    EXPECT_EQ(Slurp(unit), kUnit);
}

} // namespace
} // namespace lexmend::test
