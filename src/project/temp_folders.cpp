#include "project/temp_folders.h"

#include "context/library.h"
#include "context/settings_file.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

const char* const kGetTempFolderName = "corvane.tmp";
const char* const kNameTestFolderName = "Tarnwick.tmp";

std::string DiffTempFolderName() {
    return std::string("CVS") + platform::kSeparator + "corvane.tmp";
}

std::string IdleFolder() {
    // Where the settings are the user's own, the library's folder is not the user's to write either.
    if (SettingsArePerUser() && !userTempFolder.empty()) return userTempFolder;
    const std::size_t cut = settingsFilePath.find_last_of(platform::kSeparator);
    const std::string folder = cut == std::string::npos ? std::string() : settingsFilePath.substr(0, cut + 1);
    return folder + "temp";
}

namespace {

bool IsReadOnly(std::uint32_t attributes) {
    return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReadOnly) != 0;
}

bool IsReadOnlyFolder(std::uint32_t attributes) {
    return IsReadOnly(attributes) && (attributes & platform::kAttrDirectory) != 0;
}

} // namespace

int DeleteTree(const std::string& folderPath) {
    // The folder without its trailing separator, so that entry paths have exactly one separator. A
    // path that is the separator alone (a root) keeps it.
    std::string folder = folderPath;
    while (folder.size() > 1 && folder.back() == platform::kSeparator)
        folder.pop_back();
    if (folder.empty()) return 1;

    if (platform::IsLink(folder)) return platform::DeleteFileAt(folder) ? 0 : 1;

    // A read-only folder would keep its entries on a platform that checks the folder's own write
    // permission; give it back before the entries go.
    if (IsReadOnlyFolder(platform::GetAttributes(folder)))
        platform::SetAttributes(folder, platform::kAttrNormal);

    {
        platform::FileSearch search(folder + platform::kSeparator + "*");
        platform::FoundFile found;
        while (search.Next(found)) {
            if (found.name == "." || found.name == "..") continue;
            const std::string entry = folder + platform::kSeparator + found.name;
            if (platform::IsLink(entry)) {
                // Removed as a link: neither its target's attributes nor its contents are touched.
                platform::DeleteFileAt(entry);
            } else {
                if (IsReadOnly(found.attributes)) platform::SetAttributes(entry, platform::kAttrNormal);
                if ((found.attributes & platform::kAttrDirectory) != 0)
                    DeleteTree(entry);
                else
                    platform::DeleteFileAt(entry);
            }
        }
    } // the search ends here, before the folder itself is removed

    platform::SetAttributes(folder, platform::kAttrNormal);
    return platform::RemoveFolder(folder) ? 0 : 1;
}

void RemoveProjectTempFolders(const std::string& projectFolder) {
    if (projectFolder.empty()) return;
    std::string folder = projectFolder;
    if (folder.back() != platform::kSeparator) folder += platform::kSeparator;
    DeleteTree(folder + kGetTempFolderName);
    DeleteTree(folder + DiffTempFolderName());
}

std::string ParentFolder(const std::string& folder) {
    if (folder.size() < 2) return std::string();
    const std::size_t cut = folder.rfind(platform::kSeparator, folder.size() - 2);
    if (cut == std::string::npos) return std::string();
    if (cut == 0 && platform::kSeparator == '/') return std::string(1, platform::kSeparator);
    return folder.substr(0, cut);
}

} // namespace corvane
