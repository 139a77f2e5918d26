#include "settings/general_page.h"

#include "context/library.h"
#include "context/scoped_fields.h"
#include "context/settings_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "workcopy/admin_files.h"
#include "workcopy/folder_sticky.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <vector>

namespace corvane {

namespace {

const char* const kSection = "Cvs";
constexpr std::size_t kRepositoryMost = 512;
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 9;

const char* const kBrowseTitle = "Please select the location of the Repository.";
const char* const kNoRepository = "You must specify an Repository";
const char* const kWillInitialise = "Corvane will initial this folder";
const char* const kInitFailed = "Initial fails.you must init this repository manually";

} // namespace

std::vector<std::string> ProtocolListOf(const std::string& listing) {
    std::vector<std::string> protocols;
    std::size_t start = 0;
    for (int skipped = 0; skipped < 2 && start != std::string::npos; ++skipped) {
        start = listing.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    while (start != std::string::npos && start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a carriage return is dropped, so that a line ended by a bare line feed keeps its text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string name = line.substr(0, line.find(' '));
        if (!name.empty()) protocols.push_back(name);
        start = end == std::string::npos ? end : end + 1;
    }
    return protocols;
}

CCfgGeneral::CCfgGeneral(ProviderContext* providerContext)
    : PropertyPage(IDD_CFGGENERAL, "General"), context(providerContext) {
    Add(IDC_CFGGENERAL_GROUP, ControlKind::GroupBox);
    Add(IDC_CFGGENERAL_PROTOCOL_LABEL, ControlKind::Static, "Protocols");
    Add(IDC_CFGGENERAL_PROTOCOL, ControlKind::DropDownList);
    Add(IDC_CFGGENERAL_ENCRYPT, ControlKind::CheckBox, "Encrypt communication");
    Add(IDC_CFGGENERAL_LEVEL_LABEL, ControlKind::Static, "Zip level");
    Add(IDC_CFGGENERAL_LEVEL, ControlKind::Edit);
    Add(IDC_CFGGENERAL_LEVEL_SPIN, ControlKind::UpDown).buddy = IDC_CFGGENERAL_LEVEL;
    Add(IDC_CFGGENERAL_REPOSITORY_LABEL, ControlKind::Static, "Please specify the Repository");
    Add(IDC_CFGGENERAL_REPOSITORY, ControlKind::Edit);
    Add(IDC_CFGGENERAL_BROWSE, ControlKind::Button, "...");
    Add(IDC_CFGGENERAL_CLIENT_LABEL, ControlKind::Static, "CVS client");
    Add(IDC_CFGGENERAL_CLIENT_PATH, ControlKind::Edit);
    Add(IDC_CFGGENERAL_CLIENT_TEST, ControlKind::Button, "&Test");
    Add(IDC_CFGGENERAL_CLIENT, ControlKind::Static);
    Add(IDC_CFGGENERAL_WORKCOPY, ControlKind::Static);
}

void CCfgGeneral::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.ComboText(IDC_CFGGENERAL_PROTOCOL, protocol);
    dx.Check(IDC_CFGGENERAL_ENCRYPT, encrypt);
    dx.Text(IDC_CFGGENERAL_LEVEL, compressionLevel);
    dx.MinMax(IDC_CFGGENERAL_LEVEL, compressionLevel, kLowestLevel, kHighestLevel);
    dx.Text(IDC_CFGGENERAL_REPOSITORY, repository);
    dx.MaxChars(IDC_CFGGENERAL_REPOSITORY, repository, kRepositoryMost);
    dx.Text(IDC_CFGGENERAL_CLIENT_PATH, clientPath);
    dx.MaxChars(IDC_CFGGENERAL_CLIENT_PATH, clientPath, kSettingBuffer - 1);
}

bool CCfgGeneral::OnInitDialog() {
    PropertyPage::OnInitDialog();
    SetRange(IDC_CFGGENERAL_LEVEL_SPIN, kLowestLevel, kHighestLevel);
    FillProtocols();
    ShowClient(false);
    // Where the project's working copy stands, when the working folder is one: a branch, a tag or a
    // date the user moved it to is easy to forget.
    if (context != nullptr && !context->workingDirectory.empty() &&
        IsWorkingFolder(WithTrailingSeparator(context->workingDirectory)))
        SetText(IDC_CFGGENERAL_WORKCOPY,
                "Working copy: " + DescribeSticky(StickyOfFolder(context->workingDirectory)));
    return true;
}

void CCfgGeneral::ShowClient(bool again) {
    const std::string path = Text(IDC_CFGGENERAL_CLIENT_PATH);
    if (!again && path == shownClient_ && !Text(IDC_CFGGENERAL_CLIENT).empty()) return;
    shownClient_ = path;
    const std::string folder = context != nullptr ? context->workingDirectory : std::string();
    SetText(IDC_CFGGENERAL_CLIENT, "Client: " + CvsDriver::AskClient(path, folder).Describe());
}

void CCfgGeneral::FillProtocols() {
    if (context != nullptr && !context->Dialect().ListsProtocols()) {
        // A client without "info": the protocols it is known to have.
        for (const std::string& name : context->Dialect().KnownProtocols())
            AddItem(IDC_CFGGENERAL_PROTOCOL, name);
    } else if (context != nullptr) {
        std::string listing;
        bool listed;
        {
            // The client lists its protocols without a repository option.
            RestoreOnExit<std::string> restorer(context->cvsRoot);
            context->cvsRoot.clear();
            listed = context->RunListing("info", listing);
        }
        if (listed) {
            for (const std::string& name : ProtocolListOf(listing))
                AddItem(IDC_CFGGENERAL_PROTOCOL, name);
        }
    }

    clientInUse_ = context != nullptr ? context->cvsExecutable : std::string();
    clientPath = clientInUse_;
    // The saved settings show whether or not the client listed its protocols, so that an apply
    // writes back what was saved unless the user changes it.
    repository = ReadSetting(kSection, "Cvsroot");
    protocol = ReadSetting(kSection, "Protocol");
    compressionLevel = ReadSettingInt(kSection, "Compressionlevel", 5);
    encrypt = ReadSettingInt(kSection, "IsEncryptCommun", 0);
    // Without a list from the client, the saved protocol is the one item there is.
    if (Get(IDC_CFGGENERAL_PROTOCOL).items.empty() && !protocol.empty())
        AddItem(IDC_CFGGENERAL_PROTOCOL, protocol);
    if (!Get(IDC_CFGGENERAL_PROTOCOL).items.empty()) SetSelection(IDC_CFGGENERAL_PROTOCOL, 0);
    // A saved protocol selects the first item it begins, letter case ignored; otherwise the first
    // item stays selected.
    UpdateData(false);
}

void CCfgGeneral::OnCommand(int id, Notify what) {
    if (id == IDC_CFGGENERAL_BROWSE && what == Notify::Clicked) {
        Browse();
        return;
    }
    // The client is asked when the user leaves its path or presses Test, never while typing.
    if (id == IDC_CFGGENERAL_CLIENT_TEST && what == Notify::Clicked) {
        ShowClient(true);
        return;
    }
    if (id == IDC_CFGGENERAL_CLIENT_PATH && what == Notify::FocusLost) {
        ShowClient(false);
        return;
    }
    PropertyPage::OnCommand(id, what);
}

void CCfgGeneral::Browse() {
    const std::string folder = platform::ui::BrowseForFolder(Window(), kBrowseTitle);
    if (folder.empty()) return;
    SetText(IDC_CFGGENERAL_REPOSITORY, folder);
    SetModified(true);
}

bool CCfgGeneral::WriteSettings() {
    bool written = WriteSetting(kSection, "Cvsroot", repository);
    written = WriteSetting(kSection, "Protocol", protocol) && written;
    written = WriteSettingInt(kSection, "Compressionlevel", compressionLevel) && written;
    written = WriteSettingInt(kSection, "IsEncryptCommun", encrypt) && written;
    // The client is written only when the user changed it, so that a user who did not keeps
    // following the machine's default. The context runs the new one from now on.
    if (clientPath != clientInUse_) {
        if (WriteSetting(kSection, "CVSCMD", clientPath)) {
            clientInUse_ = clientPath;
            if (context != nullptr) context->cvsExecutable = clientPath;
        } else {
            written = false;
        }
    }
    if (!written) {
        writeFailed = true;
        platform::ui::MessageBox(Window(), FailedWriteMessage(), kProviderName,
                                 platform::ui::kMbOk | platform::ui::kMbIconError);
    }
    return written;
}

bool CCfgGeneral::OnApply() {
    if (!UpdateData(true)) return false;
    if (repository.empty()) {
        platform::ui::MessageBox(Window(), kNoRepository, kProviderName, platform::ui::kMbOk);
        return false;
    }
    // A failed write keeps the sheet open on the page, with the user's values still in it.
    if (!WriteSettings()) return false;
    SetModified(false);
    return AcceptSettings();
}

bool CCfgGeneral::AcceptSettings() {
    UpdateData(true);
    const std::string rootEntry = repository + platform::kSeparator + "CVSROOT";
    if (context != nullptr && protocol == "local" &&
        platform::GetAttributes(rootEntry) == platform::kInvalidAttributes) {
        platform::ui::MessageBox(Window(), kWillInitialise, kProviderName, platform::ui::kMbOk);
        context->cvsRoot = repository;
        std::uint32_t exitCode = 1;
        if (context->RunCvs("init", exitCode) != kRunOk || exitCode != 0)
            platform::ui::MessageBox(Window(), kInitFailed, kProviderName, platform::ui::kMbOk);
    }
    const bool written = WriteSettings();
    // The context runs the client with the level and the switch just saved.
    if (context != nullptr) LoadConnectionOptions(*context);
    return written;
}

} // namespace corvane
