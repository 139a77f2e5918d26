// Names of the interface's numbers, as an IDE developer reads them.
#pragma once

#include <cstdint>
#include <string>

namespace scchost {

std::string ReturnCodeName(std::int32_t code);   // "SCC_OK (0)"
std::string CapabilityNames(std::uint32_t caps); // "SCC_CAP_REMOVE | SCC_CAP_DIFF | ..."
std::string StatusNames(std::int32_t status);    // "0x1003 CONTROLLED|CHECKEDOUT|OUTBYUSER"

} // namespace scchost
