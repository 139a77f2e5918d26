#include "cvs/quoting.h"

#include "platform/paths.h"

namespace corvane {

std::string EscapeQuoted(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n+1 backslashes make the quote literal and keep the n before it.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // A run at the end stands before the closing quote: doubled, so the quote still closes.
    out.append(backslashes * 2, '\\');
    return out;
}

std::string QuoteArgument(const std::string& value) {
    // An empty value is written as "" so that it still reaches the client as an argument.
    if (!value.empty() && value.find_first_of(" \t\"") == std::string::npos) return value;
    return QuoteComment(value);
}

std::string QuoteComment(const std::string& comment) {
    return '"' + EscapeQuoted(comment) + '"';
}

void AppendToFileList(std::string& fileList, const std::string& name) {
    fileList += ' ';
    // A name that begins with '-' would reach the client as an option ("-l" as "local only", "-f" as
    // "force"): written below the current folder it is unmistakably a name, on every kind of root.
    if (!name.empty() && name[0] == '-')
        fileList += QuoteArgument(std::string(".") + platform::kSeparator + name);
    else
        fileList += QuoteArgument(name);
}

} // namespace corvane
