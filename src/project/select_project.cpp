#include "project/select_project.h"

#include "context/library.h"
#include "platform/ui.h"
#include "resources/resource.h"

#include <algorithm>

namespace corvane {

namespace {

const char* const kNoSelection = "Please select a project first.";

} // namespace

std::vector<std::string> ModuleListOf(const std::string& listing, std::size_t headerLines) {
    std::vector<std::string> modules;
    std::size_t start = 0;
    for (std::size_t skipped = 0; skipped < headerLines; ++skipped) {
        const std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) return modules;
        start = end + 1;
    }
    while (start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a carriage return is dropped: a client that ends its lines with a bare line feed
        // keeps every character of its names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line != "CVSROOT") modules.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return modules;
}

CDlgSelProj::CDlgSelProj(const std::vector<std::string>& modules, void* parentWindow)
    : Dialog(IDD_SELPROJ, "Select a Project"), moduleList(modules), parentWindow_(parentWindow) {
    Add(IDC_SELPROJ_PROMPT, ControlKind::Static);
    Add(IDC_SELPROJ_LIST, ControlKind::ListBox).sorted = true;
    Add(platform::ui::kIdOk, ControlKind::Button, "Open");
    Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel");
}

void CDlgSelProj::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(IDC_SELPROJ_PROMPT, prompt);
}

bool CDlgSelProj::OnInitDialog() {
    Dialog::OnInitDialog();
    // Put in order once (as the sorted list box orders them, letter case ignored), so that each name
    // goes in at the list's end whatever order the listing had.
    std::vector<std::string> names = moduleList;
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::ui::CompareListItems(a, b) < 0;
    });
    for (const std::string& name : names)
        AddItem(IDC_SELPROJ_LIST, name);
    return true;
}

std::string CDlgSelProj::SelectedLine() const {
    const platform::ui::Control& list = Get(IDC_SELPROJ_LIST);
    if (list.selection < 0 || static_cast<std::size_t>(list.selection) >= list.items.size())
        return std::string();
    return list.items[static_cast<std::size_t>(list.selection)];
}

void CDlgSelProj::OnCommand(int id, Notify what) {
    if (id == IDC_SELPROJ_LIST) {
        if (what == Notify::SelectionChanged) {
            selectedModule = SelectedLine();
        } else if (what == Notify::DoubleClicked) {
            selectedModule = SelectedLine();
            if (!selectedModule.empty()) OnOK();
        }
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgSelProj::OnOK() {
    if (selectedModule.empty()) {
        platform::ui::MessageBox(Window(), kNoSelection, kProviderName, platform::ui::kMbOk);
        return;
    }
    Dialog::OnOK();
}

} // namespace corvane
