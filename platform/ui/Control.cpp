/*
 * Implements the geometry, parent links, focus, skin references and input handling of controls.
 * Parents list their children without owning them; ownership stays with TComponent, so the two
 * trees can differ. Most questions about a control, such as its form, screen position or whether
 * it can take focus, are answered by walking up parent_. Changes of state end in Invalidate, which
 * passes the whole form to the driver. Input enters through the Perform* methods, which run the
 * event handlers and the control's own reaction in a fixed order.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Skin.h"

namespace lexmend::ui {

TControl::TControl() = default;

TControl::~TControl() {
    SetParent(nullptr);
}

void TControl::Loaded() {
    // Create calls this after the owner is set. A parent chosen earlier, for instance in a
    // constructor, is kept.
    if (!parent_) {
        if (auto* owner = dynamic_cast<TWinControl*>(Owner())) {
            SetParent(owner);
        }
    }
}

// Detaches from the old parent while parent_ still leads to the old form, then appends to the new
// parent's lists, so the control comes last there. `parent` must not lie inside this control,
// since the walks up the parent chain would never end.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_ || parent == this) {
        return;
    }
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (auto* self = dynamic_cast<TWinControl*>(this)) {
            auto& tabs = parent_->tabList_;
            tabs.erase(std::remove(tabs.begin(), tabs.end(), self), tabs.end());
            if (TForm* form = parent_->ParentForm()) {
                // A control that leaves the form cannot keep its focus.
                TWinControl* active = form->ActiveControl();
                // Walks up from the active control, because the focus may be on something nested
                // inside the control that leaves.
                for (TWinControl* c = active; c; c = c->Parent()) {
                    if (c == self) {
                        form->SetActiveControl(nullptr);
                        break;
                    }
                }
            }
        }
    }
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        if (auto* self = dynamic_cast<TWinControl*>(this)) {
            parent_->tabList_.push_back(self);
        }
    }
    Invalidate();
}

// Climbs to the topmost control and tests only that one, so a control whose chain does not end in
// a form has none.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) {
        c = c->parent_;
    }
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

// With dw = 20, a control at left 10 and width 50 becomes 70 wide if anchored left and right,
// moves to left 30 if anchored right only, and otherwise stays. SetBounds is virtual, so a
// windowed child passes its own size change on to its children.
void TControl::ParentResized(int dw, int dh) {
    int l = left_, t = top_, w = width_, h = height_;
    if (anchors_ & akRight) {
        if (anchors_ & akLeft) {
            w += dw;
        } else {
            l += dw;
        }
    }
    if (anchors_ & akBottom) {
        if (anchors_ & akTop) {
            h += dh;
        } else {
            t += dh;
        }
    }
    SetBounds(l, t, w, h);
}

// Adds the position and client origin of every level up to the top. For example, x = 5 in a
// control at left 10 without a frame, on a form at left 100 whose client area starts at 4, gives 5
// + 0 + 10 + 4 + 100 = 119.
TPoint TControl::ClientToScreen(TPoint p) const {
    const TControl* c = this;
    TPoint o = c->ClientOrigin();
    int x = p.X + o.X + c->left_, y = p.Y + o.Y + c->top_;
    for (const TControl* up = c->parent_; up; up = up->parent_) {
        TPoint po = up->ClientOrigin();
        x += po.X + up->left_;
        y += po.Y + up->top_;
    }
    return {x, y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint origin = ClientToScreen({0, 0});
    return {p.X - origin.X, p.Y - origin.Y};
}

TRect TControl::ScreenRect() const {
    TPoint o = ClientToScreen({0, 0});
    // ClientToScreen starts from the client area, so its offset is taken off again to reach the
    // control's outer corner.
    TPoint co = ClientOrigin();
    return Bounds(o.X - co.X, o.Y - co.Y, width_, height_);
}

TRect TControl::ClientScreenRect() const {
    TPoint o = ClientToScreen({0, 0});
    return Bounds(o.X, o.Y, ClientWidth(), ClientHeight());
}

void TControl::SetCaption(std::string text) {
    if (text != caption_) {
        caption_ = std::move(text);
        Changed();
    }
}

void TControl::SetVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        if (!v) {
            if (auto* self = dynamic_cast<TWinControl*>(this)) {
                TForm* form = ParentForm();
                // Hiding a control takes the focus from it and from what it contains; a form that
                // hides itself keeps its active control.
                if (form && form != this) {
                    for (TWinControl* c = form->ActiveControl(); c; c = c->Parent()) {
                        if (c == self) {
                            form->SetActiveControl(nullptr);
                            break;
                        }
                    }
                }
            }
        }
        Invalidate();
        if (parent_) {
            parent_->Invalidate();
        }
    }
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
        if (!c->parent_) {
            return dynamic_cast<const TForm*>(c) != nullptr;
        }
    }
    return false;
}

void TControl::SetEnabled(bool e) {
    if (e != enabled_) {
        enabled_ = e;
        Invalidate();
    }
}

bool TControl::EffectivelyEnabled() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->enabled_) {
            return false;
        }
    }
    return true;
}

void TControl::SetPopupMenu(TPopupMenu* m) {
    if (popupMenu_) {
        RemoveFreeNotification(popupMenu_);
    }
    popupMenu_ = m;
    if (m) {
        FreeNotification(m);
    }
}

void TControl::SetSkinData(TSkinData* s) {
    // Both skin properties may hold the same object but share one link. The link is dropped only
    // when the other property no longer needs it; otherwise that property would not be cleared
    // when the skin is destroyed.
    if (skinData_ && skinData_ != ctrlSkinData_) {
        RemoveFreeNotification(skinData_);
    }
    skinData_ = s;
    if (s) {
        FreeNotification(s);
    }
    Invalidate();
}

void TControl::SetCtrlSkinData(TSkinData* s) {
    if (ctrlSkinData_ && ctrlSkinData_ != skinData_) {
        RemoveFreeNotification(ctrlSkinData_);
    }
    ctrlSkinData_ = s;
    if (s) {
        FreeNotification(s);
    }
    Invalidate();
}

std::vector<std::string> TControl::ClassPropertyNames() const {
    return {"SkinData", "CtrlSkinData", "PopupMenu"};
}

TComponent* TControl::GetClassProperty(std::string_view name) const {
    if (SameName(name, "SkinData")) {
        return skinData_;
    }
    if (SameName(name, "CtrlSkinData")) {
        return ctrlSkinData_;
    }
    if (SameName(name, "PopupMenu")) {
        return popupMenu_;
    }
    return nullptr;
}

bool TControl::SetClassProperty(std::string_view name, TComponent* value) {
    if (SameName(name, "SkinData") || SameName(name, "CtrlSkinData")) {
        auto* skin = dynamic_cast<TSkinData*>(value);
        // A null value is accepted and clears the property; a component of another type is refused
        // and leaves the property as it was.
        if (value && !skin) {
            return false;
        }
        if (SameName(name, "SkinData")) {
            SetSkinData(skin);
        } else {
            SetCtrlSkinData(skin);
        }
        return true;
    }
    if (SameName(name, "PopupMenu")) {
        auto* menu = dynamic_cast<TPopupMenu*>(value);
        if (value && !menu) {
            return false;
        }
        SetPopupMenu(menu);
        return true;
    }
    return false;
}

void TControl::Notification(TComponent* removed) {
    // Separate tests, since one skin may sit in both properties. The destroyed component has
    // already removed the link, so clearing the pointers is enough.
    if (removed == skinData_) {
        skinData_ = nullptr;
    }
    if (removed == ctrlSkinData_) {
        ctrlSkinData_ = nullptr;
    }
    if (removed == popupMenu_) {
        popupMenu_ = nullptr;
    }
}

void TControl::Invalidate() const {
    TForm* form = ParentForm();
    // Bounds set in a constructor, before there is a parent, therefore cause no redraw.
    if (form && form->Visible()) {
        if (TUIDriver* driver = Application().ExistingDriver()) {
            driver->Invalidate(form);
        }
    }
}

void TControl::Click() {
    if (OnClick) {
        OnClick(*this);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(*this);
    }
}

void TControl::PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Focus is requested before the handler runs. CanFocus ignores TabStop, so a click can focus a
    // control that is not a tab stop.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->CanFocus()) {
        self->SetFocus();
    }
    if (OnMouseDown) {
        OnMouseDown(*this, button, shift, x, y);
    }
}

void TControl::PerformMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(*this, button, shift, x, y);
    }
}

void TControl::PerformContextPopup(TPoint mousePos) {
    bool handled = false;
    if (OnContextPopup) {
        OnContextPopup(*this, mousePos, handled);
    }
    if (!handled && popupMenu_) {
        // A negative X marks a keyboard request, which opens the menu at the top left of the
        // client area.
        TPoint screen = mousePos.X < 0 ? ClientToScreen({0, 0}) : ClientToScreen(mousePos);
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(screen.X, screen.Y);
    }
}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl() = default;

TWinControl::~TWinControl() {
    // Children that are not owned by this control only lose their parent.
    auto children = controls_;
    // Clears parent_ directly, as SetParent would edit the list being taken apart. Owned
    // components still alive are destroyed later, in ~TComponent, when this control's lists no
    // longer exist; with no parent left, their destructors do not touch them.
    for (TControl* c : children) {
        c->parent_ = nullptr;
    }
    controls_.clear();
    tabList_.clear();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    int oldW = ClientWidth(), oldH = ClientHeight();
    TControl::SetBounds(left, top, width, height);
    // Measured from the client area after the change, so children get the real difference, with
    // frames and clamped sizes accounted for. A mere move gives 0 and leaves them alone.
    int dw = ClientWidth() - oldW, dh = ClientHeight() - oldH;
    if (dw != 0 || dh != 0) {
        auto children = controls_;
        for (TControl* c : children) {
            c->ParentResized(dw, dh);
        }
    }
}

int TWinControl::TabOrder() const {
    TWinControl* p = Parent();
    if (!p) {
        return -1;
    }
    auto it = std::find(p->tabList_.begin(), p->tabList_.end(), this);
    return it == p->tabList_.end() ? -1 : static_cast<int>(it - p->tabList_.begin());
}

void TWinControl::SetTabOrder(int order) {
    TWinControl* p = Parent();
    if (!p) {
        return;
    }
    auto& list = p->tabList_;
    // Removed first, so the limit is the length without this control. In A, B, C, giving A order 2
    // leaves B, C and inserts A at the end; order 5 is clamped to 2 and does the same.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) {
            return false;
        }
    }
    return ParentForm() != nullptr;
}

bool TWinControl::Focused() const {
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this && form->Active();
}

void TWinControl::SetFocus() {
    if (TForm* form = ParentForm(); form && form != this) {
        form->SetActiveControl(this);
    }
}

// Appends depth first: a panel P holding a and b, followed by c, gives P, a, b, c. This control
// itself is not added, and hidden controls or those without a tab stop are included, so callers
// must filter.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

bool TWinControl::PerformKey(std::uint16_t key, TShiftState shift) {
    std::uint16_t k = key;
    if (OnKeyDown) {
        // The handler may also replace the key; the steps below then work with the new one.
        OnKeyDown(*this, k, shift);
        if (k == 0) {
            return true;
        }
    }
    if (KeyDown(k, shift)) {
        return true;
    }
    // Enter, Esc, Backspace and Tab are also characters.
    char ch = 0;
    if (k == vk::Return) {
        ch = '\r';
    } else if (k == vk::Escape) {
        ch = 27;
    } else if (k == vk::Back) {
        ch = 8;
    }
    // Ctrl or Alt suppresses the character, while Shift does not.
    if (ch && (shift & (ssCtrl | ssAlt)) == 0) {
        if ((ch == '\r' || ch == 27) && !WantsReturn()) {
            // Still the form's key unless the handler takes it.
            if (OnKeyPress) {
                OnKeyPress(*this, ch);
                // KeyChar is skipped here. Unless the handler clears the character, false is
                // returned, so the form can still press its default or cancel button. A focused
                // push button has already used plain Enter in KeyDown.
                return ch == 0;
            }
            return false;
        }
        return PerformChar(ch);
    }
    return false;
}

bool TWinControl::PerformChar(char ch) {
    if (OnKeyPress) {
        OnKeyPress(*this, ch);
        if (ch == 0) {
            return true;
        }
    }
    // Receives the character as the handler left it, which may differ from the one typed.
    return KeyChar(ch);
}

} // namespace lexmend::ui
