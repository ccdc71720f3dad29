// The source check run behind ProcessSource: walks the lexer over the
// library's copy of a unit and hands the text of every string token (and,
// when the option is on, every comment token) to the spell checker, within
// one multi-part check; the viewer's handlers report prompted words and
// replacements to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ProjectVocabulary.h"
#include "lexmend.h"
#include "platform/StringList.h"
#include "service/LiteralReader.h"
#include "service/frmViewSource.h"
#include "tokenizer/LiteralText.h"

namespace lexmend {

class TZelvikSpell3Base;

// The checker's side of a run: a multi-part check whose parts are texts.
// While it checks a text the checker raises its OnPromptWord and
// OnParserReplaceWord events, which the run binds to the viewer.
class TTextCheckRun {
public:
    virtual ~TTextCheckRun() = default;
    virtual void BeginMultiPart() = 0;
    // Checks the text as a whole (with the dialog) and returns when done;
    // replacements change `text`.
    virtual void CheckText(std::string& text) = 0;
    virtual void EndMultiPart() = 0;
    // The viewer follows the spell dialog: shown with it, hidden with it.
    // Empty functions unbind.
    virtual void BindDialogEvents(std::function<void()> onShow, std::function<void()> onHide) = 0;
};

// The spell checker component's own check run.
std::unique_ptr<TTextCheckRun> ComponentCheckRun(TZelvikSpell3Base& spell);

class TLexmender {
public:
    // `run` defaults to the component's own check run.
    TLexmender(TZelvikSpell3Base& spell, bool checkComments,
               std::unique_ptr<TTextCheckRun> run = nullptr);
    ~TLexmender();
    TLexmender(const TLexmender&) = delete;
    TLexmender& operator=(const TLexmender&) = delete;

    // The text becomes the viewer's lines (split at CR LF, LF or CR).
    void SetSource(std::string_view text);
    // The same without a copy: the viewer reads the caller's text in place
    // (which must stay as it is while the run lasts) until a replacement
    // changes it.
    void ViewSource(std::string_view text);
    // Hands the rule list to the viewer's lexer, which rebuilds its tables.
    void SetRules(const TStringList& rules);
    void Run();

    // How literals are written: 0 Pascal, 1 C and C++ (ProcessSource's
    // Language); any other value checks each literal's text as it stands.
    int Language = 0;
    // Each prompted word, for callers in the process.
    TWordFoundEvent OnWordFound;
    // Told before each token the run reads: the lexer's line (from 0), the
    // column it reads on from (from 1), and whether the run stands outside
    // every literal, comment and asm operand list there, where a run over
    // the rest of the text alone would stand too.
    std::function<void(int line, int column, bool neutral)> OnStep;

    intptr_t UserData = 0;
    bool ShowViewer = false;
    TSelectWordProc OnSelectWord = nullptr;
    TReplaceTextProc OnReplaceText = nullptr;
    int StartLine = 0;
    int StartColumn = 0;
    // Columns [begin, end) of a line (from 0) that are not checked: lines a
    // directive disables, a directive's own comment.
    std::function<bool(int line, int begin, int end)> SkipText;
    // When set, every identifier token the run reads is added to it.
    TProjectVocabulary* Identifiers = nullptr;

    TfrmViewSource& Viewer() const { return *viewer_; }

private:
    using TSegment = TLiteralPart;
    // Checks the segments (in text order) and brings the lexer back to where
    // it stood in its line, which the replacements may have moved.
    void CheckSegments(const std::vector<TSegment>& segments);
    // Under the code profile, a text written in another language.
    bool InOtherLanguage(const std::string& text);
    // The literal whose opening token the lexer has just read: reads past
    // it and returns its segments (more than one for a raw string over
    // several lines).
    std::vector<TSegment> ReadLiteral(const TLiteralPrefix& prefix);
    // The comment whose opening token the lexer has just read, one segment
    // a line; none for a compiler directive.
    std::vector<TSegment> ReadComment();
    // Where checking begins in `line` (past its end for lines before the
    // start).
    int FirstColumn(int line) const;

    TZelvikSpell3Base& spell_;
    bool checkComments_;
    std::unique_ptr<TTextCheckRun> run_;
    TfrmViewSource* viewer_;
};

// ProcessSource behind the boundary: checks the request and runs it.
// `onWordFound` is told each prompted word as the checker read it.
// `onStep` is the run's OnStep.
std::int32_t ServiceProcessSource(const TSourceCheckRequest& request,
                                  TWordFoundEvent onWordFound = {},
                                  std::function<void(int, int, bool)> onStep = {});

} // namespace lexmend
