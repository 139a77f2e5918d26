// A lock for the little state that several threads share: the core's process-wide tables, used by
// every context, and a reentrant provider's contexts may live on different threads. A critical section
// on Windows, a POSIX mutex elsewhere; not recursive, so a holder must not take it again.
#pragma once

#include <memory>

namespace platform {

class Mutex {
  public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

  private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// Holds `mutex` for the life of the object.
class ScopedLock {
  public:
    explicit ScopedLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~ScopedLock() { mutex_.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    Mutex& mutex_;
};

} // namespace platform
