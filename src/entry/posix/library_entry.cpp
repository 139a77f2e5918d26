// Load-time start-up of the provider library on POSIX: a library constructor. A constructor cannot
// refuse the load, so a failed start-up leaves the library without a started state and SccInitialize
// then answers that initialisation failed.
#include "provider/start_up.h"

namespace {

__attribute__((constructor)) void CorvaneLoad() {
    corvane::LibraryStartUp();
}

} // namespace
