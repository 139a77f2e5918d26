// Learning which client the provider has, and doing for a client what it does not do itself.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <map>
#include <memory>
#include <set>

namespace corvane {

namespace {

// The dialects learned so far, by program path and last-write time: every context of the process asks
// a program once.
struct ProbeCache {
    platform::Mutex lock;
    std::map<std::string, ClientDialect> dialects;
};

ProbeCache& Cache() {
    static ProbeCache* cache = new ProbeCache; // never destroyed: contexts may outlive static objects
    return *cache;
}

std::string KeyOf(const std::string& program) {
    platform::FileState state;
    if (!platform::QueryFileState(program, state) || !state.exists) return std::string();
    const platform::SystemTime& t = state.lastWrite;
    return program + '\n' + std::to_string(t.year) + '-' + std::to_string(t.month) + '-' +
           std::to_string(t.day) + ' ' + std::to_string(t.hour) + ':' + std::to_string(t.minute) + ':' +
           std::to_string(t.second) + ' ' + std::to_string(state.size);
}

// Whether `text` holds a whole line with something else than spaces in it.
bool HasAnsweringLine(const std::string& text) {
    bool seen = false;
    for (const char c : text) {
        if (c == '\n') {
            if (seen) return true;
        } else if (c != '\r' && c != ' ' && c != '\t') {
            seen = true;
        }
    }
    return false;
}

// Whether `text` holds GNU CVS's banner as a whole line: nothing after it changes the answer.
bool HasGnuBannerLine(const std::string& text) {
    const std::size_t at = text.find(kGnuVersionBanner);
    return at != std::string::npos && text.find('\n', at) != std::string::npos;
}

// Runs `program --version` in `folder` and reads its answer: false when it cannot be started there,
// with `failure` saying why.
// The answer is read to its end, since a client may print a warning line before its banner; a client
// that goes on running after its banner, or that stops printing for kProbeSilenceMs after it said
// something (kProbeWaitMs before it said anything), is ended rather than waited for, and so is one
// that prints a flood.
constexpr unsigned kProbePollMs = 250;
constexpr unsigned kProbeSilenceMs = 2000;
constexpr unsigned kProbeWaitMs = 10000;

bool AskVersion(const std::string& program, const std::string& folder, std::string& text,
                std::string& failure) {
    text.clear();
    std::unique_ptr<platform::ChildProcess> child;
    const std::string line = QuoteArgument(program) + " --version";
    const platform::ChildProcess::StartError started =
        platform::ChildProcess::Start(program, line, folder, 1024, child);
    if (started != platform::ChildProcess::StartError::None) {
        failure = started == platform::ChildProcess::StartError::Spawn
                      ? platform::ChildProcess::LastSpawnFailure()
                      : started == platform::ChildProcess::StartError::InputPipe
                            ? std::string("no pipe could be made for its input")
                            : std::string("no pipe could be made for its output");
        return false;
    }
    char chunk[1024];
    unsigned silentMs = 0;
    for (;;) {
        const long got = child->ReadWithin(chunk, sizeof chunk, kProbePollMs);
        if (got < 0) {
            std::uint32_t code = 0;
            child->Wait(code);
            return true;
        }
        if (got == 0) {
            silentMs += kProbePollMs;
            if (silentMs >= (HasAnsweringLine(text) ? kProbeSilenceMs : kProbeWaitMs)) break;
            continue;
        }
        silentMs = 0;
        text.append(chunk, static_cast<std::size_t>(got));
        if (HasGnuBannerLine(text) || text.size() >= 64 * 1024) break;
    }
    child->Abandon();
    return true;
}

// Marks the folder `path` hidden, unless it is already (or cannot be read).
void Hide(const std::string& path) {
    const std::uint32_t attributes = platform::GetAttributes(path);
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttrHidden) == 0)
        platform::SetAttributes(path, attributes | platform::kAttrHidden);
}

// Hides every CVS folder below `folder`. Only folders are looked at: the walk reads each folder's
// listing once and never looks at a file on its own, so that it costs little after a run over
// thousands of files.
void HideBelow(const std::string& folder, int depth) {
    // Deeper than any working copy: a loop of links or a mount cannot keep the walk going.
    if (depth > 64) return;
    std::vector<std::string> subfolders = platform::SubfolderNames(folder);
    for (const std::string& name : subfolders) {
        const std::string path = folder + platform::kSeparator + name;
        if (name == "CVS") {
            Hide(path);
            continue;
        }
        HideBelow(path, depth + 1);
    }
}

} // namespace

std::string CvsDriver::ClientAnswer::Describe() const {
    switch (state) {
    case State::Answered:
        return dialect.Describe();
    case State::NotSet:
        return "not set";
    case State::NotFound:
        return "not found";
    case State::NotStarted:
        break;
    }
    return "could not be started: " + reason;
}

CvsDriver::ClientAnswer CvsDriver::AskClient(const std::string& program, const std::string& folder) {
    ClientAnswer answer;
    if (program.empty()) return answer;
    const std::string key = KeyOf(program);
    if (key.empty()) {
        answer.state = ClientAnswer::State::NotFound;
        return answer;
    }
    ProbeCache& cache = Cache();
    {
        platform::ScopedLock hold(cache.lock);
        const auto found = cache.dialects.find(key);
        if (found != cache.dialects.end()) {
            answer.state = ClientAnswer::State::Answered;
            answer.dialect = found->second;
            return answer;
        }
    }
    // A client that RunCvs would not start is not asked either.
    if (!CanNameClient(program)) {
        answer.state = ClientAnswer::State::NotStarted;
        answer.reason = "its path holds a double quote";
        return answer;
    }
    // Asked outside the lock: another context may ask at the same time and learns the same. The
    // answer does not depend on the folder: where `folder` cannot be entered, the client is asked in
    // this process's own. A probe that could not start at all is not learned, so that a later call
    // asks again.
    std::string text;
    const bool asked = AskVersion(program, folder, text, answer.reason) ||
                       (!folder.empty() && AskVersion(program, std::string(), text, answer.reason));
    if (!asked) {
        answer.state = ClientAnswer::State::NotStarted;
        return answer;
    }
    answer.state = ClientAnswer::State::Answered;
    answer.reason.clear();
    answer.dialect = ClassifyVersionBanner(text);
    platform::ScopedLock hold(cache.lock);
    cache.dialects[key] = answer.dialect;
    return answer;
}

const ClientDialect& CvsDriver::Dialect() {
    const std::string key = KeyOf(cvsExecutable);
    if (dialectKnown_ && key == dialectKey_) return dialect_;
    // A client that cannot be asked is taken for the client the provider is written for, for this
    // call only.
    const ClientAnswer answer = AskClient(cvsExecutable, workingDirectory);
    const bool asked = answer.state == ClientAnswer::State::Answered;
    dialect_ = asked ? answer.dialect : ClientDialect();
    dialectKey_ = key;
    dialectKnown_ = asked;
    return dialect_;
}

void CvsDriver::HideAdminFolders() {
    HideAdminFoldersBelow(workingDirectory);
}

void CvsDriver::HideAdminFoldersBelow(std::string folder) {
    if (folder.empty() || Dialect().HidesAdminFolders()) return;
    while (folder.size() > 1 && platform::IsSeparator(folder.back()))
        folder.pop_back();
    HideBelow(folder, 0);
}

void CvsDriver::HideAdminFoldersOf(const std::vector<std::string>& names) {
    if (workingDirectory.empty() || Dialect().HidesAdminFolders()) return;
    std::string home = workingDirectory;
    while (home.size() > 1 && platform::IsSeparator(home.back()))
        home.pop_back();
    // The real folders (not links) in each folder the runs went through, by its name relative to home
    // ("" for home itself), each folder listed once: a name is a folder when its own folder's listing
    // says so, so that no file is looked at on its own.
    std::map<std::string, std::set<std::string>> subfolders;
    const auto listed = [&](const std::string& folder) -> const std::set<std::string>& {
        const auto found = subfolders.find(folder);
        if (found != subfolders.end()) return found->second;
        std::set<std::string>& inside = subfolders[folder];
        const std::string path = folder.empty() ? home : home + platform::kSeparator + folder;
        for (std::string& name : platform::SubfolderNames(path))
            inside.insert(std::move(name));
        if (inside.count("CVS") != 0) Hide(path + platform::kSeparator + "CVS");
        return inside;
    };
    std::string lastFolder;
    const std::set<std::string>* around = &listed(lastFolder);
    std::set<std::string> walked; // the names below which every folder was looked at
    for (std::string name : names) {
        while (!name.empty() && platform::IsSeparator(name.back()))
            name.pop_back();
        const std::size_t cut = platform::NameStart(name);
        if (cut == name.size()) continue;
        // Every folder from home down to the name's own (the run read and rewrote their records), once
        // for a run of names in the same folder.
        const std::size_t folderLength = cut == 0 ? 0 : cut - 1;
        if (folderLength != lastFolder.size() || name.compare(0, folderLength, lastFolder) != 0) {
            lastFolder.assign(name, 0, folderLength);
            for (std::size_t i = 0; i < folderLength; ++i)
                if (platform::IsSeparator(name[i])) listed(name.substr(0, i));
            around = &listed(lastFolder);
        }
        // A name that is a folder now (an update fetched it, or an add put it under control) may have
        // new folders anywhere below it: they are all looked at, as after a run over a whole folder.
        const char* last = name.c_str() + cut;
        const std::size_t lastLength = name.size() - cut;
        bool folder = around->count(last) != 0;
        for (auto it = around->begin(); !folder && it != around->end(); ++it)
            folder = it->size() == lastLength && platform::SamePathPrefix(it->c_str(), last, lastLength);
        if (folder && walked.insert(name).second) HideBelow(home + platform::kSeparator + name, 0);
    }
}

} // namespace corvane
