// The headless user interface: requests are answered from a queue and recorded in order of asking.
#include "platform/ui.h"

#include <utility>

namespace platform::ui {

Headless& Headless::Instance() {
    thread_local Headless instance;
    return instance;
}

const Request* Headless::Shown(std::size_t index) const {
    if (index < dropped_ || index - dropped_ >= history_.size()) return nullptr;
    return &history_[index - dropped_];
}

void Headless::Trim() {
    std::size_t drop = 0;
    while (history_.size() - drop > kKeptRequests ||
           (history_.size() - drop > 1 && textBytes_ > kKeptTextBytes)) {
        textBytes_ -= history_[drop].text.size();
        ++drop;
    }
    if (drop == 0) return;
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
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
    const std::size_t index = Count();
    history_.push_back(request);
    textBytes_ += request.text.size();
    Trim();
    if (queue_.empty()) {
        request.answer = request.IsOkOnlyBox() ? kIdOk : 0;
    } else {
        Responder responder = std::move(queue_.front());
        queue_.erase(queue_.begin());
        request.answer = responder ? responder(request) : 0;
    }
    // A responder's own requests may have dropped older ones meanwhile; the record of this one is
    // found by its number. The dialog object ends with its call: the record does not point at it.
    const std::size_t kept = index - dropped_;
    if (index >= dropped_ && kept < history_.size()) {
        textBytes_ = textBytes_ - history_[kept].text.size() + request.text.size();
        history_[kept] = request;
        history_[kept].dialog = nullptr;
    }
    Trim();
    return request.answer;
}

void Headless::Reset() {
    queue_.clear();
    history_.clear();
    dropped_ = 0;
    textBytes_ = 0;
}

} // namespace platform::ui
