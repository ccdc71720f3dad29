/*
 * Follows one check run through a unit's lines: it finds each prompted word in the text being
 * checked, maps it to line and column, selects it in the editor and tells the caller. Work on a
 * text lies between BeginText and EndText; outside them the word handlers return at once. A
 * replacement arrives as two calls, one that fixes the range and one that writes it. The write
 * goes to Source, to the editor once it has been shown, to the caller and last to the text's own
 * map, so that later words still land on the right columns.
 */
#include "service/frmViewSource.h"

#include <algorithm>
#include <cstdio>

#include "engine/StringParser.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/StatusBar.h"
#include "tokenizer/LiteralText.h"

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
    // The parser gets a pointer to Source, not a copy, so it reads lines as replacements leave
    // them. Source is declared before Parser and thus outlives it.
    Parser.SetLines(&Source);
}

TfrmViewSource::~TfrmViewSource() {
    DestroyComponents();
}

// Keeps the address of the text, so the caller must hold it until EndText.
void TfrmViewSource::BeginText(TLiteralText& text, int line) {
    current_ = &text;
    line_ = line;
    grown_ = 0;
    wordSelected_ = false;
    pending_ = false;
}

int TfrmViewSource::EndText() {
    current_ = nullptr;
    wordSelected_ = false;
    pending_ = false;
    return grown_;
}

// Both ends go through the text's map, so the length counts source characters: the 7 of "doesn't"
// become 8 when the line spells it "doesn''t".
int TfrmViewSource::SelectRange(int from, int to) {
    const int column = current_->Source(from);
    const int length = current_->Source(to) - column;
    EasyEdit1->SetSelection(line_, column, length);
    if (OnSelectWord) {
        // The caller selects as many characters as this holds: the word as
        // the line spells it ("E&xit", "doesn''t").
        const std::string spelling(Source.Line(line_).substr(static_cast<std::size_t>(column),
                                                             static_cast<std::size_t>(length)));
        // The pointer belongs to a local string and is valid only during the callback.
        OnSelectWord(spelling.c_str(), line_, column, UserData);
    }
    return column;
}

void TfrmViewSource::ZelvikSpell31PromptWord(TZelvikSpell3Base& sender, const std::string& word,
                                             bool /*repeated*/) {
    wordSelected_ = false;
    if (current_ == nullptr || word.empty()) {
        return;
    }
    int x = 1;
    int y = 0;
    if (sender.CurrentParser) {
        sender.CurrentParser->GetPosition(x, y);
    }
    // The word is looked for where the checker stands; a word the text does
    // not hold there is not reported, so no position ever points at other
    // text (a following replacement then leaves the texts alone).
    const std::string& text = current_->Text;
    // GetPosition counts from 1 and string positions from 0: x = 5 starts the search at 4.
    std::size_t found = x > 1 ? static_cast<std::size_t>(x - 1) : 0;
    if (text.compare(found, word.size(), word) != 0) {
        found = text.find(word, found);
    }
    if (found == std::string::npos) {
        return;
    }
    wordSelected_ = true;
    selFrom_ = static_cast<int>(found);
    selTo_ = static_cast<int>(found + word.size());
    const int column = SelectRange(selFrom_, selTo_);
    if (OnWordFound) {
        OnWordFound(word, line_, column);
    }
}

// The call with before set records the range and the later one writes it. The range must be taken
// first, while the positions still describe the unchanged text.
void TfrmViewSource::ZelvikSpell31ParserReplaceWord(TZelvikSpell3Base& sender, bool before,
                                                    const std::string& replacement, int /*state*/) {
    if (current_ == nullptr) {
        return;
    }
    const int size = static_cast<int>(current_->Text.size());
    if (before) {
        // The word about to change: the prompted one, or the checker's
        // selection for a correction it makes on its own (Change All, the
        // auto-correct list, Undo).
        int x = 1;
        int y = 0;
        int length = 0;
        if (sender.CurrentParser) {
            sender.CurrentParser->GetPosition(x, y);
            if (auto* strings = dynamic_cast<TStringParser*>(sender.CurrentParser)) {
                length = strings->SelectedLength();
            }
        }
        const int from = x - 1;
        pending_ = from >= 0 && from <= size;
        if (!pending_) {
            return;
        }
        pendingFrom_ = from;
        // A prompted word keeps its known end; otherwise the selection's length is cut at the
        // text's end: size 10, from 7 and length 5 give 10, not 12.
        pendingTo_ = wordSelected_ && selFrom_ == from ? selTo_ : std::min(size, from + length);
        // The caller replaces its current selection, so a range it was not told about in the
        // prompt is announced now.
        if (!(wordSelected_ && selFrom_ == from && selTo_ == pendingTo_)) {
            SelectRange(pendingFrom_, pendingTo_);
        }
        return;
    }
    if (!pending_) {
        return;
    }
    // Cleared before the write, so a second call without a new range changes nothing.
    pending_ = false;
    wordSelected_ = false;
    const TLiteralText::TEncoded encoded =
        current_->Encode(Source.Line(line_), pendingFrom_, pendingTo_, replacement);
    // Column and length must come from the map before Replaced changes it below.
    const int column = current_->Source(pendingFrom_);
    const int length = current_->Source(pendingTo_) - column;
    Source.Replace(line_, column, length, encoded.Bytes);
    if (shown_) {
        EasyEdit1->SetSelection(line_, column, length);
        EasyEdit1->ReplaceSelection(encoded.Bytes);
    }
    if (OnReplaceText) {
        OnReplaceText("", encoded.Bytes.c_str(), line_, current_->Begin(), UserData);
    }
    current_->Replaced(pendingFrom_, pendingTo_, encoded);
    // Bytes, not text characters: 6 written over 4 add 2, and a shorter replacement subtracts.
    grown_ += static_cast<int>(encoded.Bytes.size()) - length;
}

void TfrmViewSource::ZelvikSpell31SpellDialogShow() {
    if (!shown_) {
        EasyEditSource1->SetText(Source.Text());
        shown_ = true;
        // The word was selected while the buffer was still empty, so the selection is made again
        // over the real text.
        if (current_ != nullptr && wordSelected_) {
            EasyEdit1->SetSelection(line_, current_->Source(selFrom_),
                                    current_->Source(selTo_) - current_->Source(selFrom_));
        }
    }
    Show();
    Activate();
}

void TfrmViewSource::ZelvikSpell31SpellDialogHide() {
    // shown_ stays set, so the hidden buffer goes on taking replacements and the next show needs
    // no new copy.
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
