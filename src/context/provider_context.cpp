#include "context/provider_context.h"

#include "context/file_type_table.h"

#include <utility>

namespace corvane {

ProviderContext::ProviderContext(std::string cvsExecutablePath) : CvsDriver(std::move(cvsExecutablePath)) {
    SeedFileTypes();
}

ProviderContext::~ProviderContext() = default;

} // namespace corvane
