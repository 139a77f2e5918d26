// The clients the provider speaks to, and what differs between them. Two dialects:
//   - the client the provider is written for: it lists modules with "ls" (after one header line) and
//     protocols with "info", stores UTF-16 files with -ku and binary files with -kB, marks the CVS
//     folders it makes hidden and accepts full paths (CVSNT answers --version this way, and any client
//     that answers neither way is taken for it);
//   - GNU CVS (1.11, 1.12: Debian's cvs, the Windows builds, MSYS2, Cygwin): "rls" lists modules with
//     no header, there is no "info" (its protocols are known), binary and UTF-16 files are both stored
//     with -kb, and its CVS folders are visible.
// Every place that depends on the dialect asks it here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

enum class ClientKind { Standard, Gnu };

struct ClientDialect {
    ClientKind kind = ClientKind::Standard;
    // GNU CVS's version number, such as "1.12.13"; empty for the other client.
    std::string version;

    bool IsGnu() const { return kind == ClientKind::Gnu; }
    // What the user is shown: "GNU CVS 1.12.13", or the other client's own first line.
    std::string Describe() const;

    // The module listing's command and the number of header lines before the first module.
    const char* ModuleListingCommand() const { return IsGnu() ? "rls" : "ls"; }
    std::size_t ModuleListingHeaderLines() const { return IsGnu() ? 0 : 1; }
    // Whether the client lists its protocols ("info"); otherwise KnownProtocols() is the list.
    bool ListsProtocols() const { return !IsGnu(); }
    std::vector<std::string> KnownProtocols() const;
    // The keyword option for binary files and for UTF-16 files.
    const char* BinaryOption() const { return IsGnu() ? "-kb" : "-kB"; }
    const char* UnicodeOption() const { return IsGnu() ? "-kb" : "-ku"; }
    // Whether UTF-16 files are stored as such (otherwise as binary files).
    bool StoresUnicode() const { return !IsGnu(); }
    // Whether the client marks the CVS folders it makes hidden itself.
    bool HidesAdminFolders() const { return !IsGnu(); }

    // The first line of the client's answer to --version, for Describe.
    std::string banner;
};

// The words before GNU CVS's version number in its answer to --version.
constexpr const char* kGnuVersionBanner = "Concurrent Versions System (CVS) ";

// The dialect of a client from its answer to --version (the whole answer: its banner may come after
// a warning line).
ClientDialect ClassifyVersionBanner(const std::string& text);

} // namespace corvane
