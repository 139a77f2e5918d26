// cvs-run: runs one client command the way the provider does (global options, hidden child in a
// folder, merged output, exit code), to check a client and a repository root outside an IDE.
//
//   cvs-run <client> <root or ""> <folder> <command tail>
#include "cvs/cvs_driver.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: cvs-run <client> <root or \"\"> <folder> <command tail>\n";
        return 2;
    }
    corvane::CvsDriver driver(argv[1]);
    driver.cvsRoot = argv[2];
    driver.workingDirectory = argv[3];
    const std::string tail = argv[4];
    std::uint32_t exitCode = 0xFFFFFFFFu;
    std::cout << "command line: " << driver.CommandLine(tail) << '\n';
    const int result = driver.RunCvs(tail, exitCode);
    std::cout << "run result: " << result << (result == corvane::kRunOk ? " (ran to its end)" : " (failed)")
              << '\n';
    if (result == corvane::kRunOk) std::cout << "exit code: " << exitCode << '\n';
    std::cout << "output:\n" << driver.output.Text();
    return result == corvane::kRunOk && exitCode == 0 ? 0 : 1;
}
