/*
 * Sizes a label to its caption and forgets the linked control once that is removed.
 */
#include "platform/ui/Label.h"

namespace lexmend::ui {

TLabel::TLabel() {
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetCaption(std::string text) {
    TControl::SetCaption(std::move(text));
    if (autoSize_ && !wordWrap_) {
        // The accelerator mark is stripped first so that it adds no width.
        SetWidth(static_cast<int>(StripAccelerator(Caption()).size()) * kCellWidth);
    }
}

void TLabel::Notification(TComponent* removed) {
    TControl::Notification(removed);
    if (removed == focusControl_) {
        focusControl_ = nullptr;
    }
}

} // namespace lexmend::ui
