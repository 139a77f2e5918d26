// The command builders: the tails of every client command a CvsDriver issues itself.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "platform/paths.h"

namespace corvane {

std::string CvsDriver::CommitTail(const std::string& comment, const std::string& files) {
    std::string tail = " commit -R -m ";
    tail += QuoteComment(comment.empty() ? std::string("No Message") : comment);
    if (!files.empty()) {
        tail += ' ';
        tail += files;
    }
    return tail;
}

std::string CvsDriver::CheckoutTail(const std::string& revision, const std::string& date) const {
    std::string tail = "checkout -R";
    if (!revision.empty()) {
        tail += " -r ";
        tail += QuoteArgument(revision);
        tail += " -f";
    } else if (!date.empty()) {
        tail += " -D ";
        tail += QuoteArgument(date);
        tail += " -f";
    }
    if (!checkoutFolder.empty()) {
        tail += " -d ";
        tail += QuoteArgument(checkoutFolder);
        tail += ' ';
    } else {
        tail += " -N ";
    }
    tail += QuoteArgument(projectName);
    return tail;
}

std::string CvsDriver::UpdateTail(const std::string& files, const std::string& options) {
    return " update " + options + files;
}

std::string CvsDriver::ImportTail(const std::string& vendorTag, const std::string& releaseTag,
                                  const std::string& comment,
                                  const std::vector<std::string>& ignorePatterns) const {
    std::string tail = " import -I ! -I CVS";
    for (const std::string& pattern : ignorePatterns) {
        tail += " -I ";
        tail += QuoteArgument(pattern);
    }
    tail += " -m ";
    tail += QuoteComment(comment);
    tail += ' ';
    tail += QuoteArgument(projectName);
    tail += ' ';
    tail += QuoteArgument(vendorTag);
    tail += ' ';
    tail += QuoteArgument(releaseTag);
    return tail;
}

std::string CvsDriver::AddTail(const std::string& files, const std::string& comment) {
    if (comment.empty()) return " add " + files;
    return " add -m " + QuoteComment(comment) + ' ' + files;
}

std::string CvsDriver::RemoveTail(const std::string& files) {
    return " remove -f  " + files;
}

// The builders' runs are the ones that change the working copy or the repository: their lines are
// shown as progress while they run.
int CvsDriver::RunBuilt(const std::string& tail) {
    std::uint32_t exitCode = 1;
    if (RunCvsShowingProgress(tail, exitCode) != kRunOk) return 1;
    return static_cast<int>(exitCode);
}

int CvsDriver::Commit(const std::string& comment, const std::string& files) {
    return RunBuilt(CommitTail(comment, files));
}

// Checkout, update and add may make CVS folders; a client that leaves them visible has them hidden
// here, whether or not its run succeeded. A checkout runs in the folder that receives the module (the
// project's parent, a fetch's destination): only the module's own folder is walked, never the folders
// beside it.
int CvsDriver::Checkout(const std::string& revision, const std::string& date) {
    const int result = RunBuilt(CheckoutTail(revision, date));
    if (!workingDirectory.empty() && !projectName.empty()) {
        std::string top = projectName;
        const std::size_t cut = top.find_first_of("/\\");
        if (cut != std::string::npos) top.resize(cut);
        std::string folder = workingDirectory;
        if (!platform::IsSeparator(folder.back())) folder += platform::kSeparator;
        if (!top.empty() && top != "." && top != "..") HideAdminFoldersBelow(folder + top);
    }
    return result;
}

int CvsDriver::Update(const std::string& files) {
    const int result = RunBuilt(UpdateTail(files, updateOptions));
    HideAdminFolders();
    return result;
}

int CvsDriver::Import(const std::string& vendorTag, const std::string& releaseTag, const std::string& comment,
                      const std::vector<std::string>& ignorePatterns) {
    return RunBuilt(ImportTail(vendorTag, releaseTag, comment, ignorePatterns));
}

int CvsDriver::Add(const std::string& files, const std::string& comment) {
    if (files.empty()) return -1;
    const int result = RunBuilt(AddTail(files, comment));
    HideAdminFolders();
    return result;
}

int CvsDriver::Remove(const std::string& files) {
    return RunBuilt(RemoveTail(files));
}

} // namespace corvane
