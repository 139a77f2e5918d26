// scc-host: loads a provider library by path and drives it as an IDE would, from a script file or from
// its arguments, printing each call's status code and what the IDE would be shown.
//
//   scc-host <provider library> [command [args...]] [; command ...]
//   scc-host <provider library> --script <file>
//   scc-host <provider library> --help
//
// Without a command it runs "version" and "init".
#include "provider_library.h"
#include "session.h"

#ifdef _WIN32
// kernel32's, declared here: the host's headers declare the interface's own LONG, which <windows.h>
// would declare again.
extern "C" __declspec(dllimport) int __stdcall FreeConsole(void);
#endif

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef _WIN32
    // With SCC_HOST_NO_CONSOLE set, the host gives up its console as it starts and runs as an IDE
    // does, a windowed program with none; its output still goes where it was sent.
    if (std::getenv("SCC_HOST_NO_CONSOLE") != nullptr) ::FreeConsole();
#endif
    if (argc < 2) {
        std::cerr
            << "usage: scc-host <provider library> [--script <file> | command [args...] [; command ...]]\n";
        return 2;
    }
    scchost::ProviderLibrary library;
    std::string error;
    if (!library.Load(argv[1], error)) {
        std::cerr << "scc-host: cannot load " << argv[1] << ": " << error << '\n';
        return 2;
    }
    scchost::Session session(library, std::cout);

    std::vector<std::vector<std::string>> commands;
    if (argc >= 3 && std::string(argv[2]) == "--help") {
        for (const std::string& line : session.Usage())
            std::cout << "  " << line << '\n';
        return 0;
    }
    if (argc >= 4 && std::string(argv[2]) == "--script") {
        std::ifstream script(argv[3]);
        if (!script) {
            std::cerr << "scc-host: cannot read " << argv[3] << '\n';
            return 2;
        }
        for (std::string line; std::getline(script, line);) {
            auto words = scchost::SplitWords(line);
            if (!words.empty()) commands.push_back(words);
        }
    } else if (argc >= 3) {
        std::vector<std::string> words;
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == ";") {
                commands.push_back(words);
                words.clear();
            } else {
                words.emplace_back(argv[i]);
            }
        }
        if (!words.empty()) commands.push_back(words);
    } else {
        commands = {{"version"}, {"init"}};
    }

    bool ok = true;
    for (const auto& words : commands) {
        if (words.size() == 1 && words[0] == "echo") continue;
        if (!words.empty() && words[0] == "echo") {
            for (std::size_t i = 1; i < words.size(); ++i)
                std::cout << (i > 1 ? " " : "") << words[i];
            std::cout << '\n';
            continue;
        }
        ok = session.Run(words) && ok;
    }
    return ok ? 0 : 1;
}
