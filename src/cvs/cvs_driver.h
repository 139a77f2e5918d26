// CvsDriver: everything running the CVS client needs, the runner and the command builders.
#pragma once

#include "cvs/dialect.h"
#include "cvs/output_text.h"
#include "platform/command_limit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

// Results of RunCvs.
enum RunResult : int {
    kRunOk = 0,          // the child ran to its end; exitCode holds its exit code
    kRunOutputPipe = 1,  // creating the output pipe failed
    kRunInputPipe = 2,   // creating the input pipe failed
    kRunStartFailed = 3, // starting the child failed
    kRunBufferFull = 4,  // caller-buffer mode: the buffer filled up; the child was not waited for
    kRunNoExitCode = 5,  // the child ended but its exit code could not be obtained
    kRunCancelled = 6,   // the run was cancelled: the child was asked to stop, and ended forcefully if it
                         // had not stopped within the grace period; or it was not started, because an
                         // earlier run of the same operation was cancelled
};

// How often a running client is looked at (the watcher's poll), and how long a client asked to stop
// is given before it is ended forcefully.
constexpr unsigned kPollIntervalMs = 250;
constexpr unsigned kCancelGraceMs = 4000;

// Watches each run of the client while it runs, on the calling thread: `begin` once the client has
// started, `poll` about every kPollIntervalMs milliseconds whether the client prints or not (with the
// time since it started and the last line it printed), `end` once it has ended, whatever the result.
// A poll that answers true cancels the run. Any of them may be unset.
struct RunWatcher {
    std::function<void()> begin;
    std::function<bool(std::uint32_t elapsedMs, const std::string& lastLine)> poll;
    std::function<void()> end;
};

constexpr std::size_t kPipeSize = 1024;
constexpr std::size_t kChunkRead = 3190;
constexpr std::size_t kChunkBuffer = 3200;
// A caller buffer the size of the one the listings ("ls", "info") once had; RunListing reads a
// listing whole.
constexpr std::uint32_t kListingBuffer = 10240;
// The most a listing read whole may hold (about 150,000 module names of a hundred characters).
constexpr std::size_t kListingLimit = 16u * 1024 * 1024;

// One run's share of a list of files too long for one command line: its names as a FileList, and
// where they stand in the list they were cut from.
struct FileBatch {
    std::string fileList;
    std::size_t first = 0;
    std::size_t count = 0;
};

class WatchedRun;

// Update's options unless a command chose others: folders the repository has are created.
inline const char* const kUpdateOptions = "-d ";

class CvsDriver {
  public:
    explicit CvsDriver(std::string cvsExecutablePath);
    virtual ~CvsDriver();
    CvsDriver(const CvsDriver&) = delete;
    CvsDriver& operator=(const CvsDriver&) = delete;

    // Whether `path` can be written as the program name of a command line: it holds no double quote.
    // A client whose path cannot is never started (RunCvs answers kRunStartFailed).
    static bool CanNameClient(const std::string& path);

    // Whether a client of `root` starts a remote shell (":ext:", ":server:", the short form
    // "host:path", or a root not known here), which may ask on a console: such a client is started
    // without one, and a cancel ends it instead of asking it to stop. The server cleans up its own
    // locks when the connection drops.
    static bool StartsRemoteShell(const std::string& root);

    // The global options and the command tail as one Windows command line.
    std::string CommandLine(const std::string& commandTail) const;

    // Runs the client in workingDirectory. Chunk mode when buffer is null: everything goes to output.
    // Caller-buffer mode otherwise: the text lands in buffer (at most bufferSize bytes) and a copy in
    // output.
    // Its output is never shown as progress: runs whose output is data (a log, a listing, a status)
    // use it.
    int RunCvs(const std::string& commandTail, std::uint32_t& exitCode, char* buffer = nullptr,
               std::uint32_t bufferSize = 0);

    // RunCvs in chunk mode that also hands each line of the output to progressLine (when it is set)
    // as soon as the line has arrived, on the calling thread, while the client still runs. The runs
    // of the operations that change files (the builders below) use it, so that a long Get shows what
    // it does while it does it. What lands in output is the same as RunCvs's.
    int RunCvsShowingProgress(const std::string& commandTail, std::uint32_t& exitCode);

    // Runs the client with its merged output written byte for byte into a new file at `path` (the
    // single-file fetch of the diff, src/cvs/fetch.cpp). The start of what it wrote (16 KiB at most) is
    // appended to `output` as the run's text, so that a failed run's messages can be shown. The result
    // as RunCvs's; the file may be partly written whatever the result.
    int RunCvsToFile(const std::string& commandTail, std::uint32_t& exitCode, const std::string& path);

    // Runs a listing command and reads its output whole, whatever its size. True when the client ran
    // to its end with exit code 0; `listing` then holds the text up to its first zero byte. Output
    // receives the same text and a line feed, as in caller-buffer mode.
    bool RunListing(const std::string& commandTail, std::string& listing);

    // Runs a command whose output the provider reads as data (the log, a diff) and reads it whole,
    // whatever the exit code: a client that fails for one of several files still prints the others,
    // and "diff" ends with 1 for "different". `text` holds the output up to its first zero byte;
    // `output` receives the same text as in chunk mode, nothing added. The result as RunCvs's; at
    // most kListingLimit bytes are read: a longer output ends the run with kRunBufferFull and `text`
    // holds what was read. After any other failure `text` is empty.
    int RunCvsWhole(const std::string& commandTail, std::uint32_t& exitCode, std::string& text);

    // The dialect of the client at cvsExecutable, learned from its answer to --version the first time
    // it is asked for (once per program and last-write time in the process); a client that cannot be
    // asked is taken for the client the provider is written for, for this call only: it is asked again
    // the next time.
    const ClientDialect& Dialect();

    // What the client at `program` answered when asked who it is (its --version), or why it could
    // not be asked. A program is asked once per path and last-write time in the process: an answer
    // learned before, by this call or by Dialect(), is given again without starting the client. It is
    // asked in `folder`, or in this process's folder where that one cannot be entered.
    struct ClientAnswer {
        enum class State { Answered, NotSet, NotFound, NotStarted };
        State state = State::NotSet;
        ClientDialect dialect; // when answered
        std::string reason;    // when not started: why, in the system's words
        // "GNU CVS 1.12.13" (what the client is), "not set", "not found" or
        // "could not be started: <reason>".
        std::string Describe() const;
    };
    static ClientAnswer AskClient(const std::string& program, const std::string& folder);

    // Marks every CVS folder below workingDirectory hidden, unless the client does so itself.
    void HideAdminFolders();
    // The same below `folder`, and only there.
    void HideAdminFoldersBelow(std::string folder);
    // The same after a run of the client over `names` (relative to workingDirectory), looking only where
    // such a run can make or touch a CVS folder: the CVS folder of workingDirectory and of every folder
    // down to each name's own, and every one below a name that is a folder (an update or an add of a
    // folder makes its new folders there). A run over files makes no folder: the client stops at a
    // named file whose folder is missing or not under control.
    void HideAdminFoldersOf(const std::vector<std::string>& names);

    // The builders: 1 when the run failed, otherwise the client's exit code.
    int Commit(const std::string& comment, const std::string& files);
    // At `revision` (a tag or revision) when given, else at `date` (a date the client's -D takes) when
    // given, else at the head.
    int Checkout(const std::string& revision, const std::string& date = std::string());
    int Update(const std::string& files);
    int Import(const std::string& vendorTag, const std::string& releaseTag, const std::string& comment,
               const std::vector<std::string>& ignorePatterns);
    int Add(const std::string& files, const std::string& comment);
    int Remove(const std::string& files);

    // Tails of the builders, exposed so that they can be checked without a client.
    static std::string CommitTail(const std::string& comment, const std::string& files);
    std::string CheckoutTail(const std::string& revision, const std::string& date = std::string()) const;
    // `options` are update's own, before the names, each followed by a space.
    static std::string UpdateTail(const std::string& files, const std::string& options = kUpdateOptions);
    std::string ImportTail(const std::string& vendorTag, const std::string& releaseTag,
                           const std::string& comment, const std::vector<std::string>& ignorePatterns) const;
    static std::string AddTail(const std::string& files, const std::string& comment);
    static std::string RemoveTail(const std::string& files);

    // The builders over a list of names of any length (src/cvs/batches.cpp): one run per batch, in
    // order, every batch run even when an earlier one failed; `failed` is called right after each run
    // that failed, while that run's output is the last one. 0 when every run succeeded, otherwise the
    // first failed run's result.
    using BatchFailed = std::function<void(const FileBatch&)>;
    int CommitBatches(const std::string& comment, const std::vector<std::string>& names,
                      const BatchFailed& failed);
    int UpdateBatches(const std::vector<std::string>& names, const BatchFailed& failed);
    // `options` go before the names of every run (" -kB", or empty).
    int AddBatches(const std::string& options, const std::vector<std::string>& names,
                   const std::string& comment, const BatchFailed& failed);
    int RemoveBatches(const std::vector<std::string>& names, const BatchFailed& failed);

    // Cuts `names` into FileLists, in order, each as long as it can be while the whole command line
    // of `emptyTail` (the tail with no files) followed by a space and the FileList stays within
    // commandLineLimit characters, each name counting argumentCost more. A name too long for any run
    // gets a run of its own. No names, no
    // batches.
    std::vector<FileBatch> CutIntoBatches(const std::string& emptyTail,
                                          const std::vector<std::string>& names) const;

    OutputText output;
    // Receives the output's lines of the runs that show progress (RunCvsShowingProgress): each line
    // without its line end. Unset, nothing is shown.
    std::function<void(const std::string& line)> progressLine;
    // Watches every run (see RunWatcher); the context sets it from the IDE's cancel mode.
    RunWatcher watcher;
    // Called as it arrives for each line of any run in which the client says it waits for another's
    // lock: the lock's owner and its folder in the repository.
    std::function<void(const std::string& owner, const std::string& folder)> lockWait;

    // Cancels the run under way (from a callback that runs inside it: a line receiver, the watcher)
    // and every later run until ClearCancel: a run not yet started answers kRunCancelled at once.
    void RequestCancel() { cancelRequested_ = true; }
    bool CancelRequested() const { return cancelRequested_; }
    // Where an operation begins: runs start again.
    void ClearCancel() {
        cancelRequested_ = false;
        cancelForced_ = false;
        cancelAsked_ = true;
        runCancelled_ = false;
        lastLockFolder.clear();
    }
    // Whether a run since ClearCancel was cancelled (stopped, or not started because of a cancel).
    bool RunCancelled() const { return runCancelled_; }
    // Whether a cancelled run of the operation had to be ended forcefully (it may have left a lock).
    bool CancelForced() const { return cancelForced_; }
    // Whether that client could be asked to stop first (on Windows only a client with a console of its
    // own can; one that cannot is ended at once).
    bool CancelAsked() const { return cancelAsked_; }
    // The folder of the last lock the client said it waits for in this operation, if any.
    std::string lastLockFolder;
    // How long a client asked to stop is given (a test may shorten or lengthen it).
    unsigned cancelGraceMs = kCancelGraceMs;

    // How the last RunCvs ended, and where its text begins in `output`, so that a failed run's own
    // messages can be shown to the user.
    int lastRunResult = kRunOk;
    // The signal that ended the last run's client, 0 when it ended by itself.
    int lastEndSignal = 0;
    std::uint32_t lastExitCode = 0;
    std::size_t lastRunOutputStart = 0;
    std::string projectName;
    // Where set, the checkout writes the module into this folder of the working folder (its name only)
    // instead of into the module's own path: a module deeper in the repository ("app/Sub") lands in
    // the project folder the IDE named.
    std::string checkoutFolder;
    // The options of every update the builders run, before the names: a Get or a Check Out at a tag,
    // a date or back on the trunk sets others for the length of its call.
    std::string updateOptions = kUpdateOptions;
    std::string localProjectPath;
    std::string cvsExecutable;
    std::string cvsRoot;
    std::string workingDirectory;
    std::int32_t compressionLevel = 9;
    bool writableCheckout = true;
    bool encryptCommunication = false;
    // The longest command line the batch builders write, and what each file's argument costs beyond
    // its characters: the platform's (a test may set others).
    std::size_t commandLineLimit = platform::CommandLineLimit();
    std::size_t argumentCost = platform::kArgumentCost;

  private:
    friend class WatchedRun;
    bool cancelRequested_ = false;
    bool cancelForced_ = false;
    bool cancelAsked_ = true;
    bool runCancelled_ = false;
    bool dialectKnown_ = false;
    std::string dialectKey_;
    ClientDialect dialect_;
    // RunCvs with a third mode: when `whole` is not null, everything the child prints lands there.
    // With `showProgress`, the output's lines also go to progressLine as they arrive. `lineFeed`:
    // whether the copy of `whole` in output ends with a line feed of its own.
    int Run(const std::string& commandTail, std::uint32_t& exitCode, char* buffer, std::uint32_t bufferSize,
            std::string* whole, bool showProgress = false, bool lineFeed = true);
    int RunChild(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                 std::uint32_t bufferSize, std::string* whole, bool showProgress, bool lineFeed);
    int RunBuilt(const std::string& tail);
};

} // namespace corvane
