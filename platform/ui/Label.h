// A label: a caption on a form, optionally word-wrapped, that can hand the
// focus to another control when its accelerator is used.
#pragma once

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TLabel : public TControl {
public:
    TLabel();
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w) { wordWrap_ = w; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a) { autoSize_ = a; }
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* c) { focusControl_ = c; }
    void SetCaption(std::string text) override;

protected:
    void Notification(TComponent* removed) override;

private:
    bool wordWrap_ = false;
    bool autoSize_ = true;
    TWinControl* focusControl_ = nullptr;
};

} // namespace lexmend::ui
