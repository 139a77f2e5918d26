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
}
