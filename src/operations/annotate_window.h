// The Annotate window: each line of one revision of a file with the revision that last changed it,
// its author and its date, from the client's "annotate".
#pragma once

#include "context/provider_context.h"
#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace corvane {

struct AnnotatedLine {
    std::string revision; // "1.4", "1.2.2.1"
    std::string author;   // as the client prints it (at most 8 characters)
    std::string date;     // "24-Dec-26", as the client prints it
    std::string text;     // the line, without its line end
};

struct AnnotateText {
    std::vector<AnnotatedLine> lines;
    // The client's other lines ("Annotations for a.txt", "Skipping binary file ..."), without the row
    // of stars under its heading and without empty lines.
    std::vector<std::string> otherLines;
};

// Reads the client's "annotate" output: a line "1.4          (kim      24-Dec-26): text" is an annotated
// line; any other goes to otherLines. CR before LF is dropped.
AnnotateText ParseAnnotate(const std::string& output);

class CDlgAnnotate : public platform::ui::Dialog {
  public:
    // `heading` names the file and the revision; `note` (a sentence, or empty) says more, such as the
    // working copy's branch.
    CDlgAnnotate(std::string heading, AnnotateText text, std::string note);

    const AnnotateText& Annotations() const { return text_; }

  protected:
    bool OnInitDialog() override;

  private:
    std::string heading_;
    AnnotateText text_;
    std::string note_;
};

// Runs "annotate -r <revision>" of `relative` (named as in workingDirectory) and shows the window
// owned by `owner`. False, with the client's words as error lines, when the run failed.
bool ShowAnnotations(ProviderContext& context, void* owner, const std::string& relative,
                     const std::string& revision, const std::string& note);

} // namespace corvane
