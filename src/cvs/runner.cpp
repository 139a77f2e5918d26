// RunCvs: the one place where the provider starts the CVS client.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "platform/process.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace corvane {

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
    lastRunOutputStart = output.Text().size();
    lastExitCode = 0;
    const int result = RunChild(commandTail, exitCode, buffer, bufferSize);
    lastRunResult = result;
    if (result == kRunOk) lastExitCode = exitCode;
    return result;
}

int CvsDriver::RunChild(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                        std::uint32_t bufferSize) {
    std::unique_ptr<platform::ChildProcess> child;
    switch (platform::ChildProcess::Start(cvsExecutable, CommandLine(commandTail), workingDirectory,
                                          kPipeSize, child)) {
    case platform::ChildProcess::StartError::None:
        break;
    case platform::ChildProcess::StartError::OutputPipe:
        return kRunOutputPipe;
    case platform::ChildProcess::StartError::InputPipe:
        return kRunInputPipe;
    case platform::ChildProcess::StartError::Spawn:
        return kRunStartFailed;
    }

    if (buffer == nullptr) {
        char chunk[kChunkBuffer];
        for (;;) {
            const long got = child->Read(chunk, kChunkRead);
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
            const long got = child->Read(buffer + used, bufferSize - used);
            if (got < 0) break;
            used += static_cast<std::uint32_t>(got);
        }
        output.Append(buffer, strnlen(buffer, bufferSize));
        output.Append("\n", 1);
    }

    std::uint32_t code = 0;
    if (!child->Wait(code)) return kRunNoExitCode;
    exitCode = code;
    return kRunOk;
}

bool CvsDriver::RunListing(const std::string& commandTail, std::string& listing) {
    std::vector<char> buffer(kListingBuffer, '\0');
    std::uint32_t exitCode = 1;
    if (RunCvs(commandTail, exitCode, buffer.data(), kListingBuffer) != kRunOk || exitCode != 0) return false;
    // A result other than "buffer full" leaves at least one zero byte at the end.
    listing.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return true;
}

} // namespace corvane
