// The first half of an add: the files are sorted by kind, the user may correct the kinds in the
// Specify file type dialog, and the client's add command runs once per kind with its keyword option.
#pragma once

#include "context/provider_context.h"

#include <string>

namespace corvane {

// The prompt of the Specify file type dialog.
extern const char* const kSpecifyFileTypePrompt;

// Adds `count` files (full paths inside the working directory) and every folder between the working
// directory and them. `options` holds the IDE's per-file flags (may be null: no flags); of them only
// SCC_FILETYPE_TEXT and SCC_FILETYPE_BINARY are read. Files with neither flag are shown in the
// dialog, owned by `window`, with the kind the extension table gives them.
// Returns SCC_OK when every add command succeeded; the status code of the first that failed (every
// kind is still added; the messages of each failed run are shown to the IDE),
// SCC_I_OPERATIONCANCELED when the user cancelled the dialog (nothing was run), and
// SCC_E_NONSPECIFICERROR, before any dialog or command, when the names are missing or a path does
// not lie inside the working directory.
// With `keywordOption` (" -kb ", " -ko ", or empty for text with keywords expanded) every file of the
// call is added with it, whatever the IDE's flags and the extension rules say, and no dialog is shown.
SCCRTN AddFilesByKind(ProviderContext& context, HWND window, LONG count, const LPCSTR* paths,
                      const std::string& comment, const LONG* options,
                      const std::string* keywordOption = nullptr);

} // namespace corvane
