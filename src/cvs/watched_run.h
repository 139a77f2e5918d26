// One run of the client as it is read: its lines cut as they arrive (the lock waits told, the progress
// lines shown), the driver's watcher asked about every quarter second whether the client prints or
// not, and a cancel carried out so that the client can clean up: asked to stop, given a grace period
// while its last words are still read, and only then ended forcefully with everything it started.
#pragma once

#include "cvs/cvs_driver.h"
#include "platform/process.h"

#include <chrono>
#include <string>

namespace corvane {

class WatchedRun {
  public:
    // Read's answer once the run has been cancelled.
    static constexpr long kCancelled = -2;

    // Begins watching `child`, just started: the watcher's begin is called. With `showProgress`, the
    // lines also go to the driver's progressLine.
    WatchedRun(CvsDriver& driver, platform::ChildProcess& child, bool showProgress);
    // The watcher's end, on every path.
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

    // As ChildProcess::Read (bytes, or -1 at the end of the output), or kCancelled once a cancel was
    // asked for (by the watcher's poll or by RequestCancel from a callback of the run). Bytes read
    // before the cancel was seen are always returned first.
    long Read(char* buffer, std::size_t size);

    // Ends a cancelled run: SIGINT (or the platform's equivalent), then up to the driver's grace
    // period for the client to end while what it still prints goes to the driver's output, then the
    // forced end of whatever is left of it. The child is reaped. Returns kRunCancelled.
    int Stop();

  private:
    CvsDriver& driver_;
    platform::ChildProcess& child_;
    const std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point nextPoll_;
    std::string lastLine_;
};

} // namespace corvane
