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

// The headless interface of this process. Not used by the Windows build's real dialogs. One queue and
// one history for the whole process, and a host reads the history's texts in place
// (CorvaneHostShown), so it has no lock: a test or host answers the dialogs of one thread at a time.
class Headless {
  public:
    static Headless& Instance();

    // Queues the answer of the next request: a button id, or a responder that decides.
    void PushAnswer(int button);
    void PushResponder(Responder responder);
    // Answers the request with the front of the queue and records it. With an empty queue a box with
    // an OK button only is answered OK and anything else 0 (as a box that could not be shown).
    int Answer(Request& request);

    const std::vector<Request>& History() const { return history_; }
    std::size_t Pending() const { return queue_.size(); }
    void Reset();

  private:
    std::vector<Responder> queue_;
    std::vector<Request> history_;
};

} // namespace platform::ui
