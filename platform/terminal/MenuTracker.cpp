/*
 * Tracks one open menu at a time, either a form's menu bar or a popup, and turns keys and clicks
 * into a chosen item. levels_ is the stack of open drop-down menus, the last one having the keys;
 * when it is empty and mainMenu_ is set, the bar itself has them. Enter either opens another level
 * or passes the item to Choose, which ends the tracking. Item handlers run in the middle of this
 * and may change the menus, so visible items are listed anew for each step, and state needed after
 * a handler is copied beforehand.
 */
#include "platform/terminal/MenuTracker.h"

#include <algorithm>

#include "platform/terminal/CellGeometry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"

namespace lexmend::ui::terminal {

namespace {

bool Selectable(const TMenuItem* item) {
    return item && !item->IsLine() && item->Enabled();
}

} // namespace

std::string MenuItemText(const TMenuItem& item) {
    std::string text = StripAccelerator(item.Caption());
    if (item.ShortCut() != 0) {
        text += "  " + ShortCutToText(item.ShortCut());
    }
    return text;
}

std::vector<TMenuItem*> TMenuTracker::VisibleItems(const TMenuItem& parent) {
    std::vector<TMenuItem*> items;
    for (int i = 0; i < parent.Count(); ++i) {
        if (parent.Items(i)->Visible()) {
            items.push_back(parent.Items(i));
        }
    }
    return items;
}

std::vector<TBarItem> TMenuTracker::BarLayout(const TForm& form) {
    std::vector<TBarItem> bar;
    if (!form.Menu()) {
        return bar;
    }
    const TRect frame = FormCells(form);
    // "+ Caption = File  Edit ... +": items follow the caption.
    int x = frame.Left + 2 + static_cast<int>(form.Caption().size()) + 3;
    for (TMenuItem* item : VisibleItems(form.Menu()->Items())) {
        const int width = static_cast<int>(StripAccelerator(item->Caption()).size()) + 2;
        bar.push_back({item, x, x + width});
        x += width;
    }
    return bar;
}

bool TMenuTracker::OpenMain(TForm& form, int index, bool drop) {
    Close();
    if (!form.Menu() || BarLayout(form).empty()) {
        return false;
    }
    form_ = &form;
    mainMenu_ = form.Menu();
    // An index outside the bar goes to its nearest end; the bar is known not to be empty here.
    barIndex_ = std::clamp(index, 0, static_cast<int>(BarLayout(form).size()) - 1);
    if (drop) {
        DropBar();
    }
    return true;
}

void TMenuTracker::OpenPopup(TPopupMenu& menu, TPoint cell) {
    Close();
    popup_ = &menu;
    OpenLevel(menu.Items(), cell);
}

void TMenuTracker::Close() {
    // The state is cleared before the application is told, so a call back into the tracker finds
    // it closed. A popup that is still the active one is answered with null, meaning that nothing
    // was chosen.
    TPopupMenu* popup = popup_;
    form_ = nullptr;
    mainMenu_ = nullptr;
    popup_ = nullptr;
    barIndex_ = -1;
    levels_.clear();
    if (popup && Application().ActivePopup() == popup) {
        Application().ChoosePopupItem(nullptr);
    }
}

// Forgets a popup that has ended elsewhere; unlike Close, it gives the application no answer.
// Another menu being tracked is left alone.
void TMenuTracker::PopupClosed(TPopupMenu& menu) {
    if (popup_ == &menu) {
        popup_ = nullptr;
        levels_.clear();
    }
}

void TMenuTracker::OpenLevel(TMenuItem& parent, TPoint topLeft) {
    const std::vector<TMenuItem*> items = VisibleItems(parent);
    int width = 4;
    for (TMenuItem* item : items) {
        width = std::max(width, static_cast<int>(MenuItemText(*item).size()) + 4);
    }
    const int height = static_cast<int>(items.size()) + 2;
    TPoint p = topLeft;
    // Moves the menu left and up until it fits: 20 columns wide at column 70 of 80, it starts at
    // 60. A menu larger than the screen starts at 0 and runs over the far edge.
    p.X = std::max(0, std::min(p.X, columns_ - width));
    p.Y = std::max(0, std::min(p.Y, rows_ - height));
    // The highlight stays -1 when no item can be selected.
    TMenuLevel level{&parent, {p.X, p.Y, p.X + width, p.Y + height}, -1};
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (Selectable(items[i])) {
            level.Highlight = i;
            break;
        }
    }
    levels_.push_back(level);
}

void TMenuTracker::DropBar() {
    const std::vector<TBarItem> bar = BarLayout(*form_);
    levels_.clear();
    if (barIndex_ < 0 || barIndex_ >= static_cast<int>(bar.size())) {
        return;
    }
    TMenuItem* item = bar[barIndex_].Item;
    // Copied now, because the click below may change the bar.
    const int left = bar[barIndex_].Left;
    // An item that opens a sub-menu is clicked first, as the class library
    // does, so that its handler can bring the sub-items up to date.
    if (item->Count() == 0) {
        // An item without sub-items opens nothing and is not clicked here; Enter or Click chooses
        // it instead.
        return;
    }
    item->Click();
    // The handler may have removed the item, closed the tracker (form_ is then null) or emptied
    // the sub-menu, so all three are checked again.
    if (IsLiveMenuItem(item) && form_ && item->Count() > 0) {
        OpenLevel(*item, {left, FormCells(*form_).Top + 1});
    }
}

TMenuItem* TMenuTracker::HighlightedItem() const {
    if (levels_.empty()) {
        if (mainMenu_ && barIndex_ >= 0) {
            const std::vector<TBarItem> bar = BarLayout(*form_);
            return barIndex_ < static_cast<int>(bar.size()) ? bar[barIndex_].Item : nullptr;
        }
        return nullptr;
    }
    const TMenuLevel& level = levels_.back();
    const std::vector<TMenuItem*> items = VisibleItems(*level.Parent);
    // The list may have become shorter since the highlight was set, hence the upper bound.
    return level.Highlight >= 0 && level.Highlight < static_cast<int>(items.size())
               ? items[level.Highlight]
               : nullptr;
}

void TMenuTracker::Move(int delta) {
    if (levels_.empty()) {
        return;
    }
    TMenuLevel& level = levels_.back();
    const std::vector<TMenuItem*> items = VisibleItems(*level.Parent);
    const int n = static_cast<int>(items.size());
    int index = level.Highlight;
    for (int step = 0; step < n; ++step) {
        // Steps round the ends and past lines and disabled items, at most once through the list;
        // if none can be selected, the highlight stays. From no highlight (-1) in a list of 4,
        // down gives (-1 + 1 + 4) % 4 = 0 and up gives (0 - 1 + 4) % 4 = 3.
        index = ((index < 0 ? (delta > 0 ? -1 : 0) : index) + delta + n) % n;
        if (Selectable(items[index])) {
            level.Highlight = index;
            return;
        }
    }
}

void TMenuTracker::MoveBar(int delta) {
    const int n = static_cast<int>(BarLayout(*form_).size());
    if (n == 0) {
        return;
    }
    // Adding n keeps the sum from going negative: left from item 0 of 5 gives 4.
    barIndex_ = (barIndex_ + delta + n) % n;
    DropBar();
}

void TMenuTracker::Enter() {
    TMenuItem* item = HighlightedItem();
    if (!Selectable(item)) {
        return;
    }
    if (item->Count() > 0) {
        if (levels_.empty()) {
            DropBar();
        } else {
            // A copy, since the handler run by Click may change levels_ and leave a reference
            // dangling.
            const TMenuLevel level = levels_.back();
            item->Click();
            if (IsLiveMenuItem(item) && item->Count() > 0) {
                // The sub-menu covers its parent's right border and starts on the highlighted row:
                // from a menu with Right 30 and Top 5, highlight 2 opens it at column 29, row 8,
                // before OpenLevel fits it to the screen.
                OpenLevel(*item, {level.Cells.Right - 1, level.Cells.Top + 1 + level.Highlight});
            }
        }
        return;
    }
    Choose(item);
}

void TMenuTracker::Choose(TMenuItem* item) {
    if (popup_) {
        levels_.clear();
        // Cleared by hand and not through Close, which would answer the active popup with null
        // before the chosen item could be passed on.
        popup_ = nullptr;
        Application().ChoosePopupItem(item);
        return;
    }
    // Closed before the handler runs, so a handler that opens a window or another menu does not
    // find this one still tracking.
    Close();
    item->Click();
}

// While a menu is active every key counts as handled, even one that does nothing, so none reaches
// the window behind it.
bool TMenuTracker::Key(std::uint16_t key, TShiftState shift) {
    (void)shift;
    if (!Active()) {
        return false;
    }
    const bool inSubMenu = levels_.size() > 1;
    switch (key) {
    case vk::Up:
        Move(-1);
        break;
    case vk::Down:
        if (mainMenu_ && levels_.empty()) {
            DropBar();
        } else {
            Move(1);
        }
        break;
    case vk::Left:
        if (inSubMenu) {
            levels_.pop_back();
        } else if (mainMenu_) {
            MoveBar(-1);
        }
        break;
    case vk::Right:
        // Right opens the highlighted item's sub-menu if there is one; otherwise, and when only
        // the bar is active, it goes on to the next item of the bar.
        if (TMenuItem* item = HighlightedItem();
            !levels_.empty() && Selectable(item) && item->Count() > 0) {
            Enter();
        } else if (mainMenu_) {
            MoveBar(1);
        }
        break;
    case vk::Return:
    case vk::Space:
        Enter();
        break;
    case vk::Escape:
        // Back out of a sub-menu; from a menu of the bar or the bar itself
        // one Esc gives the keys back to the window.
        if (inSubMenu) {
            levels_.pop_back();
        } else {
            Close();
        }
        break;
    case vk::F10:
    case vk::Menu:
        Close();
        break;
    default:
        break;
    }
    return true;
}

bool TMenuTracker::Char(char ch) {
    if (!Active()) {
        return false;
    }
    // Only ASCII capitals are lowered before the comparison; other characters are compared as they
    // are.
    const char letter = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (levels_.empty()) {
        const std::vector<TBarItem> bar = BarLayout(*form_);
        for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
            if (AcceleratorOf(bar[i].Item->Caption()) == letter) {
                barIndex_ = i;
                // Enter works on the highlighted item, so barIndex_ has to be set first. It drops
                // the item's menu or, without sub-items, chooses it.
                Enter();
                return true;
            }
        }
        return true;
    }
    TMenuLevel& level = levels_.back();
    const std::vector<TMenuItem*> items = VisibleItems(*level.Parent);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (Selectable(items[i]) && AcceleratorOf(items[i]->Caption()) == letter) {
            level.Highlight = i;
            Enter();
            return true;
        }
    }
    return true;
}

bool TMenuTracker::Click(TPoint cell) {
    if (!Active()) {
        return false;
    }
    // The innermost menu is tried first, because a sub-menu overlaps the one it came from.
    for (int l = static_cast<int>(levels_.size()) - 1; l >= 0; --l) {
        const TMenuLevel level = levels_[l];
        const TRect inner{level.Cells.Left + 1, level.Cells.Top + 1, level.Cells.Right - 1,
                          level.Cells.Bottom - 1};
        if (inner.Contains(cell)) {
            // Sub-menus opened from the clicked menu are closed, so that Enter acts on this level.
            levels_.resize(l + 1);
            const std::vector<TMenuItem*> items = VisibleItems(*level.Parent);
            // Rows inside the border match the visible items in order: in a menu with Top 5 the
            // first item is on row 6, so a click on row 8 gives index 2. A line or a disabled item
            // leaves the menu open.
            const int index = cell.Y - inner.Top;
            if (index < static_cast<int>(items.size()) && Selectable(items[index])) {
                levels_.back().Highlight = index;
                Enter();
            }
            return true;
        }
    }
    if (mainMenu_) {
        const std::vector<TBarItem> bar = BarLayout(*form_);
        const int row = FormCells(*form_).Top;
        for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
            if (cell.Y == row && cell.X >= bar[i].Left && cell.X < bar[i].Right) {
                barIndex_ = i;
                DropBar();
                if (levels_.empty()) {
                    Choose(bar[i].Item);
                }
                return true;
            }
        }
    }
    // A click that hits neither a menu nor the bar closes everything and is still used up.
    Close();
    return true;
}

} // namespace lexmend::ui::terminal
