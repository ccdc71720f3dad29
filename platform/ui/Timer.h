// Timers: OnTimer runs from the message loop once Interval milliseconds of
// the driver's clock have passed since the timer was enabled, and then
// again every Interval (or only once for a one-shot timer, which then
// disables itself).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Component.h"

namespace lexmend::ui {

class TTimer : public TComponent {
public:
    TTimer();
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool OneShot() const { return oneShot_; }
    void SetOneShot(bool o) { oneShot_ = o; }
    std::function<void(TTimer&)> OnTimer;
    // When OnTimer runs next, on the driver's clock.
    std::int64_t DueTime() const { return due_; }

private:
    friend class TApplication;
    void Fire();
    void Restart();
    bool enabled_ = true;
    bool oneShot_ = false;
    int interval_ = 1000;
    std::int64_t due_ = 0;
    bool registered_ = false;
};

} // namespace lexmend::ui
