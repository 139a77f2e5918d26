// The Differences window: what a file on disk changes against the repository's revisions of it, as
// the client's unified diff, for SccDiff without a quick-diff flag.
#pragma once

#include "context/provider_context.h"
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
    bool differs = false;
    bool binary = false;
    std::string text;
    std::size_t added = 0;
    std::size_t removed = 0;
};
// `exitCode` is the client's: 0 the same, 1 different.
ClientDiff ReadClientDiff(const std::string& output, std::uint32_t exitCode);

// The revision the client's "status" gives as the repository's ("Repository revision:"), or empty
// text when it names none (a file the repository does not have yet).
std::string RepositoryRevisionOf(const std::string& status);

// Shows the comparisons, the first one first; "Compared with" picks another. Close (Escape) ends it.
class CDlgDiff : public platform::ui::Dialog {
  public:
    CDlgDiff(std::string fileName, std::vector<DiffComparison> comparisons, std::string ignored);

    const std::vector<DiffComparison>& Comparisons() const { return comparisons_; }

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;

  private:
    void ShowComparison(int index);

    std::string fileName_;
    std::vector<DiffComparison> comparisons_;
    std::string ignored_;
};

// SccDiff without a quick-diff flag: compares the file `path` (named `relative` in the project
// folder, with the working copy's `record`) with the revision the working copy is based on and, when
// the repository has a later one on the same line, with that one too, through the client's "diff -u";
// shows the window owned by `window`. SCC_OK when the file is the same as its base revision,
// SCC_I_FILEDIFFERS when not (a file added but not committed has no revision: it differs). A failed
// client run answers its failure's code (SCC_E_ACCESSFAILURE for the rest) with the client's words as
// error lines, and shows nothing. The answer is the same whether the window could be shown or not.
SCCRTN ShowDifferences(ProviderContext& context, void* window, const std::string& relative,
                       const EntryRecord& record, long options);

} // namespace corvane
