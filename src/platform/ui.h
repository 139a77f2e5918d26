// The user interface seam. On Windows a message box is MessageBoxA. Everywhere else the interface is
// headless: every request is recorded (owner, text, caption, buttons) and answered from a queue that a
// test or a host fills, so that every flow that asks the user something runs without a screen. The
// dialogs use the same queue: a responder receives the request, drives the dialog it carries and
// returns the button that closed it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// Button sets and icons of a message box, with their Windows values.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr unsigned kMbButtonMask = 0xF;

// Answers, with their Windows values. 0 means the box could not be shown.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

int MessageBox(void* owner, const std::string& text, const std::string& caption, unsigned type);

// What the headless interface was asked to show.
struct Request {
    enum class Kind { MessageBox, Dialog, FolderBrowser };
    Kind kind = Kind::MessageBox;
    void* owner = nullptr;
    std::string text;
    std::string caption;
    unsigned type = 0;      // message box: button set and icon
    int templateId = 0;     // dialog: its template id
    void* dialog = nullptr; // dialog: the dialog object a responder drives
    std::string folder;     // folder browser: the folder the responder picked (out)
    int answer = 0;         // what the request was answered with

    // A message box whose only button is OK: the one answer it can have is kIdOk.
    bool IsOkOnlyBox() const { return kind == Kind::MessageBox && (type & kMbButtonMask) == kMbOk; }
};

using Responder = std::function<int(Request&)>;

// The headless interface of the calling thread. Not used by the Windows build's real dialogs. Each
// thread has its own queue and record, so that contexts on several threads (the provider is reentrant)
// never share one: a test or host answers and reads the requests of the thread it calls from. The
// record keeps the latest kKeptRequests requests (and drops older ones sooner while their texts hold
// more than kKeptTextBytes), numbered from the first request since the last Reset: what a host reads
// of a call, and a test of its calls, is kept; a long session does not grow it for ever.
class Headless {
  public:
    static constexpr std::size_t kKeptRequests = 100;
    static constexpr std::size_t kKeptTextBytes = 4u << 20;

    static Headless& Instance();

    // Queues the answer of the next request: a button id, or a responder that decides.
    void PushAnswer(int button);
    void PushResponder(Responder responder);
    // Answers the request with the front of the queue and records it. With an empty queue a box with
    // an OK button only is answered OK and anything else 0 (as a box that could not be shown).
    int Answer(Request& request);

    // The requests kept, oldest first; the first of them has the number Dropped().
    const std::vector<Request>& History() const { return history_; }
    std::size_t Dropped() const { return dropped_; }
    // The number of requests since the last Reset, kept or not.
    std::size_t Count() const { return dropped_ + history_.size(); }
    // Request number `index` since the last Reset, or null when there is none or it is no longer kept.
    const Request* Shown(std::size_t index) const;
    std::size_t Pending() const { return queue_.size(); }
    void Reset();

  private:
    void Trim();

    std::vector<Responder> queue_;
    std::vector<Request> history_;
    std::size_t dropped_ = 0;
    std::size_t textBytes_ = 0;
};

} // namespace platform::ui
