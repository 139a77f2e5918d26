// C functions through which a host program that loads the provider library (scc-host) scripts the
// answers of the headless interface and reads back what was asked, each of the thread it calls from
// (platform/ui.h: the latest requests are kept). The strings handed out stay valid until that thread's
// next request or CorvaneHostReset.
#include "platform/export.h"
#include "platform/ui.h"

#include <climits>

extern "C" {

CORVANE_EXPORT void CorvaneHostPushAnswer(int button);
CORVANE_EXPORT int CorvaneHostShownCount();
CORVANE_EXPORT int CorvaneHostShown(int index, const char** text, const char** caption, unsigned* type,
                                    int* answer);
CORVANE_EXPORT void CorvaneHostReset();

// Queues the answer (a button id) of the next request.
void CorvaneHostPushAnswer(int button) {
    platform::ui::Headless::Instance().PushAnswer(button);
}

// The number of requests (message boxes, dialogs, folder browsers) recorded so far.
int CorvaneHostShownCount() {
    const std::size_t count = platform::ui::Headless::Instance().Count();
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// Request number `index` (from 0, in order of asking): 1 and the fields asked for, or 0 when there is
// no such request or it is no longer kept. Any out-pointer may be null.
int CorvaneHostShown(int index, const char** text, const char** caption, unsigned* type, int* answer) {
    if (index < 0) return 0;
    const platform::ui::Request* request =
        platform::ui::Headless::Instance().Shown(static_cast<std::size_t>(index));
    if (request == nullptr) return 0;
    if (text) *text = request->text.c_str();
    if (caption) *caption = request->caption.c_str();
    if (type) *type = request->type;
    if (answer) *answer = request->answer;
    return 1;
}

// Forgets every queued answer and every recorded request.
void CorvaneHostReset() {
    platform::ui::Headless::Instance().Reset();
}

} // extern "C"
