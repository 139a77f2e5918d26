#include "operations/annotate_window.h"

#include "context/client_report.h"
#include "cvs/quoting.h"
#include "cvs/revision_names.h"
#include "cvs/text_lines.h"
#include "resources/resource.h"

#include <cstdint>
#include <utility>

namespace corvane {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "1.4          (kim      24-Dec-26): text"; false for any other line.
bool ReadAnnotatedLine(const std::string& line, AnnotatedLine& out) {
    std::size_t at = 0;
    while (at < line.size() && (IsDigit(line[at]) || line[at] == '.'))
        ++at;
    if (at == 0 || at >= line.size() || line[at] != ' ') return false;
    const std::string revision = line.substr(0, at);
    const std::size_t open = line.find(" (", at);
    if (open == std::string::npos || line.find_first_not_of(' ', at) != open + 1) return false;
    const std::size_t close = line.find("): ", open);
    const std::size_t closeAtEnd =
        line.size() >= 2 && line.compare(line.size() - 2, 2, "):") == 0 ? line.size() - 2 : std::string::npos;
    const std::size_t end = close != std::string::npos ? close : closeAtEnd;
    if (end == std::string::npos) return false;
    // Author and date, separated by blanks; the author is padded to eight characters.
    const std::string inside = line.substr(open + 2, end - open - 2);
    const std::size_t lastBlank = inside.find_last_of(' ');
    if (lastBlank == std::string::npos) return false;
    std::size_t authorEnd = lastBlank;
    while (authorEnd > 0 && inside[authorEnd - 1] == ' ')
        --authorEnd;
    out.revision = revision;
    out.author = inside.substr(0, authorEnd);
    out.date = inside.substr(lastBlank + 1);
    out.text = close != std::string::npos ? line.substr(close + 3) : std::string();
    return !out.author.empty() && !out.date.empty();
}

} // namespace

AnnotateText ParseAnnotate(const std::string& output) {
    AnnotateText result;
    for (const std::string& line : LinesOf(output)) {
        AnnotatedLine annotated;
        if (ReadAnnotatedLine(line, annotated))
            result.lines.push_back(std::move(annotated));
        else if (!line.empty() && line.find_first_not_of('*') != std::string::npos)
            result.otherLines.push_back(line);
    }
    return result;
}

CDlgAnnotate::CDlgAnnotate(std::string heading, AnnotateText text, std::string note)
    : Dialog(IDD_ANNOTATE, "Annotate"), heading_(std::move(heading)), text_(std::move(text)),
      note_(std::move(note)) {
    using platform::ui::kFollowBottom;
    using platform::ui::kFollowRight;
    using platform::ui::kGrowHeight;
    using platform::ui::kGrowWidth;
    Add(IDC_ANNOTATE_FILE, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_ANNOTATE_NOTE, ControlKind::Static).resize = kGrowWidth;
    platform::ui::Control& list = Add(IDC_ANNOTATE_LINES, ControlKind::ListView);
    list.resize = kGrowWidth | kGrowHeight;
    list.clientWidth = 560;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Close").resize = kFollowRight | kFollowBottom;
}

bool CDlgAnnotate::OnInitDialog() {
    Dialog::OnInitDialog();
    SetText(IDC_ANNOTATE_FILE, heading_);
    std::string note = note_;
    // A revision without lines (binary, empty): the client's own words say why.
    if (text_.lines.empty()) {
        std::string said;
        for (const std::string& line : text_.otherLines)
            if (line.rfind("Annotations for ", 0) != 0) said += (said.empty() ? "" : " ") + line;
        note = (note.empty() ? "" : note + " ") + (said.empty() ? "The revision has no lines." : said);
    }
    SetText(IDC_ANNOTATE_NOTE, note);
    SetListViewStyle(IDC_ANNOTATE_LINES, platform::ui::kLvFullRowSelect | platform::ui::kLvGridLines);
    const int width = ClientWidth(IDC_ANNOTATE_LINES);
    AddColumn(IDC_ANNOTATE_LINES, "Line", width * 8 / 100);
    AddColumn(IDC_ANNOTATE_LINES, "Revision", width * 12 / 100);
    AddColumn(IDC_ANNOTATE_LINES, "Author", width * 12 / 100);
    AddColumn(IDC_ANNOTATE_LINES, "Date", width * 13 / 100);
    AddColumn(IDC_ANNOTATE_LINES, "Text", width - width * 45 / 100);
    std::size_t number = 0;
    for (const AnnotatedLine& line : text_.lines)
        InsertRow(IDC_ANNOTATE_LINES,
                  {std::to_string(++number), line.revision, line.author, line.date, line.text});
    SetFocus(IDC_ANNOTATE_LINES);
    return false;
}

bool ShowAnnotations(ProviderContext& context, void* owner, const std::string& relative,
                     const std::string& revision, const std::string& note) {
    if (!IsRevisionNumber(revision)) {
        TextOutLines(context, "The revision to annotate is not a revision number.", SCC_MSG_ERROR);
        return false;
    }
    std::string tail = "annotate -r " + QuoteArgument(revision);
    AppendToFileList(tail, relative);
    std::string output;
    std::uint32_t exitCode = 1;
    const int run = context.RunCvsWhole(tail, exitCode, output);
    if (run == kRunBufferFull) {
        TextOutLines(context,
                     "The annotations are too long to show in full: the window shows the part that was read.",
                     SCC_MSG_WARNING);
    } else if (run != kRunOk || exitCode != 0) {
        ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        return false;
    }
    CDlgAnnotate dialog(relative + ", revision " + revision, ParseAnnotate(output), note);
    dialog.DoModal(owner);
    return true;
}

} // namespace corvane
