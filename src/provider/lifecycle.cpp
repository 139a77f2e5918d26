#include "provider/lifecycle.h"

#include "provider/library.h"
#include "provider/provider_context.h"
#include "settings/settings_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvane {

void LoadConnectionOptions(CvsDriver& driver) {
    if (const auto level = ReadSettingIfPresent("Cvs", "Compressionlevel"))
        driver.compressionLevel = std::atoi(level->c_str());
    if (const auto encrypt = ReadSettingIfPresent("Cvs", "IsEncryptCommun"))
        driver.encryptCommunication = std::atoi(encrypt->c_str()) != 0;
}

SCCRTN Initialize(LPVOID* ppvContext, LPSTR lpSccName, LPLONG lpSccCaps, LPLONG pnCommentLen) {
    if (!libraryStarted) return SCC_E_INITIALIZEFAILED;
    auto context = std::make_unique<ProviderContext>(ReadSetting("CVS", "CVSCMD"));
    context->cvsRoot = ReadSetting("CVS", "CVSROOT");
    LoadConnectionOptions(*context);
    if (ppvContext != nullptr) *ppvContext = context.release();
    if (lpSccName != nullptr) std::memcpy(lpSccName, kProviderName, std::strlen(kProviderName) + 1);
    if (lpSccCaps != nullptr) *lpSccCaps = kCapabilities;
    if (pnCommentLen != nullptr) *pnCommentLen = kCommentLength;
    return SCC_OK;
}

} // namespace corvane
