// RunCvsToFile: a client run whose output is a file's contents ("update -p"), kept whole, zero bytes
// included, in a file rather than in the captured text.
#include "cvs/cvs_driver.h"
#include "cvs/watched_run.h"
#include "platform/new_file.h"
#include "platform/process.h"

#include <algorithm>
#include <memory>

namespace corvane {

namespace {

// How much of a run's output goes into the captured output: enough for any message of the client's,
// and never a large file's contents.
constexpr std::size_t kMessagesKept = 16384;

} // namespace

int CvsDriver::RunCvsToFile(const std::string& commandTail, std::uint32_t& exitCode,
                            const std::string& path) {
    lastRunOutputStart = output.Text().size();
    lastExitCode = 0;
    lastEndSignal = 0;
    lastRunResult = kRunStartFailed;
    if (cancelRequested_) {
        runCancelled_ = true;
        return lastRunResult = kRunCancelled;
    }
    platform::NewFile file;
    if (!file.Create(path)) return lastRunResult;

    std::unique_ptr<platform::ChildProcess> child;
    switch (platform::ChildProcess::Start(cvsExecutable, CommandLine(commandTail), workingDirectory,
                                          kPipeSize, child, !StartsRemoteShell(cvsRoot))) {
    case platform::ChildProcess::StartError::None:
        break;
    case platform::ChildProcess::StartError::OutputPipe:
        return lastRunResult = kRunOutputPipe;
    case platform::ChildProcess::StartError::InputPipe:
        return lastRunResult = kRunInputPipe;
    case platform::ChildProcess::StartError::Spawn:
        return lastRunResult = kRunStartFailed;
    }

    WatchedRun run(*this, *child, false);
    // The start of the output, the run's text in the captured output.
    std::string start;
    bool written = true;
    char chunk[kChunkBuffer];
    for (;;) {
        const long got = run.Read(chunk, kChunkRead);
        if (got == WatchedRun::kCancelled) {
            // A copy cut short is no copy; the caller removes the file of a run that did not succeed.
            file.Close();
            output.Append(start);
            return lastRunResult = run.Stop();
        }
        if (got < 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        if (start.size() < kMessagesKept) start.append(chunk, std::min(size, kMessagesKept - start.size()));
        // The child is read to its end even when the file cannot take more, so that it never blocks.
        if (written && !file.Write(chunk, size)) written = false;
    }
    if (!file.Close()) written = false;

    std::uint32_t code = 0;
    if (!child->Wait(code)) return lastRunResult = kRunNoExitCode;
    lastEndSignal = child->EndSignal();
    // A copy that could not be written whole is no copy: the run counts as failed.
    if (!written && code == 0) {
        start += "\nThe copy " + path + " could not be written\n";
        code = 1;
    }
    exitCode = code;
    lastExitCode = code;
    output.Append(start);
    return lastRunResult = kRunOk;
}

} // namespace corvane
