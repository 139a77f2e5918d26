// The lock of lock.h on Windows: a critical section. It needs no thread support from the C++ run-time,
// so the DLL keeps its win32-thread-model compiler and links nothing more.
#include "platform/lock.h"

#include <windows.h>

namespace platform {

struct Mutex::Native {
    CRITICAL_SECTION section;
};

Mutex::Mutex() : native_(new Native) {
    InitializeCriticalSection(&native_->section);
}

Mutex::~Mutex() {
    DeleteCriticalSection(&native_->section);
}

void Mutex::Lock() {
    EnterCriticalSection(&native_->section);
}

void Mutex::Unlock() {
    LeaveCriticalSection(&native_->section);
}

} // namespace platform
