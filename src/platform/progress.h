// The provider's own progress window, for an IDE that has no cancel of its own: a small modeless
// window owned by the IDE's window that shows the operation's name, the client's last line, the time
// the run has taken and a Cancel button. It lives on the caller's thread and handles its messages
// only when it is updated (about every quarter second while the client runs), so no other window of
// the IDE is dispatched to while an operation is under way.
//
// On Windows it is a real window. Elsewhere it is headless: what it shows is recorded for the calling
// thread, and a test or host decides when Cancel is pressed.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::progress {

// How long a run goes before the window shows.
constexpr unsigned kShowAfterMs = 1000;

class Window {
  public:
    // Shows the window, owned by `owner` (the IDE's window; may be null), with `operation` as its
    // title and first line.
    Window(void* owner, const std::string& operation);
    // Closes it.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the client's last line and the time taken, and handles what the user did with the window
    // since the last update. True once Cancel has been pressed (also by Escape or the close box).
    bool Update(const std::string& lastLine, unsigned elapsedMs);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// Whether a progress window is open on the calling thread. While one is, the thread's waits for the
// client also answer what other threads and programs send to its windows (Windows), so that the window
// answers at once and not only at its next update.
bool ShownOnThisThread();

// The text of the elapsed time, as the window shows it: "Elapsed: 0:07", "Elapsed: 1:02:03".
std::string ElapsedText(unsigned elapsedMs);

// The headless window's record, one per thread: what the last window showed and how many were opened
// and closed; `press`, when set, is asked at each update whether Cancel is pressed now.
struct Headless {
    int opened = 0;
    int closed = 0;
    bool open = false;
    void* owner = nullptr;
    std::string operation;
    std::string lastLine;
    unsigned elapsedMs = 0;
    int updates = 0;
    std::function<bool(const Headless&)> press;

    static Headless& OfThisThread();
};

} // namespace platform::progress
