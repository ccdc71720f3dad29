// A parser over the document of the rich-text editor. Y is the item index
// and X the 0-based offset in the item's text. Only text items are visited;
// items whose style uses the symbol character set or is protected are
// skipped. The current item's text is held with CR LF appended; the text of
// a Unicode item is read as 8-bit text and replacements are written back
// converted.
#pragma once

#include <string>
#include <vector>

#include "engine/ControlParser.h"

#include "platform/ui/RichTextEdit.h"

namespace lexmend {

class TFastRichViewParser3 : public TControlParser {
public:
    TFastRichViewParser3() = default;
    explicit TFastRichViewParser3(ui::TRichTextEdit* Editor) { AttachTo(Editor); }

    // Source is a ui::TRichTextEdit*.
    void AttachTo(void* Source) override;
    void AttachTo(ui::TRichTextEdit* Editor) { AttachTo(static_cast<void*>(Editor)); }

    char GetCurrentChar() override;
    void GetCurrentLine(std::string& Line) override;
    bool MoveNext() override;
    bool MovePrevious() override;
    void SetPosition(int X, int Y, TParserPositionKind Kind) override;
    void GetPosition(int& X, int& Y) override;
    void SelectWord(int Length) override;
    void ReplaceSelectedWord(const std::string& Text, int State) override;
    void SkipSelectedWord(int State) override;
    void CenterSelection() override;
    void GetCursorPosition(int& X, int& Y) override;
    void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) override;
    void GetControlScreenRect(TRect& R) override;
    void GetSelectionScreenRect(TRect& R) override;
    void UndoNotification(int, TSpellAction, int&) override {}

    // Reads the current item's text (when the cursor moved to another item
    // or the text changed).
    virtual void LoadCurrentItem();

    ui::TRichTextEdit* Editor() const { return control_; }

private:
    bool Visitable(int item) const;
    int NextVisitable(int from) const;     // item count when there is none
    int PreviousVisitable(int from) const; // -1 when there is none
    bool BeyondEnd() const;
    // Between the 8-bit offsets the parser uses and the editor's own.
    int ToEditorOffset(int item, int x) const;
    int FromEditorOffset(int item, int offset) const;

    ui::TRichTextEdit* control_ = nullptr;
    ui::IRichDocument* editor_ = nullptr; // the same editor, through virtual calls
    int x_ = 0, y_ = 0;
    int endX_ = 0, endY_ = 0;
    bool hasEndLimit_ = false;
    std::string text_; // the current item's text with CR LF
    int loadedItem_ = -1;
    bool dirty_ = true;
    int selectedLength_ = 0;
};

} // namespace lexmend
