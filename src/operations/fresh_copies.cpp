#include "operations/fresh_copies.h"

#include "context/client_report.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"

namespace corvane {

bool IsTaken(const std::string& path) {
    return platform::PathTaken(path);
}

void TellKeptCopy(ProviderContext& context, const std::string& file, const std::string& kept) {
    TextOutLines(context, "Your changes to " + file + " were replaced; your copy is kept as " + kept,
                 SCC_MSG_WARNING);
}

std::string UnusedName(const std::string& path, const std::string& ending) {
    std::string name = path + ending;
    for (unsigned n = 2; IsTaken(name); ++n)
        name = path + ending + "." + std::to_string(n);
    return name;
}

std::string KeptCopyName(const std::string& path, const std::string& revision) {
    std::size_t cut = path.size();
    while (cut > 0 && !platform::IsSeparator(path[cut - 1]))
        --cut;
    return UnusedName(path.substr(0, cut) + ".#" + path.substr(cut), "." + revision);
}

FreshCopies::~FreshCopies() {
    try {
        Settle();
    } catch (...) {
    }
}

bool FreshCopies::SetAside(const std::string& path, const std::string& relative,
                           const std::string& keptRevision) {
    // A link, a folder or nothing at all is left where it is.
    if (!platform::IsPlainFile(path)) return true;
    // Moved with its attributes as they are: a move keeps them, so the copy goes back or is kept
    // as it was, and a read-only copy is still deleted as the provider's own. A move never replaces
    // what stands at the new name: the usual name is tried first, and only when something is there
    // is a free one looked for (one call a file in the usual case, for batches of thousands).
    std::string aside = path + ".corvane-get";
    if (!platform::MoveFileTo(path, aside)) {
        if (!IsTaken(aside)) return false;
        aside = UnusedName(path, ".corvane-get");
        if (!platform::MoveFileTo(path, aside)) return false;
    }
    aside_.push_back(Aside{path, relative, aside, keptRevision});
    return true;
}

bool FreshCopies::Settle(const EntriesMap* confirmed) {
    bool allFresh = true;
    fresh_.clear();
    for (const Aside& file : aside_) {
        if (confirmed != nullptr && IsTaken(file.path)) {
            const EntryRecord* record = FindEntry(*confirmed, file.relative);
            if (record == nullptr || DiffersFromRecord(file.path, *record)) {
                // Not written whole: the local copy comes back in its place.
                platform::DeleteOwnFile(file.path);
            }
        }
        if (IsTaken(file.path)) {
            fresh_.push_back(file.path);
            if (file.keptRevision.empty()) {
                platform::DeleteOwnFile(file.aside);
                continue;
            }
            const std::string kept = KeptCopyName(file.path, file.keptRevision);
            if (platform::MoveFileTo(file.aside, kept)) {
                TellKeptCopy(context_, file.path, kept);
            } else {
                TellKeptCopy(context_, file.path, file.aside);
            }
        } else if (platform::MoveFileTo(file.aside, file.path)) {
            allFresh = false;
        } else {
            ReportError(context_, "Your copy of " + file.path + " is kept as " + file.aside);
            allFresh = false;
        }
    }
    aside_.clear();
    return allFresh;
}

} // namespace corvane
