/*
 * One main-thread loop drives everything here: posted closures run in order, due timers fire when
 * the queue is empty, and otherwise the driver waits for input. Modal forms and popup menus build
 * on the same loop. TApplication also keeps the screen's form list in z-order, moves activation
 * between forms and tells the driver of changes. Only the queue and the replacement of the driver
 * are guarded by queueLock_; the form, timer and modal state has no lock and belongs to the main
 * thread.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <set>

#include "platform/Errors.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Timer.h"

namespace lexmend::ui {

TApplication& Application() {
    static TApplication app;
    return app;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

// --- TScreen ------------------------------------------------------------------

TScreen::TScreen() {
    SetMonitors({Bounds(0, 0, 1024, 768)});
}

void TScreen::SetMonitors(const std::vector<TRect>& bounds) {
    monitors_.clear();
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        monitors_.emplace_back(static_cast<int>(i), bounds[i], i == 0);
    }
    // The list must never be empty, because PrimaryMonitor, DesktopRect and MonitorFromPoint use
    // front() without a check.
    if (monitors_.empty()) {
        monitors_.emplace_back(0, Bounds(0, 0, 1024, 768), true);
    }
}

const TMonitor& TScreen::MonitorFromRect(const TRect& r) const {
    const TMonitor* best = nullptr;
    long bestArea = 0;
    for (const auto& m : monitors_) {
        TRect b = m.BoundsRect();
        long w = std::min(b.Right, r.Right) - std::max(b.Left, r.Left);
        long h = std::min(b.Bottom, r.Bottom) - std::max(b.Top, r.Top);
        // Both sides must be positive: two negative extents would multiply to a positive area for
        // a monitor that r does not touch.
        long area = w > 0 && h > 0 ? w * h : 0;
        if (area > bestArea) {
            bestArea = area;
            best = &m;
        }
    }
    if (best) {
        return *best;
    }
    // Nothing overlaps, so the monitor nearest to the centre of r is taken.
    return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

const TMonitor& TScreen::MonitorFromPoint(TPoint p) const {
    const TMonitor* best = &monitors_.front();
    long bestDist = std::numeric_limits<long>::max();
    for (const auto& m : monitors_) {
        TRect b = m.BoundsRect();
        if (b.Contains(p)) {
            return m;
        }
        // Right and Bottom are exclusive, hence the + 1: with Right at 1024, a point at X = 1024
        // is 1 away. Between the edges the distance is 0.
        long dx = p.X < b.Left ? b.Left - p.X : (p.X >= b.Right ? p.X - b.Right + 1 : 0);
        long dy = p.Y < b.Top ? b.Top - p.Y : (p.Y >= b.Bottom ? p.Y - b.Bottom + 1 : 0);
        long d = dx * dx + dy * dy;
        if (d < bestDist) {
            bestDist = d;
            best = &m;
        }
    }
    return *best;
}

TRect TScreen::DesktopRect() const {
    TRect r = monitors_.front().BoundsRect();
    for (const auto& m : monitors_) {
        TRect b = m.BoundsRect();
        r.Left = std::min(r.Left, b.Left);
        r.Top = std::min(r.Top, b.Top);
        r.Right = std::max(r.Right, b.Right);
        r.Bottom = std::max(r.Bottom, b.Bottom);
    }
    return r;
}

void TScreen::SetCursor(TCursor c) {
    if (c != cursor_) {
        cursor_ = c;
        Application().Driver().CursorChanged(c);
    }
}

// A class name match on any form wins over a name match, since the whole list is searched by class
// first. The result is null when nothing matches, or for "*" when no form is active.
TForm* TScreen::FindForm(std::string_view classOrName) const {
    if (classOrName == "*") {
        return activeForm_;
    }
    // Topmost first, so that the form the user sees wins.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        if ((*it)->ClassName() == classOrName) {
            return *it;
        }
    }
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        if (SameName((*it)->Name(), classOrName)) {
            return *it;
        }
    }
    return nullptr;
}

// --- TApplication -----------------------------------------------------------------

TApplication::TApplication() : mainThread_(std::this_thread::get_id()) {
    // The screen is made first so that it is destroyed last: forms the
    // application still owns at exit leave its list when they go.
    Screen();
}

TApplication::~TApplication() {
    // Components go while the driver still exists, because RemoveForm reports each form it removes
    // to it.
    DestroyComponents();
    driver_.reset();
}

TUIDriver& TApplication::Driver() {
    if (!driver_) {
        // The driver is made before the lock is taken: queueLock_ is not recursive, so a message
        // posted during creation would otherwise deadlock. The lock covers the assignment because
        // PostMessage reads driver_ from other threads.
        auto driver = CreateDefaultDriver();
        std::lock_guard guard(queueLock_);
        driver_ = std::move(driver);
    }
    return *driver_;
}

std::unique_ptr<TUIDriver> TApplication::SetDriver(std::unique_ptr<TUIDriver> driver) {
    std::lock_guard guard(queueLock_);
    // After the swap the parameter holds the old driver, which goes back to the caller. If null
    // was passed, the next call of Driver creates the default one.
    std::swap(driver, driver_);
    return driver;
}

void TApplication::PostMessage(std::function<void()> message) {
    std::lock_guard guard(queueLock_);
    queue_.push_back(std::move(message));
    queueSignal_.notify_all();
    // A post from the main thread needs no wake-up, as that thread is running and not waiting in
    // the driver. Wake is called with queueLock_ held, so it must not take that lock itself.
    if (driver_ && std::this_thread::get_id() != mainThread_) {
        driver_->Wake();
    }
}

void TApplication::PostInput(std::function<void()> input) {
    PostMessage(std::move(input));
}

bool TApplication::TakeMessage(std::function<void()>& message) {
    std::lock_guard guard(queueLock_);
    if (queue_.empty()) {
        return false;
    }
    // The message is moved out under the lock but run by the caller after its release, so it can
    // post further messages.
    message = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

bool TApplication::MessagePending() const {
    std::lock_guard guard(queueLock_);
    return !queue_.empty();
}

bool TApplication::WaitForPosted(int timeoutMs) {
    std::unique_lock lock(queueLock_);
    // The condition is checked before waiting, so a message already queued returns true at once.
    // The message stays in the queue.
    return queueSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return !queue_.empty(); });
}

void TApplication::Dispatch(std::function<void()>& message) {
    if (message) {
        message();
    }
}

std::int64_t TApplication::Now() {
    return Driver().Now();
}

TTimer* TApplication::DueTimer() {
    std::int64_t now = Now();
    TTimer* best = nullptr;
    for (TTimer* t : timers_) {
        // The timer longest overdue wins, and on a tie the one earlier in the list. An interval of
        // 0 keeps an enabled timer from firing.
        if (t->enabled_ && t->interval_ > 0 && t->due_ <= now && (!best || t->due_ < best->due_)) {
            best = t;
        }
    }
    return best;
}

std::optional<std::int64_t> TApplication::NextTimerDeadline() {
    std::optional<std::int64_t> next;
    for (TTimer* t : timers_) {
        if (t->enabled_ && t->interval_ > 0 && (!next || t->due_ < *next)) {
            next = t->due_;
        }
    }
    return next;
}

void TApplication::HandleMessage() {
    for (;;) {
        std::function<void()> message;
        if (TakeMessage(message)) {
            Dispatch(message);
            return;
        }
        if (TTimer* t = DueTimer()) {
            t->Fire();
            return;
        }
        // The wait may end with nothing to do, so the loop looks again and returns only after one
        // message or timer has been handled.
        Driver().WaitForInput(NextTimerDeadline());
    }
}

void TApplication::ProcessMessages() {
    for (;;) {
        std::function<void()> message;
        if (TakeMessage(message)) {
            Dispatch(message);
            continue;
        }
        if (TTimer* t = DueTimer()) {
            t->Fire();
            // Back to the queue after each timer, so messages posted by its handler run before the
            // next timer fires.
            continue;
        }
        return;
    }
}

void TApplication::Run() {
    // The flag is read only between messages, so Terminate takes effect once the current
    // HandleMessage returns.
    while (!terminated_) {
        HandleMessage();
    }
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
    auto* box = Create<TMessageBoxForm>(this, std::string(text),
                                        std::string(caption.empty() ? title_ : caption), flags);
    TScopeExit guard{[box] {
        // The box may already have been destroyed during its modal loop, so it is freed only while
        // it is still in the form list.
        if (Application().IsForm(box)) {
            box->Free();
        }
    }};
    return box->ShowModal();
}

bool TApplication::HelpContext(int context) {
    std::string file = helpFile_;
    // The active form's own help file, if it has one, takes precedence over the application's.
    if (TForm* f = Screen().ActiveForm(); f && !f->HelpFile().empty()) {
        file = f->HelpFile();
    }
    return HelpShowContext(file, context);
}

bool TApplication::HelpShowContext(const std::string& helpFile, int context) {
    helpRequests_.push_back({helpFile, context});
    return false;
}

bool TApplication::AcceptsInput(const TForm& f) const {
    return f.Visible() && f.Enabled() && !DisabledByModal(f);
}

bool TApplication::DisabledByModal(const TForm& f) const {
    for (const auto& level : modalDisabled_) {
        if (std::find(level.begin(), level.end(), &f) != level.end()) {
            return true;
        }
    }
    return false;
}

void TApplication::PushModal(TForm* f) {
    std::vector<const TForm*> disabled;
    for (const TForm* w : Screen().Forms()) {
        // Forms an outer loop already disabled are left out, so ending this loop does not release
        // them. If A is shown and B opens modally, B's level holds A; if C then opens from B, its
        // level holds only B, and closing C frees B while A stays blocked.
        if (w != f && w->Visible() && w->Enabled() && !DisabledByModal(*w)) {
            disabled.push_back(w);
        }
    }
    modalStack_.push_back(f);
    modalDisabled_.push_back(std::move(disabled));
}

void TApplication::PopModal(TForm* f) {
    auto it = std::find(modalStack_.begin(), modalStack_.end(), f);
    if (it != modalStack_.end()) {
        // The two lists run in parallel. This one is erased first because its position is worked
        // out from the iterator, which the next erase invalidates. A form that is not modal
        // changes nothing, so RemoveForm can call this for any form.
        modalDisabled_.erase(modalDisabled_.begin() + (it - modalStack_.begin()));
        modalStack_.erase(it);
    }
}

void TApplication::TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) {
    if (popup_) {
        return; // one popup at a time
    }
    popup_ = &menu;
    popupPos_ = screenPos;
    popupChoice_ = nullptr;
    // The choice is reset before the driver hears of the menu, so a choice made during
    // PopupMenuShown is kept.
    popupDone_ = false;
    TScopeExit guard{[this] { popup_ = nullptr; }};
    Driver().PopupMenuShown(menu, screenPos);
    // A nested message loop: other messages and timers go on running until ChoosePopupItem sets
    // the flag.
    while (!popupDone_) {
        HandleMessage();
    }
    Driver().PopupMenuClosed(menu);
    if (TMenuItem* item = popupChoice_) {
        // The click is posted so that it runs after this call has ended and popup_ is cleared. The
        // item may be destroyed before then, hence the check when the message runs.
        PostMessage([item] {
            if (IsLiveMenuItem(item)) {
                item->Click();
            }
        });
    }
}

void TApplication::ChoosePopupItem(TMenuItem* item) {
    if (!popup_) {
        return;
    }
    popupChoice_ = item;
    popupDone_ = true;
}

void TApplication::SetActiveForm(TForm* f) {
    TScreen& screen = Screen();
    if (f && !f->Visible()) {
        return;
    }
    // This comes before the test for the active form, so activating the active form again still
    // raises it.
    if (f) {
        // To the front.
        auto& forms = screen.forms_;
        forms.erase(std::remove(forms.begin(), forms.end(), f), forms.end());
        forms.push_back(f);
    }
    if (f == screen.activeForm_) {
        return;
    }
    TForm* old = screen.activeForm_;
    // The new form is recorded before the old one is told, so handlers already see it as active. A
    // deactivation handler may activate yet another form, which is why this is tested again before
    // f is activated.
    screen.activeForm_ = f;
    if (old) {
        old->DoActivate(false);
    }
    if (f && screen.activeForm_ == f) {
        f->DoActivate(true);
    }
    Driver().ActiveFormChanged(screen.activeForm_);
}

void TApplication::AddForm(TForm* f) {
    Screen().forms_.push_back(f);
}

void TApplication::RemoveForm(TForm* f) {
    TScreen& screen = Screen();
    auto& forms = screen.forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), f), forms.end());
    PopModal(f);
    // Addresses of destroyed forms must not stay here, or a later form at the same address would
    // count as disabled.
    for (auto& level : modalDisabled_) {
        level.erase(std::remove(level.begin(), level.end(), f), level.end());
    }
    if (mainForm_ == f) {
        mainForm_ = nullptr;
    }
    if (screen.activeForm_ == f) {
        // Cleared first, so that SetActiveForm does not send a deactivation to the form that is
        // going away.
        screen.activeForm_ = nullptr;
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
            if ((*it)->Visible()) {
                SetActiveForm(*it);
                // The loop must end here, because SetActiveForm reorders the list and invalidates
                // the iterator.
                break;
            }
        }
    }
    // Uses the pointer and not Driver(), which would create a driver just to report a form's end.
    if (driver_) {
        driver_->FormDestroyed(*f);
    }
}

// Compares addresses only and never reads through f, so it can be asked about a form that may be
// gone.
bool TApplication::IsForm(const TForm* f) const {
    const auto& forms = Screen().forms_;
    return std::find(forms.begin(), forms.end(), f) != forms.end();
}

} // namespace lexmend::ui
