// What the client tells about files of a working copy, read from its own words: the block that
// "status" prints for one file, and the one-letter lines of a dry run of "update" ("-n update").
// Both clients print the same forms; over a client/server root the working revision comes without
// the Entries time that a local root adds after it, and the repository file is the server's path.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// One file's block of "status" output:
//   ===================================================================
//   File: main.cpp         <TAB>Status: Up-to-date
//
//      Working revision:<TAB>1.3<TAB>2026-12-24 10:24:11 +0000     (local root: the Entries time)
//      Repository revision:<TAB>1.3<TAB>/repo/App/main.cpp,v
//      Sticky Tag:<TAB><TAB>rel1 (revision: 1.3)
//      Sticky Date:<TAB><TAB>(none)
//      Sticky Options:<TAB>-kb
// Values the client writes as "(none)" are empty here.
struct StatusReport {
    bool found = false;          // a "File:" line was read
    std::string fileName;        // as the client names it, without its "no file " prefix
    bool missingLocally = false; // the client wrote "no file ": the working file is gone
    std::string status;          // "Up-to-date", "Locally Modified", "Needs Patch", ...
    // The working revision ("1.3", "-1.3" for a file scheduled for removal), or the client's words
    // when it has none ("New file!" for an added file, "No entry for x" for a file it does not know).
    std::string workingRevision;
    std::string workingTime;        // local roots only: the Entries time the client printed after it
    std::string repositoryRevision; // empty when the repository has no file ("No revision control file")
    std::string repositoryFile;     // the repository's RCS file, as the client (or its server) names it
    std::string stickyTag;          // "rel1 (revision: 1.3)", "br (branch: 1.3.2)"
    std::string stickyDate;         // "2030.01.01.00.00.00" (UTC)
    std::string stickyOptions;      // "-kb"

    // Whether the working revision is a revision number (not the client's words).
    bool HasWorkingRevision() const;
};

// The first file block of a "status" output; `found` false when there is none. Lines of other kinds
// (the client's messages on its error stream, in the same text) are passed over; CR LF ends lines too.
StatusReport ParseStatusReport(const std::string& text);

// One line of a dry run of "update": the client's letter and the name it gives, relative to the
// folder it ran in, with '/' between folders as the client writes it.
//   U, P  the repository has a newer revision      A  added, not committed yet
//   M     modified here                            R  removed, not committed yet
//   C     a conflict (a merge would conflict, or one is unresolved)
//   ?     not under version control
struct UpdateLine {
    char letter = 0;
    std::string path;
};

// The letter lines of an update's output, in the client's order: a line of one of the letters above,
// a blank and a name. Every other line (merge notes, "RCS file:", the client's messages) is passed
// over, and so is an administrative folder "CVS" that the client names as unknown.
std::vector<UpdateLine> ParseUpdateLines(const std::string& text);

// A line in which the client says that it waits for another process's lock, as both clients print it
// every 30 seconds until the lock is gone: "cvs update: [07:10:42] waiting for bob's lock in
// /repo/work" (a server's line comes through the client with the client's own prefix). True for such a
// line, with `owner` the lock's owner and `folder` the repository folder that holds the lock.
bool ReadLockWait(const std::string& line, std::string& owner, std::string& folder);

} // namespace corvane
