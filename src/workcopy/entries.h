// Reading the text of a CVS/Entries file: its time stamps and its case-blind keys.
#pragma once

#include "context/entry_record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvane {

// Fills `time` (all zero on entry) from a text such as "Thu Mar  3 14:05:09 2005". False when the text
// ends early or names no weekday or month; the fields filled before stay.
bool ParseEntryTime(const std::string& text, SYSTEMTIME& time);

// Lower-cases ASCII A to Z only.
std::string LowerAscii(std::string text);

// Every Entries record below the context's working folder (which may lack its trailing separator;
// it is the same on return).
class ProviderContext;
EntriesMap EntriesOfWorkingFolder(ProviderContext& context);

// Whether two times are the same second (the day of the week and the milliseconds are not compared;
// there is no tolerance).
bool SameEntryTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

// The record of the file `relative` (either separator) in `entries`, or null when it is not controlled.
const EntryRecord* FindEntry(const EntriesMap& entries, const std::string& relative);

// Whether the file at `path` may hold changes of its own against the revision its record names: its
// last-write time differs from the one the record holds, as the client itself judges. A record
// whose time is no time (a merge, a new file) always differs. A missing file holds nothing.
bool DiffersFromRecord(const std::string& path, const EntryRecord& record);
// The same judgement on a state the caller has already queried.
bool DiffersFromRecord(const platform::FileState& state, const EntryRecord& record);

// The one thing the status query needs of each record below a working folder, its time, held in
// little memory: per folder (by its lower-cased relative path) one text of the lower-cased file names
// and a sorted array of names and times, instead of a tree node and strings per file. It holds the
// same keys as the EntriesMap that ReadEntries fills from the same working copy.
class EntryTimes {
  public:
    // The time the record of `relative` holds (folders joined by the platform separator, ASCII case
    // not counted), or null when no record names it. Lookups in name order cost no search: the
    // folder and the record after the last ones found are tried first.
    const SYSTEMTIME* Find(const char* relative);
    std::size_t size() const { return count_; }

    // Filled by the Entries reader in the order of the lines, then sealed once. A folder is named by
    // its lower-cased relative path (empty, or ending with the separator); its handle stays good until
    // RemoveBelow removes that folder.
  private:
    struct Folder;

  public:
    using FolderHandle = Folder*;
    // `bytes`: the length of the folder's Entries text, which bounds what its lines add.
    FolderHandle FolderOf(const std::string& folder, std::size_t bytes);
    void Add(FolderHandle folder, const char* name, std::size_t length, const SYSTEMTIME& time);
    void Remove(FolderHandle folder, const char* name, std::size_t length);
    void RemoveBelow(const std::string& folder); // every folder whose path begins with `folder`
    void Seal(); // sorts each folder's names; of one name's lines the last counts

  private:
    struct Item {
        std::uint32_t offset = 0; // into Folder::names
        std::uint32_t length = 0;
        SYSTEMTIME time;
        bool removed = false;
    };
    struct Folder {
        std::string names;
        std::vector<Item> items;
    };
    void Push(Folder& folder, const char* name, std::size_t length, const SYSTEMTIME& time, bool removed);

    std::map<std::string, Folder> folders_;
    std::size_t count_ = 0;
    // The folder of the last lookup and the index of the last item found in it.
    std::string lastPrefix_;
    Folder* lastFolder_ = nullptr;
    bool haveLast_ = false;
    std::size_t lastItem_ = 0;
    std::string name_; // the lower-cased name of a lookup, reused
};

// Reads the Entries tree of the context's working folder (which ends with the separator) into `times`
// as ReadEntries would read it into a map; answers the number of records.
std::size_t ReadEntryTimes(ProviderContext& context, EntryTimes& times);

} // namespace corvane
