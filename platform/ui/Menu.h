// Menus: menu items (caption, tag, enabled, checked, visible, shortcut,
// image index, sub-items, click), the main menu of a form and popup menus.
// Sub-items belong to their parent item.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {

class TImageList;
class TMenu;

class TMenuItem : public TComponent {
public:
    TMenuItem();
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }
    bool IsLine() const { return caption_ == "-"; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    bool Checked() const { return checked_; }
    void SetChecked(bool c) { checked_ = c; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut s) { shortCut_ = s; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; }

    TMenuItem* Parent() const { return parent_; }
    // The menu the item belongs to (through its parents), or none.
    TMenu* Menu() const;
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index).get(); }
    int MenuIndex() const;
    int IndexOf(const TMenuItem* item) const;
    // The sub-item with that caption (accelerators and letter case
    // ignored), or none.
    TMenuItem* Find(std::string_view caption) const;
    TMenuItem* Add(std::unique_ptr<TMenuItem> item);
    TMenuItem* Insert(int index, std::unique_ptr<TMenuItem> item);
    // A new sub-item with a caption, added at the end.
    TMenuItem* AddNew(std::string caption, long tag = 0);
    std::unique_ptr<TMenuItem> Remove(TMenuItem* item);
    void Delete(int index);
    void Clear();
    // Frees the item: its parent drops it.
    void Free() override;

    // OnClick of the item (nothing for a disabled item when the user
    // clicks; code may always call Click).
    std::function<void(TMenuItem&)> OnClick;
    virtual void Click();

private:
    friend class TMenu;
    std::string caption_;
    bool enabled_ = true, checked_ = false, visible_ = true;
    TShortCut shortCut_ = 0;
    int imageIndex_ = -1;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr; // set on the root item
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

enum class TMenuAutoFlag { maAutomatic, maManual };

class TMenu : public TComponent {
public:
    TMenu();
    ~TMenu() override;
    // The root item, whose sub-items are the menu's items.
    TMenuItem& Items() { return *root_; }
    const TMenuItem& Items() const { return *root_; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* i) { images_ = i; }
    // Automatic accelerators would change captions; this port never adds
    // them, the setting is kept for callers.
    TMenuAutoFlag AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(TMenuAutoFlag f) { autoHotkeys_ = f; }
    // The item (at any depth) whose shortcut is `code`, or none.
    TMenuItem* FindShortCut(TShortCut code) const;

private:
    std::unique_ptr<TMenuItem> root_;
    TImageList* images_ = nullptr;
    TMenuAutoFlag autoHotkeys_ = TMenuAutoFlag::maAutomatic;
};

class TMainMenu : public TMenu {};

class TPopupMenu : public TMenu {
public:
    // Shows the menu at a screen point until the user chooses an item or
    // dismisses it; the chosen item's click follows as a message.
    void Popup(int x, int y);
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    std::function<void(TPopupMenu&)> OnPopup;

private:
    TComponent* popupComponent_ = nullptr;
};

// True while `item` exists: a click handler may free the item it runs for.
bool IsLiveMenuItem(const TMenuItem* item);

} // namespace lexmend::ui
