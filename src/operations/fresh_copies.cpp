#include "operations/fresh_copies.h"

#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <set>

namespace corvane {

EntriesMap EntriesOfFoldersOf(ProviderContext& context, const std::vector<std::string>& relative) {
    const std::string home = WithTrailingSeparator(context.workingDirectory);
    RestoreOnExit<std::string> restore(context.workingDirectory);
    EntriesMap entries;
    std::set<std::string> read;
    for (const std::string& name : relative) {
        const std::size_t cut = platform::NameStart(name);
        std::string prefix = name.substr(0, cut);
        for (char& c : prefix)
            if (platform::IsSeparator(c)) c = platform::kSeparator;
        if (!read.insert(LowerAscii(prefix)).second) continue;
        context.workingDirectory = home + prefix;
        context.ReadEntries(entries, prefix, false);
    }
    return entries;
}

namespace {

// The deepest folder (relative to the context's working folder, ending with its separator; empty for
// the working folder itself) that holds every file of `relative` and is under control; `inside`
// receives the names relative to it.
std::string CommonControlledFolder(ProviderContext& context, const std::vector<std::string>& relative,
                                   std::vector<std::string>& inside) {
    std::size_t common = std::string::npos; // length of the common folder part, separator included
    for (const std::string& name : relative) {
        const std::size_t cut = platform::NameStart(name);
        if (common == std::string::npos) {
            common = cut;
            continue;
        }
        std::size_t same = 0;
        const std::string& first = relative.front();
        while (same < common && same < cut && first[same] == name[same])
            ++same;
        while (same > 0 && !platform::IsSeparator(first[same - 1]))
            --same;
        common = same;
    }
    if (common == std::string::npos) common = 0;
    const std::string home = WithTrailingSeparator(context.workingDirectory);
    if (common > 0) {
        const std::string admin = home + relative.front().substr(0, common) + "CVS";
        const std::uint32_t attributes = platform::GetAttributes(admin);
        if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrDirectory) == 0 ||
            platform::IsLink(admin))
            common = 0;
    }
    inside.clear();
    for (const std::string& name : relative)
        inside.push_back(name.substr(common));
    return common > 0 ? relative.front().substr(0, common) : std::string();
}

} // namespace

int UpdateFilesInTheirFolder(ProviderContext& context, const std::vector<std::string>& relative, SCCRTN& failure) {
    RestoreOnExit<std::string> folder(context.workingDirectory);
    std::vector<std::string> inside;
    context.workingDirectory =
        WithTrailingSeparator(context.workingDirectory) + CommonControlledFolder(context, relative, inside);
    return context.UpdateBatches(inside, [&](const FileBatch&) {
        const SCCRTN code = ReportFailedRun(context);
        if (failure == SCC_OK) failure = code;
    });
}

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
    const std::size_t cut = platform::NameStart(path);
    return UnusedName(path.substr(0, cut) + ".#" + path.substr(cut), "." + revision + ".kept");
}

void TellAddedStays(ProviderContext& context, const std::string& file) {
    TextOutLines(context,
                 file + " is added but has never been committed, so the repository has no copy of it; it "
                        "stays as it is, still added",
                 SCC_MSG_WARNING);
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

void FreshCopies::LeaveToClient(const std::string& path, const std::string& relative) {
    leftToClient_.push_back(Aside{path, relative, std::string(), std::string()});
}

namespace {

// Whether the file at `path` was written whole by a run that failed: the Entries after it confirm it.
bool ConfirmedWhole(const EntriesMap& confirmed, const std::string& path, const std::string& relative) {
    const EntryRecord* record = FindEntry(confirmed, relative);
    return record != nullptr && IsTaken(path) && !DiffersFromRecord(path, *record);
}

// The copy the client keeps of `path` while it writes a new revision of it: CVS/,,name beside it.
std::string ClientBackupOf(const std::string& path) {
    const std::size_t cut = platform::NameStart(path);
    return path.substr(0, cut) + "CVS" + platform::kSeparator + ",," + path.substr(cut);
}

} // namespace

bool FreshCopies::Settle(const EntriesMap* confirmed) {
    bool allFresh = true;
    fresh_.clear();
    // A run that failed may have stopped while the client wrote an unmodified file anew: its own copy
    // of the file goes back in place of what it did not finish.
    if (confirmed != nullptr)
        for (const Aside& file : leftToClient_) {
            const std::string backup = ClientBackupOf(file.path);
            if (!platform::IsPlainFile(backup) || ConfirmedWhole(*confirmed, file.path, file.relative)) continue;
            if (platform::IsPlainFile(file.path)) platform::DeleteOwnFile(file.path);
            if (!IsTaken(file.path) && platform::MoveFileTo(backup, file.path)) allFresh = false;
        }
    leftToClient_.clear();
    for (const Aside& file : aside_) {
        if (confirmed != nullptr && IsTaken(file.path) && !ConfirmedWhole(*confirmed, file.path, file.relative)) {
            // Not written whole: the local copy comes back in its place.
            platform::DeleteOwnFile(file.path);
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
