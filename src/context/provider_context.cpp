#include "context/provider_context.h"

#include "context/client_report.h"
#include "context/file_type_table.h"

#include <utility>

namespace corvane {

namespace {

// "cvs update: warning: `src/a.cpp' was lost": the client's word for a file that is missing from
// the working copy. Get, Check Out and Undo move the files aside themselves so that the client writes
// them afresh, so for thousands of files this would be thousands of false alarms; the client's
// next line ("U src/a.cpp") says what happened to the file.
bool IsSetAsideNotice(const std::string& line) {
    static const std::string kWarning = ": warning: `", kLost = "' was lost";
    return line.size() > kLost.size() && line.compare(line.size() - kLost.size(), kLost.size(), kLost) == 0 &&
           line.find(kWarning) != std::string::npos;
}

} // namespace

ProviderContext::ProviderContext(std::string cvsExecutablePath) : CvsDriver(std::move(cvsExecutablePath)) {
    SeedFileTypes();
    // The lines of the runs that show progress go to the IDE's text-out as they arrive, as information;
    // without a text-out function they go nowhere. The context is never copied or moved, so the
    // pointer to it stays good as long as the driver that calls it.
    progressLine = [this](const std::string& line) {
        if (!IsSetAsideNotice(line)) TextOutLines(*this, line, SCC_MSG_INFO);
    };
    // The IDE's cancel: its Cancel shows while the client runs, and is asked about between reads.
    // Without it, a run that goes on for more than a second shows the provider's own progress window
    // with a Cancel, until the run ends.
    watcher.begin = [this] {
        if (CancelModeOn()) TextOutSignal(*this, SCC_MSG_STARTCANCEL);
    };
    watcher.poll = [this](std::uint32_t elapsedMs, const std::string& lastLine) {
        if (CancelModeOn()) return TextOutSignal(*this, SCC_MSG_DOCANCEL) == SCC_MSG_RTN_CANCEL;
        if (elapsedMs < platform::progress::kShowAfterMs) return false;
        if (!progressWindow_)
            progressWindow_ = std::make_unique<platform::progress::Window>(
                operationOwner, operationName.empty() ? std::string("Corvane") : operationName);
        return progressWindow_->Update(lastLine, elapsedMs);
    };
    watcher.end = [this] {
        progressWindow_.reset();
        if (CancelModeOn()) TextOutSignal(*this, SCC_MSG_STOPCANCEL);
    };
    // A wait for a lock is told as it begins and each time the client says it again, so that the user
    // knows why nothing moves and where the lock is.
    lockWait = [this](const std::string& owner, const std::string& folder) {
        TellLockWait(*this, owner, folder);
    };
}

ProviderContext::~ProviderContext() = default;

} // namespace corvane
