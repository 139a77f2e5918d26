#include "provider/lifecycle.h"

#include "context/library.h"
#include "context/provider_context.h"
#include "context/settings_file.h"
#include "provider/start_up.h"

#include <cstring>
#include <memory>

namespace corvane {

SCCRTN Initialize(LPVOID* ppvContext, LPSTR lpSccName, LPLONG lpSccCaps, LPLONG pnCommentLen) {
    if (!StartLibraryOnce()) return SCC_E_INITIALIZEFAILED;
    auto context = std::make_unique<ProviderContext>(ReadSetting("CVS", "CVSCMD"));
    context->cvsRoot = ReadSetting("CVS", "CVSROOT");
    LoadConnectionOptions(*context);
    if (ppvContext != nullptr) *ppvContext = context.release();
    if (lpSccName != nullptr) std::memcpy(lpSccName, kProviderName, std::strlen(kProviderName) + 1);
    if (lpSccCaps != nullptr) *lpSccCaps = kCapabilities;
    if (pnCommentLen != nullptr) *pnCommentLen = kCommentLength;
    return SCC_OK;
}

SCCRTN SetOption(ProviderContext& context, LONG option, LONG value) {
    if (option == SCC_OPT_SHARESUBPROJ) {
        context.shareSubProject = true;
        return SCC_I_SHARESUBPROJOK;
    }
    if (option != SCC_OPT_HASCANCELMODE) return SCC_E_OPNOTSUPPORTED;
    if (value != SCC_OPT_HCM_YES && value != SCC_OPT_HCM_NO) return SCC_E_OPNOTSUPPORTED;
    context.hasCancelMode = value == SCC_OPT_HCM_YES;
    return SCC_OK;
}

} // namespace corvane
