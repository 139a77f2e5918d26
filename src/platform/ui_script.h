// Scripted answers for the headless interface: a small text that drives the next dialog, property
// sheet, message box or folder browser, so that a host program (scc-host) can answer them without
// C++. The host queues a script through CorvaneHostPushScript (posix/dialog_host.cpp); the request it
// answers is then recorded with what the dialog showed (CorvaneHostShown's text).
//
// A script is a list of commands separated by ';' or line ends. Words are separated by blanks; a
// word in double quotes may hold blanks, \" and \\. Ids are numbers; buttons may also be named OK,
// Cancel, Apply, Yes, No. On a property sheet every command but press OK/Cancel/Apply and tab goes to
// the page that is shown.
//
//   expect <templateId>        stop unless the request is that dialog (0 for a property sheet)
//   press <button>             press a button or toggle a check box; on a message box: its answer
//   select [<id>] <index>      select an item or row (-1 none); without an id: the first list,
//                              list view or drop-down list of the dialog
//   dblclick [<id> [<row>]]    double-click a list (the first one without an id), on `row` if given
//   choose [<id>] <index>      check radio button `index` of a group (the first group without an id)
//   choose "<label>"           check the radio button with that label
//   type <id> <text>           replace an edit box's text, as typed (cut to its limit)
//   leave <id>                 the focus leaves an edit box
//   spin <id> <steps>          move an up-down control
//   tab <index>                show page `index` of a property sheet
//   close                      the close box (as Cancel)
//   folder <path>              folder browser: choose <path>
//   show                       add what the dialog shows now to the recorded text
//
// A command that cannot be done stops the script and adds "script: <command>: <why>" to the
// recorded text; a dialog left open is then closed as by Cancel. For example, to change the second
// file's kind in Specify file type to ANSI Text and accept (two scripts, queued in the order the
// dialogs open):
//   "expect 4001; dblclick 4011 1; show; press OK"
//   "expect 4002; choose \"ANSI Text\"; press OK"
#pragma once

#include "platform/ui.h"

#include <string>
#include <vector>

namespace platform::ui {

struct ScriptCommand {
    std::vector<std::string> words; // the command name first
};

// Parses `text`; false with `error` set when a command is unknown or has the wrong arguments.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

// A responder that runs `commands` on the request it answers.
Responder ScriptResponder(std::vector<ScriptCommand> commands);

} // namespace platform::ui
