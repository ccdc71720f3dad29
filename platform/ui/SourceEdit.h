// The source viewer's editor: a text buffer of lines (without line breaks)
// and an editor control over it with a caret, a selection given by line,
// column and length, replacing the selection, and a change notification
// that says what changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TSourceEdit;

class TSourceBuffer : public TComponent {
public:
    TSourceBuffer();
    ~TSourceBuffer() override;
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int index) const { return lines_.at(index); }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Sets all lines at once.
    void SetLines(std::vector<std::string> lines);
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    void SetText(std::string_view text);
    // Lines joined with CR LF.
    std::string Text() const;
    // Replaces `length` characters from (line, column) by text (which may
    // hold line breaks); column and length are clamped to the line.
    void Replace(int line, int column, int length, std::string_view text);

private:
    friend class TSourceEdit;
    void Changed();
    std::vector<std::string> lines_;
    std::vector<TSourceEdit*> editors_;
};

// Bits of the change notification.
enum TSourceChange : unsigned { scText = 1, scCaret = 2, scSelection = 4 };
using TSourceChangeState = unsigned;

class TSourceEdit : public TWinControl {
public:
    TSourceEdit();
    ~TSourceEdit() override;
    TSourceBuffer* Source() const { return source_; }
    void SetSource(TSourceBuffer* s);
    bool ShowLineNumbers() const { return lineNumbers_; }
    void SetShowLineNumbers(bool s) { lineNumbers_ = s; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }

    int CaretLine() const { return caretLine_; }
    int CaretColumn() const { return caretColumn_; }
    void SetCaret(int line, int column);
    // Selection from (line, column) over `length` characters of that line;
    // the caret goes to its end.
    void SetSelection(int line, int column, int length);
    int SelLine() const { return selLine_; }
    int SelColumn() const { return selColumn_; }
    int SelLength() const { return selLength_; }
    std::string SelText() const;
    // Replaces the selection in the buffer; the caret ends after the text.
    void ReplaceSelection(std::string_view text);
    int TopLine() const { return topLine_; }
    void SetTopLine(int l);
    void ScrollToCaret();
    int VisibleLineCount() const;

    std::function<void(TSourceEdit&, TSourceChangeState)> OnSourceChanged;
    std::string DisplayText() const override;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;
    void Notification(TComponent* removed) override;

private:
    friend class TSourceBuffer;
    void Notify(TSourceChangeState state);
    void ClampCaret();
    TSourceBuffer* source_ = nullptr;
    bool lineNumbers_ = true;
    bool readOnly_ = false;
    int caretLine_ = 0, caretColumn_ = 0;
    int selLine_ = 0, selColumn_ = 0, selLength_ = 0;
    int topLine_ = 0;
};

} // namespace lexmend::ui
