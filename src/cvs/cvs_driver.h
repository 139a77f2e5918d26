// CvsDriver: everything running the CVS client needs, the runner and the command builders.
#pragma once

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
};

constexpr std::size_t kPipeSize = 1024;
constexpr std::size_t kChunkRead = 3190;
constexpr std::size_t kChunkBuffer = 3200;
// The caller buffer of the listings ("ls", "info").
constexpr std::uint32_t kListingBuffer = 10240;

// One run's share of a list of files too long for one command line: its names as a FileList, and
// where they stand in the list they were cut from.
struct FileBatch {
    std::string fileList;
    std::size_t first = 0;
    std::size_t count = 0;
};

class CvsDriver {
  public:
    explicit CvsDriver(std::string cvsExecutablePath);
    virtual ~CvsDriver();
    CvsDriver(const CvsDriver&) = delete;
    CvsDriver& operator=(const CvsDriver&) = delete;

    // The global options and the command tail as one Windows command line.
    std::string CommandLine(const std::string& commandTail) const;

    // Runs the client in workingDirectory. Chunk mode when buffer is null: everything goes to output.
    // Caller-buffer mode otherwise: the text lands in buffer (at most bufferSize bytes) and a copy in
    // output.
    int RunCvs(const std::string& commandTail, std::uint32_t& exitCode, char* buffer = nullptr,
               std::uint32_t bufferSize = 0);

    // Runs the client with its merged output written byte for byte into a new file at `path` (the
    // single-file fetch of the diff, src/cvs/fetch.cpp). The start of what it wrote (16 KiB at most) is
    // appended to `output` as the run's text, so that a failed run's messages can be shown. The result
    // as RunCvs's; the file may be partly written whatever the result.
    int RunCvsToFile(const std::string& commandTail, std::uint32_t& exitCode, const std::string& path);

    // Runs a listing command in caller-buffer mode with a buffer of kListingBuffer bytes. True when
    // the client ran to its end with exit code 0; `listing` then holds the buffer's text up to its
    // first zero byte.
    bool RunListing(const std::string& commandTail, std::string& listing);

    // The builders: 1 when the run failed, otherwise the client's exit code.
    int Commit(const std::string& comment, const std::string& files);
    int Checkout(const std::string& revision);
    int Update(const std::string& files);
    int Import(const std::string& vendorTag, const std::string& releaseTag, const std::string& comment,
               const std::vector<std::string>& ignorePatterns);
    int Add(const std::string& files, const std::string& comment);
    int Remove(const std::string& files);

    // Tails of the builders, exposed so that they can be checked without a client.
    static std::string CommitTail(const std::string& comment, const std::string& files);
    std::string CheckoutTail(const std::string& revision) const;
    static std::string UpdateTail(const std::string& files);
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
    // commandLineLimit characters. A name too long for any run gets a run of its own. No names, no
    // batches.
    std::vector<FileBatch> CutIntoBatches(const std::string& emptyTail,
                                          const std::vector<std::string>& names) const;

    OutputText output;
    // How the last RunCvs ended, and where its text begins in `output`, so that a failed run's own
    // messages can be shown to the user.
    int lastRunResult = kRunOk;
    std::uint32_t lastExitCode = 0;
    std::size_t lastRunOutputStart = 0;
    std::string projectName;
    std::string localProjectPath;
    std::string cvsExecutable;
    std::string cvsRoot;
    std::string workingDirectory;
    std::int32_t compressionLevel = 9;
    bool writableCheckout = true;
    bool encryptCommunication = false;
    // The longest command line the batch builders write: the platform's (a test may set another).
    std::size_t commandLineLimit = platform::kCommandLineLimit;

  private:
    int RunChild(const std::string& commandTail, std::uint32_t& exitCode, char* buffer,
                 std::uint32_t bufferSize);
    int RunBuilt(const std::string& tail);
};

} // namespace corvane
