/*
 * Carries a top-level window through its life: placed on its first show, activated, fed keys and
 * characters, closed and released. Show and Hide both go through SetVisible, which informs the
 * driver and passes activation on. ShowModal handles messages until modalResult_ is set, and Close
 * on a modal form only sets that result, so the close handlers run from the modal loop. PerformKey
 * offers a key to the form's handler, the focused control, the buttons, the tab order and the
 * menu, in that order.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/ScopeExit.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"

namespace lexmend::ui {

namespace {
bool HasFrame(TFormBorderStyle b) {
    return b != TFormBorderStyle::bsNone;
}

void ForEachControl(TWinControl& parent, const std::function<void(TControl&)>& f) {
    // Iterates over a copy, so a change to the parent's list during a callback does not invalidate
    // the loop.
    auto children = parent.ControlList();
    for (TControl* c : children) {
        f(*c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            ForEachControl(*w, f);
        }
    }
}

// Depth-first in child order; the first match wins. Hidden containers are not entered, so a button
// on a hidden panel is not found. A disabled button is returned, and PerformKey tests for that.
TButton* FindButton(const TWinControl& parent, bool wantDefault) {
    for (TControl* c : parent.ControlList()) {
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if ((wantDefault ? b->Default() : b->Cancel()) && b->Visible()) {
                return b;
            }
        }
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) {
            if (TButton* b = FindButton(*w, wantDefault)) {
                return b;
            }
        }
    }
    return nullptr;
}
} // namespace

TForm::TForm() {
    // The qualified call sets the flag without running this class's hide path, which would reach
    // the driver and the form list.
    TControl::SetVisible(false);
    // The default style has a frame, so two extra cells each way leave a client area of 320 by
    // 240.
    SetBounds(0, 0, 320 + 2 * kCellWidth, 240 + 2 * kCellHeight);
    Application().AddForm(this);
}

TForm::~TForm() {
    // Runs before anything is torn down, so the handler can still use the controls.
    if (OnDestroy) {
        OnDestroy(*this);
    }
    // Owned controls go first, while this form still exists as a form.
    DestroyComponents();
    Application().RemoveForm(this);
}

void TForm::Loaded() {
    TWinControl::Loaded();
    // Creation is announced here because a handler can only be assigned once this class's
    // constructor has returned.
    if (OnCreate) {
        OnCreate(*this);
    }
}

void TForm::SetCaption(std::string text) {
    TControl::SetCaption(std::move(text));
}

void TForm::SetBorderStyle(TFormBorderStyle b) {
    // Measured under the old style and restored under the new one: the outer size changes, the
    // client area stays. Going from bsSizeable to bsNone takes 2 * kCellWidth off the width.
    int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = b;
    SetClientWidth(cw);
    SetClientHeight(ch);
}

int TForm::ClientWidth() const {
    return HasFrame(borderStyle_) ? std::max(0, Width() - 2 * kCellWidth) : Width();
}
int TForm::ClientHeight() const {
    return HasFrame(borderStyle_) ? std::max(0, Height() - 2 * kCellHeight) : Height();
}
TPoint TForm::ClientOrigin() const {
    return HasFrame(borderStyle_) ? TPoint{kCellWidth, kCellHeight} : TPoint{0, 0};
}

TForm* TForm::OwnerForm() const {
    // Starts one step up, so a form is not its own owner form.
    for (TComponent* o = Owner(); o; o = o->Owner()) {
        if (auto* f = dynamic_cast<TForm*>(o)) {
            return f;
        }
    }
    return nullptr;
}

const TMonitor& TForm::Monitor() const {
    return Screen().MonitorFromRect(BoundsRect());
}

void TForm::ApplyPosition() {
    // Set for poDesigned too, so SetVisible applies the rule once and later shows keep the place
    // the form has by then.
    positioned_ = true;
    auto centreOn = [this](const TRect& r) {
        // Half the spare space goes on each side: a form 400 wide in an area 800 wide starts 200
        // from its left edge. A form wider than the area gets a negative offset and sticks out on
        // both sides.
        SetBounds(r.Left + (r.Width() - Width()) / 2, r.Top + (r.Height() - Height()) / 2, Width(),
                  Height());
    };
    switch (position_) {
    case TPosition::poDesigned:
        break;
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly: {
        // Cascade from the top left of the primary monitor.
        static int cascade = 0;
        const TRect m = Screen().PrimaryMonitor().BoundsRect();
        int step = 3 * kCellHeight;
        // The counter is shared between forms: the first eight calls give n from 0 to 7, the ninth
        // starts at the corner again.
        int n = cascade++ % 8;
        SetBounds(m.Left + n * step, m.Top + n * step, Width(), Height());
        break;
    }
    case TPosition::poScreenCenter:
        centreOn(Monitor().BoundsRect());
        break;
    case TPosition::poDesktopCenter:
        centreOn(Screen().DesktopRect());
        break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
        TForm* over =
            position_ == TPosition::poOwnerFormCenter ? OwnerForm() : Application().MainForm();
        // There may be no such form, or it may be this one, and centring a form on itself would
        // not move it.
        if (over && over != this) {
            centreOn(over->BoundsRect());
        } else {
            centreOn(Monitor().BoundsRect());
        }
        break;
    }
    }
}

void TForm::SetVisible(bool v) {
    if (v == Visible()) {
        return;
    }
    if (v) {
        if (!positioned_) {
            ApplyPosition();
        }
        TControl::SetVisible(true);
        if (!Application().MainForm()) {
            Application().SetMainForm(this);
        }
        if (OnShow) {
            OnShow(*this);
        }
        ShowingChanged();
        // OnShow may have hidden the form again; then it must be neither reported as shown nor
        // activated.
        if (Visible()) {
            Application().Driver().FormShown(*this);
            Activate();
        }
    } else {
        if (OnHide) {
            OnHide(*this);
        }
        TControl::SetVisible(false);
        ShowingChanged();
        Application().Driver().FormHidden(*this);
        if (Active()) {
            // The next visible form (topmost first) becomes active.
            TForm* next = nullptr;
            const auto& forms = Screen().Forms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
                if (*it != this && (*it)->Visible()) {
                    next = *it;
                    break;
                }
            }
            Application().SetActiveForm(next);
        }
    }
}

void TForm::Show() {
    SetVisible(true);
}
void TForm::Hide() {
    SetVisible(false);
}

void TForm::ShowingChanged() {
    ForEachControl(*this, [](TControl& c) {
        if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
            pc->UpdateShowing();
        }
    });
}

TModalResult TForm::ShowModal() {
    // Tested before any state changes, so a refused call leaves a modal run already in progress
    // intact.
    if (Visible() || modal_) {
        throw Exception("Cannot make a visible window modal: " + ClassName());
    }
    modal_ = true;
    modalResult_ = mrNone;
    TApplication& app = Application();
    app.PushModal(this);
    // Also runs when a handler throws out of the loop, which keeps PushModal and PopModal paired.
    TScopeExit endModal{[this] {
        modal_ = false;
        Application().PopModal(this);
    }};
    Show();
    for (;;) {
        app.HandleMessage();
        if (modalResult_ != mrNone) {
            TModalResult result = modalResult_;
            bool canClose = true;
            if (OnCloseQuery) {
                OnCloseQuery(*this, canClose);
            }
            TCloseAction action = TCloseAction::caHide;
            if (canClose && OnClose) {
                OnClose(*this, action);
            }
            if (!canClose || action == TCloseAction::caNone) {
                // Without this reset a refused close would be asked again after the next message.
                modalResult_ = mrNone;
                continue;
            }
            // The close handlers may have changed the field; the result that started the close is
            // the one reported.
            modalResult_ = result;
            Hide();
            if (action == TCloseAction::caFree) {
                Release();
            }
            return result;
        }
        if (!Visible()) {
            // Hidden by code: the modal run ends with Cancel.
            modalResult_ = mrCancel;
            return mrCancel;
        }
    }
}

void TForm::Close() {
    // The modal loop asks OnCloseQuery and OnClose when it sees the result, so asking here would
    // ask twice. A result already set is kept.
    if (modal_) {
        if (modalResult_ == mrNone) {
            modalResult_ = mrCancel;
        }
        return;
    }
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(*this, canClose);
    }
    if (!canClose) {
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) {
        OnClose(*this, action);
    }
    switch (action) {
    case TCloseAction::caNone:
        break;
    case TCloseAction::caHide:
    case TCloseAction::caMinimize:
        Hide();
        break;
    case TCloseAction::caFree:
        Hide();
        Release();
        break;
    }
}

void TForm::Release() {
    if (releasing_) {
        return;
    }
    releasing_ = true;
    TForm* self = this;
    Application().PostMessage([self] {
        // The form may be destroyed before this message runs. The destructor takes it off the
        // application's list, so the pointer is looked up there before use.
        if (Application().IsForm(self)) {
            self->Free();
        }
    });
}

bool TForm::Active() const {
    return Screen().ActiveForm() == this;
}

void TForm::Activate() {
    Application().SetActiveForm(this);
}

void TForm::DoActivate(bool active) {
    if (active) {
        if (!activeControl_ || !activeControl_->CanFocus()) {
            SelectNext(true);
        }
        if (OnActivate) {
            OnActivate(*this);
        }
    } else if (OnDeactivate) {
        OnDeactivate(*this);
    }
}

void TForm::SetActiveControl(TWinControl* c) {
    if (c == activeControl_) {
        return;
    }
    TWinControl* old = activeControl_;
    // Changed before the handlers run: if OnExit moves the focus elsewhere, the test below fails
    // and OnEnter is skipped for c.
    activeControl_ = c;
    if (old && old->OnExit) {
        old->OnExit(*old);
    }
    if (c && activeControl_ == c && c->OnEnter) {
        c->OnEnter(*c);
    }
    Invalidate();
}

void TForm::ForgetControl(const TControl* c) {
    // Walks up from the focused control, because c may be a container that holds it.
    for (const TControl* a = activeControl_; a; a = a->Parent()) {
        if (a == c) {
            activeControl_ = nullptr;
            return;
        }
    }
}

void TForm::SelectNext(bool forward) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    std::vector<TWinControl*> stops;
    for (TWinControl* c : list) {
        if (c->TabStop() && c->CanFocus()) {
            stops.push_back(c);
        }
    }
    if (stops.empty()) {
        return;
    }
    auto it = std::find(stops.begin(), stops.end(), activeControl_);
    std::size_t i;
    if (it == stops.end()) {
        i = forward ? 0 : stops.size() - 1;
    } else {
        std::size_t cur = static_cast<std::size_t>(it - stops.begin());
        // Wraps at both ends. With 3 stops, forward from 2 gives 0 and backward from 0 gives (0 +
        // 3 - 1) % 3 = 2; adding the size first keeps the unsigned value from going below zero.
        i = forward ? (cur + 1) % stops.size() : (cur + stops.size() - 1) % stops.size();
    }
    SetActiveControl(stops[i]);
}

TButton* TForm::DefaultButton() const {
    // The focused button acts as the default one.
    if (auto* b = dynamic_cast<TButton*>(activeControl_)) {
        return b;
    }
    return FindButton(*this, true);
}

TButton* TForm::CancelButton() const {
    return FindButton(*this, false);
}

bool TForm::PerformKey(std::uint16_t key, TShiftState shift) {
    if (keyPreview_ && OnKeyDown) {
        // The handler gets a copy: setting it to 0 consumes the key, while any other change is
        // ignored below.
        std::uint16_t k = key;
        OnKeyDown(*this, k, shift);
        if (k == 0) {
            return true;
        }
    }
    if (activeControl_ && activeControl_->CanFocus() && activeControl_->PerformKey(key, shift)) {
        return true;
    }
    if (key == vk::Return && (shift & (ssCtrl | ssAlt)) == 0) {
        if (TButton* b = DefaultButton(); b && b->EffectivelyEnabled()) {
            b->Click();
            return true;
        }
        return false;
    }
    if (key == vk::Escape && shift == 0) {
        if (TButton* b = CancelButton(); b && b->EffectivelyEnabled()) {
            b->Click();
            return true;
        }
        // Only the result is set; the loop in ShowModal then runs the close handlers, which may
        // still refuse.
        if (modal_) {
            modalResult_ = mrCancel;
            return true;
        }
        return false;
    }
    if (key == vk::Tab && (shift & (ssCtrl | ssAlt)) == 0) {
        SelectNext((shift & ssShift) == 0);
        return true;
    }
    if (menu_) {
        if (TMenuItem* item = menu_->FindShortCut(ShortCut(key, shift)); item && item->Enabled()) {
            item->Click();
            return true;
        }
    }
    if ((shift & ssAlt) && key < 0x80) {
        // Alt+letter: the control whose caption has that accelerator.
        char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
        std::vector<TWinControl*> list;
        GetTabOrderList(list);
        for (TWinControl* c : list) {
            if (c->Accelerator() == letter && c->CanFocus()) {
                c->SetFocus();
                c->Click();
                return true;
            }
        }
    }
    return false;
}

bool TForm::PerformChar(char ch) {
    if (activeControl_ && activeControl_->CanFocus()) {
        return activeControl_->PerformChar(ch);
    }
    return false;
}

} // namespace lexmend::ui
