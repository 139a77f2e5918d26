// An IDE session against one provider library and one context: each command calls one export and
// prints what an IDE would see.
#pragma once

#include "msscci/msscci.h"
#include "provider_library.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace scchost {

class Session {
  public:
    Session(ProviderLibrary& library, std::ostream& out);
    ~Session();

    // Runs one command line of words; false when the command is unknown or malformed.
    bool Run(const std::vector<std::string>& words);
    // The commands and their one-line usage.
    std::vector<std::string> Usage() const;

  private:
    using Handler = std::function<bool(const std::vector<std::string>&)>;
    struct Command {
        std::string usage;
        Handler handler;
    };
    void Define(const std::string& name, const std::string& usage, Handler handler);
    void PrintCode(const std::string& call, LONG code);
    void PrintStatuses(const std::vector<std::string>& files, const std::vector<LONG>& statuses);
    void PrintUi(std::size_t from);
    std::size_t ShownCount() const;
    bool EnsureInitialized();

    ProviderLibrary& library_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    void* context_ = nullptr;
    // The options record of each command (SCCCOMMAND value), as SccGetCommandOptions left it: the host
    // passes it to every later call of that command, as an IDE does after its Advanced button.
    LPCMDOPTS options_[16] = {};
    // Bytes that no provider made, for "advanced <command> foreign".
    char foreignOptions_[64] = {};
};

// Splits a script line into words: spaces separate, double quotes group, # starts a comment.
std::vector<std::string> SplitWords(const std::string& line);

} // namespace scchost
