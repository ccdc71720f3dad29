/*
 * Registers each timer with the application for its lifetime and keeps the time at which it is
 * next due.
 */
#include "platform/ui/Timer.h"

#include <algorithm>

#include "platform/ui/Application.h"

namespace lexmend::ui {

TTimer::TTimer() {
    Application().timers_.push_back(this);
    registered_ = true;
    Restart();
}

TTimer::~TTimer() {
    auto& timers = Application().timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::Restart() {
    due_ = Application().Now() + interval_;
}

void TTimer::SetEnabled(bool e) {
    if (e != enabled_) {
        enabled_ = e;
        if (e) {
            Restart();
        }
    }
}

void TTimer::SetInterval(int ms) {
    if (ms != interval_) {
        interval_ = ms < 0 ? 0 : ms;
        Restart();
    }
}

// Disables or rearms before calling OnTimer, so the handler can override it, for instance by
// enabling a one-shot timer again. The next period counts from now, not from the missed due time.
void TTimer::Fire() {
    if (oneShot_) {
        enabled_ = false;
    } else {
        Restart();
    }
    if (OnTimer) {
        OnTimer(*this);
    }
}

} // namespace lexmend::ui
