// The source check run over the Pascal rules: where it starts, which tokens
// it hands over, where prompted words and replacements are reported, and
// the lexer read again after a replacement. The checker's side is a stand-in
// that prompts for listed words and applies their replacements the way the
// component does: prompt, replace event before, change, replace event after.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "dialogs/ZelvikSpell3.h"
#include "engine/StringParser.h"
#include "platform/ui/SourceEdit.h"
#include "service/LexmendGlob.h"
#include "service/Lexmender.h"
#include "service/frmViewSource.h"

namespace lexmend::test {
namespace {

// Collects what the callbacks report, each entry as "text@line:column" with both numbers counted
// from zero. The callbacks are plain functions, so they reach it through the integer user data,
// which holds its address; it must outlive the run.
struct TReport {
    std::vector<std::string> selected, replaced;
};

void Select(const char* word, int32_t line, int32_t column, intptr_t data) {
    reinterpret_cast<TReport*>(data)->selected.push_back(
        std::string(word) + "@" + std::to_string(line) + ":" + std::to_string(column));
}
void Replace(const char* reserved, const char* text, int32_t line, int32_t column, intptr_t data) {
    EXPECT_STREQ(reserved, "");
    reinterpret_cast<TReport*>(data)->replaced.push_back(
        std::string(text) + "@" + std::to_string(line) + ":" + std::to_string(column));
}

// Plays the checker for the listed words. A key maps a word to its replacement, and an empty
// replacement means the word is prompted and left as it is. The spell object, the text list and
// the parts counter are references to the caller's objects, so these must outlive the run.
class TListedWordsRun : public TTextCheckRun {
public:
    TListedWordsRun(TZelvikSpell3Base& spell, std::map<std::string, std::string> fixes,
                    std::vector<std::string>& texts, int& parts)
        : spell_(spell), fixes_(std::move(fixes)), texts_(texts), parts_(parts) {}
    void BeginMultiPart() override { ++parts_; }
    // Adding ten here and one at the beginning lets a single number show both: 11 is one begin and
    // one end, while 12 would be two begins and one end.
    void EndMultiPart() override { parts_ += 10; }
    // The viewer is shown as the dialog would show it: at the first text.
    void BindDialogEvents(std::function<void()> onShow, std::function<void()>) override {
        onShow_ = std::move(onShow);
    }
    void CheckText(std::string& text) override {
        // Runs once, before the first text is looked at, and is then cleared. A run that hands
        // over no text therefore does not show the viewer.
        if (onShow_) {
            onShow_();
            onShow_ = nullptr;
        }
        // The text is kept as it was handed over, before a replacement changes it in place.
        texts_.push_back(text);
        std::size_t pos = 0;
        // Walks the runs of letters. The skip below stops at a letter or at the end of the text,
        // so a word is empty only at the end, and each round moves pos forward until the loop
        // finishes.
        while (pos < text.size()) {
            while (pos < text.size() && !std::isalpha(static_cast<unsigned char>(text[pos]))) {
                ++pos;
            }
            std::size_t end = pos;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            auto fix = fixes_.find(text.substr(pos, end - pos));
            // A listed "=word" is corrected without a prompt, the way Change
            // All and the auto-correct list do.
            const bool automatic = fix == fixes_.end() && end > pos &&
                                   fixes_.count("=" + text.substr(pos, end - pos)) > 0;
            if (automatic) {
                fix = fixes_.find("=" + text.substr(pos, end - pos));
            }
            if (end > pos && fix != fixes_.end()) {
                TStringParser parser(text);
                // Positions count from one here, so end + 1 puts the cursor just behind the word,
                // and the word's length then makes it the selection. For "Helo" at the start of a
                // text, the cursor is at 5 and the length is 4.
                parser.SetPosition(static_cast<int>(end) + 1, 0, ppCursor);
                parser.SelectWord(static_cast<int>(end - pos));
                spell_.CurrentParser = &parser;
                if (!automatic) {
                    spell_.OnPromptWord(spell_, fix->first, false);
                }
                // The two replace events must enclose the change, as the handlers are told by the
                // flag whether the text still holds the old word (true) or already the new one
                // (false).
                if (!fix->second.empty()) {
                    spell_.OnParserReplaceWord(spell_, true, fix->second, 0);
                    text.replace(pos, end - pos, fix->second);
                    spell_.OnParserReplaceWord(spell_, false, fix->second, 0);
                    // Continues behind the inserted text, so a replacement is not checked again
                    // and a longer or shorter one does not shift the next word.
                    end = pos + fix->second.size();
                }
                // The parser is local to this block, so the pointer must be cleared before the
                // block ends.
                spell_.CurrentParser = nullptr;
            }
            pos = end;
        }
    }

private:
    TZelvikSpell3Base& spell_;
    std::map<std::string, std::string> fixes_;
    std::vector<std::string>& texts_;
    int& parts_;
    std::function<void()> onShow_;
};

struct TRunResult {
    TReport report;
    std::vector<std::string> texts;
    int parts = 0;
    std::string viewerText;
};

// Runs one whole check and returns what was reported, handed over and changed. The spell object
// and the result are declared before the run, so they are destroyed after it and its references
// stay valid. The viewer belongs to the run, which is why its text is copied out before returning.
TRunResult RunOver(const char* source, std::map<std::string, std::string> fixes,
                   bool comments = false, int startLine = 0, int startColumn = 0,
                   int language = 0) {
    TZelvikSpell3 spell;
    TRunResult result;
    TLexmender run(
        spell, comments,
        std::make_unique<TListedWordsRun>(spell, std::move(fixes), result.texts, result.parts));
    run.SetSource(source);
    run.SetRules(TLexmendGlob::LoadParserRules(language));
    run.Language = language;
    run.OnSelectWord = Select;
    run.OnReplaceText = Replace;
    run.UserData = reinterpret_cast<intptr_t>(&result.report);
    run.StartLine = startLine;
    run.StartColumn = startColumn;
    run.Run();
    result.viewerText = run.Viewer().Source.Text();
    return result;
}

using TStrings = std::vector<std::string>;

TEST(ServiceLexmender, StartLineAndColumn) {
    const char* unit = "unit Helo;\r\nconst\r\n  A = 'Helo'; B = 'Wrold';\r\n";
    struct TCase {
        int line, column;
        TStrings selected;
    };
    const TCase cases[] = {
        {0, 0, {"Helo@2:7", "Wrold@2:19"}},
        {2, 0, {"Helo@2:7", "Wrold@2:19"}},
        {2, 14, {"Wrold@2:19"}},
        // A start inside a literal checks the rest of it.
        {2, 9, {"Wrold@2:19"}},
        {2, 8, {"Helo@2:7", "Wrold@2:19"}},
        {3, 0, {}},
        {40, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        const TRunResult r = RunOver(unit, {{"Helo", ""}, {"Wrold", ""}}, false, c.line, c.column);
        EXPECT_EQ(r.report.selected, c.selected);
        EXPECT_EQ(r.parts, 11); // one multi-part check, begun and ended
    }
}

TEST(ServiceLexmender, ALongerReplacementMovesTheNextWordOfTheLiteral) {
    const TRunResult r = RunOver("begin\r\n  S := 'Helo wrold' + 'Helo';\r\nend.",
                                 {{"Helo", "Hello"}, {"wrold", "world"}});
    // "wrold" stands at column 13 in the source and is reported at 14, because "Hello" is one
    // letter longer than "Helo". The second literal's word is likewise reported at its place in
    // the changed line.
    EXPECT_EQ(r.report.selected, (TStrings{"Helo@1:8", "wrold@1:14", "Helo@1:24"}));
    // A replacement is reported at the start of the literal's content and not at the word: "world"
    // has column 8, though the word itself was selected at 14.
    EXPECT_EQ(r.report.replaced, (TStrings{"Hello@1:8", "world@1:8", "Hello@1:24"}));
    EXPECT_EQ(r.viewerText, "begin\r\n  S := 'Hello world' + 'Hello';\r\nend.");
}

TEST(ServiceLexmender, CommentsAreCheckedOnlyWhenAskedLineByLine) {
    const char* unit = "{ Helo\r\n  wrold } S := 'Ther'; // Xyz\r\n";
    const std::map<std::string, std::string> fixes = {
        {"Helo", ""}, {"wrold", ""}, {"Ther", ""}, {"Xyz", ""}};
    const TRunResult off = RunOver(unit, fixes, false);
    EXPECT_EQ(off.report.selected, (TStrings{"Ther@1:16"}));
    const TRunResult on = RunOver(unit, fixes, true);
    // With comments on, the reports follow the order of the source, comments and literals mixed.
    // Columns count from the start of the line and not of the comment, so "wrold" on the comment's
    // second line is at 2.
    EXPECT_EQ(on.report.selected, (TStrings{"Helo@0:2", "wrold@1:2", "Ther@1:16", "Xyz@1:26"}));
    // One text for each line of a comment, one for each literal's content.
    EXPECT_EQ(on.texts, (TStrings{"{ Helo", "  wrold }", "Ther", "// Xyz"}));
    EXPECT_EQ(off.texts, (TStrings{"Ther"}));
}

// The checker sees clean words, while the callbacks get the source's own spelling. "E&xiit" is
// looked up as "Exiit" and put back as "E&xit" with its accelerator mark. In the other direction,
// a quote in a replacement is doubled for Pascal and gets a backslash for the rules of language 1.
TEST(ServiceLexmender, CallersSelectTheSourceFormAndReplaceItWithTheLiteralsBytes) {
    struct TCase {
        int language;
        const char* source;
        std::map<std::string, std::string> fixes;
        TStrings selected, replaced;
        const char* after;
    };
    const TCase cases[] = {
        {0,
         "S := 'E&xiit wasnt';",
         {{"Exiit", "Exit"}, {"wasnt", "wasn't"}},
         {"E&xiit@0:6", "wasnt@0:12"},
         {"E&xit@0:6", "wasn''t@0:6"},
         "S := 'E&xit wasn''t';"},
        {1,
         "s = \"\\tHelo %dwrold\\n\";",
         {{"Helo", "Hello"}, {"wrold", "\"world\""}},
         {"Helo@0:7", "wrold@0:15"},
         {"Hello@0:5", "\\\"world\\\"@0:5"},
         "s = \"\\tHello %d\\\"world\\\"\\n\";"},
        // Corrections without a prompt are selected and reported as well.
        {1,
         "a = \"wrold\"; b = \"x &wrold\";",
         {{"=wrold", "world"}},
         {"wrold@0:5", "&wrold@0:20"},
         {"world@0:5", "&world@0:18"},
         "a = \"world\"; b = \"x &world\";"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.source);
        const TRunResult r = RunOver(c.source, c.fixes, false, 0, 0, c.language);
        EXPECT_EQ(r.report.selected, c.selected);
        EXPECT_EQ(r.report.replaced, c.replaced);
        EXPECT_EQ(r.viewerText, c.after);
    }
}

TEST(ServiceLexmender, AShownViewerShowsTheUnitAndFollowsItsChanges) {
    TZelvikSpell3 spell;
    std::vector<std::string> texts;
    int parts = 0;
    TLexmender run(spell, false,
                   std::make_unique<TListedWordsRun>(
                       spell, std::map<std::string, std::string>{{"Helo", "Hello"}}, texts, parts));
    run.SetSource("S := 'Helo';\r\nT := 'Helo';");
    run.SetRules(TLexmendGlob::LoadParserRules(0));
    EXPECT_EQ(run.Viewer().EasyEditSource1->LineCount(), 0); // a hidden viewer holds no copy
    // Must be set before Run. The viewer is then filled while the run is going on, and both
    // replacements have to reach the edit control as well as the source copy.
    run.ShowViewer = true;
    run.Run();
    EXPECT_EQ(run.Viewer().EasyEditSource1->Text(), "S := 'Hello';\r\nT := 'Hello';");
    EXPECT_EQ(run.Viewer().Source.Text(), "S := 'Hello';\r\nT := 'Hello';");
}

TEST(ServiceLexmender, WithoutCallbacksTheRunChangesItsOwnCopy) {
    TZelvikSpell3 spell;
    std::vector<std::string> texts;
    int parts = 0;
    TLexmender run(spell, false,
                   std::make_unique<TListedWordsRun>(
                       spell, std::map<std::string, std::string>{{"Helo", "Hello"}}, texts, parts));
    run.SetSource("S := 'Helo';");
    run.SetRules(TLexmendGlob::LoadParserRules(0));
    run.Run();
    EXPECT_EQ(run.Viewer().Source.Text(), "S := 'Hello';");
}

// Calls the viewer's handlers directly, without a run, so the parser is set up by hand and moved
// to the literal first. A prompt for a word that the token does not hold must leave nothing
// selected for the replace event that follows.
TEST(ServiceLexmender, AWordNotInTheTokenIsNeitherReportedNorReplaced) {
    TZelvikSpell3 spell;
    TLexmender run(spell, false, ComponentCheckRun(spell));
    run.SetSource("S := 'Ther';");
    run.SetRules(TLexmendGlob::LoadParserRules(0));
    TReport report;
    run.Viewer().OnSelectWord = Select;
    run.Viewer().OnReplaceText = Replace;
    run.Viewer().UserData = reinterpret_cast<intptr_t>(&report);
    TEasySourceParser& parser = run.Viewer().Parser;
    parser.SetLines(&run.Viewer().Source);
    parser.Reset();
    // The loop has no check for the end of the source; it relies on the literal being there.
    while (parser.TokenText() != "Ther") {
        parser.NextToken();
    }
    run.Viewer().ZelvikSpell31PromptWord(spell, "Absent", false);
    run.Viewer().ZelvikSpell31ParserReplaceWord(spell, false, "Present", 0);
    EXPECT_TRUE(report.selected.empty());
    EXPECT_TRUE(report.replaced.empty());
    EXPECT_EQ(run.Viewer().Source.Text(), "S := 'Ther';");
}

} // namespace
} // namespace lexmend::test
