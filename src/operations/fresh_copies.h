// Local copies that the client is about to write afresh (get, check-out, undo check-out). Each is moved
// aside rather than deleted, and put back, attributes and all, when the client did not write a new one:
// a client that fails, is killed or cannot start, or a file the repository does not have, never costs
// the user the local copy. After a run that failed, a new file counts only where the Entries confirm
// it (the client records a file once it has written it whole): a file that a killed client or a full
// disk left half-written gives way to the local copy. A copy that held the user's own changes is kept beside
// the new file under the name the client gives the copies it replaces (".#name.revision"), and the IDE is
// told where.
#pragma once

#include "context/provider_context.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class FreshCopies {
  public:
    explicit FreshCopies(ProviderContext& context) : context_(context) {}
    ~FreshCopies(); // settles what is still set aside, on every path
    FreshCopies(const FreshCopies&) = delete;
    FreshCopies& operator=(const FreshCopies&) = delete;

    // Moves the file at `path` aside, attributes and all, under a name that no file of the user's has.
    // With a `keptRevision`, the copy holds changes of the user's against
    // that revision and is kept once a new file has been written. A missing file (or a folder, or a
    // link) is left as it is; the client may still fetch it. False when the file could not be moved.
    // `relative` is its name in the working folder's Entries.
    bool SetAside(const std::string& path, const std::string& relative,
                  const std::string& keptRevision = std::string());

    // Leaves the unmodified file at `path` to the client's update as it is. A client on a local root
    // moves such a file into its administrative folder (CVS/,,name) while it writes the new revision;
    // after a run that failed, Settle puts that copy back where the new file was not written whole.
    void LeaveToClient(const std::string& path, const std::string& relative);

    // After the client ran: drops (or keeps, see SetAside) the copies of files it wrote anew and puts
    // the others back. With `confirmed` (the Entries after a run that failed), a new file counts only
    // when its record there has its last-write time. True when every file set aside was written anew.
    bool Settle(const EntriesMap* confirmed = nullptr);

    // The files that were written anew by the last Settle.
    const std::vector<std::string>& Fresh() const { return fresh_; }

  private:
    struct Aside {
        std::string path;
        std::string relative;
        std::string aside;
        std::string keptRevision;
    };
    ProviderContext& context_;
    std::vector<Aside> aside_;
    std::vector<Aside> leftToClient_; // no aside name, no kept revision
    std::vector<std::string> fresh_;
};

// The Entries records of the folders that hold the files `relative` (names relative to the context's
// working folder, which ends with its separator), keyed as EntriesOfWorkingFolder keys them: what a
// call on a few files of a large working copy needs, without reading every folder's records.
EntriesMap EntriesOfFoldersOf(ProviderContext& context, const std::vector<std::string>& relative);

// Updates the files `relative` (names relative to the context's working folder) in as many runs as
// the command line needs, run in the deepest folder under control that holds every one of them, so
// that the client and the provider look at that folder alone. The first failed run's code lands in
// `failure` (reported as it happens); answers the first failed run's result, 0 when all succeeded.
int UpdateFilesInTheirFolder(ProviderContext& context, const std::vector<std::string>& relative, SCCRTN& failure);

// Whether anything stands at `path`; a link counts as itself, wherever it points (or if it points
// nowhere).
bool IsTaken(const std::string& path);

// Tells the IDE, as a warning line, that the user's changes to `file` were replaced and where the copy
// that holds them is kept.
void TellKeptCopy(ProviderContext& context, const std::string& file, const std::string& kept);

// A name beside `path` that nothing uses yet: `path` + `ending`, or with a number after it.
std::string UnusedName(const std::string& path, const std::string& ending);

// The name of the kept copy of `path` at `revision`: ".#name.revision.kept" in the same folder (numbered
// when that name is taken). It begins as the client's own ".#name.revision" copies do, so that the
// client's ignore rules hide it, and ends with a part the client never writes, so that a later merge
// by the client cannot write over it.
std::string KeptCopyName(const std::string& path, const std::string& revision);

// Whether the record is of a file added here and never committed ("0" as its revision): the
// repository has no copy of it, so the client has nothing to write in its place, and a copy moved
// aside would make the client drop the add.
inline bool IsAddedNotCommitted(const EntryRecord& record) {
    return record.revision == "0";
}

// Tells the IDE, as a warning line, that `file` was added and never committed, so that there is no
// repository copy to fetch, and that it stays as it is, still added.
void TellAddedStays(ProviderContext& context, const std::string& file);

} // namespace corvane
