// The client's log and the History window it fills. The input is the client's output, up to its
// first zero byte, as the runner hands it on.
//
// Properties: every revision has a number of digits and dots; no message, description or other line
// holds a line end of the input (LF, or CR LF); the revisions of each file are newest first wherever both
// dates are known; the text with CR LF line ends reads the same as with LF; the window shows one drop-down
// item per file and, for the first file, one row per revision, the first one selected.
#include "cvs/log_parse.h"
#include "fuzz_support.h"
#include "operations/history_window.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "resources/resource.h"

#include <cstring>
#include <string>

namespace {

bool SameLog(const corvane::LogText& a, const corvane::LogText& b) {
    if (a.files.size() != b.files.size() || a.otherLines != b.otherLines) return false;
    for (std::size_t f = 0; f < a.files.size(); ++f) {
        const corvane::LogFile &x = a.files[f], &y = b.files[f];
        if (x.workingFile != y.workingFile || x.rcsFile != y.rcsFile || x.description != y.description ||
            x.symbolicNames != y.symbolicNames || x.revisions.size() != y.revisions.size())
            return false;
        for (std::size_t r = 0; r < x.revisions.size(); ++r) {
            const corvane::LogRevision &p = x.revisions[r], &q = y.revisions[r];
            if (p.revision != q.revision || p.date != q.date || p.message != q.message || p.tags != q.tags ||
                p.lines != q.lines || p.author != q.author)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* raw = reinterpret_cast<const char*>(data);
    const std::string text(raw, strnlen(raw, size));
    const corvane::LogText log = corvane::ParseLog(text);

    for (const std::string& line : log.otherLines)
        FUZZ_CHECK(!line.empty() && line.find('\n') == std::string::npos);
    // One CR before each LF belongs to the line end; a line may hold others of its own.
    const bool plainLineEnds = text.find("\r\r") == std::string::npos;
    for (const corvane::LogFile& file : log.files) {
        FUZZ_CHECK(!plainLineEnds || file.description.find("\r\n") == std::string::npos);
        for (std::size_t r = 0; r < file.revisions.size(); ++r) {
            const corvane::LogRevision& revision = file.revisions[r];
            FUZZ_CHECK(!revision.revision.empty());
            FUZZ_CHECK(revision.revision.find_first_not_of("0123456789.") == std::string::npos);
            FUZZ_CHECK(!plainLineEnds || revision.message.find("\r\n") == std::string::npos);
            if (r > 0 && revision.timeKnown && file.revisions[r - 1].timeKnown)
                FUZZ_CHECK(file.revisions[r - 1].time >= revision.time);
        }
    }
    // The same text as a Windows client ends its lines (only where it holds no CR of its own).
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        FUZZ_CHECK(SameLog(log, corvane::ParseLog(crlf)));
    }

    std::size_t items = 0, rows = 0;
    int selected = -2;
    platform::ui::Headless::Instance().Reset();
    platform::ui::Headless::Instance().PushResponder([&](platform::ui::Request& request) {
        if (auto* dialog = platform::ui::DialogOf<corvane::CDlgHistory>(request)) {
            items = dialog->Get(IDC_HISTORY_FILE).items.size();
            rows = dialog->Get(IDC_HISTORY_REVISIONS).rows.size();
            selected = dialog->Selection(IDC_HISTORY_REVISIONS);
            if (items > 1) dialog->Select(IDC_HISTORY_FILE, static_cast<int>(items) - 1);
            (void)dialog->Describe();
        }
        return platform::ui::kIdCancel;
    });
    corvane::CDlgHistory dialog(log, nullptr);
    FUZZ_CHECK(dialog.DoModal() == platform::ui::kIdCancel);
    FUZZ_CHECK(items == log.files.size());
    const std::size_t firstRows = log.files.empty() ? 0 : log.files[0].revisions.size();
    FUZZ_CHECK(rows == firstRows);
    FUZZ_CHECK(selected == (firstRows > 0 ? 0 : -1));
    platform::ui::Headless::Instance().Reset();
    return 0;
}
