// The options records that the Advanced dialogs make and the commands read. Until the records are
// built, only the default choice exists: a null record gives it and any other is refused.
#include "operations/command_options.h"

namespace corvane {

bool DiffChoiceOf(ProviderContext&, LPCMDOPTS options, DiffChoice& choice) {
    choice = DiffChoice{};
    return options == nullptr;
}

bool HistoryFilterOf(ProviderContext&, LPCMDOPTS options, HistoryFilter& filter) {
    filter = HistoryFilter{};
    return options == nullptr;
}

} // namespace corvane
