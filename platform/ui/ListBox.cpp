/*
 * Keeps a selected index beside a string list and turns mouse and keyboard input into selections.
 * Input goes through PerformSelect, which stores the index with SetItemIndex and then raises the
 * events; calling SetItemIndex directly changes the selection without them. Callers can edit the
 * strings through Items(), so ItemIndex checks the stored index against the present count. In the
 * combo box the caption doubles as the content, and SetCaption and SetItemIndex each keep text and
 * index in step.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>

namespace lexmend::ui {

TListBox::TListBox() {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

int TListBox::ItemIndex() const {
    return itemIndex_ < items_.Count() ? itemIndex_ : -1;
}

void TListBox::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
    if (itemIndex_ >= 0) {
        // Scrolls just far enough to show the item. With 5 visible rows and topIndex_ 0, selecting
        // item 7 makes the top 7 - 5 + 1 = 3, so rows 3 to 7 show.
        int visible = std::max(1, ClientHeight() / ItemHeight());
        if (itemIndex_ < topIndex_) {
            topIndex_ = itemIndex_;
        } else if (itemIndex_ >= topIndex_ + visible) {
            topIndex_ = itemIndex_ - visible + 1;
        }
    }
    Invalidate();
}

void TListBox::SetTopIndex(int t) {
    topIndex_ = std::clamp(t, 0, std::max(0, items_.Count() - 1));
    Invalidate();
}

int TListBox::ItemAtPos(TPoint p) const {
    if (p.X < 0 || p.Y < 0 || p.X >= ClientWidth()) {
        return -1;
    }
    int index = topIndex_ + p.Y / ItemHeight();
    return index < items_.Count() ? index : -1;
}

void TListBox::Clear() {
    items_.Clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    Invalidate();
}

void TListBox::PerformSelect(int index) {
    SetItemIndex(index);
    Click();
}

void TListBox::PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::PerformMouseDown(button, shift, x, y);
    if (button == TMouseButton::mbLeft) {
        // A click below the last item keeps the selection and raises no Click here.
        int index = ItemAtPos({x, y});
        if (index >= 0) {
            PerformSelect(index);
            if (shift & ssDouble) {
                DblClick();
            }
        }
    }
}

bool TListBox::KeyDown(std::uint16_t key, TShiftState) {
    int count = items_.Count();
    if (count == 0) {
        return false;
    }
    int page = std::max(1, ClientHeight() / ItemHeight());
    // With nothing selected the index is -1, so both Up and Down land on item 0. At either end the
    // same item is selected again and its click event repeats.
    int index = ItemIndex();
    switch (key) {
    case vk::Up:
        index = std::max(0, index - 1);
        break;
    case vk::Down:
        index = std::min(count - 1, index + 1);
        break;
    case vk::Home:
        index = 0;
        break;
    case vk::End:
        index = count - 1;
        break;
    case vk::Prior:
        index = std::max(0, index - page);
        break;
    case vk::Next:
        index = std::min(count - 1, index + page);
        break;
    default:
        return false;
    }
    PerformSelect(index);
    return true;
}

std::string TListBox::DisplayText() const {
    int i = ItemIndex();
    return i >= 0 ? items_[i] : std::string();
}

TComboBox::TComboBox() {
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

int TComboBox::ItemIndex() const {
    return itemIndex_ < items_.Count() ? itemIndex_ : -1;
}

void TComboBox::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
    // Calls the base setter because this class's SetCaption would raise OnChange and look the
    // index up again by text, which is ambiguous when items repeat.
    TControl::SetCaption(itemIndex_ >= 0 ? items_[itemIndex_] : std::string());
}

void TComboBox::SetCaption(std::string text) {
    // Typing or setting the text selects the item that matches it.
    itemIndex_ = items_.IndexOf(text);
    // A drop-down list can show only its own items, so unmatched text becomes empty.
    if (style_ == TComboBoxStyle::csDropDownList && itemIndex_ < 0) {
        text.clear();
    }
    if (text != Caption()) {
        TControl::SetCaption(std::move(text));
        if (OnChange) {
            OnChange(*this);
        }
    }
}

void TComboBox::SetDroppedDown(bool d) {
    droppedDown_ = d;
    Invalidate();
}

void TComboBox::Clear() {
    items_.Clear();
    itemIndex_ = -1;
    TControl::SetCaption({});
}

void TComboBox::PerformSelect(int index) {
    SetItemIndex(index);
    // The list is closed before the handlers run, so they see the final state.
    droppedDown_ = false;
    if (OnChange) {
        OnChange(*this);
    }
    if (OnSelect) {
        OnSelect(*this);
    }
    Click();
}

bool TComboBox::KeyDown(std::uint16_t key, TShiftState shift) {
    int count = items_.Count();
    // Must come before the plain Down test, which would otherwise take Alt+Down as a step to the
    // next item.
    if (key == vk::Down && (shift & ssAlt)) {
        SetDroppedDown(!droppedDown_);
        return true;
    }
    if ((key == vk::Up || key == vk::Down) && count > 0) {
        int index = ItemIndex();
        index = key == vk::Up ? std::max(0, index - 1) : std::min(count - 1, index + 1);
        PerformSelect(index);
        return true;
    }
    if (key == vk::Return && droppedDown_) {
        SetDroppedDown(false);
        return true;
    }
    return false;
}

bool TComboBox::KeyChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (style_ == TComboBoxStyle::csDropDownList) {
        // A letter selects the next item that starts with it.
        if (c < 32) {
            return false;
        }
        int count = items_.Count();
        for (int k = 1; k <= count; ++k) {
            // Starts after the current item and wraps. With 4 items and item 2 selected the order
            // is 3, 0, 1, 2; with no selection (-1) it starts at 0. An empty list skips the loop,
            // so there is no division by zero.
            int i = (ItemIndex() + k) % count;
            if (!items_[i].empty() && SameName(items_[i].substr(0, 1), std::string(1, ch))) {
                PerformSelect(i);
                return true;
            }
        }
        return true;
    }
    std::string text = Caption();
    // Character 8 is Backspace. Editing happens at the end of the text, and Backspace on empty
    // text is still handled.
    if (c == 8) {
        if (!text.empty()) {
            text.pop_back();
        }
    } else if (c >= 32) {
        text += ch;
    } else {
        return false;
    }
    SetCaption(std::move(text));
    return true;
}

} // namespace lexmend::ui
