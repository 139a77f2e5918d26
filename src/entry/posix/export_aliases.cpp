// Without a module-definition file to alias them, the do-nothing exports and the events export are
// small forwarding functions here.
#include "provider/exports.h"

extern "C" {
SCCRTN SccBeginBatch(void) {
    return CorvaneDoNothing();
}
SCCRTN SccEndBatch(void) {
    return CorvaneDoNothing();
}
SCCRTN SccRename(LPVOID, HWND, LPCSTR, LPCSTR) {
    return CorvaneDoNothing();
}
SCCRTN SccCreateSubProject(LPVOID, HWND, LPSTR, LPCSTR, LPCSTR, LPSTR, LPSTR) {
    return CorvaneDoNothing();
}
SCCRTN SccGetParentProjectPath(LPVOID, HWND, LPSTR, LPCSTR, LPSTR, LPSTR) {
    return CorvaneDoNothing();
}
SCCRTN SccGetEvents(LPVOID pvContext, LPSTR, LPLONG, LPLONG) {
    return SccDirQueryInfo(pvContext, 0, nullptr, nullptr);
}
}
