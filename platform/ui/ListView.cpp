/*
 * Runs a list of items with captions, sub-items, check marks, selection and in-place caption
 * editing. The list holds the items through unique pointers and each item points back to its list,
 * so item pointers survive inserting and sorting while indexes do not. Setters on an item report
 * to the list, which repaints and raises OnChange; check and selection changes first ask
 * OnChanging, which can refuse them. Mouse and key input ends up in the same setters. An edit
 * works on editText_ from EditCaption until EndEdit stores or drops it, and sorting waits while an
 * update is open.
 */
#include "platform/ui/ListView.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace lexmend::ui {

// --- TListItem --------------------------------------------------------------

int TListItem::Index() const {
    // Searches the list on each call, so the result is valid only until items are added, removed
    // or sorted.
    return owner_->IndexOf(this);
}

void TListItem::SetCaption(std::string c) {
    if (c == caption_) {
        return;
    }
    caption_ = std::move(c);
    owner_->ItemChanged(this, TItemChange::ctText);
    // Sorting comes after the change event and may move this item to another index.
    owner_->Resort();
}

void TListItem::SetSubItems(std::vector<std::string> s) {
    subItems_ = std::move(s);
    owner_->ItemChanged(this, TItemChange::ctText);
}

void TListItem::SetSubItem(int index, std::string text) {
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= subItems_.size()) {
        // Fills the gap with empty strings: setting index 3 when one sub-item exists gives four,
        // with 1 and 2 empty.
        subItems_.resize(index + 1);
    }
    subItems_[index] = std::move(text);
    owner_->ItemChanged(this, TItemChange::ctText);
}

std::string TListItem::SubItem(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < subItems_.size() ? subItems_[index]
                                                                            : std::string();
}

void TListItem::SetChecked(bool c) {
    // An unchanged value raises no events, and a refusal in OnChanging leaves the mark as it was.
    if (c == checked_ || !owner_->ItemChanging(this, TItemChange::ctState)) {
        return;
    }
    checked_ = c;
    owner_->ItemChanged(this, TItemChange::ctState);
    if (owner_->OnItemChecked) {
        owner_->OnItemChecked(*owner_, this);
    }
}

void TListItem::SetSelected(bool s) {
    if (s == selected_) {
        return;
    }
    TListView* lv = owner_;
    // With single selection the others are cleared first. Each goes through its own
    // SetSelected(false), so it raises its own events and may be refused.
    if (s && !lv->MultiSelect()) {
        for (const auto& other : lv->items_) {
            if (other.get() != this && other->selected_) {
                other->SetSelected(false);
            }
        }
    }
    if (!lv->ItemChanging(this, TItemChange::ctState)) {
        return;
    }
    selected_ = s;
    if (s) {
        // Selecting also moves the focus, before the events, so that handlers see it. Deselecting
        // leaves the focus where it is.
        lv->focused_ = this;
    }
    lv->ItemChanged(this, TItemChange::ctState);
    if (lv->OnSelectItem) {
        lv->OnSelectItem(*lv, this, s);
    }
}

bool TListItem::Focused() const {
    return owner_->focused_ == this;
}

void TListItem::SetFocused(bool f) {
    if (f) {
        // An item can give up the focus only if it holds it; otherwise SetFocused(false) would
        // take it from another item.
        owner_->focused_ = this;
    } else if (owner_->focused_ == this) {
        owner_->focused_ = nullptr;
    }
    owner_->Invalidate();
}

bool TListItem::EditCaption() {
    TListView* lv = owner_;
    if (lv->readOnly_) {
        return false;
    }
    if (lv->editing_) {
        // One edit runs at a time, so a pending one is accepted before the next begins.
        lv->EndEdit(true);
    }
    bool allow = true;
    if (lv->OnEditing) {
        lv->OnEditing(*lv, this, allow);
    }
    if (!allow) {
        return false;
    }
    lv->editing_ = this;
    // The edit works on a copy; the caption stays unchanged until EndEdit accepts it.
    lv->editText_ = caption_;
    lv->Invalidate();
    return true;
}

void TListItem::MakeVisible() {
    TListView* lv = owner_;
    int index = Index();
    int rows = lv->VisibleRowCount();
    // Scrolls the least distance needed. With 5 rows and the top at 2, item 9 moves the top to 9 -
    // 5 + 1 = 5, and item 1 moves it to 1.
    if (index < lv->topIndex_) {
        lv->topIndex_ = index;
    } else if (index >= lv->topIndex_ + rows) {
        lv->topIndex_ = index - rows + 1;
    }
    lv->Invalidate();
}

TRect TListItem::DisplayRect(TDisplayCode code) const {
    const TListView* lv = owner_;
    // Client coordinates that follow scrolling: with the top at 2, item 5 lies three rows below
    // the header. Items above the top index get a smaller top than the first visible row.
    int top = lv->HeaderHeight() + (Index() - lv->topIndex_) * lv->RowHeight();
    int first = lv->columns_.empty() ? lv->ClientWidth() : lv->columns_.front().Width;
    int all = 0;
    for (const auto& c : lv->columns_) {
        all += c.Width;
    }
    if (lv->columns_.empty()) {
        all = lv->ClientWidth();
    }
    // Label and selection areas start to the right of the check box. With columns of 100 and 50,
    // the bounds reach 150, and so does the selection with row select; without it the selection
    // ends at 100.
    int labelLeft = lv->CheckWidth();
    switch (code) {
    case TDisplayCode::drBounds:
        return {0, top, all, top + lv->RowHeight()};
    case TDisplayCode::drIcon:
        return {labelLeft, top, labelLeft, top + lv->RowHeight()};
    case TDisplayCode::drLabel:
        // Keeps the width from going negative when the first column is narrower than the check
        // box.
        return {labelLeft, top, std::max(labelLeft, first), top + lv->RowHeight()};
    case TDisplayCode::drSelectBounds:
        return {labelLeft, top, lv->rowSelect_ ? all : first, top + lv->RowHeight()};
    }
    return {};
}

void TListItem::Delete() {
    // This destroys the item, so it must not be used after the call.
    owner_->DeleteItem(Index());
}

// --- TListView --------------------------------------------------------------

TListView::TListView() {
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
    // Tell the owner of the items' data, as deleting each item would.
    if (OnDeletion) {
        // The items still exist in the destructor body, so a handler can read them.
        for (const auto& item : items_) {
            OnDeletion(*this, item.get());
        }
    }
}

TListColumn& TListView::AddColumn(std::string caption, int width) {
    columns_.push_back({std::move(caption), width, false});
    Invalidate();
    return columns_.back();
}

void TListView::SetSortType(TSortType s) {
    sortType_ = s;
    Resort();
}

TListItem* TListView::AddItem() {
    return InsertItem(ItemCount());
}

TListItem* TListView::InsertItem(int index) {
    // An index out of range is moved to the nearest end: with 3 items, 9 appends. The new item is
    // not sorted in here; setting its caption does that.
    index = std::clamp(index, 0, ItemCount());
    auto item = std::make_unique<TListItem>(this);
    TListItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    Invalidate();
    return raw;
}

void TListView::DeleteItem(int index) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    TListItem* item = items_[index].get();
    // The handler runs while the item is still in the list, so its data and index can be read.
    if (OnDeletion) {
        OnDeletion(*this, item);
    }
    // Both pointers are dropped before the item dies, as they would dangle otherwise. A running
    // edit ends without OnEdited.
    if (editing_ == item) {
        editing_ = nullptr;
    }
    if (focused_ == item) {
        focused_ = nullptr;
    }
    std::unique_ptr<TListItem> gone = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    // Keeps the top on an existing item: removing the last of 5 items with the top at 4 moves it
    // to 3.
    topIndex_ = std::min(topIndex_, std::max(0, ItemCount() - 1));
    Invalidate();
}

void TListView::Clear() {
    // Goes through DeleteItem so that OnDeletion runs for each item. Taking the last one avoids
    // shifting the rest.
    while (!items_.empty()) {
        DeleteItem(ItemCount() - 1);
    }
    topIndex_ = 0;
}

void TListView::EndUpdate() {
    // Updates nest, and only the outermost end sorts and repaints. An extra call at 0 does
    // nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) {
        Resort();
        Invalidate();
    }
}

TListItem* TListView::FindCaption(int start, std::string_view text, bool partial, bool inclusive,
                                  bool wrap) const {
    int count = ItemCount();
    if (count == 0) {
        return nullptr;
    }
    start = std::clamp(start, 0, count - 1);
    // When the start is excluded and wrapping is on, it is still tried last: with 4 items and
    // start 3, the order is 0, 1, 2, 3. Without wrapping that search ends at once with null.
    int first = inclusive ? start : start + 1;
    for (int k = 0; k < count; ++k) {
        int i = first + k;
        if (i >= count) {
            if (!wrap) {
                break;
            }
            i -= count;
        }
        const std::string& c = items_[i]->caption_;
        // A partial search compares the beginning of the caption through AnsiSameText; a full one
        // needs an exact match, including case.
        if (partial ? AnsiSameText(std::string_view(c).substr(0, text.size()), text) : c == text) {
            return items_[i].get();
        }
    }
    return nullptr;
}

int TListView::IndexOf(const TListItem* item) const {
    for (int i = 0; i < ItemCount(); ++i) {
        // Compares addresses without reading the item, which lets EndEdit ask about one that may
        // be gone.
        if (items_[i].get() == item) {
            return i;
        }
    }
    return -1;
}

TListItem* TListView::Selected() const {
    // With several items selected, the first in list order is returned.
    for (const auto& item : items_) {
        if (item->selected_) {
            return item.get();
        }
    }
    return nullptr;
}

void TListView::SetSelected(TListItem* item) {
    if (item) {
        item->SetSelected(true);
    } else {
        ClearSelection();
    }
}

int TListView::SelCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->selected_; }));
}

void TListView::ClearSelection() {
    for (const auto& item : items_) {
        item->SetSelected(false);
    }
}

void TListView::Scroll(int, int dy) {
    // The distance is in pixels and is cut to whole rows, so less than one row does not scroll.
    // The last item can be scrolled up to the top.
    topIndex_ = std::clamp(topIndex_ + dy / RowHeight(), 0, std::max(0, ItemCount() - 1));
    Invalidate();
}

int TListView::HeaderHeight() const {
    return viewStyle_ == TViewStyle::vsReport && showColumnHeaders_ ? RowHeight() : 0;
}

int TListView::VisibleRowCount() const {
    // At least 1, so MakeVisible can put an item taller than the view at the top.
    return std::max(1, (ClientHeight() - HeaderHeight()) / RowHeight());
}

TListItem* TListView::GetItemAt(int x, int y) const {
    if (x < 0 || x >= ClientWidth() || y < HeaderHeight()) {
        return nullptr;
    }
    int index = topIndex_ + (y - HeaderHeight()) / RowHeight();
    return index < ItemCount() ? items_[index].get() : nullptr;
}

bool TListView::AlphaSort() {
    // The stable sort keeps equal items in their order. A negative result from OnCompare puts the
    // first item ahead; a handler that leaves the result at 0 treats the two as equal.
    std::stable_sort(items_.begin(), items_.end(), [this](const auto& a, const auto& b) {
        if (OnCompare) {
            int result = 0;
            OnCompare(*this, a.get(), b.get(), 0, result);
            return result < 0;
        }
        return AnsiCompareText(a->caption_, b->caption_) < 0;
    });
    Invalidate();
    return true;
}

bool TListView::CustomSort(const std::function<int(const TListItem&, const TListItem&)>& compare) {
    // Applies whatever the sort type is, but a later Resort can replace this order when text
    // sorting is on.
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    Invalidate();
    return true;
}

void TListView::Resort() {
    if (updateCount_ == 0 && (sortType_ == TSortType::stText || sortType_ == TSortType::stBoth)) {
        AlphaSort();
    }
}

void TListView::EndEdit(bool accept) {
    TListItem* item = editing_;
    if (!item) {
        return;
    }
    // Cleared before the handler runs, so a nested EndEdit returns at once and does not report the
    // edit twice.
    editing_ = nullptr;
    if (accept) {
        std::string text = editText_;
        if (OnEdited) {
            OnEdited(*this, item, text);
        }
        // The handler may have deleted the item.
        if (IndexOf(item) >= 0) {
            item->SetCaption(std::move(text));
        }
    }
    editText_.clear();
    Invalidate();
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
    Invalidate();
    if (OnChange) {
        OnChange(*this, item, change);
    }
}

bool TListView::ItemChanging(TListItem* item, TItemChange change) {
    // Changes are allowed when there is no handler or it leaves the flag alone.
    bool allow = true;
    if (OnChanging) {
        OnChanging(*this, item, change, allow);
    }
    return allow;
}

void TListView::PerformSelect(int index) {
    if (index < 0 || index >= ItemCount()) {
        // An index outside the list clears the selection, and the click event below still follows.
        ClearSelection();
    } else {
        items_[index]->SetSelected(true);
        items_[index]->MakeVisible();
    }
    Click();
}

void TListView::PerformCheck(int index, bool checked) {
    if (index >= 0 && index < ItemCount()) {
        items_[index]->SetChecked(checked);
    }
}

void TListView::PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus()) {
        SetFocus();
    }
    // The edit is finished before the item is looked up, because accepting a caption can sort the
    // list and put another item under the mouse.
    if (editing_) {
        EndEdit(true);
    }
    TListItem* item = GetItemAt(x, y);
    if (button == TMouseButton::mbLeft && item) {
        // A click in the check box column toggles the mark without selecting the item.
        if (checkboxes_ && x < CheckWidth()) {
            item->SetChecked(!item->Checked());
        } else {
            item->SetSelected(true);
        }
    }
    if (OnMouseDown) {
        OnMouseDown(*this, button, shift, x, y);
    }
    // Click is raised after OnMouseDown, also for a left click on the header or on empty space.
    if (button == TMouseButton::mbLeft) {
        Click();
        if (shift & ssDouble) {
            DblClick();
        }
    }
}

bool TListView::KeyDown(std::uint16_t key, TShiftState) {
    // During an edit, Return accepts and Escape cancels; other keys are left unhandled, so arrows
    // do not move the selection.
    if (editing_) {
        if (key == vk::Return) {
            EndEdit(true);
            return true;
        }
        if (key == vk::Escape) {
            EndEdit(false);
            return true;
        }
        return false;
    }
    int count = ItemCount();
    // The focused item comes first, as it marks the last selected one. With neither, index is -1
    // and both Up and Down go to item 0.
    TListItem* current = focused_ ? focused_ : Selected();
    int index = current ? IndexOf(current) : -1;
    switch (key) {
    case vk::Up:
        if (count > 0) {
            PerformSelect(std::max(0, index - 1));
        }
        return true;
    case vk::Down:
        if (count > 0) {
            PerformSelect(std::min(count - 1, index + 1));
        }
        return true;
    case vk::Home:
        if (count > 0) {
            PerformSelect(0);
        }
        return true;
    case vk::End:
        if (count > 0) {
            PerformSelect(count - 1);
        }
        return true;
    case vk::F2:
        if (current) {
            current->EditCaption();
        }
        return true;
    default:
        return false;
    }
}

bool TListView::KeyChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (editing_) {
        // Backspace removes the last byte and printable characters are appended; other control
        // characters are swallowed. The unsigned copy keeps bytes above 127 from comparing as
        // negative.
        if (c == 8) {
            if (!editText_.empty()) {
                editText_.pop_back();
            }
        } else if (c >= 32) {
            editText_ += ch;
        }
        Invalidate();
        return true;
    }
    // With check boxes on, the space bar is used up even when there is no item to toggle.
    if (c == ' ' && checkboxes_) {
        TListItem* current = focused_ ? focused_ : Selected();
        if (current) {
            current->SetChecked(!current->Checked());
        }
        return true;
    }
    return false;
}

std::string TListView::DisplayText() const {
    // During an edit the unfinished text is shown instead of the selected caption.
    if (editing_) {
        return editText_;
    }
    TListItem* s = Selected();
    return s ? s->Caption() : std::string();
}

} // namespace lexmend::ui
