// The source viewer of a check run: the library's own copy of the unit in a
// text buffer, an editor over it (shown only with the spell dialog, when
// the caller asks for it), the rule-driven lexer over the buffer's lines,
// and the handlers that locate a prompted word in the current token and
// apply a replacement.
#pragma once

#include <cstdint>
#include <string>

#include "lexmend.h"
#include "platform/ui/Form.h"
#include "tokenizer/EasySourceParser.h"

namespace lexmend::ui {
class TSourceBuffer;
class TSourceEdit;
class TStatusBar;
} // namespace lexmend::ui

namespace lexmend {

class TZelvikSpell3Base;

class TfrmViewSource : public ui::TForm {
public:
    TfrmViewSource();
    ~TfrmViewSource() override;

    ui::TSourceBuffer* EasyEditSource1 = nullptr;
    ui::TSourceEdit* EasyEdit1 = nullptr;
    ui::TStatusBar* StatusBar1 = nullptr;
    TEasySourceParser Parser;

    // Set at the start of a run.
    intptr_t UserData = 0;
    TSelectWordProc OnSelectWord = nullptr;
    TReplaceTextProc OnReplaceText = nullptr;

    // The spell checker's events during a run.
    void ZelvikSpell31PromptWord(TZelvikSpell3Base& sender, const std::string& word, bool repeated);
    void ZelvikSpell31ParserReplaceWord(TZelvikSpell3Base& sender, bool before,
                                        const std::string& replacement, int state);
    void ZelvikSpell31SpellDialogShow();
    void ZelvikSpell31SpellDialogHide();
    void EasyEdit1SourceChanged(unsigned state);

    std::string ClassName() const override { return "TfrmViewSource"; }

private:
    // Whether the last prompt found its word in the token (and selected it).
    bool wordSelected_ = false;
};

} // namespace lexmend
