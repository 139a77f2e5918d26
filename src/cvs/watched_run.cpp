#include "cvs/watched_run.h"

#include "cvs/client_reports.h"

#include <cstring>

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

unsigned MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return left > 0 ? static_cast<unsigned>(left) : 0u;
}

} // namespace

WatchedRun::WatchedRun(CvsDriver& driver, platform::ChildProcess& child, bool showProgress)
    : driver_(driver), child_(child), started_(Clock::now()),
      nextPoll_(started_ + std::chrono::milliseconds(kPollIntervalMs)) {
    // Every run's lines are cut as they arrive: a wait for a lock is told at once whether or not the
    // run shows its progress, and the watcher sees the last line.
    child_.OnEachLine([this, showProgress](const std::string& line) {
        lastLine_ = line;
        std::string owner, folder;
        if (ReadLockWait(line, owner, folder)) {
            driver_.lastLockFolder = folder;
            if (driver_.lockWait) driver_.lockWait(owner, folder);
        }
        if (showProgress && driver_.progressLine) driver_.progressLine(line);
    });
    if (driver_.watcher.begin) driver_.watcher.begin();
}

WatchedRun::~WatchedRun() {
    if (driver_.watcher.end) driver_.watcher.end();
}

long WatchedRun::Read(char* buffer, std::size_t size) {
    for (;;) {
        if (driver_.cancelRequested_) return kCancelled;
        if (Clock::now() >= nextPoll_) {
            nextPoll_ = Clock::now() + std::chrono::milliseconds(kPollIntervalMs);
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
            if (driver_.watcher.poll && driver_.watcher.poll(static_cast<std::uint32_t>(elapsed), lastLine_))
                driver_.cancelRequested_ = true;
            if (driver_.cancelRequested_) return kCancelled;
        }
        // A read waits no longer than until the next poll; a client that prints nothing still gets
        // polled.
        const long got = child_.ReadWithin(buffer, size, MillisecondsUntil(nextPoll_));
        if (got != 0) return got;
    }
}

int WatchedRun::Stop() {
    driver_.cancelRequested_ = true;
    driver_.runCancelled_ = true;
    // A client that could not be asked (on Windows, one without a console of its own) has nothing
    // to wait for: it is ended at once.
    const bool asked = child_.Interrupt();
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(asked ? driver_.cancelGraceMs : 0);
    // What the client says while it cleans up is its last words: kept in the output, and read so that
    // it never waits on a full pipe.
    char chunk[kChunkBuffer];
    for (;;) {
        const unsigned left = MillisecondsUntil(deadline);
        if (left == 0) break;
        const long got = child_.ReadWithin(chunk, kChunkRead, left);
        if (got < 0) break;
        chunk[got] = '\0';
        driver_.output.Append(chunk, std::strlen(chunk));
    }
    driver_.cancelAsked_ = asked;
    if (!child_.Ended(MillisecondsUntil(deadline))) driver_.cancelForced_ = true;
    // Whatever of the run is left (the client when it did not stop, a remote shell it started) is ended.
    child_.Kill();
    std::uint32_t code = 0;
    child_.Wait(code);
    driver_.lastEndSignal = child_.EndSignal();
    return kRunCancelled;
}

} // namespace corvane
