// Creating and describing a context for the IDE.
#pragma once

#include "context/library.h"
#include "context/provider_context.h"
#include "msscci/msscci.h"

namespace corvane {

constexpr LONG kInterfaceVersion = 0x00010002;
constexpr LONG kCommentLength = 25000;
constexpr LONG kCapabilities =
    SCC_CAP_REMOVE | SCC_CAP_RENAME | SCC_CAP_DIFF | SCC_CAP_HISTORY | SCC_CAP_PROPERTIES | SCC_CAP_RUNSCC |
    SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_QUERYINFO | SCC_CAP_GETPROJPATH | SCC_CAP_ADDFROMSCC |
    SCC_CAP_COMMENTCHECKIN | SCC_CAP_TEXTOUT | SCC_CAP_CREATESUBPROJECT | SCC_CAP_GETPARENTPROJECT | SCC_CAP_BATCH |
    SCC_CAP_DIRECTORYDIFF | SCC_CAP_DIRECTORYSTATUS | SCC_CAP_ADD_STORELATEST | SCC_CAP_HISTORY_MULTFILE |
    SCC_CAP_IGNORECASE | SCC_CAP_IGNORESPACE | SCC_CAP_POPULATELIST | SCC_CAP_COMMENTPROJECT |
    SCC_CAP_MULTICHECKOUT | SCC_CAP_DIFFALWAYS | SCC_CAP_REENTRANT | SCC_CAP_SCCFILE;
static_assert(static_cast<unsigned>(kCapabilities) == 0xDFFF96FFu, "capability word");

// Reads the client path and the root from the settings file, creates the context and reports the
// provider's name, capabilities and comment length.
SCCRTN Initialize(LPVOID* ppvContext, LPSTR lpSccName, LPLONG lpSccCaps, LPLONG pnCommentLen);

// SccSetOption: SCC_OPT_HASCANCELMODE with SCC_OPT_HCM_YES or SCC_OPT_HCM_NO is remembered by the
// context; SCC_OPT_SHARESUBPROJ (any value) lets the IDE name the folder of SccAddFromScc and answers
// SCC_I_SHARESUBPROJOK; every other option or value answers SCC_E_OPNOTSUPPORTED and changes nothing.
SCCRTN SetOption(ProviderContext& context, LONG option, LONG value);

} // namespace corvane
