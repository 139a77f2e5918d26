// Sub-projects: a project path is a module path of the repository ("app", "app/Sub"), so a sub-project
// is a folder of its parent's module. Creating one makes that folder in the repository silently, by
// an import that brings no file (as the open of a new project creates its module), under the name the
// IDE suggests or, where the repository already holds that name, the first free one of name_1,
// name_2, ... The parent of a path is the path without its last part; a module at the top of the
// repository is its own parent. Neither call prompts; the parent's path runs no client at all.
#include "context/batch.h"
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "cvs/quoting.h"
#include "msscci/ide_buffers.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/project.h"
#include "project/select_project.h"
#include "project/temp_folders.h"
#include "workcopy/entries.h"

#include <set>
#include <string>
#include <vector>

namespace corvane {

namespace {

constexpr const char* kVendorTag = "Fernhold";
constexpr const char* kReleaseTag = "InitialImport";
constexpr const char* kImportComment = "Initial Import";

// A module path as the repository writes it: parts joined by "/", without a leading or trailing one.
// False for an empty path, an empty part, "." or "..", a part that begins with "-" (the client would
// take it for an option), a backslash, or a character the command line
// or the repository's file names cannot carry.
bool IsModulePath(const std::string& path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part[0] == '-') return false;
        for (char c : part)
            if (c == '\\' || c == '"' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

SCCRTN CreateSubProject(ProviderContext& context, LPCSTR parentPath, LPCSTR subName, LPSTR auxPath,
                        LPSTR subPath) {
    const std::string parent = WithoutTrailingSlashes(IdeText(parentPath, SCC_PRJPATH_SIZE));
    const std::string name = IdeText(subName, SCC_PRJPATH_SIZE);
    if (!IsModulePath(parent) || !IsModulePath(name) || name.find('/') != std::string::npos) {
        ReportError(context, "A sub-project needs a parent project and a name of one part; \"" + parent +
                                 "\" and \"" + name + "\" are not");
        return SCC_E_PROJSYNTAXERR;
    }
    RestoreOnExit<std::string> root(context.cvsRoot), module(context.projectName),
        folder(context.workingDirectory);
    const std::string ideRoot = IdeText(auxPath, SCC_PRJPATH_SIZE);
    if (!ideRoot.empty()) context.cvsRoot = ideRoot;
    const std::string rootUsed = context.cvsRoot;

    // The names the parent already holds, files and folders, compared as Windows compares file names.
    const std::string idle = IdleFolder();
    platform::CreateFolder(idle);
    context.workingDirectory = idle;
    std::string listing;
    const ClientDialect& dialect = context.Dialect();
    const std::string command = std::string(dialect.ModuleListingCommand()) + " " + QuoteArgument(parent);
    if (!ListOncePerBatch(context.cvsExecutable + '\n' + context.cvsRoot + '\n' + command, listing,
                          [&](std::string& text) { return context.RunListing(command, text); }))
        return ReportFailedRun(context, SCC_E_UNKNOWNPROJECT);
    std::set<std::string> taken;
    for (const std::string& entry : ModuleListOf(listing, dialect.ModuleListingHeaderLines()))
        taken.insert(LowerAscii(WithoutTrailingSlashes(entry)));
    std::string chosen = name;
    for (int n = 1; taken.count(LowerAscii(chosen)) != 0; ++n)
        chosen = name + "_" + std::to_string(n);

    // The import runs in a folder of its own that holds nothing, so that it can bring nothing.
    const std::string empty = idle + platform::kSeparator + "sub-project";
    platform::CreateFolder(empty);
    context.workingDirectory = empty;
    context.projectName = parent + "/" + chosen;
    const int imported =
        context.Import(kVendorTag, kReleaseTag, kImportComment, std::vector<std::string>{"*"});
    platform::RemoveFolder(empty);
    // The repository holds a new folder now: a listing read before is out of date.
    ForgetBatchListings();
    if (imported != 0) return ReportFailedRun(context, SCC_E_COULDNOTCREATEPROJECT);
    CopyToIde(parent + "/" + chosen, subPath, SCC_PRJPATH_SIZE);
    CopyToIde(rootUsed, auxPath, SCC_PRJPATH_SIZE);
    return SCC_OK;
}

SCCRTN GetParentProjectPath(ProviderContext& context, LPCSTR projectPath, LPSTR auxPath, LPSTR parentPath) {
    const std::string path = WithoutTrailingSlashes(IdeText(projectPath, SCC_PRJPATH_SIZE));
    if (!IsModulePath(path)) return SCC_E_PROJSYNTAXERR;
    const std::size_t last = path.rfind('/');
    CopyToIde(last == std::string::npos ? path : path.substr(0, last), parentPath, SCC_PRJPATH_SIZE);
    if (auxPath != nullptr && auxPath[0] == '\0') CopyToIde(context.cvsRoot, auxPath, SCC_PRJPATH_SIZE);
    return SCC_OK;
}

} // namespace corvane
