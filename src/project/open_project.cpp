// SccOpenProject: binds the context to a module and its local folder, and turns a new folder into a
// working copy by an import that brings no file (it only creates the module) and a checkout of it.
#include "context/batch.h"
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "context/settings_file.h"
#include "msscci/ide_buffers.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "workcopy/admin_files.h"
#include "project/project.h"
#include "project/temp_folders.h"
#include "workcopy/entries.h"

#include <algorithm>
#include <string>
#include <vector>

namespace corvane {

namespace {

// The fixed values of the initial import.
constexpr const char* kVendorTag = "Fernhold";
constexpr const char* kReleaseTag = "InitialImport";
constexpr const char* kImportComment = "Initial Import";

// The IDE's auxiliary-path buffer: SCC_PRJPATH_LEN bytes, the terminating zero included.
constexpr std::size_t kAuxPathBuffer = SCC_PRJPATH_LEN;

std::string TextOf(LPCSTR text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The last part of a folder path (which may end with the separator).
std::string FolderName(std::string folder) {
    while (!folder.empty() && platform::IsSeparator(folder.back()))
        folder.pop_back();
    std::size_t at = folder.size();
    while (at > 0 && !platform::IsSeparator(folder[at - 1]))
        --at;
    return folder.substr(at);
}

// Creates the module with an import that sends no file, then checks it out from the project folder's
// parent so that the client writes its administrative folder into the project folder. The files of a
// module that existed already arrive read-only: the user has not checked them out. Either run failing
// fails the open, with the client's messages shown.
SCCRTN InitialImport(ProviderContext& context, const std::string& projectFolder) {
    const int imported =
        context.Import(kVendorTag, kReleaseTag, kImportComment, std::vector<std::string>{"*"});
    // The repository may hold a new module now: a listing read before in a batch is out of date.
    ForgetBatchListings();
    if (imported != 0) {
        context.workingDirectory = projectFolder;
        return ReportFailedRun(context, SCC_E_COULDNOTCREATEPROJECT);
    }
    const std::string parent = ParentFolder(projectFolder);
    if (!parent.empty()) context.workingDirectory = parent;
    RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
    context.writableCheckout = false;
    // A sub-project's module lies deeper in the repository than the folder's parent: it is written
    // into the project folder itself.
    RestoreOnExit<std::string> into(context.checkoutFolder);
    if (context.projectName.find('/') != std::string::npos)
        context.checkoutFolder = FolderName(projectFolder);
    const int checkedOut = context.Checkout(std::string());
    context.workingDirectory = projectFolder;
    if (checkedOut != 0) return ReportFailedRun(context, SCC_E_COULDNOTCREATEPROJECT);
    return SCC_OK;
}

// What a root names, as the client reads it: "[:method[;options]:][[user][:password]@]host[:[port]]/path"
// for a server, "[:local:]path" (or ":fork:") for a folder of this machine. A root without a method
// that names a host ("user@host:/path") is reached through the remote shell, as by ":ext:".
struct NamedRoot {
    bool parsed = false;
    std::string method; // "local" for a folder of this machine
    std::string user;
    std::string host; // lower-cased
    std::string port; // pserver's 2401 when none is given
    std::string path; // without trailing separators
};

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && platform::IsSeparator(path.back()))
        path.pop_back();
    return path;
}

NamedRoot ReadRoot(const std::string& root) {
    NamedRoot named;
    std::string rest = root;
    if (!rest.empty() && rest[0] == ':') {
        const std::size_t end = rest.find(':', 1);
        if (end == std::string::npos) return named;
        named.method = LowerAscii(rest.substr(1, std::min(rest.find(';', 1), end) - 1));
        rest = rest.substr(end + 1);
    } else {
        // A drive path ("C:\repository") is a folder; any other colon before the path names a host.
        const bool drivePath = rest.size() >= 3 && rest[1] == ':' && platform::IsSeparator(rest[2]);
        const std::size_t colon = rest.find(':');
        const bool hostForm = !drivePath && colon != std::string::npos && colon < rest.find('/');
        named.method = hostForm ? "ext" : "local";
    }
    if (named.method == "fork") named.method = "local";
    if (named.method == "local") {
        named.path = WithoutTrailingSeparators(rest);
        named.parsed = !named.path.empty();
        return named;
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return named;
    const std::string address = rest.substr(0, slash);
    named.path = WithoutTrailingSeparators(rest.substr(slash));
    const std::size_t at = address.rfind('@');
    if (at != std::string::npos) named.user = address.substr(0, std::min(address.find(':'), at));
    const std::string hostPort = at == std::string::npos ? address : address.substr(at + 1);
    const std::size_t colon = hostPort.find(':');
    named.host = LowerAscii(hostPort.substr(0, colon));
    if (colon != std::string::npos) named.port = hostPort.substr(colon + 1);
    if (named.port.empty() && named.method == "pserver") named.port = "2401";
    named.parsed = !named.host.empty();
    return named;
}

// Whether two roots name the same repository the same way, however each is spelled (with or without
// ":local:", a trailing separator, the default port, a password, the host's letter case).
bool SameRoot(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const NamedRoot x = ReadRoot(a), y = ReadRoot(b);
    if (!x.parsed || !y.parsed || x.method != y.method) return false;
    if (x.method == "local")
        return x.path.size() == y.path.size() &&
               platform::SamePathPrefix(x.path.c_str(), y.path.c_str(), x.path.size());
    return x.user == y.user && x.host == y.host && x.port == y.port && x.path == y.path;
}

} // namespace

SCCRTN OpenProject(ProviderContext& context, HWND hWnd, LPSTR, LPCSTR projectName, LPCSTR localPath,
                   LPSTR auxPath, LPCSTR, LPTEXTOUTPROC textOut, LONG flags) {
    context.localProjectPath = TextOf(localPath);
    context.projectName = TextOf(projectName);
    context.workingDirectory = context.localProjectPath;

    if (context.cvsRoot.size() < 3) context.cvsRoot = ReadSetting("CVS", "CVSROOT");
    const std::string ideRoot = IdeText(auxPath, kAuxPathBuffer);
    if (!ideRoot.empty())
        context.cvsRoot = ideRoot;
    else
        CopyToIde(context.cvsRoot, auxPath, kAuxPathBuffer);

    if (textOut != nullptr) context.textOutCallback = textOut;

    // Without a folder there is nothing to look at, and nothing may be deleted or created relative to
    // wherever the process happens to be.
    if (context.localProjectPath.empty()) return SCC_E_UNKNOWNPROJECT;

    if (context.localProjectPath.back() != platform::kSeparator)
        context.localProjectPath += platform::kSeparator;
    const std::string projectFolder = context.localProjectPath;

    RemoveProjectTempFolders(projectFolder);

    const std::uint32_t attributes = platform::GetAttributes(projectFolder + "CVS");
    if (attributes != platform::kInvalidAttributes) {
        constexpr std::uint32_t kWorkingCopy = platform::kAttrDirectory | platform::kAttrHidden;
        if ((attributes & kWorkingCopy) == kWorkingCopy) return SCC_OK;
        // A client that leaves its CVS folders visible: the folder is a working copy of ours when its
        // root is the configured one, and is hidden from now on like the others.
        if ((attributes & platform::kAttrDirectory) != 0 && !context.Dialect().HidesAdminFolders() &&
            !context.cvsRoot.empty() && SameRoot(AdminFileLine(projectFolder, "Root"), context.cvsRoot)) {
            context.HideAdminFolders();
            return SCC_OK;
        }
        platform::ui::MessageBox(hWnd, "Please rename the folder named \"CVS\" under the project folder",
                                 "Error", platform::ui::kMbOk | platform::ui::kMbIconWarning);
        return SCC_E_INITIALIZEFAILED;
    }
    if ((flags & SCC_OP_CREATEIFNEW) == 0) return SCC_E_UNKNOWNPROJECT;

    return InitialImport(context, projectFolder);
}

} // namespace corvane
