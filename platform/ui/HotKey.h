// A hot-key field: holds one shortcut code; keys with no modifier, or with
// a modifier combination listed in InvalidKeys, are refused.
#pragma once

#include <functional>

#include "platform/ui/Control.h"

namespace lexmend::ui {

enum THKInvalidKey : unsigned {
    hcNone = 1,  // no modifier
    hcShift = 2, // Shift alone
    hcCtrl = 4,  // Ctrl alone
    hcAlt = 8,   // Alt alone
    hcShiftCtrl = 16,
    hcShiftAlt = 32,
    hcCtrlAlt = 64,
    hcShiftCtrlAlt = 128
};
using THKInvalidKeys = unsigned;

class THotKey : public TWinControl {
public:
    THotKey();
    TShortCut HotKey() const { return hotKey_; }
    void SetHotKey(TShortCut code);
    THKInvalidKeys InvalidKeys() const { return invalidKeys_; }
    void SetInvalidKeys(THKInvalidKeys k) { invalidKeys_ = k; }
    // Whether the field would take this key combination.
    bool Accepts(std::uint16_t key, TShiftState shift) const;
    std::function<void(THotKey&)> OnChange;
    std::string DisplayText() const override { return ShortCutToText(hotKey_); }

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;

private:
    TShortCut hotKey_ = 0;
    THKInvalidKeys invalidKeys_ = hcNone | hcShift;
};

} // namespace lexmend::ui
