#include "operations/fresh_copies.h"

#include "platform/files.h"

namespace corvane {

namespace {

std::string AsideName(const std::string& path) {
    return path + ".corvane-get";
}

} // namespace

FreshCopies::~FreshCopies() {
    try {
        Settle();
    } catch (...) {
    }
}

void FreshCopies::SetAside(const std::string& path) {
    const std::uint32_t attributes = platform::GetAttributes(path);
    if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrDirectory) != 0) return;
    const std::string aside = AsideName(path);
    platform::SetAttributes(aside, 0);
    platform::DeleteFileAt(aside);
    platform::SetAttributes(path, 0);
    if (platform::MoveFileTo(path, aside)) aside_.push_back(Aside{path, attributes});
}

bool FreshCopies::Settle() {
    bool allFresh = true;
    for (const Aside& file : aside_) {
        const std::string aside = AsideName(file.path);
        if (platform::GetAttributes(file.path) != platform::kInvalidAttributes) {
            platform::DeleteFileAt(aside);
        } else if (platform::MoveFileTo(aside, file.path)) {
            platform::SetAttributes(file.path, file.attributes);
            allFresh = false;
        }
    }
    aside_.clear();
    return allFresh;
}

} // namespace corvane
