/*
 * Turns a key press into a stored shortcut code: KeyDown asks Accepts about the combination and
 * hands it to SetHotKey, which repaints and raises OnChange when the code differs.
 */
#include "platform/ui/HotKey.h"

namespace lexmend::ui {

THotKey::THotKey() {
    SetTabStop(true);
    SetBounds(0, 0, 121, 19);
}

void THotKey::SetHotKey(TShortCut code) {
    if (code != hotKey_) {
        hotKey_ = code;
        Invalidate();
        if (OnChange) {
            OnChange(*this);
        }
    }
}

bool THotKey::Accepts(std::uint16_t key, TShiftState shift) const {
    if (key == 0 || key == vk::Shift || key == vk::Control || key == vk::Menu) {
        return false;
    }
    bool s = shift & ssShift, c = shift & ssCtrl, a = shift & ssAlt;
    // Each modifier set maps to one bit, tested against invalidKeys_. With the default mask 1 | 2
    // = 3, Ctrl+A gives 4 and passes, while Shift+A gives 2 and is refused.
    unsigned combo = !s && !c && !a  ? hcNone
                     : s && !c && !a ? hcShift
                     : !s && c && !a ? hcCtrl
                     : !s && !c && a ? hcAlt
                     : s && c && !a  ? hcShiftCtrl
                     : s && !c && a  ? hcShiftAlt
                     : !s && c && a  ? hcCtrlAlt
                                     : hcShiftCtrlAlt;
    return (invalidKeys_ & combo) == 0;
}

bool THotKey::KeyDown(std::uint16_t key, TShiftState shift) {
    // Tab still moves the focus; Backspace without modifiers clears.
    if (key == vk::Tab && (shift & (ssCtrl | ssAlt)) == 0) {
        return false;
    }
    if (key == vk::Back && shift == 0) {
        SetHotKey(0);
        return true;
    }
    // A refused key leaves the old code in place but still counts as handled.
    if (Accepts(key, shift)) {
        SetHotKey(ShortCut(key, shift));
    }
    return true;
}

} // namespace lexmend::ui
