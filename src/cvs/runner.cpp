// RunCvs: the one place where the provider starts the CVS client.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "cvs/watched_run.h"
#include "platform/process.h"

#include <cstring>
#include <memory>
#include <utility>

namespace corvane {

bool CvsDriver::CanNameClient(const std::string& path) {
    return path.find('"') == std::string::npos;
}

bool CvsDriver::StartsRemoteShell(const std::string& root) {
    for (const char* method : {":pserver:", ":local:", ":fork:"})
        if (root.compare(0, std::strlen(method), method) == 0) return false;
    // A path of this machine: a drive letter, a slash or backslash first.
    if (!root.empty() && (root[0] == '/' || root[0] == '\\')) return false;
    if (root.size() > 2 && root[1] == ':' && (root[2] == '\\' || root[2] == '/')) return false;
    return true;
}

CvsDriver::CvsDriver(std::string cvsExecutablePath) : cvsExecutable(std::move(cvsExecutablePath)) {}

CvsDriver::~CvsDriver() = default;

std::string CvsDriver::CommandLine(const std::string& commandTail) const {
    std::string line;
    line.reserve(cvsExecutable.size() + cvsRoot.size() + commandTail.size() + 32);
    line += '"';
    line += cvsExecutable;
    line += "\" -z ";
    line += std::to_string(compressionLevel);
    if (!writableCheckout) line += " -r";
    if (encryptCommunication) line += " -x";
    if (!cvsRoot.empty()) {
        line += " -q -d ";
        line += QuoteArgument(cvsRoot);
        line += ' ';
    } else {
        line += " -q ";
    }
    line += commandTail;
    line += ' ';
    return line;
}

int CvsDriver::RunCvs(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                      std::uint32_t bufferSize) {
    return Run(commandTail, exitCode, buffer, bufferSize, nullptr);
}

int CvsDriver::RunCvsShowingProgress(const std::string& commandTail, std::uint32_t& exitCode) {
    return Run(commandTail, exitCode, nullptr, 0, nullptr, true);
}

int CvsDriver::Run(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                   std::uint32_t bufferSize, std::string* whole, bool showProgress, bool lineFeed) {
    lastRunOutputStart = output.Text().size();
    lastExitCode = 0;
    lastEndSignal = 0;
    const int result = RunChild(commandTail, exitCode, buffer, bufferSize, whole, showProgress, lineFeed);
    lastRunResult = result;
    if (result == kRunOk) lastExitCode = exitCode;
    return result;
}

int CvsDriver::RunChild(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                        std::uint32_t bufferSize, std::string* whole, bool showProgress, bool lineFeed) {
    // The program name of a command line ends at the first blank outside quotes and can hold no
    // double quote of its own: a client path with one would turn the rest of the line into part of the
    // name, and some other program would run without its arguments. Such a client is not started.
    if (!CanNameClient(cvsExecutable)) return kRunStartFailed;
    // Once the user has cancelled, the operation's later runs are not started.
    if (cancelRequested_) {
        runCancelled_ = true;
        return kRunCancelled;
    }
    std::unique_ptr<platform::ChildProcess> child;
    switch (platform::ChildProcess::Start(cvsExecutable, CommandLine(commandTail), workingDirectory,
                                          kPipeSize, child, !StartsRemoteShell(cvsRoot))) {
    case platform::ChildProcess::StartError::None:
        break;
    case platform::ChildProcess::StartError::OutputPipe:
        return kRunOutputPipe;
    case platform::ChildProcess::StartError::InputPipe:
        return kRunInputPipe;
    case platform::ChildProcess::StartError::Spawn:
        return kRunStartFailed;
    }
    // The lines are cut and delivered inside the reads below, on this thread, and the run is watched
    // between them.
    WatchedRun run(*this, *child, showProgress);

    if (whole != nullptr) {
        // Everything the child prints, however much, then a copy in output: the text up to its first
        // zero byte, and a line feed as caller-buffer mode adds one when `lineFeed` asks for it.
        whole->clear();
        for (;;) {
            const std::size_t used = whole->size();
            // No listing is that long: a client that goes on printing is ended instead of read for ever.
            if (used >= kListingLimit) {
                child->Abandon();
                return kRunBufferFull;
            }
            whole->resize(used + kChunkRead);
            const long got = run.Read(&(*whole)[used], kChunkRead);
            whole->resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
            if (got == WatchedRun::kCancelled) {
                output.Append(whole->data(), strnlen(whole->data(), whole->size()));
                return run.Stop();
            }
            if (got < 0) break;
        }
        whole->resize(strnlen(whole->data(), whole->size()));
        output.Append(*whole);
        if (lineFeed) output.Append("\n", 1);
    } else if (buffer == nullptr) {
        char chunk[kChunkBuffer];
        for (;;) {
            const long got = run.Read(chunk, kChunkRead);
            if (got == WatchedRun::kCancelled) return run.Stop();
            if (got < 0) break;
            chunk[got] = '\0';
            // The chunk goes in as text: up to its first zero byte.
            output.Append(chunk, std::strlen(chunk));
        }
    } else {
        std::memset(buffer, 0, bufferSize);
        std::uint32_t used = 0;
        for (;;) {
            // A full buffer ends the run at once, before the child is read again or waited for.
            if (used == bufferSize) {
                child->Abandon();
                return kRunBufferFull;
            }
            const long got = run.Read(buffer + used, bufferSize - used);
            if (got == WatchedRun::kCancelled) {
                output.Append(buffer, strnlen(buffer, bufferSize));
                return run.Stop();
            }
            if (got < 0) break;
            used += static_cast<std::uint32_t>(got);
        }
        output.Append(buffer, strnlen(buffer, bufferSize));
        output.Append("\n", 1);
    }

    std::uint32_t code = 0;
    if (!child->Wait(code)) return kRunNoExitCode;
    lastEndSignal = child->EndSignal();
    exitCode = code;
    return kRunOk;
}

bool CvsDriver::RunListing(const std::string& commandTail, std::string& listing) {
    // The listing is the provider's own text, not an IDE's buffer: it is read whole, whatever its
    // size (a repository of a few hundred modules lists more than any fixed buffer would hold).
    std::string text;
    std::uint32_t exitCode = 1;
    if (Run(commandTail, exitCode, nullptr, 0, &text) != kRunOk || exitCode != 0) return false;
    listing.assign(text.data(), strnlen(text.data(), text.size()));
    return true;
}

int CvsDriver::RunCvsWhole(const std::string& commandTail, std::uint32_t& exitCode, std::string& text) {
    text.clear();
    const int result = Run(commandTail, exitCode, nullptr, 0, &text, false, false);
    if (result != kRunOk && result != kRunBufferFull) text.clear();
    return result;
}

} // namespace corvane
