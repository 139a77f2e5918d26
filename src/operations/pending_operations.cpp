// Placeholders until the file operations are built: the IDE is told the command is not supported.
#include "operations/operations.h"

namespace corvane {

} // namespace corvane
