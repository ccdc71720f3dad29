#include "service/frmViewSource.h"

#include <cstdio>

#include "engine/ZelvikSpell3Base.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/StatusBar.h"

namespace lexmend {

TfrmViewSource::TfrmViewSource() {
    SetName("frmViewSource");
    SetCaption("Lexmend Source");
    SetClientWidth(640);
    SetClientHeight(400);
    EasyEditSource1 = CreateNamed<ui::TSourceBuffer>(this, "EasyEditSource1");
    EasyEdit1 = CreateNamed<ui::TSourceEdit>(this, "EasyEdit1");
    EasyEdit1->SetParent(this);
    EasyEdit1->SetBounds(0, 0, ClientWidth(), ClientHeight() - ui::kCellHeight);
    EasyEdit1->SetSource(EasyEditSource1);
    EasyEdit1->SetShowLineNumbers(true);
    EasyEdit1->SetReadOnly(true);
    EasyEdit1->OnSourceChanged = [this](ui::TSourceEdit&, ui::TSourceChangeState state) {
        EasyEdit1SourceChanged(state);
    };
    StatusBar1 = CreateNamed<ui::TStatusBar>(this, "StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetBounds(0, ClientHeight() - ui::kCellHeight, ClientWidth(), ui::kCellHeight);
    StatusBar1->AddPanel(100);
    StatusBar1->AddPanel(200);
    Parser.SetLines(&EasyEditSource1->Lines());
}

TfrmViewSource::~TfrmViewSource() {
    DestroyComponents();
}

void TfrmViewSource::ZelvikSpell31PromptWord(TZelvikSpell3Base& sender, const std::string& word,
                                             bool /*repeated*/) {
    const std::string token = Parser.TokenText();
    int x = 1;
    int y = 0;
    if (sender.CurrentParser) {
        sender.CurrentParser->GetPosition(x, y);
    }
    // The word is looked for where the checker stands; a word the token
    // does not hold there is not reported, so no position ever points at
    // other text (a following replacement then leaves the texts alone).
    const std::size_t from = x > 1 ? static_cast<std::size_t>(x - 1) : 0;
    const std::size_t found = word.empty() ? std::string::npos : token.find(word, from);
    wordSelected_ = found != std::string::npos;
    if (!wordSelected_) {
        return;
    }
    const int line = Parser.LineIndex();
    const int column = Parser.TokenStart() - 1 + static_cast<int>(found);
    EasyEdit1->SetSelection(line, column, static_cast<int>(word.size()));
    if (OnSelectWord) {
        OnSelectWord(word.c_str(), line, column, UserData);
    }
}

void TfrmViewSource::ZelvikSpell31ParserReplaceWord(TZelvikSpell3Base& /*sender*/, bool before,
                                                    const std::string& replacement, int /*state*/) {
    if (before || !wordSelected_) {
        return;
    }
    wordSelected_ = false;
    const int tokenStart = Parser.TokenStart();
    const int line = Parser.LineIndex();
    EasyEdit1->ReplaceSelection(replacement);
    if (OnReplaceText) {
        const std::string copy = replacement;
        OnReplaceText("", copy.c_str(), line, tokenStart - 1, UserData);
    }
    // Read the changed text again up to the token that holds the word, so
    // that the lexer state and TokenText are those of the changed text.
    Parser.Reset();
    for (;;) {
        Parser.NextToken();
        if (Parser.AtEnd() || Parser.LineIndex() > line ||
            (Parser.LineIndex() == line && Parser.TokenStart() >= tokenStart)) {
            break;
        }
    }
}

void TfrmViewSource::ZelvikSpell31SpellDialogShow() {
    Show();
    Activate();
}

void TfrmViewSource::ZelvikSpell31SpellDialogHide() {
    Hide();
}

void TfrmViewSource::EasyEdit1SourceChanged(unsigned state) {
    if (state & ui::scCaret) {
        char text[48];
        std::snprintf(text, sizeof text, " %d:  %d", EasyEdit1->CaretLine() + 1,
                      EasyEdit1->CaretColumn());
        StatusBar1->SetPanelText(0, text);
    }
}

} // namespace lexmend
