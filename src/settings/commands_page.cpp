#include "settings/commands_page.h"

#include "context/library.h"
#include "context/settings_file.h"
#include "platform/ui.h"
#include "resources/resource.h"

namespace corvane {

CCfgCommands::CCfgCommands() : PropertyPage(IDD_CFGCOMMANDS, "Commands") {
    Add(IDC_CFGCOMMANDS_STICKY_LABEL, ControlKind::Static,
        "When Get meets a file with a sticky tag or date (and no Advanced options are given):");
    Add(IDC_CFGCOMMANDS_STICKY, ControlKind::RadioGroup).items = {
        "Keep its tag or date, bringing the latest revision there",
        "Bring the latest on the trunk, forgetting the tag or date (-A)"};
    Add(IDC_CFGCOMMANDS_PRUNE, ControlKind::CheckBox, "Remove the folders a Get leaves empty (-P)");
}

void CCfgCommands::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Radio(IDC_CFGCOMMANDS_STICKY, sticky_);
    dx.Check(IDC_CFGCOMMANDS_PRUNE, prune_);
}

bool CCfgCommands::OnInitDialog() {
    const CommandPreferences preferences = ReadCommandPreferences();
    sticky_ = preferences.stickyToTrunk ? 1 : 0;
    prune_ = preferences.pruneEmpty ? 1 : 0;
    UpdateData(false);
    return true;
}

void CCfgCommands::OnCommand(int id, Notify what) {
    if ((id >= IDC_CFGCOMMANDS_STICKY && id <= IDC_CFGCOMMANDS_STICKY_TRUNK) || id == IDC_CFGCOMMANDS_PRUNE) {
        SetModified(true);
        return;
    }
    PropertyPage::OnCommand(id, what);
}

bool CCfgCommands::OnApply() {
    if (!UpdateData(true)) return false;
    CommandPreferences preferences;
    preferences.stickyToTrunk = sticky_ == 1;
    preferences.pruneEmpty = prune_ != 0;
    if (!WriteCommandPreferences(preferences)) {
        writeFailed = true;
        platform::ui::MessageBox(Window(), FailedWriteMessage(), kProviderName,
                                 platform::ui::kMbOk | platform::ui::kMbIconError);
        return false;
    }
    SetModified(false);
    return true;
}

} // namespace corvane
