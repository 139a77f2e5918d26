// The Advanced dialogs of Differences and History. Until they are built, each answers as a cancelled
// dialog, so that the commands keep their defaults.
#include "operations/command_options.h"

namespace corvane {

bool AskDiffOptions(ProviderContext&, HWND, DiffChoice&) {
    return false;
}

bool AskHistoryOptions(ProviderContext&, HWND, HistoryFilter&) {
    return false;
}

} // namespace corvane
