/*
 * Reads and edits the text of an edit control through its edit operations, with 0-based column and
 * line. The current line is cached with a line break appended, so the cursor walks over line ends
 * as over characters. SelectWord must come before ReplaceSelectedWord or SkipSelectedWord, which
 * use the selection it stores; a replacement marks the cached line as stale. With no edit control
 * found, reads give '\0' or empty results and edits do nothing.
 */
#include "engine/WinAPIControlParser.h"

#include <algorithm>

#include "platform/ui/Control.h"

namespace lexmend {

namespace {
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Reached through virtual calls only, so that the engine needs none of the
// window system's symbols when it is linked.
ui::IEditOperations* FindEdit(ui::TWinControl* control) {
    // The control itself is tried first, then its direct children, not deeper ones. An edit that
    // reports no lines is passed over.
    if (auto* edit = control->EditOperations(); edit && edit->LineCount() > 0) {
        return edit;
    }
    for (ui::TControl* child : control->ControlList()) {
        if (auto* edit = child->EditOperations(); edit && edit->LineCount() > 0) {
            return edit;
        }
    }
    return nullptr;
}
} // namespace

void TWinAPIControlParser::AttachTo(void* Source) {
    control_ = static_cast<ui::TWinControl*>(Source);
    edit_ = control_ ? FindEdit(control_) : nullptr;
    kind_ = 0;
    if (edit_) {
        std::string name = LowerAscii(edit_->EditClassName());
        // Tested first, because "richedit" is also found inside "richedit2".
        if (name.find("richedit2") != std::string::npos) {
            kind_ = 2;
        } else if (name.find("richedit") != std::string::npos ||
                   name.find("syntaxmemo") != std::string::npos ||
                   name.find("lmdmemo") != std::string::npos) {
            kind_ = 1;
        }
    }
    x_ = y_ = 0;
    endX_ = endY_ = 0;
    hasEndLimit_ = false;
    selStart_ = selectedLength_ = 0;
    // No line has index -1, so the first LoadLine has to fetch.
    lineIndex_ = -1;
    dirty_ = true;
    line_.clear();
    lineCount_ = edit_ ? edit_->LineCount() : 0;
}

// Fetches line y_ unless it is cached and unchanged. Every reader calls this first, since x_ and
// y_ move without touching the cache.
void TWinAPIControlParser::LoadLine() {
    if (!edit_) {
        line_.clear();
        lineCount_ = 0;
        return;
    }
    if (y_ == lineIndex_ && !dirty_) {
        return;
    }
    lineCount_ = edit_->LineCount();
    line_ = edit_->GetLine(y_);
    if (static_cast<int>(line_.size()) > kMaxLineLength) {
        line_.resize(kMaxLineLength);
    }
    // Added after the cut, so even a shortened line ends in a break and GetCurrentLine can drop
    // the last two characters.
    line_ += "\r\n";
    lineIndex_ = y_;
    dirty_ = false;
}

char TWinAPIControlParser::GetCurrentChar() {
    LoadLine();
    if (y_ < 0 || y_ >= lineCount_ || x_ < 0 || x_ >= static_cast<int>(line_.size())) {
        return '\0';
    }
    return line_[x_];
}

void TWinAPIControlParser::GetCurrentLine(std::string& Line) {
    LoadLine();
    Line = y_ < lineCount_ ? line_.substr(0, line_.size() - 2) : std::string();
}

bool TWinAPIControlParser::BeyondEnd() const {
    // The limit is inclusive: the cursor may stand on endX_ in line endY_.
    return hasEndLimit_ && (y_ > endY_ || (y_ == endY_ && x_ > endX_));
}

bool TWinAPIControlParser::MoveNext() {
    LoadLine();
    if (y_ >= lineCount_) {
        return false;
    }
    ++x_;
    // "ab" is held as four characters, so columns 0 to 3 are visited before the cursor goes to
    // column 0 of the next line.
    if (x_ >= static_cast<int>(line_.size())) {
        ++y_;
        x_ = 0;
        LoadLine();
        if (y_ >= lineCount_) {
            return false;
        }
    }
    return !BeyondEnd();
}

bool TWinAPIControlParser::MovePrevious() {
    if (x_ > 0) {
        --x_;
        return true;
    }
    if (y_ > 0) {
        --y_;
        LoadLine();
        // Lands on the line feed of the line above, the mirror of MoveNext.
        x_ = static_cast<int>(line_.size()) - 1;
        return true;
    }
    x_ = y_ = 0;
    return false;
}

void TWinAPIControlParser::SetPosition(int X, int Y, TParserPositionKind Kind) {
    if (Kind == ppCursor) {
        x_ = std::max(0, X);
        y_ = std::max(0, Y);
    } else if (Kind == ppEndLimit) {
        hasEndLimit_ = true;
        endX_ = X;
        endY_ = Y;
    }
}

void TWinAPIControlParser::GetPosition(int& X, int& Y) {
    X = x_;
    Y = y_;
}

void TWinAPIControlParser::SelectWord(int Length) {
    if (!edit_) {
        return;
    }
    // The control counts characters from the start of its text. With a line starting at 100, x_ at
    // 8 and Length 5, the selection is 103 to 108 and x_ becomes 3.
    selStart_ = edit_->LineIndex(y_) + x_ - Length;
    selectedLength_ = Length;
    edit_->SetSel(selStart_, selStart_ + Length);
    x_ -= Length;
}

void TWinAPIControlParser::ReplaceSelectedWord(const std::string& Text, int) {
    if (!edit_) {
        return;
    }
    // Selects again, as the control's own selection may have moved since SelectWord.
    edit_->SetSel(selStart_, selStart_ + selectedLength_);
    edit_->ReplaceSel(Text);
    int delta = static_cast<int>(Text.size()) - selectedLength_;
    // Only a change in the limit's own line shifts its column: replacing 3 characters by 5 moves
    // endX_ by 2.
    if (hasEndLimit_ && y_ == endY_) {
        endX_ += delta;
    }
    // x_ stood at the word's start, so this puts it just past the new text.
    x_ += static_cast<int>(Text.size());
    selectedLength_ = static_cast<int>(Text.size());
    dirty_ = true;
}

void TWinAPIControlParser::SkipSelectedWord(int) {
    x_ += selectedLength_;
}

void TWinAPIControlParser::CenterSelection() {
    if (!edit_) {
        return;
    }
    int visible = edit_->VisibleLineCount();
    // Puts the line in the middle: with y_ 50 and 20 visible lines the top should be 40, and if 45
    // is on top now, the scroll is -5. Near the start of the text the top stays at 0.
    int wantedTop = std::max(0, y_ - visible / 2);
    edit_->LineScroll(0, wantedTop - edit_->FirstVisibleLine());
    int end = selStart_ + selectedLength_;
    // The caret is brought into view at the word's end, then at its start, so that both show; the
    // last call restores the selection.
    edit_->SetSel(end, end);
    edit_->ScrollCaret();
    edit_->SetSel(selStart_, selStart_);
    edit_->ScrollCaret();
    edit_->SetSel(selStart_, end);
}

// Needs edit_ to be set; the callers test it first.
void TWinAPIControlParser::CharToPosition(int pos, int& X, int& Y) const {
    Y = edit_->LineFromChar(pos);
    X = pos - edit_->LineIndex(Y);
}

void TWinAPIControlParser::GetCursorPosition(int& X, int& Y) {
    X = Y = 0;
    if (!edit_) {
        return;
    }
    int start, end;
    edit_->GetSel(start, end);
    CharToPosition(start, X, Y);
}

void TWinAPIControlParser::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) {
    StartX = StartY = EndX = EndY = 0;
    if (!edit_) {
        return;
    }
    int start, end;
    edit_->GetSel(start, end);
    CharToPosition(start, StartX, StartY);
    CharToPosition(end, EndX, EndY);
}

void TWinAPIControlParser::GetControlScreenRect(TRect& R) {
    R = TRect{};
    if (!edit_) {
        return;
    }
    ui::TRect r = edit_->EditClientScreenRect();
    R = {r.Left, r.Top, r.Right, r.Bottom};
}

void TWinAPIControlParser::GetSelectionScreenRect(TRect& R) {
    R = TRect{};
    if (!edit_) {
        return;
    }
    ui::TPoint a = edit_->PosFromChar(selStart_);
    ui::TPoint b = edit_->PosFromChar(selStart_ + selectedLength_);
    // A negative X for the start is taken as no position, and the rectangle stays empty; for the
    // end, the start stands in and the width becomes 0.
    if (a.X < 0) {
        return;
    }
    if (b.X < 0) {
        b = a;
    }
    ui::TPoint sa = edit_->EditClientToScreen(a), sb = edit_->EditClientToScreen(b);
    R = {sa.X, sa.Y, sb.X, sa.Y + edit_->LineHeight()};
    // The top of the next line, if there is one, may lie lower than LineHeight suggests; the
    // larger bottom is kept so that the rectangle covers the whole line.
    int next = edit_->LineIndex(edit_->LineFromChar(selStart_) + 1);
    if (next >= 0) {
        ui::TPoint n = edit_->PosFromChar(next);
        if (n.Y >= 0) {
            R.Bottom = std::max(R.Bottom, edit_->EditClientToScreen(n).Y);
        }
    }
}

} // namespace lexmend
