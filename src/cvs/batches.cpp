// The builders over long lists of files. A command line is limited in length (32,767 characters on
// Windows), so a list that would not fit is split over as many runs of the same command as it needs,
// each within the limit. CVS handles each file of a commit, update, add or remove on its own anyway;
// what a single run gives the caller (one comment for every file, one result for the call) the
// callers keep by passing the same comment to every run and by judging every run.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"

namespace corvane {

std::vector<FileBatch> CvsDriver::CutIntoBatches(const std::string& emptyTail,
                                                 const std::vector<std::string>& names) const {
    // The command line without files, and the space a builder may put before the list.
    const std::size_t fixed = CommandLine(emptyTail).size() + 1;
    std::vector<FileBatch> batches;
    std::string item;
    for (std::size_t i = 0; i < names.size(); ++i) {
        item.clear();
        AppendToFileList(item, names[i]);
        // A new run when this name would overflow the current one; a run always takes its first name,
        // so a name too long for any run still gets one (and the client says what it makes of it).
        if (batches.empty() ||
            fixed + batches.back().fileList.size() + (batches.back().count + 1) * argumentCost + item.size() >
                commandLineLimit)
            batches.push_back(FileBatch{std::string(), i, 0});
        batches.back().fileList += item;
        ++batches.back().count;
    }
    return batches;
}

namespace {

template <typename Run>
int RunEachBatch(const std::vector<FileBatch>& batches, const CvsDriver::BatchFailed& failed, Run run) {
    int first = 0;
    for (const FileBatch& batch : batches) {
        const int result = run(batch.fileList);
        if (result == 0) continue;
        if (failed) failed(batch);
        if (first == 0) first = result;
    }
    return first;
}

} // namespace

int CvsDriver::CommitBatches(const std::string& comment, const std::vector<std::string>& names,
                             const BatchFailed& failed) {
    return RunEachBatch(CutIntoBatches(CommitTail(comment, std::string()), names), failed,
                        [&](const std::string& list) { return Commit(comment, list); });
}

// The runs of an update or an add follow each other straight away; the CVS folders they made are
// hidden once, after the last one, whatever the runs did: only where runs over these names can have
// made or touched one, so that a run over a few files of a large working copy does not walk all of it.
int CvsDriver::UpdateBatches(const std::vector<std::string>& names, const BatchFailed& failed) {
    const std::vector<FileBatch> batches = CutIntoBatches(UpdateTail(std::string(), updateOptions), names);
    const int result = RunEachBatch(
        batches, failed, [&](const std::string& list) { return RunBuilt(UpdateTail(list, updateOptions)); });
    if (!batches.empty()) HideAdminFoldersOf(names);
    return result;
}

int CvsDriver::AddBatches(const std::string& options, const std::vector<std::string>& names,
                          const std::string& comment, const BatchFailed& failed) {
    const std::vector<FileBatch> batches = CutIntoBatches(AddTail(options, comment), names);
    const int result = RunEachBatch(
        batches, failed, [&](const std::string& list) { return RunBuilt(AddTail(options + list, comment)); });
    if (!batches.empty()) HideAdminFoldersOf(names);
    return result;
}

int CvsDriver::RemoveBatches(const std::vector<std::string>& names, const BatchFailed& failed) {
    return RunEachBatch(CutIntoBatches(RemoveTail(std::string()), names), failed,
                        [&](const std::string& list) { return Remove(list); });
}

} // namespace corvane
