// Check-in: one commit of the named files with the comment the user typed. Unless the IDE keeps them
// checked out, the files become read-only first, which is what ends a check-out here. A failed commit
// shows the client's messages through the IDE's text-out function and offers an update, which merges
// the repository's newer revisions into the local files so that the user can check in again.
#include "operations/operations.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "workcopy/relative_names.h"

#include <string>

namespace corvane {

namespace {

constexpr const char* kEmptyComment = "no message";
constexpr const char* kUpdateQuestion =
    "There are some errors when committing.\nDo you want to update your local file(s) with the file(s) in "
    "repository?\nThey will be merged together if they are different.";
constexpr const char* kQuestionCaption = "Corvane";

// Hands the whole captured output to the IDE, when it gave a text-out function.
void ShowOutput(ProviderContext& context) {
    if (context.textOutCallback == nullptr) return;
    std::string text = context.output.Text(); // the callback takes a writable text
    context.textOutCallback(&text[0], SCC_MSG_INFO);
}

} // namespace

SCCRTN CheckinFiles(ProviderContext& context, HWND hWnd, LONG count, LPSTR* paths, LPCSTR comment,
                    LONG options) {
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;

    if ((options & SCC_KEEP_CHECKEDOUT) == 0) {
        for (LONG i = 0; i < count; ++i) {
            const std::uint32_t attributes = platform::GetAttributes(paths[i]);
            if (attributes != platform::kInvalidAttributes)
                platform::SetAttributes(paths[i], attributes | platform::kAttrReadOnly);
        }
    }

    const std::string message = comment != nullptr && comment[0] != '\0' ? comment : kEmptyComment;
    context.output.Clear();
    if (context.Commit(message, fileList) == 0) return SCC_OK;

    ShowOutput(context);
    if (platform::ui::MessageBox(hWnd, kUpdateQuestion, kQuestionCaption,
                                 platform::ui::kMbOkCancel | platform::ui::kMbIconQuestion) !=
        platform::ui::kIdOk)
        return SCC_E_CHECKINCONFLICT;

    context.output.Clear();
    context.Update(fileList);
    ShowOutput(context);
    return SCC_OK;
}

} // namespace corvane
