#include "engine/FastRichViewParser3.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/ui/RichTextEdit.h"

namespace lexmend {

namespace {

bool IsUnicode(const ui::IRichDocument& e, int item) {
    return e.Style(e.Item(item).StyleNo).Unicode;
}
} // namespace

void TFastRichViewParser3::AttachTo(void* Source) {
    control_ = static_cast<ui::TRichTextEdit*>(Source);
    editor_ = control_ ? static_cast<ui::TControl*>(control_)->RichDocument() : nullptr;
    hasEndLimit_ = false;
    endX_ = endY_ = 0;
    selectedLength_ = 0;
    x_ = 0;
    y_ = editor_ ? NextVisitable(0) : 0;
    loadedItem_ = -1;
    dirty_ = true;
}

bool TFastRichViewParser3::Visitable(int item) const {
    if (!editor_ || !editor_->IsTextItem(item)) {
        return false;
    }
    const ui::TTextStyle& style = editor_->Style(editor_->Item(item).StyleNo);
    return style.Charset != ui::kSymbolCharset && !style.Protected;
}

int TFastRichViewParser3::NextVisitable(int from) const {
    int count = editor_ ? editor_->ItemCount() : 0;
    for (int i = std::max(0, from); i < count; ++i) {
        if (Visitable(i)) {
            return i;
        }
    }
    return count;
}

int TFastRichViewParser3::PreviousVisitable(int from) const {
    for (int i = from; i >= 0; --i) {
        if (Visitable(i)) {
            return i;
        }
    }
    return -1;
}

void TFastRichViewParser3::LoadCurrentItem() {
    if (y_ == loadedItem_ && !dirty_) {
        return;
    }
    text_.clear();
    if (Visitable(y_)) {
        const std::string& raw = editor_->Item(y_).Text;
        text_ = IsUnicode(*editor_, y_) ? TCodePage::Active().FromUtf8(raw) : raw;
        text_ += "\r\n";
    }
    loadedItem_ = y_;
    dirty_ = false;
}

int TFastRichViewParser3::ToEditorOffset(int item, int x) const {
    if (!editor_->IsTextItem(item) || !IsUnicode(*editor_, item)) {
        return x;
    }
    auto starts = Utf8Starts(editor_->Item(item).Text);
    return starts[std::clamp(x, 0, static_cast<int>(starts.size()) - 1)];
}

int TFastRichViewParser3::FromEditorOffset(int item, int offset) const {
    if (!editor_->IsTextItem(item) || !IsUnicode(*editor_, item)) {
        return offset;
    }
    auto starts = Utf8Starts(editor_->Item(item).Text);
    return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), offset) -
                            starts.begin());
}

char TFastRichViewParser3::GetCurrentChar() {
    LoadCurrentItem();
    if (x_ < 0 || x_ >= static_cast<int>(text_.size())) {
        return '\0';
    }
    return text_[x_];
}

void TFastRichViewParser3::GetCurrentLine(std::string& Line) {
    LoadCurrentItem();
    Line = text_.size() >= 2 ? text_.substr(0, text_.size() - 2) : std::string();
}

bool TFastRichViewParser3::BeyondEnd() const {
    return hasEndLimit_ && (y_ > endY_ || (y_ == endY_ && x_ > endX_));
}

bool TFastRichViewParser3::MoveNext() {
    if (!editor_ || y_ >= editor_->ItemCount()) {
        return false;
    }
    LoadCurrentItem();
    ++x_;
    if (x_ >= static_cast<int>(text_.size())) {
        y_ = NextVisitable(y_ + 1);
        x_ = 0;
        if (y_ >= editor_->ItemCount()) {
            return false;
        }
    }
    return !BeyondEnd();
}

bool TFastRichViewParser3::MovePrevious() {
    if (x_ > 0) {
        --x_;
        return true;
    }
    int previous = PreviousVisitable(y_ - 1);
    if (previous < 0) {
        return false;
    }
    y_ = previous;
    LoadCurrentItem();
    x_ = static_cast<int>(text_.size()) - 1;
    return true;
}

void TFastRichViewParser3::SetPosition(int X, int Y, TParserPositionKind Kind) {
    if (Kind == ppCursor) {
        y_ = std::max(0, Y);
        x_ = std::max(0, X);
        if (!Visitable(y_)) {
            y_ = NextVisitable(y_);
            x_ = 0;
        }
    } else if (Kind == ppEndLimit) {
        hasEndLimit_ = true;
        endX_ = X;
        endY_ = Y;
    }
}

void TFastRichViewParser3::GetPosition(int& X, int& Y) {
    X = x_;
    Y = y_;
}

void TFastRichViewParser3::SelectWord(int Length) {
    selectedLength_ = Length;
    x_ -= Length;
    if (editor_ && Visitable(y_)) {
        editor_->SetSelection({y_, ToEditorOffset(y_, x_)}, {y_, ToEditorOffset(y_, x_ + Length)});
    }
}

void TFastRichViewParser3::ReplaceSelectedWord(const std::string& Text, int) {
    if (!editor_ || !Visitable(y_)) {
        return;
    }
    std::string written = IsUnicode(*editor_, y_) ? TCodePage::Active().ToUtf8(Text) : Text;
    editor_->ReplaceRange({y_, ToEditorOffset(y_, x_)},
                          {y_, ToEditorOffset(y_, x_ + selectedLength_)}, written);
    int delta = static_cast<int>(Text.size()) - selectedLength_;
    if (hasEndLimit_ && y_ == endY_) {
        endX_ += delta;
    }
    x_ += static_cast<int>(Text.size());
    selectedLength_ = static_cast<int>(Text.size());
    dirty_ = true;
}

void TFastRichViewParser3::SkipSelectedWord(int) {
    x_ += selectedLength_;
}

void TFastRichViewParser3::CenterSelection() {
    if (editor_) {
        editor_->DocInvalidate();
    }
}

void TFastRichViewParser3::GetCursorPosition(int& X, int& Y) {
    X = Y = 0;
    if (!editor_) {
        return;
    }
    ui::TRichPos caret = editor_->CaretPos();
    Y = caret.Item;
    X = FromEditorOffset(caret.Item, caret.Offset);
}

void TFastRichViewParser3::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) {
    StartX = StartY = EndX = EndY = 0;
    if (!editor_) {
        return;
    }
    ui::TRichPos from, to;
    editor_->GetSelection(from, to);
    StartY = from.Item;
    StartX = FromEditorOffset(from.Item, from.Offset);
    EndY = to.Item;
    EndX = FromEditorOffset(to.Item, to.Offset);
}

void TFastRichViewParser3::GetControlScreenRect(TRect& R) {
    R = TRect{};
    if (editor_) {
        ui::TRect r = editor_->DocClientScreenRect();
        R = {r.Left, r.Top, r.Right, r.Bottom};
    }
}

void TFastRichViewParser3::GetSelectionScreenRect(TRect& R) {
    R = TRect{};
    if (!editor_) {
        return;
    }
    ui::TRichPos from, to;
    editor_->GetSelection(from, to);
    ui::TPoint a = editor_->DocClientToScreen(editor_->ClientPosOf(from));
    ui::TPoint b = editor_->DocClientToScreen(editor_->ClientPosOf(to));
    R = {a.X, a.Y, std::max(a.X, b.X), a.Y + ui::kCellHeight};
}

} // namespace lexmend
