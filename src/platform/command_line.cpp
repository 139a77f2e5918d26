// Splitting a Windows-form command line into its arguments. The client receives its command line as
// one text and its C run-time splits it; on POSIX the provider does that splitting itself before it
// starts the client, and the quoting of the core is checked against this splitter.
//
// The rules are those of the Microsoft C run-time from Visual C++ 2008 on (msvcr90 and later, and the
// Universal C run-time): inside a quoted run, "" gives one literal quote and the run goes on. The
// older msvcrt.dll ends the run after such a pair instead. Quoting that writes every quote inside a
// value as \" never produces "" inside a run, so both rules agree on everything the provider writes.
#include "platform/process.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    const std::size_t size = commandLine.size();
    std::size_t p = 0;

    // The program name: up to the first space or tab outside quotes. Quotes only toggle the quoted
    // state and are dropped; backslashes are ordinary characters. It is always there, possibly empty.
    {
        std::string program;
        bool inQuote = false;
        while (p < size && (inQuote || !IsBlank(commandLine[p]))) {
            if (commandLine[p] == '"') {
                inQuote = !inQuote;
            } else {
                program += commandLine[p];
            }
            ++p;
        }
        args.push_back(program);
    }

    for (;;) {
        while (p < size && IsBlank(commandLine[p]))
            ++p;
        if (p >= size) break;

        std::string arg;
        bool inQuote = false;
        for (;;) {
            bool copy = true;
            std::size_t backslashes = 0;
            while (p < size && commandLine[p] == '\\') {
                ++p;
                ++backslashes;
            }
            if (p < size && commandLine[p] == '"') {
                if (backslashes % 2 == 0) {
                    if (inQuote && p + 1 < size && commandLine[p + 1] == '"') {
                        ++p; // "" inside a quoted run: one literal quote, the run goes on
                    } else {
                        copy = false;
                        inQuote = !inQuote;
                    }
                }
                backslashes /= 2;
            }
            arg.append(backslashes, '\\');
            if (p >= size || (!inQuote && IsBlank(commandLine[p]))) break;
            if (copy) arg += commandLine[p];
            ++p;
        }
        args.push_back(arg);
    }
    return args;
}

} // namespace platform
