// Runs a function when the scope ends, however it ends: the one guard for
// "put this back afterwards" (a flag reset, a form freed, a state restored).
//     TScopeExit reset{[&] { busy = false; }};
#pragma once

#include <utility>

namespace lexmend {

template <class F> class TScopeExit {
public:
    explicit TScopeExit(F f) : f_(std::move(f)) {}
    ~TScopeExit() {
        if (active_) {
            f_();
        }
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    // The function does not run.
    void Release() { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

} // namespace lexmend
