// Check-out and undo check-out. A controlled file counts as checked out while it is writable, so both
// delete the named files and have the client fetch them again with an update: writable for a
// check-out, read-only for an undo. Both bring the files to the repository's current version; the undo
// discards local edits, which is its purpose. A check-out leaves a file that is already writable alone
// (it is already checked out, and fetching it again would throw its edits away).
#include "context/scoped_fields.h"
#include "cvs/quoting.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/files.h"
#include "workcopy/relative_names.h"

#include <string>
#include <vector>

namespace corvane {

namespace {

// A file (not a folder) that exists and is writable: already checked out.
bool IsWritableFile(const std::string& path) {
    const std::uint32_t attributes = platform::GetAttributes(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & (platform::kAttrReadOnly | platform::kAttrDirectory)) == 0;
}

SCCRTN Refetch(ProviderContext& context, LONG count, LPCSTR* paths, bool writable) {
    // Every name is checked before anything is touched: one path outside the folder refuses the call.
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;

    std::string fileList;
    FreshCopies copies;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = paths[i];
        if (writable && IsWritableFile(path)) continue;
        copies.SetAside(path);
        AppendToFileList(fileList, names[i]);
    }
    // Nothing named, or every named file already checked out: an update without names would cover the
    // whole folder.
    if (fileList.empty()) return SCC_OK;

    // writableCheckout is forced for this one run.
    RestoreOnExit<bool> forced(context.writableCheckout);
    context.writableCheckout = writable;
    const int result = context.Update(fileList);
    // A file the client did not write afresh is put back as it was, and the call reports the failure.
    return copies.Settle() && result == 0 ? SCC_OK : SCC_E_NONSPECIFICERROR;
}

} // namespace

SCCRTN CheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LPCSTR, LONG) {
    return Refetch(context, count, paths, true);
}

SCCRTN UncheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG) {
    return Refetch(context, count, paths, false);
}

} // namespace corvane
