// Quoting and the command builders, checked by round trip through the C run-time's argument rules
// (platform::SplitCommandLine is the oracle). The input is cut at zero bytes into values (a command
// line cannot hold one): the first is the client's path, the second the root, the third a comment,
// the rest file names.
//
// Properties: every value written by QuoteArgument or QuoteComment splits back as one argument with its
// own text; a file list splits back into its names, a name beginning with '-' as ./name; every builder's
// tail splits into its fixed words and its values; the whole command line of a client path that can
// be written splits back into that path, the global options, the root and the tail, and a path that
// cannot be written is refused.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "fuzz_support.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

Args Split(const std::string& tail) {
    Args args = platform::SplitCommandLine("prog" + tail);
    FUZZ_CHECK(!args.empty() && args[0] == "prog");
    args.erase(args.begin());
    return args;
}

Args Concat(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Args values = fuzz::SplitAt(data, size, std::string(1, '\0'));
    const std::string& client = values[0];
    const std::string root = values.size() > 1 ? values[1] : std::string();
    const std::string comment = values.size() > 2 ? values[2] : std::string();
    const Args files(values.size() > 3 ? values.begin() + 3 : values.end(), values.end());

    for (const std::string& value : values) {
        FUZZ_CHECK(Split(" " + corvane::QuoteArgument(value)) == Args{value});
        FUZZ_CHECK(Split(" " + corvane::QuoteComment(value)) == Args{value});
        FUZZ_CHECK(Split(" \"" + corvane::EscapeQuoted(value) + "\" next") == (Args{value, "next"}));
    }

    std::string fileList;
    Args names;
    for (const std::string& file : files) {
        corvane::AppendToFileList(fileList, file);
        names.push_back(!file.empty() && file[0] == '-' ? std::string(".") + platform::kSeparator + file
                                                        : file);
    }
    FUZZ_CHECK(Split(fileList) == names);

    using corvane::CvsDriver;
    FUZZ_CHECK(Split(CvsDriver::CommitTail(comment, fileList)) ==
               Concat({"commit", "-R", "-m", comment.empty() ? "No Message" : comment}, names));
    FUZZ_CHECK(Split(CvsDriver::UpdateTail(fileList)) == Concat({"update", "-d"}, names));
    FUZZ_CHECK(Split(CvsDriver::RemoveTail(fileList)) == Concat({"remove", "-f"}, names));
    FUZZ_CHECK(Split(CvsDriver::AddTail(fileList, comment)) ==
               Concat(comment.empty() ? Args{"add"} : Args{"add", "-m", comment}, names));

    CvsDriver driver(client);
    driver.projectName = root;
    FUZZ_CHECK(Split(" " + driver.CheckoutTail(comment)) ==
               (comment.empty() ? Args{"checkout", "-R", "-N", root}
                                : Args{"checkout", "-R", "-r", comment, "-f", "-N", root}));
    const std::string vendor = files.size() > 0 ? files[0] : std::string("v");
    const std::string release = files.size() > 1 ? files[1] : std::string("r");
    const Args patterns(files.size() > 2 ? files.begin() + 2 : files.end(), files.end());
    Args import{"import", "-I", "!", "-I", "CVS"};
    for (const std::string& pattern : patterns) {
        import.push_back("-I");
        import.push_back(pattern);
    }
    import.insert(import.end(), {"-m", comment, root, vendor, release});
    FUZZ_CHECK(Split(driver.ImportTail(vendor, release, comment, patterns)) == import);

    // The whole command line.
    driver.cvsRoot = root;
    driver.compressionLevel = static_cast<std::int32_t>(size % 10);
    driver.writableCheckout = (size & 1) != 0;
    driver.encryptCommunication = (size & 2) != 0;
    const std::string tail = CvsDriver::UpdateTail(fileList);
    const Args line = platform::SplitCommandLine(driver.CommandLine(tail));
    if (!CvsDriver::CanNameClient(client)) {
        FUZZ_CHECK(client.find('"') != std::string::npos);
        return 0;
    }
    Args expected{client, "-z", std::to_string(driver.compressionLevel)};
    if (!driver.writableCheckout) expected.push_back("-r");
    if (driver.encryptCommunication) expected.push_back("-x");
    expected.push_back("-q");
    if (!root.empty()) {
        expected.push_back("-d");
        expected.push_back(root);
    }
    FUZZ_CHECK(line == Concat(Concat(expected, {"update", "-d"}), names));
    return 0;
}
