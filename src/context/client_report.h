// Telling the IDE what the client said: text for the IDE's text-out function, a line a call, and the
// status code that fits a client run that failed.
#pragma once

#include "context/provider_context.h"

#include <string>

namespace corvane {

// Hands `text` to the IDE's text-out function (when it gave one) as lines of kind `kind`: one call a
// line, without its CR or LF; empty lines are not sent. In cancel mode, an answer of
// SCC_MSG_RTN_CANCEL cancels the operation (CvsDriver::RequestCancel).
void TextOutLines(ProviderContext& context, const std::string& text, LONG kind);

// Sends a text-out call without text (SCC_MSG_STARTCANCEL, SCC_MSG_DOCANCEL, SCC_MSG_STOPCANCEL) and
// returns the IDE's answer; SCC_MSG_RTN_OK without a text-out function.
LONG TextOutSignal(ProviderContext& context, LONG kind);

// Tells the IDE, as a warning line, that the client waits for `owner`'s lock in the repository folder
// `folder`.
void TellLockWait(ProviderContext& context, const std::string& owner, const std::string& folder);

// Tells the IDE, once per operation, that the operation was cancelled; where the client had to be
// ended forcefully on a local root, the same line names the folder where it may have left a lock.
void TellCancelled(ProviderContext& context);

// The text of the last run alone: what it appended to the captured output.
std::string LastRunText(const ProviderContext& context);

// Whether the last client run ended with exit code 0.
bool LastRunSucceeded(const ProviderContext& context);

// The published status code that fits the last client run's failure, from how the run ended and what
// the client said: SCC_E_ACCESSFAILURE for a permission the file system or the server refused,
// SCC_E_CONNECTIONFAILURE for a server that could not be reached or ended the connection,
// SCC_E_FILENOTCONTROLLED for a file the client knows nothing about, SCC_I_OPERATIONCANCELED for a run
// the user cancelled, and `otherwise` for the rest.
SCCRTN FailureCode(const ProviderContext& context, SCCRTN otherwise = SCC_E_NONSPECIFICERROR);

// Reports the last client run's failure to the IDE: the client's own messages (or, when it could not
// be started at all, a line that says so) as SCC_MSG_ERROR lines. A run that showed progress sent the
// same lines as information while it ran; the error lines are the report of its failure, and its
// output holds stdout and stderr merged, so they are sent whole. Returns FailureCode(context, otherwise).
SCCRTN ReportFailedRun(ProviderContext& context, SCCRTN otherwise = SCC_E_NONSPECIFICERROR);

// Shows one error line of the provider's own.
void ReportError(ProviderContext& context, const std::string& line);

} // namespace corvane
