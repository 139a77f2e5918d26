// Files and folders in the Windows model on POSIX, the way Wine presents a Unix file system:
// - read-only is the absence of every write bit; setting it clears all three, clearing it gives the
//   owner's write bit back;
// - hidden is the DOS attribute word kept in the extended attribute `user.DOSATTRIB` as ASCII hex
//   ("0x2", possibly NUL-terminated, "0x12" for a hidden folder), or a name that begins with a dot;
// - last-write times are UTC with one-second resolution.
// Wildcard searches match names case-sensitively, as the file system itself compares them.
#include "platform/files.h"

#include "platform/posix/descriptors.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kDosAttribute = "user.DOSATTRIB";
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool IsWildcardPattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// Windows-style wildcard match: `*` is any run of characters, `?` is exactly one.
bool WildcardMatch(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The last path component, as Windows reports it in a search.
std::string LastComponent(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

bool IsDotHidden(const std::string& name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Parses the DOS attribute word as Wine and Samba store it: "0x" followed by hex digits, then the end
// of the value or a NUL. Anything else is not understood and yields false.
bool ParseDosAttributes(const char* data, std::size_t length, std::uint32_t& bits) {
    if (length < 3 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) return false;
    std::uint32_t value = 0;
    std::size_t i = 2;
    for (; i < length && data[i] != '\0'; ++i) {
        const char c = data[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        if (i > 9) return false; // more than eight hex digits
        value = (value << 4) | digit;
    }
    if (i == 2) return false;
    bits = value;
    return true;
}

// Reads the DOS attribute word of `path` (links followed). False when there is none, the file system
// keeps no extended attributes, or the value is not understood.
bool ReadDosAttributes(const std::string& path, std::uint32_t& bits) {
    char data[64];
    const ssize_t got = getxattr(path.c_str(), kDosAttribute, data, sizeof data);
    if (got <= 0) return false;
    return ParseDosAttributes(data, static_cast<std::size_t>(got), bits);
}

SystemTime ToSystemTime(time_t seconds) {
    SystemTime result;
    struct tm parts;
    if (!gmtime_r(&seconds, &parts)) return result;
    result.year = static_cast<std::uint16_t>(parts.tm_year + 1900);
    result.month = static_cast<std::uint16_t>(parts.tm_mon + 1);
    result.dayOfWeek = static_cast<std::uint16_t>(parts.tm_wday);
    result.day = static_cast<std::uint16_t>(parts.tm_mday);
    result.hour = static_cast<std::uint16_t>(parts.tm_hour);
    result.minute = static_cast<std::uint16_t>(parts.tm_min);
    result.second = static_cast<std::uint16_t>(parts.tm_sec);
    return result;
}

// Attribute bits from a stat result, the entry's name and (for the hidden bit) its extended attribute.
std::uint32_t AttributesOf(const struct stat& st, const std::string& path, const std::string& name) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
    if ((st.st_mode & kWriteBits) == 0) attributes |= kAttrReadOnly;
    std::uint32_t dos = 0;
    if (IsDotHidden(name) || (ReadDosAttributes(path, dos) && (dos & kAttrHidden))) attributes |= kAttrHidden;
    if (attributes == 0) attributes = kAttrNormal;
    return attributes;
}

void Fill(FoundFile& found, const std::string& name, const struct stat& st, const std::string& path) {
    found.name = name;
    found.attributes = AttributesOf(st, path, name);
    found.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    found.lastWrite = ToSystemTime(st.st_mtime);
}

// stat, or lstat for a dangling link, which still is an entry of its folder.
bool StatEntry(const std::string& path, struct stat& st) {
    if (stat(path.c_str(), &st) == 0) return true;
    return errno == ENOENT && lstat(path.c_str(), &st) == 0;
}

// Writes the hidden bit into the DOS attribute word, keeping its other bits. Nothing is written when
// the bit already has the wanted value; a word that ends up zero is removed, as Wine does.
bool WriteHidden(const std::string& path, bool hidden) {
    std::uint32_t bits = 0;
    ReadDosAttributes(path, bits);
    if (((bits & kAttrHidden) != 0) == hidden) return true;
    bits = hidden ? (bits | kAttrHidden) : (bits & ~kAttrHidden);
    if ((bits & ~kAttrDirectory) == 0) // nothing left worth keeping
        return removexattr(path.c_str(), kDosAttribute) == 0 || errno == ENODATA;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    return setxattr(path.c_str(), kDosAttribute, text, static_cast<std::size_t>(length), 0) == 0;
}

// Copies a regular file to a new file `to` (never over an existing one) with its mode and times; a
// copy that could not be completed is removed.
bool CopyContents(const std::string& from, const std::string& to, const struct stat& st) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!posix::WriteAll(out, buffer, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
        fchmod(out, st.st_mode & 07777);
        ok = fsync(out) == 0;
    }
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) unlink(to.c_str());
    return ok;
}

bool CopyThenRemove(const std::string& from, const std::string& to, const struct stat& st) {
    if (!CopyContents(from, to, st)) return false;
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

} // namespace

std::uint32_t GetAttributes(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return kInvalidAttributes;
    return AttributesOf(st, path, LastComponent(path));
}

bool SetAttributes(const std::string& path, std::uint32_t attributes) {
    struct stat st;
    // A link's mode bits are not its own: chmod would change whatever it points at, which may lie
    // outside the working copy. Links keep their attributes.
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const bool readOnly = (attributes & kAttrReadOnly) != 0;
    const mode_t mode = st.st_mode & 07777;
    bool ok = true;
    // A user extended attribute can only be written while the file is writable: give the write bit
    // back before, and take it away after, writing the hidden bit.
    if (!readOnly && (mode & kWriteBits) == 0) ok = chmod(path.c_str(), mode | S_IWUSR) == 0;
    if (!WriteHidden(path, (attributes & kAttrHidden) != 0)) ok = false;
    if (readOnly && (mode & kWriteBits) != 0 && chmod(path.c_str(), mode & ~kWriteBits) != 0) ok = false;
    return ok;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const mode_t mode = st.st_mode & 07777;
    // As SetAttributes: read-only takes every write bit away, writable gives the owner's back.
    if (readOnly) return (mode & kWriteBits) == 0 || chmod(path.c_str(), mode & ~kWriteBits) == 0;
    return (mode & kWriteBits) != 0 || chmod(path.c_str(), mode | S_IWUSR) == 0;
}

struct FileSearch::Impl {
    std::string folder;
    std::string name;
    bool started = false;
    bool done = false;
    DIR* dir = nullptr;
};

FileSearch::FileSearch(const std::string& pattern) : impl_(std::make_unique<Impl>()) {
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        impl_->folder = ".";
        impl_->name = pattern;
    } else {
        impl_->folder = slash == 0 ? "/" : pattern.substr(0, slash);
        impl_->name = pattern.substr(slash + 1);
    }
    // "*.*" means every name on Windows, with or without a dot.
    if (impl_->name == "*.*") impl_->name = "*";
}

FileSearch::~FileSearch() {
    if (impl_->dir) closedir(impl_->dir);
}

bool FileSearch::Next(FoundFile& found) {
    Impl& s = *impl_;
    if (s.done) return false;
    const std::string prefix = s.folder == "/" ? "/" : s.folder + "/";
    if (!s.started) {
        s.started = true;
        if (s.name.empty()) {
            s.done = true;
            return false;
        }
        if (!IsWildcardPattern(s.name)) {
            // One lookup, no listing: a name without wildcards names one entry.
            s.done = true;
            struct stat st;
            if (!StatEntry(prefix + s.name, st)) return false;
            Fill(found, s.name, st, prefix + s.name);
            return true;
        }
        s.dir = opendir(s.folder.c_str());
        if (!s.dir) {
            s.done = true;
            return false;
        }
    }
    while (struct dirent* entry = readdir(s.dir)) {
        if (!WildcardMatch(s.name.c_str(), entry->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(s.dir), entry->d_name, &st, 0) != 0 &&
            (errno != ENOENT || fstatat(dirfd(s.dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0))
            continue; // gone since it was listed
        Fill(found, entry->d_name, st, prefix + entry->d_name);
        return true;
    }
    closedir(s.dir);
    s.dir = nullptr;
    s.done = true;
    return false;
}

namespace {

// The state from a stat result, all but the last-write time.
void FillState(const struct stat& st, FileState& state) {
    state.exists = true;
    state.directory = S_ISDIR(st.st_mode);
    state.readOnly = (st.st_mode & kWriteBits) == 0;
    state.size = state.directory ? 0 : static_cast<std::uint64_t>(st.st_size);
}

} // namespace

bool QueryFileState(const char* path, FileState& state) {
    state = FileState();
    struct stat st;
    if (stat(path, &st) != 0) return false;
    FillState(st, state);
    state.lastWrite = ToSystemTime(st.st_mtime);
    return true;
}

// A descriptor that only names the folder (no read right needed) where the system has them.
#ifdef O_PATH
constexpr int kFolderOnly = O_PATH;
#else
constexpr int kFolderOnly = O_RDONLY;
#endif

struct FileStateReader::Listings {};

FileStateReader::FileStateReader(const std::string& folder)
    : folder_(open(folder.c_str(), kFolderOnly | O_DIRECTORY | O_CLOEXEC)) {}

FileStateReader::~FileStateReader() {
    if (folder_ >= 0) close(folder_);
}

bool FileStateReader::Query(const char* path, FileState& state, const char* relative) {
    state = FileState();
    struct stat st;
    const int got = folder_ >= 0 && relative != nullptr && relative[0] != '\0' && relative[0] != '/'
                        ? fstatat(folder_, relative, &st, 0)
                        : stat(path, &st);
    if (got != 0) return false;
    FillState(st, state);
    const auto second = static_cast<std::uint64_t>(st.st_mtime);
    if (!haveLast_ || second != lastSecond_) {
        lastWrite_ = ToSystemTime(st.st_mtime);
        lastSecond_ = second;
        haveLast_ = true;
    }
    state.lastWrite = lastWrite_;
    return true;
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

bool CreateFolder(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0;
}

bool RemoveFolder(const std::string& path) {
    return rmdir(path.c_str()) == 0;
}

bool DeleteFileAt(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return false;
    // Like DeleteFileA, a read-only file is not deleted: its attribute must be cleared first.
    if (S_ISREG(st.st_mode) && (st.st_mode & kWriteBits) == 0) return false;
    return unlink(path.c_str()) == 0;
}

bool DeleteOwnFile(const std::string& path) {
    // Unlinking needs no write bit on the file itself: nothing to clear; and it never removes a
    // folder (EISDIR), so no look first.
    return unlink(path.c_str()) == 0;
}

bool PathTaken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // A file system that does not say: one lstat, which tells a link from a folder.
            struct stat st;
            isFolder = fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder) names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool MoveFileTo(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EXDEV) return false;
#endif
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return false;
    struct stat existing;
    if (lstat(to.c_str(), &existing) == 0 || errno != ENOENT) return false;
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    // Like MoveFileA, a file (not a folder) moves to another file system by copy and delete.
    return errno == EXDEV && S_ISREG(st.st_mode) && CopyThenRemove(from, to, st);
}

bool CopyFileTo(const std::string& from, const std::string& to) {
    struct stat st;
    if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return CopyContents(from, to, st);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsPlainFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentFolder() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size())) break;
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    while (buffer.size() > 1 && buffer.back() == '/')
        buffer.pop_back();
    return buffer;
}

namespace {
std::string RealPath(const char* path) {
    char* resolved = realpath(path, nullptr);
    if (!resolved) return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}
} // namespace

std::string LibraryPath() {
    Dl_info info;
    void* extra = nullptr;
    // The object this function was linked into: the provider library, or the program itself when the
    // core is linked statically into it (the tests). The program's own entry has an empty name.
    if (dladdr1(reinterpret_cast<void*>(&LibraryPath), &info, &extra, RTLD_DL_LINKMAP) != 0) {
        const auto* map = static_cast<const struct link_map*>(extra);
        if (map && map->l_name && map->l_name[0] != '\0') return RealPath(map->l_name);
    }
    return RealPath("/proc/self/exe");
}

namespace {
// The value of an environment variable that names a full path, with a trailing separator; empty when
// it is unset or relative.
std::string FolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::string();
    std::string folder = value;
    if (folder.back() != '/') folder += '/';
    return folder;
}
} // namespace

std::string UserSettingsFolder() {
    std::string folder = FolderFromEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty()) return folder;
    folder = FolderFromEnvironment("HOME");
    return folder.empty() ? folder : folder + ".config/";
}

std::string UserTempFolder() {
    const std::string folder = FolderFromEnvironment("TMPDIR");
    return folder.empty() ? std::string("/tmp/") : folder;
}

bool CanWriteFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        // A file without write bits is read-only whoever asks, as the profile writes treat it.
        if (S_ISDIR(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
        return access(path.c_str(), W_OK) == 0;
    }
    if (errno != ENOENT) return false;
    const std::size_t cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

bool ReadOnlyFile::Open(const std::string& path, Sharing sharing) {
    Close();
    const int fd = posix::OpenForReading(path.c_str());
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) { // a folder is not a file to read
        close(fd);
        return false;
    }
    // POSIX has no sharing modes: others may read and write the file anyway. Only the read-ahead is
    // asked for.
    if (sharing == Sharing::kReadersAndWriters) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = fd;
    return true;
}

bool ReadOnlyFile::Size(std::uint64_t& size) const {
    struct stat st;
    if (handle_ < 0 || fstat(static_cast<int>(handle_), &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool ReadOnlyFile::Read(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (handle_ < 0) return false;
    while (got < size) {
        const ssize_t n = read(static_cast<int>(handle_), buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void ReadOnlyFile::Close() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = -1;
}

} // namespace platform
