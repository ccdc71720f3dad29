/*
 * Builds menus as trees in which each parent owns its sub-items, and keeps one shared set of the
 * addresses of live items. Items enter the set when constructed and leave it when destroyed, so
 * callers can test a pointer after running a click handler. Add and AddNew go through Insert,
 * which sets the parent link that Menu and Free follow; Remove clears that link.
 */
#include "platform/ui/Menu.h"

#include <mutex>
#include <set>

#include "platform/ui/Application.h"

namespace lexmend::ui {

namespace {
// The registry of live items. Menu items of forms that outlive static
// destruction (forms still owned by the application at exit) unregister
// after it is gone: they find it marked closed and leave it alone.
struct TLiveItems {
    std::set<const TMenuItem*> items;
    bool open = true;
    ~TLiveItems() {
        items.clear();
        open = false;
    }
};
TLiveItems& LiveItemsTable() {
    static TLiveItems table;
    return table;
}

} // namespace

// Looks up the address alone and never follows the pointer, so it can be asked about an item
// already destroyed.
bool IsLiveMenuItem(const TMenuItem* item) {
    TLiveItems& t = LiveItemsTable();
    return t.open && t.items.count(item) != 0;
}

TMenuItem::TMenuItem() {
    if (TLiveItems& t = LiveItemsTable(); t.open) {
        t.items.insert(this);
    }
}

TMenuItem::~TMenuItem() {
    items_.clear();
    if (TLiveItems& t = LiveItemsTable(); t.open) {
        t.items.erase(this);
    }
}

TMenu* TMenuItem::Menu() const {
    const TMenuItem* i = this;
    // Only a root item has menu_ set, so a detached item ends the walk at its own topmost parent
    // and yields null.
    while (i->parent_) {
        i = i->parent_;
    }
    return i->menu_;
}

int TMenuItem::MenuIndex() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[i].get() == item) {
            return i;
        }
    }
    return -1;
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
    std::string want = StripAccelerator(caption);
    for (const auto& item : items_) {
        if (SameName(StripAccelerator(item->caption_), want)) {
            return item.get();
        }
    }
    return nullptr;
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    return Insert(Count(), std::move(item));
}

TMenuItem* TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
    if (!item) {
        return nullptr;
    }
    // An index outside 0 to Count appends: with 3 items, both -1 and 7 become 3.
    if (index < 0 || index > Count()) {
        index = Count();
    }
    item->parent_ = this;
    TMenuItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    return raw;
}

TMenuItem* TMenuItem::AddNew(std::string caption, long tag) {
    auto item = std::make_unique<TMenuItem>();
    item->SetCaption(std::move(caption));
    item->SetTag(tag);
    return Add(std::move(item));
}

std::unique_ptr<TMenuItem> TMenuItem::Remove(TMenuItem* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() == item) {
            // Ownership moves out before the erase, which would otherwise destroy the item the
            // caller is to receive.
            std::unique_ptr<TMenuItem> out = std::move(*it);
            items_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

void TMenuItem::Delete(int index) {
    if (index >= 0 && index < Count()) {
        // Holding the item until the block ends lets the list close its gap before the item's
        // destructor runs.
        std::unique_ptr<TMenuItem> gone = std::move(items_[index]);
        items_.erase(items_.begin() + index);
    }
}

void TMenuItem::Clear() {
    while (!items_.empty()) {
        Delete(Count() - 1);
    }
}

void TMenuItem::Free() {
    if (parent_) {
        // The item is destroyed when this block ends, so nothing after it may touch a member.
        std::unique_ptr<TMenuItem> self = parent_->Remove(this);
    } else {
        TComponent::Free();
    }
}

void TMenuItem::Click() {
    if (OnClick) {
        OnClick(*this);
    }
}

TMenu::TMenu() : root_(std::make_unique<TMenuItem>()) {
    root_->menu_ = this;
}

TMenu::~TMenu() = default;

namespace {
TMenuItem* FindShortCutIn(const TMenuItem& parent, TShortCut code) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        // A hidden item cannot match, but its sub-items are still searched. The walk is depth
        // first, so an item's sub-items come before its next sibling.
        if (item->ShortCut() == code && item->Visible()) {
            return item;
        }
        if (TMenuItem* found = FindShortCutIn(*item, code)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

TMenuItem* TMenu::FindShortCut(TShortCut code) const {
    // Zero is the value of items without a shortcut; searching for it would match the first
    // visible one of those.
    return code ? FindShortCutIn(*root_, code) : nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    // The handler runs before tracking starts, so it can still adjust the items.
    if (OnPopup) {
        OnPopup(*this);
    }
    Application().TrackPopupMenu(*this, {x, y});
}

} // namespace lexmend::ui
