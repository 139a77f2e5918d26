// Without a module-definition file to alias them, the do-nothing exports are small forwarding
// functions here.
#include "provider/exports.h"

extern "C" {
SCCRTN SccBeginBatch(void) {
    return CorvaneDoNothing();
}
SCCRTN SccEndBatch(void) {
    return CorvaneDoNothing();
}
SCCRTN SccCreateSubProject(LPVOID, HWND, LPSTR, LPCSTR, LPCSTR, LPSTR, LPSTR) {
    return CorvaneDoNothing();
}
SCCRTN SccGetParentProjectPath(LPVOID, HWND, LPSTR, LPCSTR, LPSTR, LPSTR) {
    return CorvaneDoNothing();
}
}
