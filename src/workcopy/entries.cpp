// The Entries reader: reads the CVS/Entries file of a working folder and of every subfolder it lists
// into one map keyed by the lower-cased relative path of each file.
//
// An Entries file is read with a single read into one buffer of its size plus two bytes and split in
// memory. A line is one of:
//   D/name////                      a subfolder of the working copy (read recursively, each real
//                                   folder once however many paths reach it)
//   /name/revision/time/options/tagDate   a controlled file
// and anything else (an empty line, a lone "D") is skipped. CVS/Entries.Log, when there is one, is
// read after it: "A " and a line adds what the line names, "R " and a line takes it out again.
#include "workcopy/entries.h"
#include "context/provider_context.h"
#include "context/scoped_fields.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

namespace corvane {

namespace {

// Files at least this large are never read: the buffer could not be addressed on a 32-bit build.
constexpr std::uint64_t kMaxEntriesSize = 0x8FFFFFFFu;
constexpr std::uint64_t kFourGiB = 0x100000000ull;

// A span of the buffer that holds the file's text; never extends past the line it was cut from.
struct Span {
    const char* data = nullptr;
    std::size_t size = 0;
    std::string Text() const { return size == 0 ? std::string() : std::string(data, size); }
};

// A field that runs to the end of its line ends in the line's CR when the file has CR LF line ends;
// that CR is the line end, not part of the field. A field that ends in any other character keeps it.
Span WithoutLineEnd(Span field) {
    if (field.size > 0 && field.data[field.size - 1] == '\r') --field.size;
    return field;
}

// A folder name that would lead the reader out of the folder it reads, or nowhere: empty, "." or
// "..", or holding a path separator. Such a folder line is skipped.
bool IsUnsafeComponent(Span name) {
    if (name.size == 0) return true;
    if (name.size == 1 && name.data[0] == '.') return true;
    if (name.size == 2 && name.data[0] == '.' && name.data[1] == '.') return true;
    for (std::size_t i = 0; i < name.size; ++i)
        if (platform::IsSeparator(name.data[i])) return true;
    return false;
}

void AppendLower(std::string& out, Span text) {
    const std::size_t start = out.size();
    out.append(text.data, text.size);
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
}

// Cuts the fields of a file line "/name/revision/time/options/tagDate". Each field ends at the next
// "/"; a field whose "/" is missing runs to the end of the line, and every field after it is empty.
// Nothing outside the line is looked at.
struct FileLine {
    Span name, revision, time, options, tagDate;
};

// Only the first `wanted` fields are cut; the others stay empty.
FileLine SplitFileLine(Span line, std::size_t wanted = 5) {
    FileLine fields;
    Span* order[] = {&fields.name, &fields.revision, &fields.time, &fields.options, &fields.tagDate};
    const char* end = line.data + line.size;
    const char* position = line.data + 1; // just after the leading "/"
    bool open = true;                     // false once a field ran to the end of the line
    for (Span* field : order) {
        if (!open || wanted == 0) break;
        --wanted;
        const void* slash = std::memchr(position, '/', static_cast<std::size_t>(end - position));
        if (slash != nullptr) {
            const char* stop = static_cast<const char*>(slash);
            *field = Span{position, static_cast<std::size_t>(stop - position)};
            position = stop + 1;
        } else {
            *field = WithoutLineEnd(Span{position, static_cast<std::size_t>(end - position)});
            open = false;
        }
    }
    return fields;
}

// Reads the whole file into `buffer` (its size plus two NUL bytes). False when the file cannot be
// opened, its size is unknown or too large, or the read fails; the file is closed in every case.
bool ReadWholeEntriesFile(const std::string& path, std::unique_ptr<char[]>& buffer, std::size_t& length) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) return false;
    std::uint64_t size = 0;
    if (!file.Size(size) || size >= kFourGiB || size > kMaxEntriesSize) return false;
    const std::size_t bytes = static_cast<std::size_t>(size);
    buffer.reset(new char[bytes + 2]);
    std::size_t got = 0;
    if (!file.Read(buffer.get(), bytes, got)) {
        buffer.reset();
        return false;
    }
    buffer[got] = '\0';
    buffer[got + 1] = '\0';
    length = got;
    return true; // the file closes here, before any line is handled
}

} // namespace

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

EntriesMap EntriesOfWorkingFolder(ProviderContext& context) {
    RestoreOnExit<std::string> restore(context.workingDirectory);
    if (!context.workingDirectory.empty() && context.workingDirectory.back() != platform::kSeparator)
        context.workingDirectory += platform::kSeparator;
    EntriesMap entries;
    if (!context.workingDirectory.empty()) context.ReadEntries(entries, std::string());
    return entries;
}

bool SameEntryTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

const EntryRecord* FindEntry(const EntriesMap& entries, const std::string& relative) {
    std::string key = LowerAscii(relative);
    for (char& c : key)
        if (platform::IsSeparator(c)) c = platform::kSeparator;
    const auto found = entries.find(key);
    return found != entries.end() ? &found->second : nullptr;
}

bool DiffersFromRecord(const std::string& path, const EntryRecord& record) {
    platform::FileState state;
    if (!platform::QueryFileState(path, state)) return false;
    return DiffersFromRecord(state, record);
}

bool DiffersFromRecord(const platform::FileState& state, const EntryRecord& record) {
    if (!state.exists) return false;
    return state.directory || !SameEntryTime(state.lastWrite, record.timestamp);
}

namespace {

// ParseEntryTime on a span of the Entries buffer, so that a line's time text needs no copy.
bool ParseTimeText(const char* text, std::size_t size, SYSTEMTIME& time) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return text[k]; }; // only called with k < size
    auto skipSpaces = [&] {
        while (i < size && at(i) == ' ')
            ++i;
    };
    // Adds digits to `field` up to `stop`; false when the text ends first. Digits are not checked:
    // each character counts as its code minus 48, kept in 16 bits.
    auto number = [&](std::uint16_t& field, char stop) {
        while (i < size && at(i) != stop) {
            field = static_cast<std::uint16_t>(field * 10 + static_cast<unsigned char>(at(i)) - 48);
            ++i;
        }
        return i < size;
    };

    skipSpaces();
    if (i >= size) return false;
    const std::size_t weekday = i;
    switch (at(weekday)) {
    case 'F':
        time.dayOfWeek = 5;
        break;
    case 'M':
        time.dayOfWeek = 1;
        break;
    case 'W':
        time.dayOfWeek = 3;
        break;
    case 'S':
        if (weekday + 1 >= size) return false;
        time.dayOfWeek = at(weekday + 1) == 'u' ? 0 : 6;
        break;
    case 'T':
        if (weekday + 1 >= size) return false;
        time.dayOfWeek = at(weekday + 1) == 'h' ? 4 : 2;
        break;
    default:
        return false;
    }

    if (size - weekday < 4) return false;
    i = weekday + 4;
    skipSpaces();
    if (i >= size) return false;
    const std::size_t month = i;
    const std::size_t left = size - month; // characters from the month's first letter on
    switch (at(month)) {
    case 'A':
        if (left < 2) return false;
        time.month = at(month + 1) == 'p' ? 4 : 8;
        break;
    case 'D':
        time.month = 12;
        break;
    case 'F':
        time.month = 2;
        break;
    case 'J':
        if (left < 2) return false;
        if (at(month + 1) == 'a') {
            time.month = 1;
        } else {
            if (left < 3) return false;
            time.month = at(month + 2) == 'l' ? 7 : 6;
        }
        break;
    case 'M':
        if (left < 3) return false;
        time.month = at(month + 2) == 'y' ? 5 : 3;
        break;
    case 'N':
        time.month = 11;
        break;
    case 'O':
        time.month = 10;
        break;
    case 'S':
        time.month = 9;
        break;
    default:
        return false;
    }

    if (left < 4) return false;
    i = month + 4;
    skipSpaces();
    if (!number(time.day, ' ')) return false;
    skipSpaces();
    if (!number(time.hour, ':')) return false;
    ++i; // the ":"
    skipSpaces();
    if (!number(time.minute, ':')) return false;
    ++i;
    skipSpaces();
    // The second ends at a space, or at the end of a text that gives no year.
    number(time.second, ' ');
    skipSpaces();
    if (i >= size) return true; // no year: year 0
    while (i < size) {
        time.year = static_cast<std::uint16_t>(time.year * 10 + static_cast<unsigned char>(at(i)) - 48);
        ++i;
    }
    return true;
}

} // namespace

bool ParseEntryTime(const std::string& text, SYSTEMTIME& time) {
    return ParseTimeText(text.data(), text.size(), time);
}

namespace {

// Calls `handle` with each line of a text that ends at its first NUL byte (the buffer holds at least
// one beyond `length`), without its LF; stops when `handle` answers false, and answers so too.
template <typename Handle> bool ForEachLine(const char* text, std::size_t length, Handle&& handle) {
    const char* textEnd = static_cast<const char*>(std::memchr(text, '\0', length + 1));
    for (const char* lineStart = text; lineStart < textEnd;) {
        const void* newline = std::memchr(lineStart, '\n', static_cast<std::size_t>(textEnd - lineStart));
        const char* lineEnd = newline != nullptr ? static_cast<const char*>(newline) : textEnd;
        const Span line{lineStart, static_cast<std::size_t>(lineEnd - lineStart)};
        lineStart = newline != nullptr ? lineEnd + 1 : textEnd;
        if (!handle(line)) return false;
    }
    return true;
}

// The folders one read has visited, by identity: a folder that a link makes reachable again (a link
// to the folder itself or to one above it, or two links to one folder) is read only the first time.
// Where only a link can make a folder reachable twice (platform::kFoldersRepeatOnlyThroughLinks), the
// identities, which cost a handle each there, are read only once the read has met a link: until then
// the folders read are only named, and their identities are read when the first link is met.
struct VisitedFolders {
    std::set<platform::FileIdentity> identities;
    std::vector<std::string> unidentified; // folders read before any link was met
    bool linkMet = !platform::kFoldersRepeatOnlyThroughLinks;

    // False when `folder` was visited before, or its identity cannot be read.
    bool FirstVisit(const std::string& folder) {
        if (!linkMet) {
            // Asked without the trailing separator, which would have the link followed.
            std::string name = folder;
            while (name.size() > 1 && platform::IsSeparator(name.back()) &&
                   !(name.size() == 3 && name[1] == ':'))
                name.pop_back();
            if (!platform::IsLink(name)) {
                // Reached from the top through folders that are no links: no other way leads here.
                unidentified.push_back(folder);
                return true;
            }
            linkMet = true;
            platform::FileIdentity earlier;
            for (const std::string& path : unidentified)
                if (platform::IdentityOf(path, earlier)) identities.insert(earlier);
            unidentified.clear();
        }
        platform::FileIdentity identity;
        return platform::IdentityOf(folder, identity) && identities.insert(identity).second;
    }
};

// Where the reader puts what it reads. `keyPrefix` is the lower-cased relative path of the folder
// whose line is handled (empty or ending with the separator), `name` a safe file or folder name.
//   kFields                             how many fields of a file line it uses
//   Folder(keyPrefix, bytes)            once per folder read, before its lines (`bytes` long in all):
//                                       what the calls for that folder's files get as `folder`
//   Assign(folder, keyPrefix, prefix, fields)   a file line: adds the file's record, or replaces the
//                                       one held under the same key; `prefix` is keyPrefix as written
//   Erase(folder, keyPrefix, name)      a log's "R" of a file line: its record goes
//   EraseFolder(keyPrefix, name)        a log's "R" of a folder line: every record below it goes (never
//                                       those of the folder read now or of the folders around it)
//   Count()                             how many records are held

// Fills an EntriesMap with whole records.
class MapSink {
  public:
    static constexpr std::size_t kFields = 5;
    using FolderHandle = int;

    explicit MapSink(EntriesMap& map) : map_(map), next_(map.end()) {}

    FolderHandle Folder(const std::string&, std::size_t) { return 0; }

    void Assign(FolderHandle, const std::string& keyPrefix, const std::string& prefix,
                const FileLine& fields) {
        key_.assign(keyPrefix);
        AppendLower(key_, fields.name);
        EntryRecord record;
        record.revision = fields.revision.Text();
        record.timestamp = SYSTEMTIME();
        ParseTimeText(fields.time.data, fields.time.size, record.timestamp);
        record.options = fields.options.Text();
        record.tagDate = fields.tagDate.Text();
        record.path.reserve(prefix.size() + fields.name.size);
        record.path.assign(prefix);
        record.path.append(fields.name.data, fields.name.size);
        // The client lists a folder's files in name order, so each key usually belongs just after the
        // one stored before it: inserting there costs no search of the tree. The hint is only a hint; a
        // key that belongs elsewhere is placed correctly all the same.
        const auto stored = map_.insert_or_assign(next_, key_, std::move(record));
        next_ = stored == std::prev(map_.end()) ? map_.end() : std::next(stored);
    }

    void Erase(FolderHandle, const std::string& keyPrefix, Span name) {
        key_.assign(keyPrefix);
        AppendLower(key_, name);
        map_.erase(key_);
        next_ = map_.end(); // the hint may have named the erased record
    }

    void EraseFolder(const std::string& keyPrefix, Span name) {
        key_.assign(keyPrefix);
        AppendLower(key_, name);
        key_ += platform::kSeparator;
        const auto first = map_.lower_bound(key_);
        auto last = first;
        while (last != map_.end() && last->first.compare(0, key_.size(), key_) == 0)
            ++last;
        map_.erase(first, last);
        next_ = map_.end();
    }

    std::size_t Count() const { return map_.size(); }

  private:
    EntriesMap& map_;
    EntriesMap::iterator next_; // where the next key probably belongs; one hint for the whole read
    std::string key_;
};

// Fills EntryTimes with the time of each record alone.
class TimesSink {
  public:
    static constexpr std::size_t kFields = 3; // name, revision, time
    using FolderHandle = EntryTimes::FolderHandle;

    explicit TimesSink(EntryTimes& times) : times_(times) {}

    FolderHandle Folder(const std::string& keyPrefix, std::size_t bytes) {
        return times_.FolderOf(keyPrefix, bytes);
    }
    void Assign(FolderHandle folder, const std::string&, const std::string&, const FileLine& fields) {
        // The files of one checkout or update mostly share their time text: the last one is parsed once.
        // An empty field may have no text at all.
        const Span text = fields.time;
        if (!haveLast_ || lastText_.size() != text.size ||
            (text.size > 0 && std::memcmp(lastText_.data(), text.data, text.size) != 0)) {
            haveLast_ = false;
            lastTime_ = SYSTEMTIME();
            ParseTimeText(text.data, text.size, lastTime_);
            lastText_ = text.Text();
            haveLast_ = true;
        }
        times_.Add(folder, fields.name.data, fields.name.size, lastTime_);
    }
    void Erase(FolderHandle folder, const std::string&, Span name) {
        times_.Remove(folder, name.data, name.size);
    }
    void EraseFolder(const std::string& keyPrefix, Span name) {
        std::string below = keyPrefix;
        AppendLower(below, name);
        below += platform::kSeparator;
        times_.RemoveBelow(below);
    }
    std::size_t Count() const { return times_.size(); }

  private:
    EntryTimes& times_;
    bool haveLast_ = false;
    std::string lastText_;
    SYSTEMTIME lastTime_;
};

template <typename Sink>
std::size_t ReadFolderEntries(ProviderContext& context, Sink& sink, const std::string& prefix,
                              bool subfolders, VisitedFolders& visited) {
    std::string& workingDirectory = context.workingDirectory;
    // workingDirectory is extended for each subfolder below and is back to this value on every return,
    // an exception included.
    RestoreOnExit<std::string> guard(workingDirectory);

    // A folder whose identity is needed and cannot be read is not read either: without it, a loop could
    // not be told. An empty working folder is the current one, where the Entries path below is relative.
    if (!visited.FirstVisit(workingDirectory.empty() ? std::string(".") : workingDirectory)) return 0;

    // The folder's records are CVS/Entries changed by CVS/Entries.Log, as the client reads them: the
    // client appends to the log what it adds ("A " and a line) or removes ("R " and a line) and folds
    // the log into Entries only later, so that a run over a client/server root can leave a new folder
    // or file in the log alone. Either file may be missing; without both the folder has no records.
    std::string path = workingDirectory;
    path += "CVS";
    path += platform::kSeparator;
    path += "Entries";
    std::unique_ptr<char[]> buffer, logBuffer;
    std::size_t length = 0, logLength = 0;
    const bool haveEntries = ReadWholeEntriesFile(path, buffer, length);
    path += ".Log";
    const bool haveLog = ReadWholeEntriesFile(path, logBuffer, logLength);
    if (!haveEntries && !haveLog) return 0;

    const std::string keyPrefix = LowerAscii(prefix);
    const typename Sink::FolderHandle folder = sink.Folder(keyPrefix, length + logLength);
    const std::size_t folderLength = workingDirectory.size();

    // Adds (or, with `remove`, takes out) what one line names; false when the folder's read must stop.
    const auto apply = [&](Span line, bool remove) {
        if (line.size >= 7 && line.data[0] == 'D' && line.data[1] == '/') {
            if (!subfolders) return true;
            // A subfolder: the name runs from index 2 to the next "/" (or the end of the line).
            const char* nameStart = line.data + 2;
            const std::size_t rest = line.size - 2;
            const void* slash = std::memchr(nameStart, '/', rest);
            Span name{nameStart, slash != nullptr
                                     ? static_cast<std::size_t>(static_cast<const char*>(slash) - nameStart)
                                     : rest};
            if (slash == nullptr) name = WithoutLineEnd(name);
            if (IsUnsafeComponent(name)) return true;
            if (remove) {
                // The folder's records, read from an earlier line, go again.
                sink.EraseFolder(keyPrefix, name);
                return true;
            }
            workingDirectory.resize(folderLength);
            workingDirectory.append(name.data, name.size);
            workingDirectory += platform::kSeparator;
            std::string subPrefix = prefix;
            subPrefix.append(name.data, name.size);
            subPrefix += platform::kSeparator;
            ReadFolderEntries(context, sink, subPrefix, true, visited);
            workingDirectory.resize(folderLength);
        } else if (line.size >= 1 && line.data[0] == '/') {
            try {
                const FileLine fields = SplitFileLine(line, Sink::kFields);
                // A record names one file of this folder: a name that is empty, "." or "..", or that
                // holds a separator would name a folder or a file elsewhere.
                if (IsUnsafeComponent(fields.name)) return true;
                if (remove)
                    sink.Erase(folder, keyPrefix, fields.name);
                else
                    sink.Assign(folder, keyPrefix, prefix, fields);
            } catch (...) {
                // Out of memory (or any other failure) while a file line is handled: this folder's
                // read stops; what is already held stays.
                return false;
            }
        }
        return true;
    };

    if (haveEntries && !ForEachLine(buffer.get(), length, [&](Span line) { return apply(line, false); }))
        return 0;
    // A log line is a letter, a space and a line of Entries; a letter other than A or R is skipped.
    if (haveLog && !ForEachLine(logBuffer.get(), logLength, [&](Span line) {
            if (line.size < 2 || line.data[1] != ' ' || (line.data[0] != 'A' && line.data[0] != 'R'))
                return true;
            return apply(Span{line.data + 2, line.size - 2}, line.data[0] == 'R');
        }))
        return 0;
    return sink.Count();
}

} // namespace

std::size_t ProviderContext::ReadEntries(EntriesMap& map, const std::string& prefix, bool subfolders) {
    VisitedFolders visited;
    MapSink sink(map);
    return ReadFolderEntries(*this, sink, prefix, subfolders, visited);
}

std::size_t ReadEntryTimes(ProviderContext& context, EntryTimes& times) {
    VisitedFolders visited;
    TimesSink sink(times);
    ReadFolderEntries(context, sink, std::string(), true, visited);
    times.Seal();
    return times.size();
}

} // namespace corvane
