// SccAddFromScc: the Add from Source Control window and the fetch of the files the user picks.
//
// Where a picked file lands:
//   - with no folder from the IDE, at its own place in the project's working copy; a folder of its
//     path that the working copy lacks is made part of it level by level (the client's add of a
//     folder the repository already has only registers it), so that later Gets keep it up to date;
//   - with a folder from the IDE (after SCC_OPT_SHARESUBPROJ), directly in that folder. A folder that is
//     the file's own place in the working copy is the case above. A folder that is no working folder
//     yet becomes one of the file's repository folder, holding the picked files only (the client's
//     checkout into a folder of another name); in a working folder of another module it is
//     registered there as a sub-folder. A working folder of some other repository folder cannot hold
//     the file as a controlled file: that file is refused with a line that says why.
// Nothing of the user's is replaced: a controlled file already there is left as it is (changes and
// all) and answered as added; a file in the way that is not controlled is left alone and the picked
// file is not fetched. Files come read-only, as Get leaves them, and keep their keyword mode (a binary
// file stays binary).
#include "project/add_from_scc.h"

#include "context/batch.h"
#include "context/client_report.h"
#include "context/library.h"
#include "context/scoped_fields.h"
#include "cvs/quoting.h"
#include "cvs/text_lines.h"
#include "msscci/ide_buffers.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "workcopy/admin_files.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace corvane {

namespace {

const char* const kNothingPicked = "Please pick at least one file.";
constexpr std::size_t kNpos = static_cast<std::size_t>(-1);

bool SafeName(const std::string& name, bool folder) {
    if (name.empty() || name == "." || name == ".." || (folder && name == "CVS")) return false;
    return name.find_first_of("/\\") == std::string::npos;
}

// The repository folder in the client's form: the module's path, with '/' between its levels.
std::string ModulePath(const std::string& projectName) {
    std::string path = projectName;
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string LocalForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', platform::kSeparator);
    return path;
}

bool IsFolderAt(const std::string& path) {
    platform::FileState state;
    return platform::QueryFileState(path, state) && state.exists && state.directory;
}


// Whether a working folder's repository folder (relative, or a full path in the repository) is
// `wanted` (relative to the repository's top).
bool SameRepositoryFolder(const std::string& repository, const std::string& wanted) {
    if (repository == wanted) return true;
    const bool full =
        !repository.empty() && (repository.front() == '/' || repository.find(':') != std::string::npos);
    return full && repository.size() > wanted.size() &&
           repository.compare(repository.size() - wanted.size(), wanted.size(), wanted) == 0 &&
           repository[repository.size() - wanted.size() - 1] == '/';
}

// The text of the last run, for a message.
std::string LastRunWords(const ProviderContext& context) {
    std::string words = LastRunText(context);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r'))
        words.pop_back();
    return words;
}

} // namespace

std::vector<RepositoryItem> FolderListingOf(const std::string& listing, std::size_t headerLines) {
    std::vector<RepositoryItem> folders, files;
    const std::vector<std::string> lines = LinesOf(listing);
    for (std::size_t at = headerLines; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        RepositoryItem item;
        std::size_t nameStart = 0;
        if (line.compare(0, 2, "D/") == 0) {
            item.folder = true;
            nameStart = 2;
        } else if (!line.empty() && line[0] == '/') {
            nameStart = 1;
        } else {
            continue;
        }
        const std::size_t nameEnd = line.find('/', nameStart);
        if (nameEnd == std::string::npos) continue;
        item.name = line.substr(nameStart, nameEnd - nameStart);
        if (!SafeName(item.name, item.folder)) continue;
        if (!item.folder) {
            // /name/revision/date/options/tag
            std::size_t field = nameEnd;
            for (int skip = 0; skip < 2 && field != std::string::npos; ++skip)
                field = line.find('/', field + 1);
            if (field != std::string::npos) {
                const std::size_t end = line.find('/', field + 1);
                item.options =
                    line.substr(field + 1, end == std::string::npos ? std::string::npos : end - field - 1);
            }
        }
        (item.folder ? folders : files).push_back(std::move(item));
    }
    const auto byName = [](const RepositoryItem& a, const RepositoryItem& b) {
        return platform::ui::CompareListItems(a.name, b.name) < 0;
    };
    std::stable_sort(folders.begin(), folders.end(), byName);
    std::stable_sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    return folders;
}

CDlgAddFromScc::CDlgAddFromScc(std::string module, Lister list)
    : Dialog(IDD_ADDFROMSCC, "Add from Source Control"), module_(std::move(module)), list_(std::move(list)) {
    Add(IDC_ADDFROMSCC_PROMPT, ControlKind::Static).resize = platform::ui::kGrowWidth;
    platform::ui::Control& tree = Add(IDC_ADDFROMSCC_LIST, ControlKind::ListView);
    tree.clientWidth = 400;
    tree.resize = platform::ui::kGrowWidth | platform::ui::kGrowHeight;
    Add(IDC_ADDFROMSCC_SUMMARY, ControlKind::Static).resize =
        platform::ui::kFollowBottom | platform::ui::kGrowWidth;
    Add(IDC_ADDFROMSCC_TOGGLE, ControlKind::Button, "Open").resize = platform::ui::kFollowBottom;
    Add(platform::ui::kIdOk, ControlKind::Button, "Add").resize =
        platform::ui::kFollowRight | platform::ui::kFollowBottom;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel").resize =
        platform::ui::kFollowRight | platform::ui::kFollowBottom;
    Node top;
    top.isFolder = true;
    top.open = true;
    top.depth = -1;
    nodes_.push_back(top);
}

bool CDlgAddFromScc::OnInitDialog() {
    Dialog::OnInitDialog();
    SetText(IDC_ADDFROMSCC_PROMPT,
            "Pick the files of " + module_ + " to add. Double-click a folder to open it, a file to pick it.");
    SetListViewStyle(IDC_ADDFROMSCC_LIST, platform::ui::kLvGridLines | platform::ui::kLvFullRowSelect);
    const int width = ClientWidth(IDC_ADDFROMSCC_LIST);
    const int pickedWidth = 70;
    AddColumn(IDC_ADDFROMSCC_LIST, "Name", std::max(120, width - pickedWidth));
    AddColumn(IDC_ADDFROMSCC_LIST, "Picked", pickedWidth);
    List(0);
    Refill(nodes_.size() > 1 ? 1 : kNpos);
    SetFocus(IDC_ADDFROMSCC_LIST);
    return false;
}

bool CDlgAddFromScc::List(std::size_t node) {
    if (nodes_[node].listed) return true;
    const std::string folder =
        node == 0 ? std::string() : PickedFile{nodes_[node].folder, nodes_[node].name}.Path();
    std::vector<RepositoryItem> items;
    std::string error;
    if (!list_(folder, items, error)) {
        const std::string shown = folder.empty() ? module_ : module_ + "/" + folder;
        platform::ui::MessageBox(Window(),
                                 "The folder " + shown + " could not be listed; nothing was added from it." +
                                     (error.empty() ? std::string() : "\n\n" + error),
                                 kProviderName, platform::ui::kMbOk | platform::ui::kMbIconError);
        return false;
    }
    AddChildren(node, items);
    nodes_[node].listed = true;
    return true;
}

void CDlgAddFromScc::AddChildren(std::size_t parent, const std::vector<RepositoryItem>& items) {
    const std::string folder =
        parent == 0 ? std::string() : PickedFile{nodes_[parent].folder, nodes_[parent].name}.Path();
    const int depth = nodes_[parent].depth + 1;
    for (const RepositoryItem& item : items) {
        Node child;
        child.folder = folder;
        child.name = item.name;
        child.isFolder = item.folder;
        child.depth = depth;
        nodes_.push_back(child);
        nodes_[parent].children.push_back(nodes_.size() - 1);
    }
}

void CDlgAddFromScc::Refill(std::size_t selected) {
    rows_.clear();
    std::vector<std::size_t> stack(nodes_[0].children.rbegin(), nodes_[0].children.rend());
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        rows_.push_back(at);
        if (nodes_[at].isFolder && nodes_[at].open)
            stack.insert(stack.end(), nodes_[at].children.rbegin(), nodes_[at].children.rend());
    }
    ClearRows(IDC_ADDFROMSCC_LIST);
    int selectedRow = -1;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Node& n = nodes_[rows_[r]];
        // A level's indent is wider than a file's mark, so that a file is never taken for a sub-folder.
        const std::string indent(static_cast<std::size_t>(n.depth) * 8, ' ');
        const std::string mark = n.isFolder ? (n.open ? "[-] " : "[+] ") : "     ";
        InsertRow(IDC_ADDFROMSCC_LIST, {indent + mark + n.name, n.picked ? "Yes" : ""});
        if (rows_[r] == selected) selectedRow = static_cast<int>(r);
    }
    SetSelection(IDC_ADDFROMSCC_LIST, selectedRow);
    ShowState();
}

std::size_t CDlgAddFromScc::SelectedNode() const {
    const int row = Selection(IDC_ADDFROMSCC_LIST);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return kNpos;
    return rows_[static_cast<std::size_t>(row)];
}

void CDlgAddFromScc::Toggle(std::size_t node) {
    if (node == kNpos) return;
    if (nodes_[node].isFolder) {
        if (!List(node)) return;
        nodes_[node].open = !nodes_[node].open;
        Refill(node);
        return;
    }
    nodes_[node].picked = !nodes_[node].picked;
    const auto row = std::find(rows_.begin(), rows_.end(), node);
    if (row != rows_.end())
        SetCell(IDC_ADDFROMSCC_LIST, static_cast<int>(row - rows_.begin()), 1,
                nodes_[node].picked ? "Yes" : "");
    ShowState();
}

void CDlgAddFromScc::ShowState() {
    const std::size_t count = Picked().size();
    SetText(IDC_ADDFROMSCC_SUMMARY, count == 0   ? std::string("No files picked.")
                                    : count == 1 ? std::string("1 file picked.")
                                                 : std::to_string(count) + " files picked.");
    const std::size_t node = SelectedNode();
    if (node == kNpos) {
        SetText(IDC_ADDFROMSCC_TOGGLE, "Pick");
        Enable(IDC_ADDFROMSCC_TOGGLE, false);
        return;
    }
    const Node& n = nodes_[node];
    SetText(IDC_ADDFROMSCC_TOGGLE,
            n.isFolder ? (n.open ? "Close" : "Open") : (n.picked ? "Leave out" : "Pick"));
    Enable(IDC_ADDFROMSCC_TOGGLE, true);
}

std::vector<PickedFile> CDlgAddFromScc::Picked() const {
    std::vector<PickedFile> picked;
    std::vector<std::size_t> stack(nodes_[0].children.rbegin(), nodes_[0].children.rend());
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const Node& n = nodes_[at];
        if (!n.isFolder && n.picked) picked.push_back(PickedFile{n.folder, n.name});
        // A closed folder keeps what was picked in it.
        if (n.isFolder) stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
    }
    return picked;
}

void CDlgAddFromScc::OnCommand(int id, Notify what) {
    if (id == IDC_ADDFROMSCC_LIST) {
        if (what == Notify::DoubleClicked)
            Toggle(SelectedNode());
        else if (what == Notify::SelectionChanged)
            ShowState();
        return;
    }
    if (id == IDC_ADDFROMSCC_TOGGLE) {
        if (what == Notify::Clicked) Toggle(SelectedNode());
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgAddFromScc::OnOK() {
    if (Picked().empty()) {
        platform::ui::MessageBox(Window(), kNothingPicked, kProviderName, platform::ui::kMbOk);
        return;
    }
    Dialog::OnOK();
}

namespace {

// The fetch of the picked files, one call's worth.
class Fetch {
  public:
    Fetch(ProviderContext& context, std::string module, std::string destination)
        : context_(context), module_(std::move(module)),
          project_(WithTrailingSeparator(context.localProjectPath)),
          destination_(destination.empty() ? std::string() : WithTrailingSeparator(destination)) {}

    void Run(const std::vector<PickedFile>& picks) {
        for (index_ = 0; index_ < picks.size(); ++index_) {
            if (context_.RunCancelled()) return;
            Place(picks[index_]);
        }
        // The files still to fetch, one update per folder.
        for (const auto& [folder, files] : updates_) {
            if (context_.RunCancelled()) return;
            std::vector<std::string> names;
            for (const Pending& file : files)
                names.push_back(file.name);
            context_.workingDirectory = folder;
            if (context_.UpdateBatches(names, [&](const FileBatch&) { Failed(ReportFailedRun(context_)); }) !=
                    0 &&
                context_.RunCancelled())
                return;
            // The update rewrote the folder's Entries: read again, once for its files.
            entries_.erase(folder);
            for (const Pending& file : files)
                Check(folder, file);
        }
    }

    // The names of the files now in place, in the order they were picked.
    std::vector<std::string> Answered() const {
        std::vector<std::pair<std::size_t, std::string>> inOrder = answered_;
        std::stable_sort(inOrder.begin(), inOrder.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> names;
        for (auto& answer : inOrder)
            names.push_back(std::move(answer.second));
        return names;
    }
    SCCRTN Result() const { return result_; }

  private:
    struct Pending {
        std::string name;
        std::string answer;
        std::string shown;     // the file's repository path, for messages
        std::size_t index = 0; // its place among the picks
    };

    void Failed(SCCRTN code) {
        if (result_ == SCC_OK) result_ = code;
    }
    void Refuse(const std::string& line, SCCRTN code = SCC_E_NONSPECIFICERROR) {
        ReportError(context_, line);
        Failed(code);
    }

    std::string Shown(const PickedFile& pick) const { return module_ + "/" + pick.Path(); }

    void Place(const PickedFile& pick) {
        const std::string ownPlace =
            project_ + (pick.folder.empty() ? std::string() : LocalForm(pick.folder) + platform::kSeparator);
        const bool intoDestination = !destination_.empty() && destination_ != ownPlace;
        const std::string answer =
            intoDestination || destination_ == ownPlace ? pick.name : LocalForm(pick.Path());
        if (!taken_.insert(answer).second) {
            Refuse(Shown(pick) +
                   " was not fetched: another picked file of the same name goes to the same place");
            return;
        }
        if (!intoDestination) {
            if (!MakeWorkingFolders(pick)) return;
            Queue(ownPlace, pick, answer);
            return;
        }
        const std::string wanted = module_ + (pick.folder.empty() ? std::string() : "/" + pick.folder);
        if (IsWorkingFolder(destination_)) {
            const std::string holds = ModulePath(AdminFileLine(destination_, "Repository"));
            if (!SameRepositoryFolder(holds, wanted)) {
                Refuse(Shown(pick) + " was not fetched: " + destination_ +
                       " is a working folder of the repository folder " + holds +
                       " and can hold files of that folder only");
                return;
            }
            Queue(destination_, pick, answer);
            return;
        }
        // A folder that is no working folder yet: the checkout makes it one of the file's repository
        // folder, with this file only.
        if (!InTheWay(destination_, pick, answer, false)) return;
        CheckoutInto(pick, answer);
    }

    // Makes each folder of the pick's path part of the working copy, from the top down.
    bool MakeWorkingFolders(const PickedFile& pick) {
        if (pick.folder.empty()) return true;
        const std::string local = LocalForm(pick.folder);
        for (std::size_t at = 0; at != std::string::npos;) {
            at = local.find(platform::kSeparator, at + 1);
            const std::string level = local.substr(0, at);
            const std::string folder = project_ + level + platform::kSeparator;
            if (IsWorkingFolder(folder)) continue;
            if (failedLevels_.count(level) != 0) return false;
            if (platform::PathTaken(project_ + level) && !IsFolderAt(project_ + level)) {
                Refuse(Shown(pick) + " was not fetched: " + project_ + level + " is a file, not a folder");
                failedLevels_.insert(level);
                return false;
            }
            if (!IsFolderAt(project_ + level) && !platform::CreateFolder(project_ + level)) {
                Refuse(Shown(pick) + " was not fetched: the folder " + project_ + level +
                           " could not be made",
                       SCC_E_ACCESSFAILURE);
                failedLevels_.insert(level);
                return false;
            }
            // Added by itself: only this level's CVS folder is hidden afterwards, not the whole tree's.
            context_.workingDirectory = project_;
            if (context_.AddBatches(std::string(), {level}, std::string(), {}) != 0 || !IsWorkingFolder(folder)) {
                Failed(ReportFailedRun(context_));
                failedLevels_.insert(level);
                return false;
            }
        }
        return true;
    }

    // False, having told the user, when something stands where the file would land; a controlled file
    // there (with `controlledCounts`) is left as it is and answered.
    bool InTheWay(const std::string& folder, const PickedFile& pick, const std::string& answer,
                  bool controlledCounts) {
        const std::string target = folder + pick.name;
        if (!platform::PathTaken(target)) return true;
        if (controlledCounts) {
            const EntryRecord* record = RecordOf(folder, pick.name);
            if (record != nullptr && !record->revision.empty() && record->revision[0] != '-' &&
                platform::IsPlainFile(target)) {
                TextOutLines(context_,
                             target + " is already in the working copy" +
                                 (DiffersFromRecord(target, *record) ? " with changes of yours" : "") +
                                 "; it was left as it is",
                             SCC_MSG_INFO);
                answered_.emplace_back(index_, answer);
                return false;
            }
        }
        Refuse(target + " is in the way and not under source control; it was left as it is and " +
                   Shown(pick) + " was not fetched",
               SCC_E_FILEALREADYEXISTS);
        return false;
    }

    const EntryRecord* RecordOf(const std::string& folder, const std::string& name) {
        if (!IsWorkingFolder(folder)) return nullptr;
        auto& entries = entries_[folder];
        if (entries.empty()) {
            RestoreOnExit<std::string> restore(context_.workingDirectory);
            context_.workingDirectory = folder;
            context_.ReadEntries(entries, std::string(), false);
        }
        return FindEntry(entries, name);
    }

    void Queue(const std::string& folder, const PickedFile& pick, const std::string& answer) {
        const EntryRecord* record = RecordOf(folder, pick.name);
        if (record != nullptr && !record->revision.empty() && record->revision[0] == '-') {
            Refuse(folder + pick.name + " is scheduled for removal; check the removal in or undo it first");
            return;
        }
        if (!InTheWay(folder, pick, answer, true)) return;
        auto& files = updates_[folder];
        files.push_back(Pending{pick.name, answer, Shown(pick), index_});
    }

    void CheckoutInto(const PickedFile& pick, const std::string& answer) {
        std::string parent = destination_.substr(0, destination_.size() - 1);
        const std::size_t cut = parent.find_last_of(platform::kSeparator == '/' ? "/" : "\\/");
        if (cut == std::string::npos || cut + 1 >= parent.size()) {
            Refuse(Shown(pick) + " was not fetched: " + destination_ + " cannot be made a working folder");
            return;
        }
        const std::string leaf = parent.substr(cut + 1);
        parent = parent.substr(0, cut + 1);
        // The IDE may name a folder whose parents are not there yet. The folder itself is left to the
        // checkout: a folder it makes inside a working folder it registers there as a sub-folder, so
        // that an update of that working copy reaches the fetched files too (a folder that was already
        // there becomes a working folder of its own, which its own updates keep up to date).
        for (std::size_t i = 1; i < parent.size(); ++i)
            if (platform::IsSeparator(parent[i]) && !IsFolderAt(parent.substr(0, i)))
                platform::CreateFolder(parent.substr(0, i));
        std::string list;
        AppendToFileList(list, module_ + "/" + pick.Path());
        context_.workingDirectory = parent;
        std::uint32_t exitCode = 1;
        const int run =
            context_.RunCvsShowingProgress(" checkout -d " + QuoteArgument(leaf) + list, exitCode);
        context_.HideAdminFoldersBelow(destination_);
        if (run != kRunOk || exitCode != 0) {
            Failed(ReportFailedRun(context_));
            return;
        }
        entries_.erase(destination_);
        Check(destination_, Pending{pick.name, answer, Shown(pick), index_});
    }

    // Answers a file that is now there and controlled; tells the user of one that is not. The folder's
    // Entries are read afresh after the run that fetched it (the caller forgets what was read before).
    void Check(const std::string& folder, const Pending& file) {
        const EntryRecord* record = RecordOf(folder, file.name);
        if (record != nullptr && platform::IsPlainFile(folder + file.name)) {
            answered_.emplace_back(file.index, file.answer);
            return;
        }
        if (context_.RunCancelled()) return;
        const std::string words = LastRunWords(context_);
        Refuse(file.shown + " could not be fetched into " + folder + (words.empty() ? std::string() : ": " + words));
    }

    ProviderContext& context_;
    const std::string module_;
    const std::string project_;
    const std::string destination_;
    std::vector<std::pair<std::size_t, std::string>> answered_;
    std::size_t index_ = 0;
    std::set<std::string> taken_;
    std::set<std::string> failedLevels_;
    std::map<std::string, EntriesMap> entries_;
    std::map<std::string, std::vector<Pending>> updates_;
    SCCRTN result_ = SCC_OK;
};

// Gives the IDE the names in one block of the provider's: the pointers, then the texts.
void AnswerNames(ProviderContext& context, const std::vector<std::string>& names, LPLONG count,
                 LPCSTR** array) {
    *count = static_cast<LONG>(names.size());
    if (names.empty()) return;
    std::size_t size = names.size() * sizeof(LPCSTR);
    for (const std::string& name : names)
        size += name.size() + 1;
    std::unique_ptr<char[]> block(new char[size]);
    LPCSTR* pointers = reinterpret_cast<LPCSTR*>(block.get());
    char* text = block.get() + names.size() * sizeof(LPCSTR);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::memcpy(text, names[i].c_str(), names[i].size() + 1);
        pointers[i] = text;
        text += names[i].size() + 1;
    }
    *array = pointers;
    context.addedFromSccNames.push_back(std::move(block));
}

// The clean-up call: frees an array this context gave; any other pointer is not the provider's.
void FreeNames(ProviderContext& context, LPCSTR** array) {
    if (array == nullptr || *array == nullptr) return;
    auto& blocks = context.addedFromSccNames;
    for (auto block = blocks.begin(); block != blocks.end(); ++block) {
        if (reinterpret_cast<LPCSTR*>(block->get()) != *array) continue;
        blocks.erase(block);
        *array = nullptr;
        return;
    }
}

} // namespace

SCCRTN AddFromScc(ProviderContext& context, HWND hWnd, LPLONG count, LPCSTR** names) {
    if (count == nullptr) {
        FreeNames(context, names);
        return SCC_OK;
    }
    std::string destination;
    if (context.shareSubProject && *count == 1 && names != nullptr && *names != nullptr &&
        (*names)[0] != nullptr)
        destination = IdeText((*names)[0], SCC_MAX_PATH);
    while (destination.size() > 1 && platform::IsSeparator(destination.back()))
        destination.pop_back();
    *count = 0;
    if (names == nullptr) return SCC_E_NONSPECIFICERROR;
    if (context.localProjectPath.empty() || context.projectName.empty()) {
        ReportError(context, "No project is open: open the project before adding files from source control");
        return SCC_E_PROJNOTOPEN;
    }
    RestoreOnExit<std::string> folder(context.workingDirectory);
    const std::string module = ModulePath(context.projectName);

    // The project's own folder is listed before the window opens: a listing that fails shows no window.
    const ClientDialect& dialect = context.Dialect();
    const std::string command = std::string(dialect.ModuleListingCommand()) + " -e";
    const std::size_t header = dialect.ModuleListingHeaderLines();
    const auto listFolder = [&](const std::string& path, std::string& text) {
        std::string list;
        AppendToFileList(list, path.empty() ? module : module + "/" + path);
        const std::string tail = command + list;
        context.workingDirectory = context.localProjectPath;
        return ListOncePerBatch(context.cvsExecutable + '\n' + context.cvsRoot + '\n' + tail, text,
                                [&](std::string& listing) { return context.RunListing(tail, listing); });
    };
    std::string top;
    if (!listFolder(std::string(), top)) return ReportFailedRun(context);

    CDlgAddFromScc dialog(
        module, [&](const std::string& path, std::vector<RepositoryItem>& items, std::string& error) {
            std::string text;
            if (path.empty()) {
                text = top;
            } else if (!listFolder(path, text)) {
                error = LastRunWords(context);
                return false;
            }
            items = FolderListingOf(text, header);
            return true;
        });
    const int ended = dialog.DoModal(hWnd);
    if (ended == -1) {
        ReportError(context, "The Add from Source Control window could not be shown; nothing was added");
        return SCC_E_NONSPECIFICERROR;
    }
    if (ended != platform::ui::kIdOk) return SCC_I_OPERATIONCANCELED;

    Fetch fetch(context, module, destination);
    {
        RestoreOnExit<bool> readOnly(context.writableCheckout);
        context.writableCheckout = false;
        fetch.Run(dialog.Picked());
    }
    if (context.RunCancelled()) return SCC_I_OPERATIONCANCELED;
    AnswerNames(context, fetch.Answered(), count, names);
    return fetch.Result();
}

} // namespace corvane
