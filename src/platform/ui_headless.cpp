// The headless user interface: requests are answered from a queue and recorded in order of asking.
#include "platform/ui.h"

#include <utility>

namespace platform::ui {

Headless& Headless::Instance() {
    static Headless instance;
    return instance;
}

void Headless::PushAnswer(int button) {
    queue_.push_back([button](Request&) { return button; });
}

void Headless::PushResponder(Responder responder) {
    queue_.push_back(std::move(responder));
}

int Headless::Answer(Request& request) {
    // The request is recorded before a responder runs, so that a request made from inside a
    // responder (a message box raised by a dialog) comes after it in the history.
    const std::size_t index = history_.size();
    history_.push_back(request);
    if (queue_.empty()) {
        request.answer = request.IsOkOnlyBox() ? kIdOk : 0;
    } else {
        Responder responder = std::move(queue_.front());
        queue_.erase(queue_.begin());
        request.answer = responder ? responder(request) : 0;
    }
    history_[index] = request;
    return request.answer;
}

void Headless::Reset() {
    queue_.clear();
    history_.clear();
}

} // namespace platform::ui
