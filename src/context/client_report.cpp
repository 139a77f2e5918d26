#include "context/client_report.h"

#include <cstring>

namespace corvane {

std::string LastRunText(const ProviderContext& context) {
    const std::string& all = context.output.Text();
    if (context.lastRunOutputStart >= all.size()) return std::string();
    return all.substr(context.lastRunOutputStart);
}

namespace {

bool Says(const std::string& text, const char* words) {
    return text.find(words) != std::string::npos;
}

// Whether the root names a repository the client works on itself (a path, ":local:" or ":fork:"), so
// that a client ended forcefully may have left its lock there; a server cleans up its own locks when
// the connection drops. A root of the form "host:path" is the client's short form of ":ext:".
bool IsLocalRoot(const std::string& root, std::string& path) {
    path = root;
    for (const char* method : {":local:", ":fork:"})
        if (root.compare(0, std::strlen(method), method) == 0) path = root.substr(std::strlen(method));
    if (path.empty() || path[0] == ':') return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

} // namespace

LONG TextOutSignal(ProviderContext& context, LONG kind) {
    if (context.textOutCallback == nullptr) return SCC_MSG_RTN_OK;
    char none[1] = {'\0'};
    return context.textOutCallback(none, kind);
}

void TellLockWait(ProviderContext& context, const std::string& owner, const std::string& folder) {
    TextOutLines(context,
                 "The CVS client is waiting for " + owner + "'s lock in the repository folder " + folder +
                     "; it goes on once the lock is released (a lock left behind by a client that was "
                     "ended is the folder #cvs.lock in it)",
                 SCC_MSG_WARNING);
}

void TellCancelled(ProviderContext& context) {
    if (context.cancelTold) return;
    context.cancelTold = true;
    std::string line = "The operation was cancelled";
    if (!context.CancelForced()) {
        line += "; the CVS client stopped";
    } else {
        if (context.CancelAsked())
            line += "; the CVS client did not stop within " + std::to_string(context.cancelGraceMs / 1000) +
                    " seconds and was ended";
        else
            line += "; the CVS client could not be asked to stop and was ended";
        std::string repository;
        if (IsLocalRoot(context.cvsRoot, repository)) {
            const std::string folder = !context.lastLockFolder.empty() ? context.lastLockFolder
                                       : context.projectName.empty()   ? repository
                                                                     : repository + "/" + context.projectName;
            line += "; it may have left a lock in the repository: look for #cvs.lock, #cvs.rfl.* or "
                    "#cvs.wfl.* in " +
                    folder;
        }
    }
    TextOutLines(context, line, SCC_MSG_WARNING);
}

void TextOutLines(ProviderContext& context, const std::string& text, LONG kind) {
    if (context.textOutCallback == nullptr) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            // The callback takes a writable, zero-terminated text of its own.
            std::string line = text.substr(start, end - start);
            // An IDE with cancel mode may answer any call with cancel, a progress line as well as a
            // poll: the run under way stops, and the operation's later runs do not start.
            if (context.textOutCallback(&line[0], kind) == SCC_MSG_RTN_CANCEL && context.CancelModeOn())
                context.RequestCancel();
        }
        start = end + 1;
    }
}

bool LastRunSucceeded(const ProviderContext& context) {
    return context.lastRunResult == kRunOk && context.lastExitCode == 0;
}

SCCRTN FailureCode(const ProviderContext& context, SCCRTN otherwise) {
    if (context.lastRunResult == kRunCancelled) return SCC_I_OPERATIONCANCELED;
    if (context.lastRunResult != kRunOk && context.lastRunResult != kRunBufferFull) return otherwise;
    const std::string text = LastRunText(context);
    // A server that cannot be reached or that went away in the middle.
    static const char* const kConnection[] = {"Connection refused",      "connect to",
                                              "Could not resolve",       "Name or service not known",
                                              "end of file from server", "unrecognized auth response",
                                              "Connection closed",       "Connection timed out",
                                              "No route to host",        "Network is unreachable",
                                              "lost connection"};
    for (const char* words : kConnection)
        if (Says(text, words)) return SCC_E_CONNECTIONFAILURE;
    static const char* const kAccess[] = {"Permission denied", "Read-only file system",
                                          "authorization failed", "access denied", "Access denied"};
    for (const char* words : kAccess)
        if (Says(text, words)) return SCC_E_ACCESSFAILURE;
    // A local root's client says the first, a client/server one the second ("use `cvs add' ...", or
    // "`cvs.exe add'" from the Windows client, which names itself as it was started).
    if (Says(text, "nothing known about") || Says(text, " add' to create an entry for"))
        return SCC_E_FILENOTCONTROLLED;
    return otherwise;
}

SCCRTN ReportFailedRun(ProviderContext& context, SCCRTN otherwise) {
    switch (context.lastRunResult) {
    case kRunOk:
    case kRunBufferFull:
        TextOutLines(context, LastRunText(context), SCC_MSG_ERROR);
        // A client that died (killed from outside, crashed) says so, after its last words.
        if (context.lastEndSignal != 0)
            ReportError(context, "The CVS client was ended by signal " +
                                     std::to_string(context.lastEndSignal) +
                                     " before it finished; what it said last is above");
        break;
    case kRunCancelled:
        TellCancelled(context);
        return SCC_I_OPERATIONCANCELED;
    case kRunStartFailed:
        if (!CvsDriver::CanNameClient(context.cvsExecutable))
            ReportError(context, "The CVS client was not started: its path holds a double quote, which no "
                                 "command line can carry: " +
                                     context.cvsExecutable);
        else
            ReportError(context, "The CVS client could not be started: " + context.cvsExecutable);
        break;
    case kRunNoExitCode:
        ReportError(context, "The CVS client ended without an exit code: " + context.cvsExecutable);
        break;
    default:
        ReportError(context, "The CVS client could not be started: no pipe for its input or output");
        break;
    }
    if (context.lastRunResult == kRunOk && context.lastEndSignal == 0 && LastRunText(context).empty())
        ReportError(context, "The CVS client ended with exit code " + std::to_string(context.lastExitCode) +
                                 " and gave no message");
    return FailureCode(context, otherwise);
}

void ReportError(ProviderContext& context, const std::string& line) {
    TextOutLines(context, line, SCC_MSG_ERROR);
}

} // namespace corvane
