// The lock of lock.h on POSIX: a default (non-recursive) pthread mutex.
#include "platform/lock.h"

#include <pthread.h>

namespace platform {

struct Mutex::Native {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

Mutex::Mutex() : native_(new Native) {}

Mutex::~Mutex() {
    pthread_mutex_destroy(&native_->mutex);
}

void Mutex::Lock() {
    pthread_mutex_lock(&native_->mutex);
}

void Mutex::Unlock() {
    pthread_mutex_unlock(&native_->mutex);
}

} // namespace platform
