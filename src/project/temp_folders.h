// The temporary folders the provider makes under the user's folders, and DeleteTree, the one routine
// that removes a folder with everything in it.
//
//   get folder        W + "corvane.tmp"        made by a folder Get; a fresh checkout of the module
//   diff copy         P + "CVS/corvane.tmp/"   made by the first diff; a private checkout, reused
//   name test folder  W + "Tarnwick.tmp"       made by the project-name check; a trial checkout
//   idle folder       libraryFolder + "temp"   workingDirectory while no project is open; under the
//                                              user's temporary folder where the settings are the
//                                              user's own (userTempFolder)
//
// P is the project folder and W the working folder, each with its trailing separator. Opening and
// closing a project, and the end of an add, remove the get folder and the diff copy.
#pragma once

#include <string>

namespace corvane {

// Name of the get folder inside the working folder.
extern const char* const kGetTempFolderName;
// Name of the name test folder inside the local path of a new project.
extern const char* const kNameTestFolderName;

// The diff copy's folder below the project folder: "CVS" + separator + "corvane.tmp", no trailing
// separator.
std::string DiffTempFolderName();

// The idle folder: the folder of settingsFilePath (libraryFolder) followed by "temp"; userTempFolder
// where the settings are written to the user's own file (the library's folder is not the user's).
std::string IdleFolder();

// Removes `folderPath` (with or without a trailing separator) and everything in it: read-only and
// hidden files and folders too. A link (to a file or to a folder) is removed as a link and never
// followed, so nothing outside the tree is touched; `folderPath` itself being a link removes only that
// link. Entries that cannot be removed stay, with the folders that hold them. Returns 0 when the folder
// was removed, 1 otherwise (also when it did not exist).
int DeleteTree(const std::string& folderPath);

// DeleteTree of the get folder and of the diff copy under `projectFolder` (a trailing separator is
// added when missing). Nothing is done for an empty `projectFolder`.
void RemoveProjectTempFolders(const std::string& projectFolder);

// The parent of `folder`: the text before the last separator found by searching backwards from the
// second-to-last character, so that a trailing separator is skipped. Empty when there is none. On a
// platform whose root is the separator alone, a folder just below the root has the root as parent.
std::string ParentFolder(const std::string& folder);

} // namespace corvane
