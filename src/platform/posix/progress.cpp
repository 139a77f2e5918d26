// The headless progress window: a record per thread of what it shows, and Cancel pressed when the
// record's `press` says so.
#include "platform/progress.h"

namespace platform::progress {

struct Window::Impl {};

bool ShownOnThisThread() {
    return Headless::OfThisThread().open;
}

Headless& Headless::OfThisThread() {
    thread_local Headless record;
    return record;
}

Window::Window(void* owner, const std::string& operation) {
    Headless& record = Headless::OfThisThread();
    ++record.opened;
    record.open = true;
    record.owner = owner;
    record.operation = operation;
    record.lastLine.clear();
    record.elapsedMs = 0;
}

Window::~Window() {
    Headless& record = Headless::OfThisThread();
    ++record.closed;
    record.open = false;
}

bool Window::Update(const std::string& lastLine, unsigned elapsedMs) {
    Headless& record = Headless::OfThisThread();
    record.lastLine = lastLine;
    record.elapsedMs = elapsedMs;
    ++record.updates;
    return record.press && record.press(record);
}

} // namespace platform::progress
