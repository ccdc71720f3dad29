// Lists of strings: a list box (single selection, sorted or not, click and
// double click) and a combo box (drop-down list or editable drop-down).
#pragma once

#include <functional>

#include "platform/StringList.h"
#include "platform/ui/Control.h"

namespace lexmend::ui {

class TListBox : public TWinControl {
public:
    TListBox();
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    // -1 when nothing is selected (also when the items shrank below it).
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const { return index >= 0 && index == ItemIndex(); }
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool s) { items_.SetSorted(s); }
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int t);
    int ItemHeight() const { return kCellHeight; }
    // The item at a client position, or -1.
    int ItemAtPos(TPoint p) const;
    void Clear();

    // The user selects an item: ItemIndex, then OnClick.
    void PerformSelect(int index);
    void PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    std::string DisplayText() const override;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;

private:
    TStringList items_;
    int itemIndex_ = -1;
    int topIndex_ = 0;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
    TComboBox();
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s) { style_ = s; }
    int ItemIndex() const;
    // Selects an item and shows its text (-1: none, the text is cleared for
    // a drop-down list).
    void SetItemIndex(int index);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool s) { items_.SetSorted(s); }
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool d);
    void SetCaption(std::string text) override;
    bool CaptionIsContent() const override { return true; }
    void Clear();

    // The user picks an item: ItemIndex, then OnChange and OnSelect.
    void PerformSelect(int index);
    std::function<void(TComboBox&)> OnChange;
    std::function<void(TComboBox&)> OnSelect;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;

private:
    TStringList items_;
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int itemIndex_ = -1;
    bool droppedDown_ = false;
};

} // namespace lexmend::ui
