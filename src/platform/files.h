// Files and folders in the Windows model: attribute bits, searches, UTC last-write times, folder and
// file creation and removal, the current folder and the path of this library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrHidden = 0x02;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Calendar time in UTC with one-second resolution, laid out as the Windows SYSTEMTIME.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// Attribute bits of a file or folder, or kInvalidAttributes when it cannot be read (missing file).
std::uint32_t GetAttributes(const std::string& path);
// Sets the read-only and hidden bits of `attributes` on `path`; other bits are ignored. A symbolic link
// is never followed: on POSIX, where a link has no attributes of its own, nothing changes and the
// answer is false.
bool SetAttributes(const std::string& path, std::uint32_t attributes);

// Sets or clears only the read-only bit of `path`, as SetAttributes would with the other bits as they
// are, in fewer calls (nothing is written when the bit already has the wanted value). A symbolic link
// is never followed: on POSIX nothing changes and the answer is false.
bool SetReadOnly(const std::string& path, bool readOnly);

// What a directory search reports about one entry.
struct FoundFile {
    std::string name; // last path component
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    SystemTime lastWrite; // UTC
};

// A directory search: `pattern` is a folder path followed by a name that may hold the wildcards `*`
// and `?`. A pattern without wildcards looks up that one entry.
class FileSearch {
  public:
    explicit FileSearch(const std::string& pattern);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    // Moves to the next match (the first one on the first call); false when there is none.
    bool Next(FoundFile& found);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// One stat-like call: what the status query needs of a file.
struct FileState {
    bool exists = false;
    bool directory = false;
    bool readOnly = false;
    std::uint64_t size = 0;
    SystemTime lastWrite; // UTC
};
bool QueryFileState(const char* path, FileState& state);
inline bool QueryFileState(const std::string& path, FileState& state) {
    return QueryFileState(path.c_str(), state);
}

// QueryFileState for many files in a row, as the status query asks it: files written together share
// their last-write second, so the calendar form of the last second seen is kept and given again to
// the next file of that second instead of being worked out anew. The answers are QueryFileState's.
//
// Opened on a folder, it may be given each file's name relative to that folder beside its whole path:
// on POSIX the name is then looked up from the folder opened once, so the folders above it are not
// walked again for every file (the same file as the whole path names, as long as the folder stays
// where it was during the reads). Windows looks each file up in one listing of the folder that holds
// it, read once that folder has been asked about a few times; a name the listing does not hold as it
// is spelled (another letter case, a short name, a missing file) is read by its whole path.
class FileStateReader {
  public:
    FileStateReader() = default;
    explicit FileStateReader(const std::string& folder);
    ~FileStateReader();
    FileStateReader(const FileStateReader&) = delete;
    FileStateReader& operator=(const FileStateReader&) = delete;

    // `relative`: null, or `path` without the folder the reader was opened on.
    bool Query(const char* path, FileState& state, const char* relative = nullptr);

    struct Listings; // Windows: the folders asked about and the listings read so far

  private:
    int folder_ = -1; // POSIX: the folder's descriptor, -1 for none
    std::unique_ptr<Listings> listings_;
    bool haveLast_ = false;
    std::uint64_t lastSecond_ = 0; // in the system's own count
    SystemTime lastWrite_;
};

// What tells one folder or file from every other on the machine, whatever path reaches it: the
// volume and the file's number on it (device and inode on POSIX, volume serial number and file index on
// Windows). A path through a link gives the identity of what the link names.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator<(const FileIdentity& other) const {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};
// False when `path` names nothing or its identity cannot be read.
bool IdentityOf(const std::string& path, FileIdentity& identity);
// Whether a folder can be reached twice inside a tree only through a link (a reparse point): so on
// Windows, which has no folder hard links; not on POSIX, where a bind mount can lead back up a tree.
#ifdef _WIN32
constexpr bool kFoldersRepeatOnlyThroughLinks = true;
#else
constexpr bool kFoldersRepeatOnlyThroughLinks = false;
#endif

bool CreateFolder(const std::string& path);
bool RemoveFolder(const std::string& path); // empty folders only
bool DeleteFileAt(const std::string& path); // a file or a link, never what a link points at
// DeleteFileAt of a file that may be read-only (a copy of the provider's own): the attribute is cleared
// first where the system needs that, and set back when the file could not be deleted.
bool DeleteOwnFile(const std::string& path);
// Whether anything stands at `path`: a link counts as itself, wherever it points (or if it points
// nowhere). One call.
bool PathTaken(const std::string& path);
// The names of the real folders (not links, not "." or "..") directly in `folder`, in no set order.
// Cheaper than a FileSearch where only folders matter: files are not looked at one by one.
std::vector<std::string> SubfolderNames(const std::string& folder);
bool MoveFileTo(const std::string& from, const std::string& to);
// Copies a file to a new name (never over an existing file), keeping its attributes and times.
bool CopyFileTo(const std::string& from, const std::string& to);
bool IsLink(const std::string& path); // true for a symbolic link (or a reparse point)
// True for a file that is neither a folder nor a link (or reparse point). One call.
bool IsPlainFile(const std::string& path);
std::string CurrentFolder(); // without a trailing separator
std::string LibraryPath();   // full path of the loaded provider library
// The folder where programs keep the current user's own settings, with a trailing separator: the
// user's application-data folder on Windows (%APPDATA%), $XDG_CONFIG_HOME or ~/.config on POSIX.
// Empty when the system names none.
std::string UserSettingsFolder();
// The current user's temporary folder, with a trailing separator (GetTempPath on Windows, $TMPDIR or
// /tmp on POSIX).
std::string UserTempFolder();
// Whether the current user may write `path`: an existing file that can be opened for writing (not
// read-only, not denied), or a missing one whose folder takes a new file. Nothing is changed.
bool CanWriteFile(const std::string& path);

// Whole-file reading: a file opened for reading, its 64-bit size and whole blocks of its contents.
class ReadOnlyFile {
  public:
    // What others may do with the file while it is open: only read it (the Entries reader's view), or
    // read and write it, with the system told that the file is read from its start to its end so that
    // it reads ahead (the diff's view of the files it compares).
    enum class Sharing { kReadersOnly, kReadersAndWriters };

    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    // Opens an existing file; false when it is missing, cannot be opened, or is a folder.
    bool Open(const std::string& path, Sharing sharing = Sharing::kReadersOnly);
    bool Size(std::uint64_t& size) const;
    // Reads until `size` bytes are in `buffer` or the file ends; `got` receives the count. False when
    // a read failed.
    bool Read(char* buffer, std::size_t size, std::size_t& got);
    void Close();

  private:
    std::intptr_t handle_ = -1;
};

} // namespace platform
