// The library's entry points through dlopen, as a client calls them: the
// size rule of ProcessSource, runs over nothing, the property check with
// exclusions, remembered names and the window's results, and the options
// dialog cancelled. The window system is driven by scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptDriver.h"
#include "tests/common/TestUtil.h"
#include "tests/service/ServiceLibrary.h"

namespace lexmend::test {
namespace {

constexpr const char* kKey = "Software\\Vantorel\\LexmendForDelphi";

// Log of the callbacks, one "text@line:column" entry for each call. A request carries its address
// as UserData, so the log must outlive the ProcessSource call.
struct TCalls {
    std::vector<std::string> selected;
    std::vector<std::string> replaced;
};

void SelectWord(const char* word, int32_t line, int32_t column, intptr_t userData) {
    reinterpret_cast<TCalls*>(userData)->selected.push_back(
        std::string(word) + "@" + std::to_string(line) + ":" + std::to_string(column));
}

void ReplaceText(const char*, const char* newText, int32_t line, int32_t column,
                 intptr_t userData) {
    // The first parameter, left unnamed, is not recorded; the log keeps the new text and its
    // position.
    reinterpret_cast<TCalls*>(userData)->replaced.push_back(
        std::string(newText) + "@" + std::to_string(line) + ":" + std::to_string(column));
}

// Each test gets its own registry and data folder but shares the one loaded library, so Init must
// run before the entry points are used, and after any WriteExcludes.
class ServiceExports : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test calls
        // through a library that did not load.
        ASSERT_NE(lib_.handle, nullptr);
        ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());
    }
    void TearDown() override {
        // Ask the script first: SetDriver destroys the driver that script_ points to.
        if (script_) {
            EXPECT_TRUE(script_->Exhausted())
                << "script stopped at line " << script_->CurrentLine();
        }
        ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());
    }
    // Global exclusions and other values of the key, before INITDLL.
    void WriteExcludes(std::initializer_list<const char*> names) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(std::string("\\") + kKey + "\\ExcludeProps", true));
        for (const char* n : names) {
            // The pattern is the value's name; its data stays empty.
            reg.WriteString(n, "");
        }
    }
    // The installation folder holds what the checker writes (learning file,
    // custom dictionary); the main dictionary comes from the program's folder.
    void Init() {
        {
            // The inner block closes the key before INITDLL reads the settings. AppPath is written
            // only when absent, so a test can store its own beforehand.
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(std::string("\\") + kKey, true));
            if (!reg.ValueExists("AppPath")) {
                reg.WriteString("AppPath", data_.Path());
            }
        }
        lib_.INITDLL(kKey);
        ASSERT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
    }
    void UseScript(std::string_view text) {
        auto script = std::make_unique<ui::TScriptDriver>("service.ui", text);
        // Keeps a plain pointer for the Exhausted checks, since the application takes ownership on
        // the next line. It is valid until the next SetDriver.
        script_ = script.get();
        ui::Application().SetDriver(std::move(script));
    }
    TSourceCheckRequest Source(const char* text, TCalls& calls) const {
        // Value initialization zeroes the rest, so Language and StartLine are 0 unless a test sets
        // them. Size must equal the record's size or ProcessSource refuses the call.
        TSourceCheckRequest r{};
        r.Size = sizeof r;
        r.Source = text;
        r.OnSelectWord = SelectWord;
        r.OnReplaceText = ReplaceText;
        r.UserData = reinterpret_cast<intptr_t>(&calls);
        return r;
    }
    // Builds a request with NoExclusion and the result fields at zero. Null names are allowed and
    // stand for those of the previous call.
    static TPropertyCheckRequest Property(const char* value, const char* className,
                                          const char* propName) {
        TPropertyCheckRequest r{};
        r.Reserved = 4;
        r.Value = value;
        r.ClassName = className;
        r.PropName = propName;
        return r;
    }

    TTempRegistry registry_;
    TTempDir data_;
    TServiceLibrary& lib_ = TServiceLibrary::Get();
    ui::TScriptDriver* script_ = nullptr;
};

TEST_F(ServiceExports, ProcessSourceTakesOnlyTheRecordSizeOfTheTarget) {
    Init();
    // Near misses such as 48 and 50, a zero and a negative size are all refused. The source has
    // two misspelled words, so the empty logs come from the refusal and not from a text without
    // errors.
    for (int32_t size : {56, 0, 33, 48, 50, -49}) {
        SCOPED_TRACE(size);
        TCalls calls;
        TSourceCheckRequest r = Source("const S = 'Helo wrold';", calls);
        r.Size = size;
        EXPECT_EQ(lib_.ProcessSource(r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_SILENT);
        EXPECT_TRUE(calls.selected.empty());
        EXPECT_TRUE(calls.replaced.empty());
    }
}

TEST_F(ServiceExports, RunsThatCheckNothingCallNoCallback) {
    Init();
    struct TCase {
        const char* name;
        const char* source;
        int32_t language;
        int32_t startLine;
    };
    const TCase cases[] = {
        {"nil source", nullptr, 0, 0},
        {"start beyond the end", "const\r\n  S = 'Helo wrold';\r\n", 0, 5},
        {"a language without rules", "const S = 'Helo wrold';", 2, 0},
        {"no string literal", "unit Helo;\r\ninterface\r\nend.", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A run that checks nothing still ends normally: the end message appears and must be
        // answered, and the error is NONE, unlike the SILENT of a refused size.
        UseScript("answer ok\n"); // the end message
        TCalls calls;
        TSourceCheckRequest r = Source(c.source, calls);
        r.Language = c.language;
        r.StartLine = c.startLine;
        EXPECT_EQ(lib_.ProcessSource(r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        EXPECT_TRUE(calls.selected.empty());
        EXPECT_TRUE(calls.replaced.empty());
        EXPECT_TRUE(script_->Exhausted());
    }
}

// A whole run over the real checker and spell dialog: two misspelled words
// of one literal, the first replaced by a longer word, then the end message.
TEST_F(ServiceExports, ReplacementsReachTheCallerWithTheirPositions) {
    Init();
    const char* script = "type TlxSpellForm.ReplaceWithEdit Hello\n"
                         "click TlxSpellForm.btnChange\n"
                         "type TlxSpellForm.ReplaceWithEdit world\n"
                         "click TlxSpellForm.btnChange\n"
                         "answer ok\n";
    // The second round leaves both callbacks null. The same script must still run to its end,
    // which shows that the run does not depend on the caller taking part.
    for (bool withCallbacks : {true, false}) {
        SCOPED_TRACE(withCallbacks);
        UseScript(script);
        TCalls calls;
        TSourceCheckRequest r = Source("const S = 'Helo wrold';\r\n", calls);
        if (!withCallbacks) {
            r.OnSelectWord = nullptr;
            r.OnReplaceText = nullptr;
        }
        EXPECT_EQ(lib_.ProcessSource(r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        if (withCallbacks) {
            // Lines and columns count from 0. Helo starts at 11, just after the quote. wrold
            // stands at 16 in the given source but is reported at 17, because Hello is one
            // character longer and the caller is taken to have applied it.
            EXPECT_EQ(calls.selected, (std::vector<std::string>{"Helo@0:11", "wrold@0:17"}));
            // A replacement is reported with the column where the literal's content starts, so
            // both say 11 although the second word stands at 17.
            EXPECT_EQ(calls.replaced, (std::vector<std::string>{"Hello@0:11", "world@0:11"}));
        } else {
            EXPECT_TRUE(calls.selected.empty());
        }
        EXPECT_TRUE(script_->Exhausted());
    }
}

// Through the entry point: the caller selects each word's source form and
// replaces it with the bytes the literal needs.
TEST_F(ServiceExports, CallersGetEachWordsSourceFormAndTheLiteralsBytes) {
    Init();
    struct TCase {
        int32_t language;
        const char* source;
        const char* script;
        std::vector<std::string> selected, replaced;
    };
    // In the first case the dialog shows Exiit without the accelerator mark, while the caller gets
    // E&xiit and the mark survives in E&xit. That replacement is one character shorter, so wasnt
    // moves from column 17 to 16. The apostrophe typed in wasn't is doubled, as a Pascal literal
    // requires.
    const TCase cases[] = {
        {0,
         "S := 'E&xiit, it wasnt';",
         "expect TlxSpellForm.NotFoundEdit Exiit\n"
         "type TlxSpellForm.ReplaceWithEdit Exit\nclick TlxSpellForm.btnChange\n"
         "expect TlxSpellForm.NotFoundEdit wasnt\n"
         "type TlxSpellForm.ReplaceWithEdit wasn't\nclick TlxSpellForm.btnChange\nanswer ok\n",
         {"E&xiit@0:6", "wasnt@0:16"},
         {"E&xit@0:6", "wasn''t@0:6"}},
        {1,
         "printf(\"%dwrold\\nHelo\");",
         "expect TlxSpellForm.NotFoundEdit wrold\n"
         "type TlxSpellForm.ReplaceWithEdit \"\"world\"\"\nclick TlxSpellForm.btnChange\n"
         "expect TlxSpellForm.NotFoundEdit Helo\n"
         "type TlxSpellForm.ReplaceWithEdit Hello\nclick TlxSpellForm.btnChange\nanswer ok\n",
         {"wrold@0:10", "Helo@0:21"},
         {"\\\"world\\\"@0:8", "Hello@0:8"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.source);
        UseScript(c.script);
        TCalls calls;
        TSourceCheckRequest r = Source(c.source, calls);
        // Selects the literal's rules: with 0 quotes are doubled as in Pascal, with 1 they are
        // escaped with a backslash as in C.
        r.Language = c.language;
        EXPECT_EQ(lib_.ProcessSource(r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        // In the C case %d and \n are no part of the words, so wrold starts at column 10 and Helo
        // at 17. The first replacement has 9 source characters instead of 5, which moves Helo by 4
        // to 21.
        EXPECT_EQ(calls.selected, c.selected);
        // Each doubled quote in the script's world line ends as one escaped quote in the source.
        // The column is again that of the literal's content: 6 in the Pascal case, 8 in the C
        // case.
        EXPECT_EQ(calls.replaced, c.replaced);
        EXPECT_TRUE(script_->Exhausted());
    }
}

TEST_F(ServiceExports, ExclusionsMatchWildcardsWithoutRegardToCase) {
    WriteExcludes({"*.Caption", "TLabel.*", "TForm.Hint"});
    Init();
    struct TCase {
        const char* className;
        const char* propName;
        uint8_t noExclusion;
        uint8_t excluded;
    };
    // TEdit.CAPTION matches *.Caption, and tform.hint matches TForm.Hint, whatever the case.
    // TEdit.Hint fits none of the three patterns. The last row would match, but NoExclusion set to
    // 1 skips the lookup.
    const TCase cases[] = {
        {"TButton", "Caption", 0, 1}, {"TEdit", "CAPTION", 0, 1}, {"TLabel", "Hint", 0, 1},
        {"tform", "hint", 0, 1},      {"TEdit", "Hint", 0, 0},    {"TButton", "Caption", 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.propName);
        TPropertyCheckRequest r = Property("", c.className, c.propName);
        r.NoExclusion = c.noExclusion;
        // Both results start at 7, a value the library does not return here, so the checks fail if
        // it leaves a field unwritten.
        r.Excluded = 7;
        r.Changed = 7;
        EXPECT_EQ(lib_.CheckProperty(&r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        EXPECT_EQ(r.Excluded, c.excluded);
        EXPECT_EQ(r.Changed, 0);
    }
}

TEST_F(ServiceExports, NilNamesKeepThoseOfThePreviousCall) {
    WriteExcludes({"TButton.Caption"});
    Init();
    TPropertyCheckRequest first = Property("", "TButton", "Caption");
    lib_.CheckProperty(&first);
    ASSERT_EQ(first.Excluded, 1);
    // Null names fall back to TButton and Caption from the first call. The value is misspelled,
    // yet the property is excluded and no window needs a script.
    TPropertyCheckRequest again = Property("Helo wrold", nullptr, nullptr);
    EXPECT_EQ(lib_.CheckProperty(&again), 0);
    EXPECT_EQ(again.Excluded, 1);

    // Shown anyway: the window's labels name the remembered names.
    UseScript("expect TfrmSpellChecker.classNameText.caption Class Name: TButton\n"
              "expect TfrmSpellChecker.propNameText.caption Property Name: Caption\n"
              "click TfrmSpellChecker.btnIgnore\n");
    TPropertyCheckRequest shown = Property("Helo wrold", nullptr, nullptr);
    // Bypasses the exclusion that has just matched, so the window opens and its labels can show
    // the remembered names.
    shown.NoExclusion = 1;
    shown.Caption = "Form1.Button1.Caption";
    EXPECT_EQ(lib_.CheckProperty(&shown), 0);
    EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
    EXPECT_EQ(shown.Excluded, 0);
    // The window is still found after the call and is merely hidden, so it outlives the check that
    // showed it. Its caption comes from the request.
    ui::TForm* window = ui::Screen().FindForm("TfrmSpellChecker");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), "Form1.Button1.Caption");
    EXPECT_FALSE(window->Visible());
}

TEST_F(ServiceExports, ThePropertyWindowAnswersWithItsButton) {
    Init();
    struct TCase {
        const char* name;
        const char* script;
        const char* value;
        uint8_t changed;
        uint8_t cancelled;
        const char* newValue;
    };
    // Accept reports a change even when nothing was typed, and a lone LF comes back as CR LF.
    // Typed text goes in front of the existing value, giving "Yes,Helo wrold". Ignore and Cancel
    // both return no text and differ only in the Cancelled flag.
    const TCase cases[] = {
        {"accept unchanged keeps CR LF", "click TfrmSpellChecker.btnAccept\n", "Helo\nwrold", 1, 0,
         "Helo\r\nwrold"},
        {"accept after typing",
         "type TfrmSpellChecker.RichViewEdit1 Yes,\n"
         "click TfrmSpellChecker.btnAccept\n",
         "Helo wrold", 1, 0, "Yes,Helo wrold"},
        {"ignore", "click TfrmSpellChecker.btnIgnore\n", "Helo wrold", 0, 0, nullptr},
        {"cancel", "click TfrmSpellChecker.btnCancel\n", "Helo wrold", 0, 1, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseScript(c.script);
        TPropertyCheckRequest r = Property(c.value, "TButton", "Caption");
        const int32_t result = lib_.CheckProperty(&r);
        ASSERT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        EXPECT_EQ(r.Changed, c.changed);
        EXPECT_EQ(r.Cancelled, c.cancelled);
        if (c.newValue) {
            const char* newValue = r.NewValue; // packed: read the field by value
            ASSERT_NE(newValue, nullptr);
            EXPECT_STREQ(newValue, c.newValue);
            // The result is the length of the new value in bytes without the terminator:
            // "Helo\r\nwrold" gives 4 + 2 + 5 = 11.
            EXPECT_EQ(result, static_cast<int32_t>(std::strlen(c.newValue)));
        } else {
            EXPECT_EQ(result, 0);
        }
        EXPECT_TRUE(script_->Exhausted());
    }
}

// The quick pass over the words decides whether the window opens at all.
// The empty gap of a double or trailing blank is no word: it opens no
// window and the words after it are still looked at.
TEST_F(ServiceExports, TheWordPassOpensTheWindowOnlyForAWordInNeed) {
    Init();
    struct TCase {
        const char* value;
        bool shown;
    };
    // The row with a double blank before wrold shows that an empty gap does not end the pass
    // early. Words in double quotes open the window even when spelled correctly. A single & is
    // dropped, so E&xit reads as Exit, while &Fille is still wrong as Fille.
    const TCase cases[] = {
        {"Hello world", false},
        {"Hello  world", false},
        {"Street ", false},
        {"Hello  wrold", true},
        {"Hello wrold", true},
        {"Say \"hello there\" now", true},
        // Accelerators: the words are read without them.
        {"E&xit &File Save &As Tom && Jerry", false},
        {"&Fille", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        // A window that opens must use up the click, which the Exhausted check below confirms.
        // Where none is expected the script is empty.
        UseScript(c.shown ? "click TfrmSpellChecker.btnIgnore\n" : "");
        TPropertyCheckRequest r = Property(c.value, "TButton", "Caption");
        EXPECT_EQ(lib_.CheckProperty(&r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        EXPECT_EQ(r.Changed, 0);
        EXPECT_TRUE(script_->Exhausted());
    }
}

TEST_F(ServiceExports, BlankValuesShowNoWindow) {
    Init();
    // The cast gives the braced list one element type; a bare nullptr beside string literals would
    // not let the compiler deduce it.
    for (const char* value : {static_cast<const char*>(nullptr), "", "  \t\r\n "}) {
        TPropertyCheckRequest r = Property(value, "TButton", "Caption");
        r.Cancelled = 9;
        EXPECT_EQ(lib_.CheckProperty(&r), 0);
        EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
        EXPECT_EQ(r.Changed, 0);
        EXPECT_EQ(r.Excluded, 0);
        // Still the 9 set above: with no window shown, the library leaves Cancelled alone. Callers
        // must therefore clear the field themselves before the call.
        EXPECT_EQ(r.Cancelled, 9);
    }
}

TEST_F(ServiceExports, ShowOptionsCancelledReturnsZero) {
    Init();
    UseScript("check TfrmOptions.cbComments on\n"
              "click TfrmOptions.btnCancel\n");
    EXPECT_EQ(lib_.ShowOptions(1, nullptr), 0);
    EXPECT_EQ(lib_.LastError().first, LEXMEND_ERROR_NONE) << lib_.LastError().second;
    TRegistry reg;
    // Init created the key, so it must open; the missing "comments" value then shows that the
    // ticked box was not saved on Cancel.
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + kKey));
    EXPECT_FALSE(reg.ValueExists("comments"));
}

} // namespace
} // namespace lexmend::test
