// SccCloseProject: unbinds the context from its project and points it at the idle folder.
#include "context/settings_file.h"
#include "platform/files.h"
#include "project/project.h"
#include "project/temp_folders.h"

namespace corvane {

SCCRTN CloseProject(ProviderContext& context) {
    // Without an open project there is no project folder, and nothing is deleted.
    RemoveProjectTempFolders(context.localProjectPath);

    // The idle folder is made when it is missing, so that a client run started before the next open
    // (fetching a project) can still start there. Failing to make it changes nothing else.
    context.workingDirectory = IdleFolder();
    if (platform::GetAttributes(context.workingDirectory) == platform::kInvalidAttributes)
        platform::CreateFolder(context.workingDirectory);

    context.cvsRoot = ReadSetting("CVS", "CVSROOT");
    context.projectName.clear();
    context.localProjectPath.clear();
    return SCC_OK;
}

} // namespace corvane
