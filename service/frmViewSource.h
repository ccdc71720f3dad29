// The source viewer of a check run: the library's own copy of the unit, an
// editor over it (shown only with the spell dialog, when
// the caller asks for it), the rule-driven lexer over the buffer's lines,
// and the handlers that locate a prompted word through the map of the text
// being checked and apply a replacement in the literal's own form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lexmend.h"
#include "platform/ui/Form.h"
#include "tokenizer/EasySourceParser.h"
#include "tokenizer/LineStore.h"

namespace lexmend::ui {
class TSourceBuffer;
class TSourceEdit;
class TStatusBar;
} // namespace lexmend::ui

namespace lexmend {

class TLiteralText;
class TZelvikSpell3Base;

// A prompted word for callers in the process: the word as the checker read
// it, and where its source form begins (line and column from 0).
using TWordFoundEvent = std::function<void(const std::string& word, int line, int column)>;

class TfrmViewSource : public ui::TForm {
public:
    TfrmViewSource();
    ~TfrmViewSource() override;

    // The unit's lines as the run reads and changes them. The editor's
    // buffer gets a copy only when the viewer is shown, so a large unit is
    // held once.
    TLineStore Source;
    ui::TSourceBuffer* EasyEditSource1 = nullptr;
    ui::TSourceEdit* EasyEdit1 = nullptr;
    ui::TStatusBar* StatusBar1 = nullptr;
    TEasySourceParser Parser;

    // Set at the start of a run.
    intptr_t UserData = 0;
    TSelectWordProc OnSelectWord = nullptr;
    TReplaceTextProc OnReplaceText = nullptr;
    TWordFoundEvent OnWordFound;

    // The text the checker reads now, taken from line `line`; EndText
    // returns how many bytes the line grew by while it was checked.
    void BeginText(TLiteralText& text, int line);
    int EndText();

    // The spell checker's events during a run.
    void ZelvikSpell31PromptWord(TZelvikSpell3Base& sender, const std::string& word, bool repeated);
    void ZelvikSpell31ParserReplaceWord(TZelvikSpell3Base& sender, bool before,
                                        const std::string& replacement, int state);
    void ZelvikSpell31SpellDialogShow();
    void ZelvikSpell31SpellDialogHide();
    void EasyEdit1SourceChanged(unsigned state);

    std::string ClassName() const override { return "TfrmViewSource"; }

private:
    // Selects text [from, to) of the current text in the editor and tells
    // the caller; returns the column where it begins.
    int SelectRange(int from, int to);

    // Whether EasyEditSource1 holds the lines (and follows each change).
    bool shown_ = false;
    TLiteralText* current_ = nullptr;
    int line_ = 0;
    int grown_ = 0;
    // The last prompted word, in text positions, while it stands.
    bool wordSelected_ = false;
    int selFrom_ = 0, selTo_ = 0;
    // The word a replacement is about to change.
    bool pending_ = false;
    int pendingFrom_ = 0, pendingTo_ = 0;
};

} // namespace lexmend
