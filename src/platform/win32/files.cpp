// Files and folders on Windows: thin wrappers of the ANSI file functions. Last-write times are
// reported in UTC with one-second resolution, as on every platform.
#include "platform/files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// The attribute bits SetFileAttributesA accepts.
constexpr DWORD kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

SystemTime ToSystemTime(const FILETIME& time) {
    SystemTime result;
    SYSTEMTIME parts;
    if (!FileTimeToSystemTime(&time, &parts)) return result;
    result.year = parts.wYear;
    result.month = parts.wMonth;
    result.dayOfWeek = parts.wDayOfWeek;
    result.day = parts.wDay;
    result.hour = parts.wHour;
    result.minute = parts.wMinute;
    result.second = parts.wSecond;
    result.milliseconds = 0; // one-second resolution everywhere
    return result;
}

std::uint64_t Combine(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Marks the function whose module is this library.
void ModuleMarker() {}

} // namespace

std::uint32_t GetAttributes(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

bool SetAttributes(const std::string& path, std::uint32_t attributes) {
    const DWORD current = GetFileAttributesA(path.c_str());
    if (current == INVALID_FILE_ATTRIBUTES) return false;
    constexpr DWORD kChanged = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    DWORD wanted = (current & kSettableAttributes & ~kChanged) | (attributes & kChanged);
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path.c_str(), wanted) != FALSE;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    const DWORD current = GetFileAttributesA(path.c_str());
    if (current == INVALID_FILE_ATTRIBUTES) return false;
    if (((current & FILE_ATTRIBUTE_READONLY) != 0) == readOnly) return true;
    DWORD wanted = current & kSettableAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (readOnly) wanted |= FILE_ATTRIBUTE_READONLY;
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path.c_str(), wanted) != FALSE;
}

struct FileSearch::Impl {
    std::string pattern;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool started = false;
    bool done = false;
};

FileSearch::FileSearch(const std::string& pattern) : impl_(std::make_unique<Impl>()) {
    impl_->pattern = pattern;
}

FileSearch::~FileSearch() {
    if (impl_->handle != INVALID_HANDLE_VALUE) FindClose(impl_->handle);
}

bool FileSearch::Next(FoundFile& found) {
    Impl& s = *impl_;
    if (s.done) return false;
    WIN32_FIND_DATAA data;
    if (!s.started) {
        s.started = true;
        s.handle = FindFirstFileA(s.pattern.c_str(), &data);
        if (s.handle == INVALID_HANDLE_VALUE) {
            s.done = true;
            return false;
        }
    } else if (!FindNextFileA(s.handle, &data)) {
        FindClose(s.handle);
        s.handle = INVALID_HANDLE_VALUE;
        s.done = true;
        return false;
    }
    found.name = data.cFileName;
    found.attributes = data.dwFileAttributes;
    found.size = Combine(data.nFileSizeHigh, data.nFileSizeLow);
    found.lastWrite = ToSystemTime(data.ftLastWriteTime);
    return true;
}

namespace {

// The state from the attribute data, all but the last-write time.
void FillState(const WIN32_FILE_ATTRIBUTE_DATA& data, FileState& state) {
    state.exists = true;
    state.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    state.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    state.size = state.directory ? 0 : Combine(data.nFileSizeHigh, data.nFileSizeLow);
}

} // namespace

bool QueryFileState(const char* path, FileState& state) {
    state = FileState();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    FillState(data, state);
    state.lastWrite = ToSystemTime(data.ftLastWriteTime);
    return true;
}

// A folder is listed once it has been asked about this many times: a query of one or two files
// reads them by their paths and never pays for a listing of a large folder.
constexpr int kListAfter = 3;

struct FileStateReader::Listings {
    struct Entry {
        std::wstring name;
        WIN32_FILE_ATTRIBUTE_DATA data;
    };
    struct Folder {
        int asked = 0;
        bool listed = false;
        std::vector<Entry> entries; // sorted by name, as the listing spells it
    };
    std::unordered_map<std::string, Folder> folders; // by the folder's path as the files spell it
    // The folder of the last file asked about: the next file is most often in the same one.
    std::string lastPath;
    Folder* last = nullptr;
};

namespace {

// `text` in UTF-16, converted as the ANSI file functions convert their paths; false where it cannot
// be.
bool ToWide(const char* text, std::size_t length, std::wstring& wide) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    wide.clear();
    if (length == 0) return true;
    const int n =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), &wide[0], n) ==
           n;
}

// Reads the listing of `folder` (its path with the trailing separator) into `entries`, sorted by
// name. Empty when it cannot be read: every file of it is then read by its path.
void ListFolder(const std::string& folder, std::vector<FileStateReader::Listings::Entry>& entries) {
    std::wstring pattern;
    if (!ToWide(folder.data(), folder.size(), pattern)) return;
    pattern += L'*';
    WIN32_FIND_DATAW found;
    // The plain search: the large-fetch one of FindFirstFileExW costs more than it saves under Wine.
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        FileStateReader::Listings::Entry entry;
        entry.name = found.cFileName;
        entry.data.dwFileAttributes = found.dwFileAttributes;
        entry.data.ftCreationTime = found.ftCreationTime;
        entry.data.ftLastAccessTime = found.ftLastAccessTime;
        entry.data.ftLastWriteTime = found.ftLastWriteTime;
        entry.data.nFileSizeHigh = found.nFileSizeHigh;
        entry.data.nFileSizeLow = found.nFileSizeLow;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(),
              [](const FileStateReader::Listings::Entry& a, const FileStateReader::Listings::Entry& b) {
                  return a.name < b.name;
              });
}

// Whether the last part of a path, `name`, names the same file in a listing of its folder as spelled:
// not a wildcard, not "." or "..", and not ending in a dot or a space, which a path lookup drops.
bool ListableName(const char* name) {
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    if (std::strpbrk(name, "*?") != nullptr) return false;
    const char last = name[std::strlen(name) - 1];
    return last != '.' && last != ' ';
}

// Only the exact spelling is taken from a listing: it names the one file a path lookup finds, while a
// match in another letter case may not (a folder of case-sensitive names), and neither may a short
// name. Everything else is left to the path lookup, which answers as it always has.
bool FromListing(FileStateReader::Listings& listings, const char* path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    if (name == path || !ListableName(name)) return false;
    const std::size_t length = static_cast<std::size_t>(name - path);
    if (listings.last == nullptr || listings.lastPath.size() != length ||
        std::memcmp(listings.lastPath.data(), path, length) != 0) {
        listings.lastPath.assign(path, length);
        listings.last = &listings.folders[listings.lastPath];
    }
    FileStateReader::Listings::Folder& folder = *listings.last;
    if (!folder.listed) {
        if (++folder.asked < kListAfter) return false;
        folder.listed = true;
        ListFolder(listings.lastPath, folder.entries);
    }
    if (folder.entries.empty()) return false;
    std::wstring wide;
    if (!ToWide(name, std::strlen(name), wide)) return false;
    const auto found = std::lower_bound(
        folder.entries.begin(), folder.entries.end(), wide,
        [](const FileStateReader::Listings::Entry& e, const std::wstring& n) { return e.name < n; });
    if (found == folder.entries.end() || found->name != wide) return false;
    data = found->data;
    return true;
}

} // namespace

FileStateReader::FileStateReader(const std::string&) : listings_(std::make_unique<Listings>()) {}

FileStateReader::~FileStateReader() = default;

bool FileStateReader::Query(const char* path, FileState& state, const char*) {
    state = FileState();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!(listings_ && FromListing(*listings_, path, data)) &&
        !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    FillState(data, state);
    // A file time counts 100 ns steps; the calendar form without milliseconds depends on the second
    // alone. Times from 2^63 on do not convert at all and are never kept.
    const std::uint64_t ticks =
        Combine(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    if (ticks >> 63) {
        state.lastWrite = ToSystemTime(data.ftLastWriteTime);
        return true;
    }
    const std::uint64_t second = ticks / 10000000u;
    if (!haveLast_ || second != lastSecond_) {
        lastWrite_ = ToSystemTime(data.ftLastWriteTime);
        lastSecond_ = second;
        haveLast_ = true;
    }
    state.lastWrite = lastWrite_;
    return true;
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    // No access asked for: a handle that only reads the file's information, which a folder opens as
    // well with backup semantics (and a link is followed to what it names).
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    if (!ok) return false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = Combine(info.nFileIndexHigh, info.nFileIndexLow);
    return true;
}

bool CreateFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool RemoveFolder(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool DeleteFileAt(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A link to a folder (a directory reparse point) is removed as a folder entry; the folder it
    // points at is not touched. A real folder is refused.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && RemoveDirectoryA(path.c_str()) != FALSE;
    return DeleteFileA(path.c_str()) != FALSE;
}

bool DeleteOwnFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // DeleteFileA refuses a read-only file.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        DWORD cleared = attributes & kSettableAttributes & ~FILE_ATTRIBUTE_READONLY;
        if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileAttributesA(path.c_str(), cleared)) return false;
    }
    if (DeleteFileA(path.c_str())) return true;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), attributes & kSettableAttributes);
    return false;
}

bool PathTaken(const std::string& path) {
    // The attributes of a link are its own: it is not followed.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE handle = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return names;
    do {
        const char* name = data.cFileName;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            names.push_back(name);
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
    return names;
}

bool MoveFileTo(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

bool CopyFileTo(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), TRUE) != FALSE;
}

bool IsLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsPlainFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return std::string();
    std::string buffer(needed, '\0');
    const DWORD length = GetCurrentDirectoryA(needed, &buffer[0]);
    if (length == 0 || length >= needed) return std::string();
    buffer.resize(length);
    // Only a drive's root ("C:\") keeps its separator.
    while (buffer.size() > 3 && buffer.back() == '\\')
        buffer.pop_back();
    return buffer;
}

std::string LibraryPath() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&ModuleMarker), &module))
        return std::string();
    for (DWORD size = 1024; size <= 32768; size *= 2) {
        std::string buffer(size, '\0');
        const DWORD length = GetModuleFileNameA(module, &buffer[0], size);
        if (length == 0) return std::string();
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
    }
    return std::string();
}

std::string UserSettingsFolder() {
    char buffer[MAX_PATH] = "";
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) {
        const DWORD length = GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer);
        if (length == 0 || length >= sizeof buffer) return std::string();
    }
    std::string folder = buffer;
    if (folder.empty()) return folder;
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

std::string UserTempFolder() {
    char buffer[MAX_PATH + 1] = "";
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length == 0 || length > sizeof buffer) return std::string();
    std::string folder(buffer, length);
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

bool CanWriteFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    const DWORD error = GetLastError();
    // Another program holding the file open does not make it the user's to write or not.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
    if (error != ERROR_FILE_NOT_FOUND) return false;
    // A missing file: whether its folder takes a new one, tried with a file that is gone when closed.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string probe = folder + "corvane-" + std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(GetTickCount()) + ".probe";
    file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

bool ReadOnlyFile::Open(const std::string& path, Sharing sharing) {
    Close();
    const bool writers = sharing == Sharing::kReadersAndWriters;
    const DWORD share = writers ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const DWORD flags = writers ? FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool ReadOnlyFile::Size(std::uint64_t& size) const {
    if (handle_ == -1) return false;
    LARGE_INTEGER value;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &value)) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool ReadOnlyFile::Read(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (handle_ == -1) return false;
    while (got < size) {
        const std::size_t rest = size - got;
        const DWORD chunk = rest > 0x40000000u ? 0x40000000u : static_cast<DWORD>(rest);
        DWORD read = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer + got, chunk, &read, nullptr)) return false;
        if (read == 0) break;
        got += read;
    }
    return true;
}

void ReadOnlyFile::Close() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

} // namespace platform
