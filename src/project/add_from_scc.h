// Add from source control: a window that shows the project's folders and files in the repository,
// each folder listed by the client only when the user opens it, lets the user pick files in any of
// them, and fetches the picked files into the working copy (or into the folder the IDE names) as
// Get leaves files: read-only and controlled.
#pragma once

#include "context/provider_context.h"
#include "platform/dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// One line of a folder's listing in the repository.
struct RepositoryItem {
    std::string name;
    bool folder = false;
    // A file's keyword option as the listing gives it ("-kb"), empty for the default.
    std::string options;
};

// The items of a folder listing in the form of CVS/Entries ("ls -e", "rls -e"): "/name/rev/date/opt/"
// for a file and "D/name////" for a folder, after `headerLines` header lines. Other lines (the client's
// remarks) are passed over, and so is a name no working folder could hold safely: empty, "." or "..",
// one with a separator of either kind, and a folder named CVS (the client's own). Folders first, then
// files, each sorted as the list box sorts (letter case ignored).
std::vector<RepositoryItem> FolderListingOf(const std::string& listing, std::size_t headerLines);

// A file the user picked: its folder below the project's repository folder ('/' between the levels,
// empty for the project's own folder) and its name.
struct PickedFile {
    std::string folder;
    std::string name;
    std::string Path() const { return folder.empty() ? name : folder + "/" + name; }
};

// The window. `list` reads the items of one folder (as PickedFile::folder names it); false, with the
// client's words in `error`, when the listing failed. The project's own folder is listed when the window
// opens, any other folder the first time the user opens it.
class CDlgAddFromScc : public platform::ui::Dialog {
  public:
    using Lister = std::function<bool(const std::string& folder, std::vector<RepositoryItem>& items,
                                      std::string& error)>;
    CDlgAddFromScc(std::string module, Lister list);

    // The picked files in the order of the list (folder by folder, as the tree shows them).
    std::vector<PickedFile> Picked() const;

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    void OnOK() override;

  private:
    struct Node {
        std::string folder; // the folder that holds it ('/'-joined), empty at the top
        std::string name;
        bool isFolder = false;
        int depth = 0;
        bool listed = false;
        bool open = false;
        bool picked = false;
        std::vector<std::size_t> children;
    };
    // Lists a folder node the first time; false when the listing failed (the user was told).
    bool List(std::size_t node);
    void AddChildren(std::size_t parent, const std::vector<RepositoryItem>& items);
    // Rewrites the rows from the open folders, keeping the selection on `selected` (a node index).
    void Refill(std::size_t selected);
    // The node of the selected row, or npos.
    std::size_t SelectedNode() const;
    void Toggle(std::size_t node);
    void ShowState();

    std::string module_;
    Lister list_;
    std::vector<Node> nodes_; // node 0 is the project's folder itself, never shown
    std::vector<std::size_t> rows_;
};

// SccAddFromScc. With `count` null: frees the name array the last call gave (`names` points at it).
// Otherwise shows the window and fetches the picked files; after SccSetOption(SCC_OPT_SHARESUBPROJ), a
// count of 1 names in (*names)[0] the folder the files must land in. Answers the fetched files' names
// in an array of the provider's (their names relative to that folder, or to the project's folder) and
// their number; Cancel answers SCC_I_OPERATIONCANCELED with nothing fetched.
SCCRTN AddFromScc(ProviderContext& context, HWND hWnd, LPLONG count, LPCSTR** names);

} // namespace corvane
