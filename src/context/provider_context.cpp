#include "context/provider_context.h"

#include "context/client_report.h"
#include "context/file_type_table.h"

#include <utility>

namespace corvane {

ProviderContext::ProviderContext(std::string cvsExecutablePath) : CvsDriver(std::move(cvsExecutablePath)) {
    SeedFileTypes();
    // The lines of the runs that show progress go to the IDE's text-out as they arrive, as information;
    // without a text-out function they go nowhere. The context is never copied or moved, so the
    // pointer to it stays good as long as the driver that calls it.
    progressLine = [this](const std::string& line) { TextOutLines(*this, line, SCC_MSG_INFO); };
}

ProviderContext::~ProviderContext() = default;

} // namespace corvane
