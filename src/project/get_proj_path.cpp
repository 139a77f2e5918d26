// SccGetProjPath: fetches a project from the repository into a folder the user picks, or makes sure
// that the repository has no module of a new local project's name yet.
#include "context/batch.h"
#include "context/client_report.h"
#include "context/library.h"
#include "context/scoped_fields.h"
#include "msscci/ide_buffers.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "project/project.h"
#include "project/select_project.h"
#include "project/temp_folders.h"

#include <string>
#include <vector>

namespace corvane {

namespace {

// The IDE's buffers, the terminating zero included.
constexpr std::size_t kProjectNameBuffer = SCC_PRJPATH_LEN;
constexpr std::size_t kAuxPathBuffer = SCC_PRJPATH_LEN;
constexpr std::size_t kLocalPathBuffer = SCC_MAX_PATH;

const char* const kChoosePrompt = "Please choose an project to checkout.";
const char* const kPlaceTitle = "Where do you want the project to be placed?";
const char* const kNameTaken = "There is a project with the same name in the repository.";

void SetNotNew(LPBOOL isNew) {
    if (isNew != nullptr) *isNew = 0;
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != platform::kSeparator) folder += platform::kSeparator;
    return folder;
}

SCCRTN FetchProject(ProviderContext& context, HWND hWnd, LPSTR projectName, LPSTR localPath, LPSTR auxPath,
                    BOOL allowChangePath, LPBOOL isNew) {
    if (!allowChangePath) {
        SetNotNew(isNew);
        return SCC_OK;
    }
    if (context.workingDirectory.empty()) context.workingDirectory = platform::CurrentFolder();

    std::string listing;
    const ClientDialect& dialect = context.Dialect();
    // In a batch the repository is listed once for all the projects the IDE asks about.
    const std::string command = dialect.ModuleListingCommand();
    if (!ListOncePerBatch(context.cvsExecutable + '\n' + context.cvsRoot + '\n' + command, listing,
                          [&](std::string& text) { return context.RunListing(command, text); }))
        return ReportFailedRun(context);
    const std::vector<std::string> modules = ModuleListOf(listing, dialect.ModuleListingHeaderLines());

    CDlgSelProj dialog(modules, hWnd);
    dialog.prompt = kChoosePrompt;
    if (dialog.DoModal() != platform::ui::kIdOk) {
        SetNotNew(isNew);
        return SCC_E_UNKNOWNERROR;
    }
    context.projectName = dialog.selectedModule;

    const std::string chosen = platform::ui::BrowseForFolder(nullptr, kPlaceTitle);
    if (chosen.empty()) {
        SetNotNew(isNew);
        return SCC_OK;
    }
    const std::string destination = WithSeparator(chosen);
    context.workingDirectory = destination;
    // The working copy lands in destination + module, read-only: the user has not checked anything
    // out. A checkout that failed gives the IDE nothing to open: it is told so, with the client's
    // messages, and its buffers keep what they held.
    int checkedOut = 0;
    {
        RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
        context.writableCheckout = false;
        checkedOut = context.Checkout(std::string());
    }
    if (checkedOut != 0) return ReportFailedRun(context);
    context.localProjectPath = destination + context.projectName + platform::kSeparator;

    CopyToIde(context.localProjectPath, localPath, kLocalPathBuffer);
    CopyToIde(context.projectName, projectName, kProjectNameBuffer);
    CopyToIde(context.cvsRoot, auxPath, kAuxPathBuffer);
    SetNotNew(isNew);
    return SCC_OK;
}

// Creates the folders of `folder` (which ends with a separator) that do not exist yet, outermost first,
// and returns the ones it created in that order. A folder that cannot be created is passed over: the
// first part of a network path is no folder of its own, and a folder below one that failed fails too.
std::vector<std::string> CreateMissingFolders(const std::string& folder) {
    std::vector<std::string> created;
    for (std::size_t i = 1; i < folder.size(); ++i) {
        if (!platform::IsSeparator(folder[i]) || platform::IsSeparator(folder[i - 1])) continue;
        const std::string path = folder.substr(0, i);
        if (platform::GetAttributes(path) != platform::kInvalidAttributes || platform::IsLink(path)) continue;
        if (platform::CreateFolder(path)) created.push_back(path);
    }
    return created;
}

// Removes the folders CreateMissingFolders made, innermost first; a folder that is no longer empty stays.
void RemoveCreatedFolders(const std::vector<std::string>& created) {
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder)
        platform::RemoveFolder(*folder);
}

SCCRTN CheckNewProjectName(ProviderContext& context, HWND hWnd, LPCSTR projectName, LPCSTR localPath,
                           LPCSTR auxPath, LPBOOL isNew) {
    context.localProjectPath = IdeText(localPath, kLocalPathBuffer);
    context.workingDirectory = context.localProjectPath;
    const std::string name = IdeText(projectName, kProjectNameBuffer);
    if (!name.empty()) context.projectName = name;
    const std::string root = IdeText(auxPath, kAuxPathBuffer);
    if (!root.empty()) context.cvsRoot = root;
    context.localProjectPath = WithSeparator(context.localProjectPath);

    // A trial checkout into a temporary folder tells whether the module exists. The IDE may name a
    // folder it has not created yet: the check makes the folders it needs and removes them afterwards.
    const std::string folder = WithSeparator(context.workingDirectory);
    const std::string trial = folder + kNameTestFolderName;
    DeleteTree(trial);
    const std::vector<std::string> created = CreateMissingFolders(folder);
    context.workingDirectory = trial;
    platform::CreateFolder(trial);

    if (context.Checkout(std::string()) == 0) {
        // In a folder that was there before, the trial checkout stays until the next check of a name
        // in this folder removes it; folders the check made are removed with it.
        if (!created.empty()) {
            DeleteTree(trial);
            RemoveCreatedFolders(created);
        }
        platform::ui::MessageBox(hWnd, kNameTaken, kProviderName, platform::ui::kMbOk);
        SetNotNew(isNew);
        return SCC_E_UNKNOWNERROR;
    }
    DeleteTree(trial);
    RemoveCreatedFolders(created);
    context.workingDirectory = folder;
    SetNotNew(isNew);
    return SCC_OK;
}

} // namespace

SCCRTN GetProjPath(ProviderContext& context, HWND hWnd, LPSTR, LPSTR projectName, LPSTR localPath,
                   LPSTR auxPath, BOOL allowChangePath, LPBOOL isNew) {
    try {
        if (localPath == nullptr || localPath[0] == '\0')
            return FetchProject(context, hWnd, projectName, localPath, auxPath, allowChangePath, isNew);
        return CheckNewProjectName(context, hWnd, projectName, localPath, auxPath, isNew);
    } catch (...) {
        SetNotNew(isNew);
        return SCC_OK;
    }
}

} // namespace corvane
