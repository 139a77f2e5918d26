// How a function is exported from the provider library. The Windows build exports exactly the names
// of its module-definition file; the others mark the exported functions visible.
#pragma once

#if defined(_WIN32)
#define CORVANE_EXPORT
#else
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif
