// EntryTimes: the records' times by folder and name, for the status query.
#include "platform/paths.h"
#include "workcopy/entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace corvane {

namespace {

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` (of `length` characters, any case) lower-cases to `lower`.
bool SameLowered(const char* text, std::size_t length, const char* lower, std::size_t lowerLength) {
    if (length != lowerLength) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (LowerChar(text[i]) != lower[i]) return false;
    return true;
}
bool SameLowered(const char* text, std::size_t length, const std::string& lower) {
    return SameLowered(text, length, lower.data(), lower.size());
}

// Byte-wise order of two names, as std::string orders them.
int CompareNames(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
    const int c = std::memcmp(a, b, std::min(aLength, bLength));
    if (c != 0) return c;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

} // namespace

EntryTimes::FolderHandle EntryTimes::FolderOf(const std::string& folder, std::size_t bytes) {
    Folder& found = folders_[folder];
    // Room for what the text can add, bounded: a file line takes some 40 bytes, its name a third.
    if (found.items.empty()) {
        found.items.reserve(std::min<std::size_t>(bytes / 32 + 1, 4096));
        found.names.reserve(std::min<std::size_t>(bytes / 3 + 1, 65536));
    }
    return &found;
}

void EntryTimes::Push(Folder& folder, const char* name, std::size_t length, const SYSTEMTIME& time,
                      bool removed) {
    // Offsets and lengths are held in 32 bits: a folder's names beyond that cannot be held.
    if (length > UINT32_MAX - folder.names.size()) throw std::length_error("folder names");
    const std::size_t offset = folder.names.size();
    Item& item = folder.items.emplace_back();
    item.offset = static_cast<std::uint32_t>(offset);
    item.length = static_cast<std::uint32_t>(length);
    item.time = time;
    item.removed = removed;
    try {
        folder.names.resize(offset + length);
    } catch (...) {
        folder.items.pop_back();
        throw;
    }
    char* out = &folder.names[offset];
    for (std::size_t i = 0; i < length; ++i)
        out[i] = LowerChar(name[i]);
}

void EntryTimes::Add(FolderHandle folder, const char* name, std::size_t length, const SYSTEMTIME& time) {
    Push(*folder, name, length, time, false);
}

void EntryTimes::Remove(FolderHandle folder, const char* name, std::size_t length) {
    // Kept as a line of its own: Seal lets the last line of a name decide, so that a name added,
    // removed and added again is held, as the lines' order says.
    Push(*folder, name, length, SYSTEMTIME(), true);
}

void EntryTimes::RemoveBelow(const std::string& folder) {
    auto first = folders_.lower_bound(folder);
    auto last = first;
    while (last != folders_.end() && last->first.compare(0, folder.size(), folder) == 0)
        ++last;
    folders_.erase(first, last);
    haveLast_ = false;
    lastFolder_ = nullptr;
}

void EntryTimes::Seal() {
    count_ = 0;
    for (auto& entry : folders_) {
        Folder& folder = entry.second;
        std::vector<Item>& items = folder.items;
        const char* names = folder.names.data();
        const auto compare = [names](const Item& a, const Item& b) {
            return CompareNames(names + a.offset, a.length, names + b.offset, b.length);
        };
        // The client writes a folder's lines in name order, each name once: then there is nothing to
        // sort and nothing to drop.
        bool plain = true;
        for (std::size_t i = 0; plain && i < items.size(); ++i)
            plain = !items[i].removed && (i + 1 == items.size() || compare(items[i], items[i + 1]) < 0);
        if (!plain) {
            std::stable_sort(items.begin(), items.end(),
                             [&](const Item& a, const Item& b) { return compare(a, b) < 0; });
            // Of the lines of one name (kept in their order by the stable sort) the last counts.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i + 1 < items.size() && compare(items[i], items[i + 1]) == 0) continue;
                if (!items[i].removed) items[kept++] = items[i];
            }
            items.resize(kept);
        }
        count_ += items.size();
    }
    haveLast_ = false;
    lastFolder_ = nullptr;
}

const SYSTEMTIME* EntryTimes::Find(const char* relative) {
    // The IDE tends to ask for a folder's files in name order: first the item after the one found
    // last, in the folder of the last lookup. A name of the records holds no separator, so a text
    // that is that folder's path followed by exactly that name is the record's key.
    if (haveLast_ && lastFolder_ != nullptr && lastItem_ + 1 < lastFolder_->items.size()) {
        const std::size_t prefixLength = lastPrefix_.size();
        const Item& next = lastFolder_->items[lastItem_ + 1];
        const char* name = lastFolder_->names.data() + next.offset;
        std::size_t i = 0;
        while (i < prefixLength && relative[i] != '\0' && LowerChar(relative[i]) == lastPrefix_[i])
            ++i;
        if (i == prefixLength) {
            const char* rest = relative + prefixLength;
            std::size_t k = 0;
            while (k < next.length && rest[k] != '\0' && LowerChar(rest[k]) == name[k])
                ++k;
            if (k == next.length && rest[k] == '\0') return &lastFolder_->items[++lastItem_].time;
        }
    }

    // One pass finds the end of the text and its last separator: the folder part is what lies before
    // it (with it), the name what follows.
    const char* cut = relative;
    const char* end = relative;
    for (; *end != '\0'; ++end)
        if (*end == platform::kSeparator) cut = end + 1;
    const std::size_t prefixLength = static_cast<std::size_t>(cut - relative);
    const std::size_t length = static_cast<std::size_t>(end - cut);
    if (length == 0) return nullptr;

    if (!haveLast_ || !SameLowered(relative, prefixLength, lastPrefix_)) {
        lastPrefix_.assign(relative, prefixLength);
        for (char& c : lastPrefix_)
            c = LowerChar(c);
        const auto found = folders_.find(lastPrefix_);
        lastFolder_ = found != folders_.end() ? &found->second : nullptr;
        haveLast_ = true;
        lastItem_ = 0;
    }
    if (lastFolder_ == nullptr) return nullptr;

    const std::vector<Item>& items = lastFolder_->items;
    const char* names = lastFolder_->names.data();
    name_.assign(cut, length);
    for (char& c : name_)
        c = LowerChar(c);
    const auto at = std::lower_bound(items.begin(), items.end(), name_, [&](const Item& item, const std::string& n) {
        return CompareNames(names + item.offset, item.length, n.data(), n.size()) < 0;
    });
    if (at == items.end() || CompareNames(names + at->offset, at->length, name_.data(), name_.size()) != 0)
        return nullptr;
    lastItem_ = static_cast<std::size_t>(at - items.begin());
    return &at->time;
}

} // namespace corvane
