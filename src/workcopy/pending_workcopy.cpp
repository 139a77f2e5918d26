// Placeholders until the working-copy state is built: the IDE is told the command is not supported.
#include "workcopy/workcopy.h"

namespace corvane {

SCCRTN QueryInfo(ProviderContext&, LONG, LPCSTR*, LPLONG) { return SCC_E_OPNOTSUPPORTED; }
SCCRTN PopulateList(ProviderContext&, LONG, LONG, LPCSTR*, POPLISTFUNC, LPVOID, LPLONG, LONG) {
    return SCC_E_OPNOTSUPPORTED;
}
std::size_t ProviderContext::ReadEntries(EntriesMap&, const std::string&) { return 0; }
bool ParseEntryTime(const std::string&, SYSTEMTIME&) { return false; }
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace corvane
