// Starting the CVS client: one hidden child process with a Windows-form command line, its standard
// output and standard error merged into one pipe, an input that is at end of file at once, and none of
// the provider's own pipe ends. The core builds the command line; this layer only starts and reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Receives one line of a child's output: its text without the LF that ended it or a CR before that LF.
using OutputLine = std::function<void(const std::string& line)>;

// Cuts output that arrives in pieces of any size into lines: LF ends a line, and so does CR LF (the CR
// is dropped with the LF); a last line without an end is delivered by Finish. Each line goes to the
// receiver as soon as its end has arrived, on the thread that feeds the cutter.
class OutputLines {
  public:
    explicit OutputLines(OutputLine receiver);
    void Feed(const char* data, std::size_t size);
    // Delivers what is left after the last line end, if anything; a second call delivers nothing.
    void Finish();

  private:
    OutputLine receiver_;
    std::string pending_;
};

class ChildProcess {
  public:
    // Why a start failed; each maps to one result of the client runner.
    enum class StartError { None, OutputPipe, InputPipe, Spawn };

    // Starts `program` (taken literally: no search path, no extension added, no shell) with the whole
    // `commandLine` (program name first, as Windows passes it) in folder `folder`. The pipes are created
    // with a suggested size of `pipeSize` bytes.
    //
    // `ownConsole` matters on Windows only: the child gets a hidden console of its own, the one way a
    // console program can be asked to stop (Interrupt sends Ctrl+C to it). Without it the child has
    // no console at all, so that a program it starts that would ask on a console (a remote shell
    // asking for a password) fails at once instead of waiting for an answer nobody can give; such a
    // child cannot be asked to stop, only ended. On POSIX the child always has a process group of its
    // own and can always be asked.
    static StartError Start(const std::string& program, const std::string& commandLine,
                            const std::string& folder, std::size_t pipeSize,
                            std::unique_ptr<ChildProcess>& child, bool ownConsole = false);

    // Why the last Start on this thread that answered Spawn failed, in the system's own words (such as
    // "No such file or directory" or "Access is denied"), without a line end or a final full stop.
    static std::string LastSpawnFailure();

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Blocking read of at most `size` bytes of the merged output. Returns the number of bytes read, or
    // -1 once the output has ended or the read failed. The output has ended when every writer has
    // closed its end; on Windows also when the child has ended and everything it wrote has been read,
    // so that an unrelated program holding a copy of the child's end cannot keep it open.
    //
    // With a line receiver set (OnEachLine), every byte that Read returns also goes through an
    // OutputLines cutter, and the read that finds the end delivers the last line without an end. The
    // receiver is called inside Read, on the caller's thread, between two reads of the pipe: no read
    // is pending while it runs, and the child only waits (its pipe full) until the next Read.
    long Read(char* buffer, std::size_t size);

    // Read that waits at most `waitMs` milliseconds for bytes: 0 when none arrived in that time and
    // the output has not ended, so that the caller can look at other things (a cancel) while a client
    // prints nothing. Lines are delivered as Read delivers them.
    long ReadWithin(char* buffer, std::size_t size, unsigned waitMs);

    // Asks the child to stop in the way that lets it clean up (its locks, its temporary files): on
    // POSIX SIGINT to its process group (the child is started in a group of its own, so a remote
    // shell it started is asked too); on Windows Ctrl+C on the child's own console (the C run-time
    // turns it into SIGINT), for a child started with one, while this process ignores that Ctrl+C.
    // False when nothing could be sent: a child without a console of its own, or a process that has
    // a console of its own and so cannot attach to the child's; the caller then ends it at once.
    bool Interrupt();

    // Waits at most `waitMs` milliseconds for the child to end; true once it has. The child is not
    // reaped here: Wait still fetches its exit code, and the process group stays the child's own.
    bool Ended(unsigned waitMs);

    // Ends the child forcefully at once, with every process of its group on POSIX, and on Windows with
    // every process of the job it was started in (TerminateProcess where no job could be made). Wait
    // then reaps it.
    void Kill();

    // Whether the child was ended by a signal, which one (0 otherwise). Known after Wait.
    int EndSignal() const;

    // Sets the receiver of the output's lines, before the first Read. A null receiver sets none.
    void OnEachLine(OutputLine receiver);

    // Waits for the child without a time limit and fetches its exit code. False when the code could
    // not be obtained.
    bool Wait(std::uint32_t& exitCode);

    // Closes the output and ends the child without reading it further: a child still running is
    // killed, and it is reaped, so that none is left running or unreaped. Wait then reports how it
    // ended. The destructor does the same for a child nobody waited for.
    void Abandon();

    struct Impl;

  private:
    explicit ChildProcess(std::unique_ptr<Impl> impl);
    // The platform's read of the pipe, as ReadWithin describes it without the lines; a negative
    // `waitMs` waits as long as it takes.
    long ReadPipe(char* buffer, std::size_t size, long waitMs);
    long DeliverLines(char* buffer, long got);
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<OutputLines> lines_;
};

// Splits a command line by the rules of the Microsoft C run-time (argv parsing): spaces and tabs
// separate arguments, a double quote toggles a quoted run, 2n backslashes before a quote give n
// backslashes and a toggling quote, 2n+1 give n backslashes and a literal quote, backslashes elsewhere
// are literal, and "" inside a quoted run is a literal quote. The first argument (the program) is taken
// up to the next space or tab outside quotes, with quotes removed and backslashes literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

} // namespace platform
