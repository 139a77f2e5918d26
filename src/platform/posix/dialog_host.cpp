// C functions through which a host program (scc-host) answers the provider's dialogs with scripts
// (platform/ui_script.h gives the language) and learns what each recorded request was. What a dialog
// showed is the text of its request (CorvaneHostShown, ui_host.cpp): the dialog as it opened, plus
// whatever the script's "show" commands added.
#include "platform/export.h"
#include "platform/ui.h"
#include "platform/ui_script.h"

#include <string>

extern "C" {

CORVANE_EXPORT int CorvaneHostPushScript(const char* script);
CORVANE_EXPORT const char* CorvaneHostScriptError();
CORVANE_EXPORT int CorvaneHostShownKind(int index, int* kind, int* templateId);

namespace {
std::string scriptError;
}

// Queues `script` as the answer of the next request. 1 when queued; 0 when it does not parse
// (CorvaneHostScriptError tells why) or is null.
int CorvaneHostPushScript(const char* script) {
    scriptError.clear();
    if (script == nullptr) {
        scriptError = "no script";
        return 0;
    }
    std::vector<platform::ui::ScriptCommand> commands;
    if (!platform::ui::ParseScript(script, commands, scriptError)) return 0;
    platform::ui::Headless::Instance().PushResponder(platform::ui::ScriptResponder(std::move(commands)));
    return 1;
}

// Why the last CorvaneHostPushScript refused its script; empty when it did not.
const char* CorvaneHostScriptError() {
    return scriptError.c_str();
}

// Request number `index` (from 0): its kind (0 message box, 1 dialog or property sheet, 2 folder
// browser) and its dialog template id (0 for a property sheet and for the others). 1, or 0 when there
// is no such request. Either out-pointer may be null.
int CorvaneHostShownKind(int index, int* kind, int* templateId) {
    if (index < 0) return 0;
    const platform::ui::Request* request =
        platform::ui::Headless::Instance().Shown(static_cast<std::size_t>(index));
    if (request == nullptr) return 0;
    if (kind != nullptr) *kind = static_cast<int>(request->kind);
    if (templateId != nullptr) *templateId = request->templateId;
    return 1;
}

} // extern "C"
