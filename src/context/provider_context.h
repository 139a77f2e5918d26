// The context record the IDE holds between SccInitialize and SccUninitialize.
#pragma once

#include "context/entry_record.h"
#include "cvs/cvs_driver.h"
#include "msscci/msscci.h"
#include "platform/progress.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

class ProviderContext : public CvsDriver {
  public:
    explicit ProviderContext(std::string cvsExecutablePath);
    ~ProviderContext() override;

    // Reads workingDirectory's CVS/Entries and the subfolders it lists into `map`, keys prefixed with
    // `prefix`. workingDirectory must end with the separator; it is the same on return. Without
    // `subfolders`, the folder's own Entries file alone.
    std::size_t ReadEntries(EntriesMap& map, const std::string& prefix, bool subfolders = true);

    // The IDE's text-out function, given to SccOpenProject. The lines of the runs that show progress
    // go to it (progressLine, set by the constructor), and so do the provider's messages.
    LPTEXTOUTPROC textOutCallback = nullptr;

    // Whether the IDE handles cancel (SccSetOption's SCC_OPT_HASCANCELMODE). With it and a text-out
    // function, each run of the client is framed by SCC_MSG_STARTCANCEL and SCC_MSG_STOPCANCEL, polled
    // with SCC_MSG_DOCANCEL about every quarter second, and any text-out call that answers
    // SCC_MSG_RTN_CANCEL cancels the operation.
    bool hasCancelMode = false;
    bool CancelModeOn() const { return hasCancelMode && textOutCallback != nullptr; }

    // Whether the IDE chooses the folder that files added from source control land in (SccSetOption's
    // SCC_OPT_SHARESUBPROJ).
    bool shareSubProject = false;
    // The name arrays SccAddFromScc gave the IDE and it has not handed back yet; the rest go with the
    // context.
    std::vector<std::unique_ptr<char[]>> addedFromSccNames;

    // Where an export that may run the client begins: runs start again after a cancel of an earlier
    // call, and the next cancel is told again. `owner` (the IDE's window of the call) and `name` are
    // what a progress window of the call's runs is owned by and called.
    void BeginOperation(void* owner = nullptr, std::string name = std::string()) {
        ClearCancel();
        cancelTold = false;
        operationOwner = owner;
        operationName = std::move(name);
    }
    bool cancelTold = false;
    void* operationOwner = nullptr;
    std::string operationName;

    // The options records that SccGetCommandOptions made for this context, by their address: a
    // pointer the IDE hands back is looked up here before any of it is read. They go with the context.
    std::map<const void*, std::shared_ptr<void>> optionsRecords;

  private:
    // The progress window of the run under way, shown once it has run for a second (IDEs without
    // cancel mode only); closed when the run ends.
    std::unique_ptr<platform::progress::Window> progressWindow_;
};

// The IDE's opaque pointer back to our record; null stays null.
inline ProviderContext* ContextOf(void* pvContext) {
    return static_cast<ProviderContext*>(pvContext);
}

} // namespace corvane
