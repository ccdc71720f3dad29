// Edit controls. TCustomEdit holds the text as one string whose lines are
// separated by CR LF (character positions count both), a selection and the
// first visible line, with the operations of an edit control: line count,
// line text, line index, line from character, selection, replacing the
// selection, scrolling by lines and the client position of a character.
// TEdit is single-line; TMemo multi-line.
#pragma once

#include <functional>
#include <string>

#include "platform/StringList.h"
#include "platform/ui/Control.h"

namespace lexmend::ui {

class TCustomEdit : public TWinControl, public IEditOperations {
public:
    TCustomEdit();

    void SetCaption(std::string text) override; // the text; OnChange
    bool CaptionIsContent() const override { return true; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    // Selection in character positions (0-based); the caret is at its end.
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int pos);
    void SetSelLength(int len);
    std::string SelText() const;
    void SelectAll() { SetSel(0, static_cast<int>(Text().size())); }
    // Selects from `start` to `end` (either order; -1 as end: to the end).
    void SetSel(int start, int end) override;
    void GetSel(int& start, int& end) const override;
    // Replaces the selection (user input and code alike; OnChange).
    void ReplaceSel(std::string_view text) override;

    int LineCount() const override;
    // The text of line `line` without its line break; empty out of range.
    std::string GetLine(int line) const override;
    // The character position of the first character of `line` (-1: the
    // caret's line); -1 when there is no such line.
    int LineIndex(int line) const override;
    // The line that holds character `pos` (-1: the caret's line).
    int LineFromChar(int pos) const override;
    int LineLength(int line) const { return static_cast<int>(GetLine(line).size()); }
    // Scrolls by lines (and columns); the first visible line stays in range.
    void LineScroll(int columns, int lines) override;
    int FirstVisibleLine() const override { return topLine_; }
    int FirstVisibleColumn() const { return leftColumn_; }
    // Scrolls so that the caret can be seen.
    void ScrollCaret() override;
    // Lines that fit into the client area (at least 1).
    int VisibleLineCount() const override;
    int LineHeight() const override { return kCellHeight; }
    // The client position of character `pos` (its top left); (-1, -1) when
    // pos lies beyond the text.
    TPoint PosFromChar(int pos) const override;
    // The character nearest to a client position.
    int CharFromPos(TPoint p) const;

    std::function<void(TCustomEdit&)> OnChange;
    std::string DisplayText() const override { return Text(); }

    IEditOperations* EditOperations() override { return this; }
    TRect EditClientScreenRect() const override { return ClientScreenRect(); }
    TPoint EditClientToScreen(TPoint p) const override { return ClientToScreen(p); }
    std::string EditClassName() const override { return ClassName(); }

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;
    void PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual bool MultiLine() const { return false; }
    void Change();

private:
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool modified_ = false;
    int selStart_ = 0, selLength_ = 0;
    int topLine_ = 0, leftColumn_ = 0;
    bool caretAtStart_ = false; // selection made backwards
};

class TEdit : public TCustomEdit {
public:
    TEdit();
};

class TMemo : public TCustomEdit {
public:
    TMemo();
    // A copy of the lines; SetLines replaces the whole text.
    TStringList Lines() const;
    void SetLines(const TStringList& lines);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w) { wordWrap_ = w; }
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool w) { wantReturns_ = w; }
    bool WantsReturn() const override { return wantReturns_; }

protected:
    bool MultiLine() const override { return true; }

private:
    bool wordWrap_ = true;
    bool wantReturns_ = true;
};

} // namespace lexmend::ui
