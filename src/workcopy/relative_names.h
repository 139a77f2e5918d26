// Names of files relative to a folder, as the operations give them to the client, and the rule that
// keeps every such name inside that folder. Shared by every operation that names files to the client
// (check-out, undo, remove, check-in, get) and by the diff.
//
// A path from the IDE lies inside a folder when it begins with the folder's text and the folder's
// separator, something follows, what follows does not begin with a separator, and none of its
// components is "..". A caller refuses the whole call when one path does not, before it touches any
// file or runs the client. Nothing is read past the end of a path's text.
#pragma once

#include "msscci/msscci.h"

#include <string>
#include <vector>

namespace corvane {

// `folder` with the platform separator appended when it does not end with one (an empty folder stays
// empty: no path lies inside it).
std::string WithTrailingSeparator(const std::string& folder);

// Cuts `folder` and its separator (appended when missing) from the front of `path` into `relative`. False,
// with `relative` unchanged, when `path` is null or does not lie inside the folder.
bool CutRelativeName(const std::string& folder, LPCSTR path, std::string& relative);

// The names of `count` paths relative to `folder`, in the IDE's order. False, with `names` unchanged,
// when `paths` is null while `count` is positive, or when a path is null or lies outside the folder.
// A count below 1 gives no names.
bool CutRelativeNames(const std::string& folder, LONG count, const LPCSTR* paths,
                      std::vector<std::string>& names);

// The FileList of `count` paths made relative to `folder` (the separator is appended when missing), in
// the IDE's order. False, with `fileList` unchanged, when `paths` is null while `count` is positive, or
// when a path is null or lies outside the folder. A count below 1 gives the empty list.
bool BuildRelativeFileList(const std::string& folder, LONG count, const LPCSTR* paths, std::string& fileList);

// The same for the writable name array of the check-in.
bool BuildRelativeFileList(const std::string& folder, LONG count, const LPSTR* paths, std::string& fileList);

} // namespace corvane
