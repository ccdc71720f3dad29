// A parser over an edit or memo control of the window system, through the
// control's edit operations. X is the 0-based column and Y the 0-based line;
// the current line is read on demand and ends in CR LF, so that the engine
// sees every line break.
#pragma once

#include <string>

#include "engine/ControlParser.h"

#include "platform/ui/TextOperations.h"

namespace lexmend {

class TWinAPIControlParser : public TControlParser2 {
public:
    // Longest part of a line that is read.
    static constexpr int kMaxLineLength = 16374;

    TWinAPIControlParser() = default;
    explicit TWinAPIControlParser(ui::TWinControl* Control) { AttachTo(Control); }

    // Source is a ui::TWinControl*: an edit control, or a control holding
    // one (the first edit control among its children is used).
    void AttachTo(void* Source) override;
    void AttachTo(ui::TWinControl* Control) { AttachTo(static_cast<void*>(Control)); }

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
    ui::TWinControl* GetControl() override { return control_; }

    // 0 plain edit, 1 rich edit, 2 rich edit of the second kind (by class name).
    int Kind() const { return kind_; }
    ui::IEditOperations* Edit() const { return edit_; }

private:
    void LoadLine();
    bool BeyondEnd() const;
    void CharToPosition(int pos, int& X, int& Y) const;

    ui::TWinControl* control_ = nullptr;
    ui::IEditOperations* edit_ = nullptr;
    int x_ = 0, y_ = 0;
    int endX_ = 0, endY_ = 0;
    bool hasEndLimit_ = false;
    std::string line_; // the current line with CR LF
    int lineIndex_ = -1;
    int lineCount_ = 0;
    bool dirty_ = true;
    int selStart_ = 0;
    int selectedLength_ = 0;
    int kind_ = 0;
};

} // namespace lexmend
