/*
 * Keeps a list per thread of the locks it holds and how, which lets TRead and TWrite tell a nested
 * request from a first one. Only the guard that really locks the mutex records an entry, and its
 * destructor removes the entry before unlocking. Nested guards leave both alone.
 */
#include "engine/DictionaryLock.h"

#include <algorithm>
#include <vector>

#include "platform/Errors.h"

namespace lexmend {

namespace {

struct THolding {
    const TDictionaryLock* lock;
    TDictionaryLock::THeld mode;
};

// The locks the calling thread holds, innermost last.
thread_local std::vector<THolding> tHeld;

} // namespace

TDictionaryLock::THeld TDictionaryLock::Held() const {
    for (const THolding& h : tHeld) {
        if (h.lock == this) {
            return h.mode;
        }
    }
    return THeld::None;
}

void TDictionaryLock::Enter(THeld mode) const {
    tHeld.push_back({this, mode});
}

void TDictionaryLock::Leave() const {
    auto it = std::find_if(tHeld.rbegin(), tHeld.rend(),
                           [this](const THolding& h) { return h.lock == this; });
    if (it != tHeld.rend()) {
        // The base of a reverse iterator points one past its element, so the next one's base is
        // the entry itself.
        tHeld.erase(std::next(it).base());
    }
}

TDictionaryLock::TRead::TRead(const TDictionaryLock& lock) : lock_(lock) {
    if (lock_.Held() == THeld::None) {
        lock_.mutex_.lock_shared();
        lock_.Enter(THeld::Shared);
        taken_ = true;
    }
}

TDictionaryLock::TRead::~TRead() {
    if (taken_) {
        lock_.Leave();
        lock_.mutex_.unlock_shared();
    }
}

TDictionaryLock::TWrite::TWrite(const TDictionaryLock& lock) : lock_(lock) {
    switch (lock_.Held()) {
    case THeld::Exclusive:
        return;
    // std::shared_mutex has no upgrade: an exclusive request would wait for this thread's own
    // shared hold.
    case THeld::Shared:
        throw Exception("The dictionaries cannot be changed while a word question is answered; "
                        "change them outside the question's event handlers.");
    case THeld::None:
        break;
    }
    lock_.mutex_.lock();
    lock_.Enter(THeld::Exclusive);
    taken_ = true;
}

TDictionaryLock::TWrite::~TWrite() {
    if (taken_) {
        lock_.Leave();
        lock_.mutex_.unlock();
    }
}

} // namespace lexmend
