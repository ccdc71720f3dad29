// A list view: items with a caption, sub-item columns, a check box, an
// image index and the caller's data; report style with columns and widths;
// selection (single or multiple), the focused item, sorting by caption or
// by the caller's comparison, in-place caption editing with begin and end
// events, and change events for check state and selection.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TListView;

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TSortType { stNone, stData, stText, stBoth };
enum class TItemChange { ctText, ctImage, ctState };
enum class TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListColumn {
public:
    std::string Caption;
    int Width = 50;
    bool AutoSize = false;
};

class TListItem {
public:
    explicit TListItem(TListView* owner) : owner_(owner) {}
    TListView* ListView() const { return owner_; }
    int Index() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c);
    // Texts of the columns after the first.
    const std::vector<std::string>& SubItems() const { return subItems_; }
    void SetSubItems(std::vector<std::string> s);
    void SetSubItem(int index, std::string text);
    std::string SubItem(int index) const;
    bool Checked() const { return checked_; }
    // A change raises OnChange (ctState) and OnItemChecked.
    void SetChecked(bool c);
    bool Selected() const { return selected_; }
    void SetSelected(bool s);
    bool Focused() const;
    void SetFocused(bool f);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; }
    void* Data() const { return data_; }
    void SetData(void* d) { data_ = d; }

    // Starts in-place editing of the caption (OnEditing may refuse it).
    bool EditCaption();
    void MakeVisible();
    TRect DisplayRect(TDisplayCode code) const;
    void Delete();

private:
    friend class TListView;
    TListView* owner_;
    std::string caption_;
    std::vector<std::string> subItems_;
    bool checked_ = false;
    bool selected_ = false;
    int imageIndex_ = -1;
    void* data_ = nullptr;
};

class TListView : public TWinControl {
public:
    TListView();
    ~TListView() override;

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle v) { viewStyle_ = v; }
    std::vector<TListColumn>& Columns() { return columns_; }
    const std::vector<TListColumn>& Columns() const { return columns_; }
    TListColumn& AddColumn(std::string caption, int width);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool s) { showColumnHeaders_ = s; }
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool c) { checkboxes_ = c; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool r) { rowSelect_ = r; }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool m) { multiSelect_ = m; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool h) { hideSelection_ = h; }
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool h) { hotTrack_ = h; }
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType s);

    // Items.
    int ItemCount() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const { return items_.at(index).get(); }
    TListItem* AddItem();
    TListItem* InsertItem(int index);
    void DeleteItem(int index);
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    // The first item whose caption equals text (from `start`; exact
    // letter case unless partial), or none.
    TListItem* FindCaption(int start, std::string_view text, bool partial, bool inclusive,
                           bool wrap) const;
    int IndexOf(const TListItem* item) const;

    TListItem* Selected() const;       // the first selected item
    void SetSelected(TListItem* item); // none clears the selection
    int SelCount() const;
    void ClearSelection();
    TListItem* ItemFocused() const { return focused_; }
    void SetItemFocused(TListItem* item) { focused_ = item; }
    int TopIndex() const { return topIndex_; }
    void Scroll(int dx, int dy);
    int VisibleRowCount() const;
    // The item at a client position, or none.
    TListItem* GetItemAt(int x, int y) const;

    // Sorting: by caption for stText, else through OnCompare.
    bool AlphaSort();
    bool CustomSort(const std::function<int(const TListItem&, const TListItem&)>& compare);

    // In-place editing.
    TListItem* EditingItem() const { return editing_; }
    const std::string& EditText() const { return editText_; }
    void SetEditText(std::string t) { editText_ = std::move(t); }
    // Ends editing: accept keeps the text (OnEdited may change it), cancel
    // drops it.
    void EndEdit(bool accept);

    std::function<void(TListView&, TListItem*, TItemChange)> OnChange;
    std::function<void(TListView&, TListItem*, TItemChange, bool& allow)> OnChanging;
    std::function<void(TListView&, TListItem*)> OnItemChecked;
    std::function<void(TListView&, TListItem*, bool selected)> OnSelectItem;
    std::function<void(TListView&, TListItem*, bool& allowEdit)> OnEditing;
    std::function<void(TListView&, TListItem*, std::string& text)> OnEdited;
    std::function<void(TListView&, TListItem*, TListItem*, int data, int& compare)> OnCompare;
    std::function<void(TListView&, TListItem*)> OnDeletion;

    // User input: select an item by index (-1 none), toggle its check box,
    // and a click at a client position (check box area or caption).
    void PerformSelect(int index);
    void PerformCheck(int index, bool checked);
    void PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    std::string DisplayText() const override;
    int RowHeight() const { return kCellHeight; }
    // Pixels of the check box in front of each caption (0 without boxes).
    int CheckWidth() const { return checkboxes_ ? 2 * kCellWidth : 0; }
    int HeaderHeight() const;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;

private:
    friend class TListItem;
    void ItemChanged(TListItem* item, TItemChange change);
    bool ItemChanging(TListItem* item, TItemChange change);
    void Resort();

    std::vector<std::unique_ptr<TListItem>> items_;
    std::vector<TListColumn> columns_;
    TViewStyle viewStyle_ = TViewStyle::vsIcon;
    TSortType sortType_ = TSortType::stNone;
    bool showColumnHeaders_ = true;
    bool checkboxes_ = false;
    bool readOnly_ = false;
    bool rowSelect_ = false;
    bool multiSelect_ = false;
    bool hideSelection_ = true;
    bool hotTrack_ = false;
    TListItem* focused_ = nullptr;
    TListItem* editing_ = nullptr;
    std::string editText_;
    int topIndex_ = 0;
    int updateCount_ = 0;
};

} // namespace lexmend::ui
