// Paints one form into an X11 canvas at its own pixel geometry: the frame
// strip with the caption (or the menu bar), then every showing control at
// its pixel rectangle in z-order, clipped to its parent. Each kind of
// control has its own look, in the skin's colours; the focused control of
// the active form shows its caret. Open menus are painted by PaintMenus
// into a window of their own.
#pragma once

#include <utility>
#include <vector>

#include "platform/ui/UITypes.h"
#include "platform/x11/X11Canvas.h"

namespace lexmend::ui {
class TControl;
class TForm;
class TPageControl;
class TWinControl;
namespace terminal {
class TMenuTracker;
}
} // namespace lexmend::ui

namespace lexmend::ui::x11 {

// The first row to show of `visible` rows so that row `index` shows,
// starting from `first`; what the painter shows is where clicks land.
int ScrollTo(int first, int index, int visible);

// Height of a page control's row of tabs.
constexpr int kTabHeight = kCellHeight + 4;

class TX11Painter {
public:
    explicit TX11Painter(TX11Canvas& canvas) : canvas_(canvas) {}
    // `origin`: the form's screen position (the window's top left).
    void PaintForm(const TForm& form, bool active, const terminal::TMenuTracker* menus);
    // The open menu levels, `origin` being the menu window's screen position.
    void PaintMenus(const terminal::TMenuTracker& menus, TPoint origin);
    // Where each page's tab runs (from, to) relative to the control's left
    // edge; hidden pages get empty spans.
    static std::vector<std::pair<int, int>> TabSpans(const TX11Canvas& canvas,
                                                     const TPageControl& p);

private:
    void PaintChildren(const TWinControl& parent, const TRect& clip, bool formActive);
    void PaintControl(const TControl& control, const TRect& clip, bool formActive);
    TRect Local(const TRect& screen) const;
    TX11Canvas& canvas_;
    TPoint origin_;
};

} // namespace lexmend::ui::x11
