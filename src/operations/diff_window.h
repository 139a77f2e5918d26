// The Differences window: what a file on disk changes against the repository's revisions of it, as
// the client's unified diff, for SccDiff without a quick-diff flag.
#pragma once

#include "context/provider_context.h"
#include "operations/command_options.h"
#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace corvane {

// One revision the file is compared with, and what the comparison found.
struct DiffComparison {
    std::string label;   // the item of "Compared with", e.g. "revision 1.2 (the working copy's base)"
    std::string summary; // one sentence, e.g. "The file is the same as revision 1.2."
    std::string text;    // the unified diff ('-' removed, '+' added lines) or a sentence; lines end '\n'
    bool differs = false;
};

// What the client's "diff -u" printed, read: whether the files differ, whether the client found them
// binary, and the unified diff from its "--- " line on (the header lines before it dropped, CR before
// LF dropped), with the counts of added and removed lines.
struct ClientDiff {
    std::string revision; // the revision the client compared with ("retrieving revision 1.2"), the first
    bool differs = false;
    bool binary = false;
    std::string text;
    std::size_t added = 0;
    std::size_t removed = 0;
};
// `exitCode` is the client's: 0 the same, 1 different.
ClientDiff ReadClientDiff(const std::string& output, std::uint32_t exitCode);

// The colour of each line of a unified diff: '+' added, '-' removed, "@@" the heading of a change's
// lines; the "---" and "+++" lines that name the two sides are plain.
std::vector<platform::ui::LineMark> MarksOfDiff(const std::string& text);

// What the sticky name of an Entries record ("T" and the name) is. The Entries write a branch, a plain
// tag and a revision number alike; the folder's Tag file, the client's status and the log's symbolic
// names tell a branch from a tag, and a number tells itself.
enum class StickyName { Unknown, Branch, Tag, Revision };

// The sticky name of the Entries field `tagDate` as far as it tells itself: a number is a revision
// (1.2) or a branch (1.2.2), "N" a plain tag; Unknown for a "T" name, and for no name.
StickyName StickyNameOfField(const std::string& tagDate);

// What the folder's Tag file says of the name of `tagDate`, when it holds that name: Unknown otherwise.
StickyName StickyNameOfFolder(const std::string& folder, const std::string& tagDate);

// What the client's "status" of one file says its sticky name is ("Sticky Tag: BR_1 (branch: 1.2.2)",
// "REL_1 (revision: 1.2)"); Unknown when it names none.
StickyName StickyNameOfStatus(const std::string& status);

// What the window says of a working copy on a branch, at a tag, a revision or a date, from the sticky
// field of its Entries record ("Trel-1", "Nrel-1", "D2024.01.31.00.00.00") and what its name is;
// empty for none.
std::string StickyNote(const std::string& tagDate, StickyName name);

// The revision the client's "status" gives as the repository's ("Repository revision:"), or empty
// text when it names none (a file the repository does not have yet).
std::string RepositoryRevisionOf(const std::string& status);

// Shows the comparisons, the first one first; "Compared with" picks another. Close (Escape) ends it.
class CDlgDiff : public platform::ui::Dialog {
  public:
    // `note` is said after the file's name, such as "(the working copy is on branch rel-1)".
    CDlgDiff(std::string fileName, std::vector<DiffComparison> comparisons, std::string ignored,
             std::string note = std::string());

    const std::vector<DiffComparison>& Comparisons() const { return comparisons_; }

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;

  private:
    void ShowComparison(int index);

    std::string fileName_;
    std::vector<DiffComparison> comparisons_;
    std::string ignored_;
    std::string note_;
};

// SccDiff without a quick-diff flag: compares the file `path` (named `relative` in the project
// folder, with the working copy's `record`) with the revision the working copy is based on and, when
// the repository has a later one on the same line, with that one too, through the client's "diff -u";
// shows the window owned by `window`. SCC_OK when the file is the same as its base revision,
// SCC_I_FILEDIFFERS when not (a file added but not committed has no revision: it differs). A failed
// client run answers its failure's code (SCC_E_ACCESSFAILURE for the rest) with the client's words as
// error lines, and shows nothing. The answer is the same whether the window could be shown or not.
//
// A `choice` other than the base compares with what it names first (a tag or branch, a revision, a
// date, the latest revision), with the base revision after it when that is another revision; the
// answer is that first comparison's. A choice the client cannot be given answers
// SCC_E_NONSPECIFICERROR with the reason as an error line.
SCCRTN ShowDifferences(ProviderContext& context, void* window, const std::string& relative,
                       const EntryRecord& record, long options, const DiffChoice& choice = DiffChoice{});

// The answer of a quick diff against `choice` (not the base): the client's "diff" of `relative` in
// workingDirectory, SCC_OK when the same, SCC_I_FILEDIFFERS when not; nothing is shown.
SCCRTN QuickDiffAgainst(ProviderContext& context, const std::string& relative, long options,
                        const DiffChoice& choice);

// From the History window: the Differences window of `relative` (named as in workingDirectory) between
// revision `older` and revision `newer`, or between `older` and the working file when `newer` is
// empty. False when the client could not compare them (its words are error lines).
bool ShowRevisionDifferences(ProviderContext& context, void* owner, const std::string& relative,
                             const std::string& older, const std::string& newer, const std::string& note);

} // namespace corvane
