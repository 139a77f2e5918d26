// The dialogs of the add-time flow: "Specify file type" (CSpecifyExt) lists the files to be added
// with their kinds and lets the user change one; "File type" (CDlgFileType) picks the new kind.
#pragma once

#include "platform/dialogs.h"
#include "resources/resource.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Relative file path to kind name, in byte-wise order of the paths.
using FileKindMap = std::map<std::string, std::string>;

class CDlgFileType : public platform::ui::Dialog {
  public:
    // The radio buttons, in index order.
    enum Choice { kBinary = 0, kText = 1, kUnicode = 2, kIgnore = 3, kUnchanged = 4 };

    CDlgFileType();

    // The kind name a choice sets; none for "Unchanged" (or no choice).
    static std::optional<std::string> KindOfChoice(int choice);

    int choice = kUnchanged; // index of the chosen radio button

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

class CSpecifyExt : public platform::ui::Dialog {
  public:
    // `kinds` is edited in place: a changed row stores its new kind there.
    CSpecifyExt(std::string prompt, FileKindMap* kinds);

    std::string prompt;
    // The client stores UTF-16 files as binary files: the kind column says so beside UNICODE.
    bool unicodeStoredAsBinary = false;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;

  private:
    void ChangeSelectedKind();
    // The kind as the column shows it.
    std::string Shown(const std::string& kind) const;

    FileKindMap* kinds_;
    std::vector<std::string> rowPaths_; // the map's keys in row order
};

} // namespace corvane
