// Every value the provider writes into a client command line must come back from the C run-time's
// splitting as exactly one argument with its own text. The splitter of the platform layer is the oracle.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

using platform::SplitCommandLine;
using Args = std::vector<std::string>;

namespace {

constexpr int kRandomRounds = 100000;

// Random values made of the characters that matter to the splitter: blanks, quotes, runs of backslashes
// (often right before a quote or at the end), plain letters, line ends and bytes above 0x7F. Zero bytes
// cannot stand in a command line and are left out.
class ValueMaker {
  public:
    explicit ValueMaker(std::uint32_t seed) : random_(seed) {}

    std::string Make() {
        std::string value;
        const int pieces = Pick(0, 8);
        for (int i = 0; i < pieces; ++i) {
            switch (Pick(0, 9)) {
            case 0:
                value += ' ';
                break;
            case 1:
                value += '\t';
                break;
            case 2:
                value += '"';
                break;
            case 3:
                value.append(static_cast<std::size_t>(Pick(1, 5)), '\\');
                value += '"';
                break;
            case 4:
                value.append(static_cast<std::size_t>(Pick(1, 5)), '\\');
                break;
            case 5:
                value += static_cast<char>(Pick(0x80, 0xFF));
                break;
            case 6:
                value += Pick(0, 1) == 0 ? '\n' : '\r';
                break;
            case 7:
                value += "\"\"";
                break;
            default:
                value += static_cast<char>(Pick('a', 'z'));
                break;
            }
        }
        if (Pick(0, 4) == 0) value.append(static_cast<std::size_t>(Pick(1, 4)), '\\');
        return value;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

std::string Printable(const std::string& value) {
    std::string out = "[";
    for (const unsigned char c : value) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "]";
}

// Every string of up to `length` characters over the alphabet.
void ForEachString(const std::string& alphabet, std::size_t length,
                   const std::function<void(const std::string&)>& f) {
    std::string value;
    std::function<void()> grow = [&] {
        f(value);
        if (value.size() == length) return;
        for (const char c : alphabet) {
            value += c;
            grow();
            value.pop_back();
        }
    };
    grow();
}

TEST(QuotingProperty, ShortValuesComeBackExactly) {
    int failures = 0;
    ForEachString(" \t\"\\a", 6, [&](const std::string& value) {
        const Args argument = SplitCommandLine("cvs " + corvane::QuoteArgument(value));
        const Args comment = SplitCommandLine("cvs commit -m " + corvane::QuoteComment(value));
        if (failures < 10 && argument != Args{"cvs", value}) {
            ++failures;
            ADD_FAILURE() << "argument " << Printable(value) << " written as "
                          << Printable(corvane::QuoteArgument(value));
        }
        if (failures < 10 && comment != Args{"cvs", "commit", "-m", value}) {
            ++failures;
            ADD_FAILURE() << "comment " << Printable(value) << " written as "
                          << Printable(corvane::QuoteComment(value));
        }
    });
}

TEST(QuotingProperty, RandomArgumentsComeBackExactlyAndAlone) {
    ValueMaker maker(20240601u);
    int failures = 0;
    for (int round = 0; round < kRandomRounds && failures < 10; ++round) {
        const std::string value = maker.Make();
        const std::string next = maker.Make();
        // Alone, and between other arguments, so that a quote left open or a blank left out shows.
        const Args alone = SplitCommandLine("cvs " + corvane::QuoteArgument(value));
        const Args among =
            SplitCommandLine("\"C:\\Program Files\\cvs.exe\" -d " + corvane::QuoteArgument(value) + " " +
                             corvane::QuoteArgument(next) + " end");
        if (alone != Args{"cvs", value} ||
            among != Args{"C:\\Program Files\\cvs.exe", "-d", value, next, "end"}) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << Printable(value) << " then " << Printable(next)
                          << " written as " << Printable(corvane::QuoteArgument(value)) << " "
                          << Printable(corvane::QuoteArgument(next));
        }
    }
}

TEST(QuotingProperty, RandomCommentsComeBackExactly) {
    ValueMaker maker(77u);
    int failures = 0;
    for (int round = 0; round < kRandomRounds && failures < 10; ++round) {
        const std::string comment = maker.Make();
        const std::string file = maker.Make();
        std::string files;
        corvane::AppendToFileList(files, file);
        const Args split =
            SplitCommandLine("cvs commit -R -m " + corvane::QuoteComment(comment) + " " + files);
        if (split != Args{"cvs", "commit", "-R", "-m", comment, file}) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": comment " << Printable(comment) << ", file "
                          << Printable(file) << " written as " << Printable(corvane::QuoteComment(comment))
                          << Printable(files);
        }
    }
}

// The runner's whole command line: the global options, a root and a file list of random names.
TEST(QuotingProperty, RunnerCommandLineKeepsEveryValue) {
    ValueMaker maker(5u);
    corvane::CvsDriver driver("/opt/cvs client/bin/cvs");
    int failures = 0;
    for (int round = 0; round < kRandomRounds / 10 && failures < 10; ++round) {
        driver.cvsRoot = maker.Make();
        if (driver.cvsRoot.empty()) driver.cvsRoot = ":local:/r";
        std::vector<std::string> names;
        std::string files;
        for (int i = round % 4; i >= 0; --i) {
            names.push_back(maker.Make());
            corvane::AppendToFileList(files, names.back());
        }
        Args expected{driver.cvsExecutable, "-z", "9", "-q", "-d", driver.cvsRoot, "update", "-d"};
        expected.insert(expected.end(), names.begin(), names.end());
        const std::string line = driver.CommandLine(corvane::CvsDriver::UpdateTail(files));
        if (SplitCommandLine(line) != expected) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << Printable(line);
        }
    }
}

} // namespace
