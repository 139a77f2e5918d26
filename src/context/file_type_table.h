// The process-wide table from file extension to kind name (the FileTypeTable), shared by every context.
// Contexts may live on different threads, so the table is reached only through these functions, each
// of which holds the table's lock while it reads or writes it; code that shows or edits every rule
// works on a copy.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace corvane {

// Kind names, compared byte for byte.
extern const char* const kKindText;
extern const char* const kKindBinary;
extern const char* const kKindUnicode;
extern const char* const kKindIgnore;

using FileTypeMap = std::map<std::string, std::string>;

// A copy of the whole table, taken at one moment.
FileTypeMap CopyFileTypes();

// Reads the Filetypes section of the settings into the table, whole.
void LoadFileTypes();
// Inserts the default rules when the table is empty; always forces the five IGNORE rules.
void SeedFileTypes();
// The extension of the last component of `name` (text after its last '.'), or none without a '.'.
std::optional<std::string> FileExtensionOf(const std::string& name);
// The kind stored for `extension`; an unknown extension is added with the empty kind.
std::string LookupFileKind(const std::string& extension);
// Replaces the whole table with an edited copy.
void ReplaceFileTypes(const FileTypeMap& copy);
// Writes every rule, in table order, into the Filetypes section with one pass over the file. False
// when the write failed.
[[nodiscard]] bool SaveFileTypes();
// Deletes one extension's key from the Filetypes section at once. False when the write failed.
[[nodiscard]] bool RemoveSavedFileType(const std::string& extension);

} // namespace corvane
