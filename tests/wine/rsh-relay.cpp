// rsh-relay: a test-only Windows program that the Windows CVS client starts as its remote shell
// (CVS_RSH) for an :ext: root under Wine. A Windows program cannot read a native Linux child's output
// through a pipe under Wine, so the client cannot start Linux ssh itself; it starts this program
// instead, which carries bytes only: everything the client writes to its standard input goes to a TCP
// connection on 127.0.0.1, everything that comes back goes to its standard output. On the Linux side a
// listener (socat) runs the real ssh to the real sshd, which runs `cvs server`.
//
// The client calls a remote shell as `<rsh> [-l user] host command` (the command as one argument,
// "cvs server"). This program takes exactly that form and refuses any other; it does not pass the
// user, the host or the command on: the listener's own fixed command line names them, so nothing the
// client sends ever becomes shell text. What it was given goes, one start a line with the arguments
// separated by tabs, to the file CORVANE_RELAY_RECORD when that is set, so that a test can check how
// the client started its remote shell.
//
//   CORVANE_RELAY_PORT     the loopback port to connect to (required)
//   CORVANE_RELAY_RECORD   the file the arguments of each start are appended to (optional)
//
// When its standard input ends, the relay shuts down the sending half of the connection, so the server
// sees the end of the client's requests; it exits when the connection is closed from the other side:
// 0 after an orderly close, 1 after a socket error, 255 when it could not start relaying.

// Winsock 2 before windows.h, which would otherwise bring in the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

// No wildcard expansion of the command line by the C run-time: arguments arrive as the client gave them.
extern "C" {
int _dowildcard = 0;
}

namespace {

constexpr int kCannotStart = 255;

bool WriteAll(HANDLE handle, const char* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, data, size, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

int Refuse(const std::string& message) {
    const std::string text = "rsh-relay: " + message + "\r\n";
    WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()));
    return kCannotStart;
}

std::string Environment(const char* name) {
    char value[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::string();
    return std::string(value, length);
}

// Appends the arguments of this start to the record file, when one is named.
void Record(int argc, char** argv) {
    const std::string file = Environment("CORVANE_RELAY_RECORD");
    if (file.empty()) return;
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? "\t" : "") + std::string(argv[i]);
    line += "\r\n";
    const HANDLE out = ::CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    WriteAll(out, line.data(), static_cast<DWORD>(line.size()));
    ::CloseHandle(out);
}

// The port in CORVANE_RELAY_PORT, or 0 when it is missing or not a port number.
unsigned short Port() {
    const std::string text = Environment("CORVANE_RELAY_PORT");
    if (text.empty() || text.size() > 5) return 0;
    unsigned long port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    return port <= 65535 ? static_cast<unsigned short>(port) : 0;
}

// Standard input to the socket; at its end (or when the socket takes no more) the sending half of
// the connection is shut down.
DWORD WINAPI InputToSocket(LPVOID parameter) {
    const SOCKET connection = reinterpret_cast<SOCKET>(parameter);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        const char* data = buffer;
        bool sent = true;
        while (got > 0) {
            const int n = ::send(connection, data, static_cast<int>(got), 0);
            if (n == SOCKET_ERROR || n == 0) {
                sent = false;
                break;
            }
            data += n;
            got -= static_cast<DWORD>(n);
        }
        if (!sent) break;
    }
    ::shutdown(connection, SD_SEND);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Record(argc, argv);
    // [-l user] host command: two or four arguments, a user only after -l, none of them empty.
    const bool withUser = argc == 5 && std::strcmp(argv[1], "-l") == 0;
    if (!withUser && !(argc == 3 && std::strcmp(argv[1], "-l") != 0))
        return Refuse("usage: rsh-relay [-l user] host command");
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '\0') return Refuse("an empty argument");

    const unsigned short port = Port();
    if (port == 0) return Refuse("CORVANE_RELAY_PORT does not name a port");

    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return Refuse("WSAStartup failed");
    const SOCKET connection = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET)
        return Refuse("no socket: error " + std::to_string(::WSAGetLastError()));
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR)
        return Refuse("cannot connect to 127.0.0.1:" + std::to_string(port) + ": error " +
                      std::to_string(::WSAGetLastError()));

    const HANDLE writer =
        ::CreateThread(nullptr, 0, InputToSocket, reinterpret_cast<LPVOID>(connection), 0, nullptr);
    if (writer == nullptr) return Refuse("cannot start the input thread");

    // The socket to standard output, until the other side closes the connection.
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[16384];
    int code = 0;
    for (;;) {
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n == SOCKET_ERROR) {
            code = 1;
            break;
        }
        if (!WriteAll(output, buffer, static_cast<DWORD>(n))) {
            code = 1;
            break;
        }
    }
    // The input thread may still wait for input that will never come; the process ends without it.
    ::closesocket(connection);
    ::ExitProcess(static_cast<UINT>(code));
}
