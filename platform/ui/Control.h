// Controls: components with a place on a form. TControl has the geometry
// (pixels, relative to the parent's client area), caption, visibility,
// enabled state, font, skin properties and the mouse and key events;
// TWinControl can hold child controls and take the keyboard focus.
// Nothing here draws: drivers read this state and feed input through the
// Perform* operations, which act as the user's input would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/TextOperations.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {

class TForm;
class TPopupMenu;
class TSkinData;
class TWinControl;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 13; // pixels
    TColor Color = clBlack;
    bool Bold = false, Italic = false, Underline = false;
    friend bool operator==(const TFont&, const TFont&) = default;
};

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

class TControl : public TComponent {
public:
    TControl();
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // The form this control stands on (itself for a form), or none.
    TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    // The client area is the whole control unless a subclass has a frame.
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int w) { SetWidth(w + width_ - ClientWidth()); }
    void SetClientHeight(int h) { SetHeight(h + height_ - ClientHeight()); }
    // Where the client area starts, relative to the control's own top left.
    virtual TPoint ClientOrigin() const { return {0, 0}; }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TRect ScreenRect() const;       // the whole control
    TRect ClientScreenRect() const; // its client area
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a) { anchors_ = a; }

    // Caption or text (what the control shows as its name or content).
    const std::string& Caption() const { return caption_; }
    virtual void SetCaption(std::string text);
    const std::string& Text() const { return caption_; }
    void SetText(std::string text) { SetCaption(std::move(text)); }
    // The letter Alt reaches the control by: the one after "&" in its
    // caption, or 0 for a control whose caption is the text it holds.
    char Accelerator() const { return CaptionIsContent() ? 0 : AcceleratorOf(caption_); }
    virtual bool CaptionIsContent() const { return false; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are all parents, and the form is shown.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool e);
    // Enabled, and so are all parents.
    bool EffectivelyEnabled() const;

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& f) {
        font_ = f;
        Invalidate();
    }
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string h) { hint_ = std::move(h); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int c) { helpContext_ = c; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* m);

    // Skin properties (published, class-typed): the shared skin data the
    // control draws with, and the one for its inner controls.
    TSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TSkinData* s);
    TSkinData* CtrlSkinData() const { return ctrlSkinData_; }
    void SetCtrlSkinData(TSkinData* s);
    std::vector<std::string> ClassPropertyNames() const override;
    TComponent* GetClassProperty(std::string_view name) const override;
    bool SetClassProperty(std::string_view name, TComponent* value) override;

    // Asks the driver to draw the control's form again.
    void Invalidate() const;

    // Events.
    std::function<void(TControl&)> OnClick;
    std::function<void(TControl&)> OnDblClick;
    std::function<void(TControl&, TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TControl&, TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    // Mouse position in client coordinates; set Handled to skip the popup menu.
    std::function<void(TControl&, TPoint mousePos, bool& handled)> OnContextPopup;

    // Input as the user gives it. Click runs OnClick (buttons add their
    // own meaning); the mouse operations take client coordinates.
    virtual void Click();
    virtual void DblClick();
    virtual void PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void PerformMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // A context-menu request at a client position (-1, -1: from the
    // keyboard): OnContextPopup, then the popup menu unless handled.
    virtual void PerformContextPopup(TPoint mousePos);

    // The text operations of edit controls and of the rich-text editor
    // (none for other controls).
    virtual IEditOperations* EditOperations() { return nullptr; }
    virtual IRichDocument* RichDocument() { return nullptr; }

    // A short text for dumps and for "expect": what the control shows.
    virtual std::string DisplayText() const { return caption_; }

protected:
    // A control created with a windowed owner stands on it until given
    // another parent.
    void Loaded() override;
    void Notification(TComponent* removed) override;
    virtual void Changed() { Invalidate(); }
    // The control's parent resized by (dw, dh): anchors move or size it.
    void ParentResized(int dw, int dh);

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 75, height_ = 25;
    TAnchors anchors_ = akLeft | akTop;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    std::string hint_;
    int helpContext_ = 0;
    TCursor cursor_ = TCursor::crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    TSkinData* skinData_ = nullptr;
    TSkinData* ctrlSkinData_ = nullptr;
};

class TWinControl : public TControl {
public:
    TWinControl();
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }
    const std::vector<TControl*>& ControlList() const { return controls_; }
    void SetBounds(int left, int top, int width, int height) override;

    // Keyboard focus.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool t) { tabStop_ = t; }
    int TabOrder() const;
    void SetTabOrder(int order);
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // This control and every windowed control inside it, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    std::function<void(TWinControl&)> OnEnter;
    std::function<void(TWinControl&)> OnExit;
    // Key events: set Key to 0 (or the character to 0) to swallow it.
    std::function<void(TWinControl&, std::uint16_t& key, TShiftState)> OnKeyDown;
    std::function<void(TWinControl&, char& key)> OnKeyPress;
    std::function<void(TWinControl&, std::uint16_t& key, TShiftState)> OnKeyUp;

    // A key press as the user gives it, to this control (OnKeyDown, then
    // the control's own handling, then OnKeyPress for a character). Returns
    // true when the control used the key; the form then does not treat it
    // as the default or cancel button's key.
    virtual bool PerformKey(std::uint16_t key, TShiftState shift);
    // A printable character typed into the control.
    virtual bool PerformChar(char ch);
    // Whether Enter and Esc go to the control rather than to the form's
    // default and cancel buttons.
    virtual bool WantsReturn() const { return false; }

protected:
    // The control's own reaction to a key or a character; true when used.
    virtual bool KeyDown(std::uint16_t key, TShiftState shift) {
        (void)key;
        (void)shift;
        return false;
    }
    virtual bool KeyChar(char ch) {
        (void)ch;
        return false;
    }

private:
    friend class TControl;
    std::vector<TControl*> controls_; // children in z-order (not owned)
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
};

} // namespace lexmend::ui
