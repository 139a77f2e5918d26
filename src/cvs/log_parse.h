// Reading the client's "log" output: per file its header (repository file, working file, head,
// symbolic names, keyword mode, revision counts, description) and its revisions with their dates,
// authors, states, changed lines and messages.
//
// The client does not escape its own separator lines inside a log message, so a line of 28 dashes is
// taken for a separator only where a revision really follows it: the next line is "revision <number>"
// (with a tab and "locked by: <user>;" after it when the revision is locked) and the line after that
// is the revision's "date: ...;  author: ...;" line. A line of 77 equal signs ends the file's log
// only once as many revisions were read as the header says were selected; before that it belongs to
// a message. Lines may end with CR LF (a Windows client) or LF alone; both read the same.
//
// Both forms of the date line are read: "date: 2026/12/24 10:00:00;  author: x;  state: Exp;  lines:
// +2 -1" (older clients, UTC) and "date: 2026-12-24 10:00:00 +0000;  author: x;  state: Exp;  lines:
// +2 -1;  commitid: ...;" (GNU CVS 1.12, local time with its offset).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

struct LogRevision {
    std::string revision;  // "1.4", "1.4.2.1"
    std::string date;      // as the client printed it
    std::int64_t time = 0; // seconds since 1970-01-01 UTC; valid when timeKnown
    bool timeKnown = false;
    std::string author;
    std::string state;                 // "Exp", "dead", ...
    std::string lines;                 // "+2 -1"; empty for the first revision of a file
    std::string lockedBy;              // the user holding a lock on it, or empty
    std::string commitId;              // GNU CVS's commit identifier, or empty
    std::vector<std::string> branches; // the branches that sprout here ("1.4.2")
    // The message, its lines joined with '\n', without a line end after the last; empty when the
    // client printed "*** empty log message ***".
    std::string message;
    // The symbolic names pointing at this revision, in the order of the header. A branch's name is
    // given on the revision the branch sprouts from, as "NAME (branch 1.4.2)": the client names a
    // branch by a number of its own (1.4.0.2 for branch 1.4.2, 1.1.1 for the vendor branch), not by
    // a revision.
    std::vector<std::string> tags;
};

struct LogFile {
    std::string rcsFile;     // "RCS file:": the file in the repository
    std::string workingFile; // "Working file:": the name as the client was given it
    std::string head;
    std::string defaultBranch;                                      // "branch:", mostly empty
    std::string keywordMode;                                        // "keyword substitution:", "kv", "b", ...
    std::vector<std::pair<std::string, std::string>> symbolicNames; // name, number; header order
    long totalRevisions = -1;                                       // -1 when the header did not say
    long selectedRevisions = -1;                                    // -1 when the header did not say
    std::string description;                                        // lines joined with '\n'
    // Newest first: by date, and where dates are equal in the client's order (which lists each line
    // of development newest first).
    std::vector<LogRevision> revisions;
};

struct LogText {
    std::vector<LogFile> files;
    // Non-empty lines outside every file's log, without line ends: the client's messages, such as
    // "cvs log: nothing known about x.txt".
    std::vector<std::string> otherLines;
};

LogText ParseLog(const std::string& text);

// Seconds since 1970-01-01 UTC of a log date in either form; false when `date` is neither.
bool ParseLogDate(const std::string& date, std::int64_t& seconds);

} // namespace corvane
