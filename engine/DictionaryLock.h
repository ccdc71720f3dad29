// The reader-writer lock of a spell checker's dictionary set. Word questions
// read under the shared lock; every change of the set (words added, the
// configuration reloaded, dictionaries activated or released) holds the
// exclusive lock, so no answer is computed from a half-changed set. A thread
// that already holds the lock may take it again (nested calls of the
// checker); a thread that holds it shared cannot take it exclusively.
#pragma once

#include <shared_mutex>

namespace lexmend {

class TDictionaryLock {
public:
    enum class THeld { None, Shared, Exclusive };

    TDictionaryLock() = default;
    TDictionaryLock(const TDictionaryLock&) = delete;
    TDictionaryLock& operator=(const TDictionaryLock&) = delete;

    // How the calling thread holds this lock.
    THeld Held() const;

    // Shared for the life of the object (nothing when the thread holds it already).
    class TRead {
    public:
        explicit TRead(const TDictionaryLock& lock);
        ~TRead();
        TRead(const TRead&) = delete;
        TRead& operator=(const TRead&) = delete;

    private:
        const TDictionaryLock& lock_;
        bool taken_ = false;
    };

    // Exclusive for the life of the object (nothing when the thread holds it
    // exclusively already). Throws Exception when the thread holds it shared.
    class TWrite {
    public:
        explicit TWrite(const TDictionaryLock& lock);
        ~TWrite();
        TWrite(const TWrite&) = delete;
        TWrite& operator=(const TWrite&) = delete;

    private:
        const TDictionaryLock& lock_;
        bool taken_ = false;
    };

private:
    void Enter(THeld mode) const;
    void Leave() const;

    mutable std::shared_mutex mutex_;
};

} // namespace lexmend
