// A bound project for the file operations: module "work" made in the test's repository with the real
// client, checked out read-only (the checked-in state) through the client wrapper into the fixture's
// project folder, and the context bound to it. Every export is called through a wrapper here that
// checks that the call leaves no descriptor open.
#pragma once

#include "context/provider_context.h"
#include "fixtures/ide_support.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"
#include "platform/dialogs.h"
#include "platform/ui.h"

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvanetest {

class OperationsTest : public IdeTest {
  protected:
    const std::string module_ = "work";

    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }
    std::string Path(const std::string& relative) const { return workDir_ + "/" + relative; }

    // Imports `files` (relative name -> text) as module "work", checks it out read-only into workDir_
    // through the wrapper and binds the context: through SccOpenProject when the project binding is
    // there, else by setting the fields SccOpenProject sets.
    void MakeProject(const std::map<std::string, std::string>& files) {
        const std::string source = scratch_.Sub("import");
        for (const auto& [name, text] : files)
            WriteFile(source + "/" + name, text);
        if (files.empty()) ASSERT_EQ(0, Shell("mkdir -p " + ShellQuote(source)));
        ASSERT_EQ(0, Shell("cd " + ShellQuote(source) + " && " + RealCvs() + " -Q -d " + ShellQuote(root_) +
                           " import -m initial " + module_ + " vendor start"));
        ASSERT_EQ(0, Shell("cd " + ShellQuote(scratch_.path()) + " && " + ShellQuote(ClientProgram()) +
                           " -r -Q -d " + ShellQuote(root_) + " checkout " + module_));
        Bind();
    }

    void Bind() {
        const SCCRTN opened = Open(module_, workDir_, 0);
        if (opened == SCC_E_OPNOTSUPPORTED) {
            corvane::ProviderContext& c = Context();
            c.projectName = module_;
            c.localProjectPath = workDir_ + "/";
            c.workingDirectory = workDir_;
            c.textOutCallback = &RecordTextOut;
        } else {
            ASSERT_EQ(SCC_OK, opened);
        }
    }

    // Another user changes `relative` to `text` and commits it.
    void CommitAsOther(const std::string& relative, const std::string& text) {
        const std::string other = OtherCheckout(module_, "other" + std::to_string(++others_));
        WriteFile(other + "/" + relative, text);
        ASSERT_EQ(0, Cvs(other, "commit -m theirs " + ShellQuote(relative)));
    }

    // The head revision's text of a file of the module, read from the repository by the real client.
    std::string RepositoryText(const std::string& relative) {
        std::string text;
        Shell("cd " + ShellQuote(scratch_.path()) + " && " + RealCvs() + " -Q -d " + ShellQuote(repository_) +
                  " checkout -p " + ShellQuote(module_ + "/" + relative) + " 2>/dev/null",
              &text);
        return text;
    }

    // Local edit with a last-write time well away from the one in CVS/Entries.
    void Edit(const std::string& relative, const std::string& text) {
        const std::string path = Path(relative);
        chmod(path.c_str(), 0644);
        WriteFile(path, text);
        SetLastWrite(path, std::time(nullptr) + 3600);
    }

    static void SetLastWrite(const std::string& path, std::time_t when) {
        struct utimbuf times = {when, when};
        ASSERT_EQ(0, utime(path.c_str(), &times));
    }

    // The exports, each checked for descriptors left open.
    template <typename Call> SCCRTN NoLeak(Call&& call) {
        const int before = CountOpenDescriptors();
        const SCCRTN result = call();
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open";
        return result;
    }
    SCCRTN Checkout(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccCheckout(context_, Owner(), static_cast<LONG>(names.size()), names.data(), "", 0,
                               nullptr);
        });
    }
    SCCRTN Uncheckout(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccUncheckout(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0,
                                 nullptr);
        });
    }
    SCCRTN Checkin(const std::vector<std::string>& paths, LPCSTR comment = "", LONG flags = 0) {
        std::vector<std::string> copies = paths;
        std::vector<LPSTR> names;
        for (std::string& p : copies)
            names.push_back(&p[0]);
        return NoLeak([&] {
            return SccCheckin(context_, Owner(), static_cast<LONG>(names.size()), names.data(), comment,
                              flags, nullptr);
        });
    }
    SCCRTN Remove(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccRemove(context_, Owner(), static_cast<LONG>(names.size()), names.data(), "", 0,
                             nullptr);
        });
    }
    SCCRTN History(const std::vector<std::string>& paths, LPCMDOPTS options = nullptr) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccHistory(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, options);
        });
    }
    SCCRTN Diff(const std::string& path, LONG flags) {
        return NoLeak([&] { return SccDiff(context_, Owner(), path.c_str(), flags, nullptr); });
    }

    // SccGetCommandOptions of `command` on `record`, as the IDE's Advanced button calls it, with `body`
    // answering the dialog it shows (the body presses OK or Cancel; a dialog still open afterwards is
    // closed as by Cancel). The dialog is owned by the IDE's window.
    template <class Dialog>
    SCCRTN Advanced(int command, LPCMDOPTS& record, const std::function<void(Dialog&)>& body) {
        bool shown = false;
        platform::ui::Headless::Instance().PushResponder([&](platform::ui::Request& request) {
            auto* dialog = platform::ui::DialogOf<Dialog>(request);
            EXPECT_NE(nullptr, dialog) << request.caption;
            if (dialog == nullptr) return platform::ui::kIdCancel;
            EXPECT_EQ(static_cast<void*>(Owner()), request.owner) << request.caption;
            shown = true;
            body(*dialog);
            return 0;
        });
        const SCCRTN code = NoLeak([&] {
            return SccGetCommandOptions(context_, Owner(), static_cast<SCCCOMMAND>(command), &record);
        });
        EXPECT_TRUE(shown) << "no dialog for command " << command;
        platform::ui::Headless::Instance().Reset();
        return code;
    }

    // A record of `command` made through its dialog with `body`'s choices and OK.
    template <class Dialog> LPCMDOPTS Made(int command, const std::function<void(Dialog&)>& body) {
        LPCMDOPTS record = nullptr;
        EXPECT_EQ(SCC_OK, Advanced<Dialog>(command, record, [&](Dialog& d) {
                      body(d);
                      EXPECT_TRUE(d.Press(platform::ui::kIdOk));
                  }));
        EXPECT_NE(nullptr, record);
        return record;
    }

    // The window handle the tests pass as the IDE's.
    static HWND Owner() { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x5eed)); }

    // The message boxes shown so far.
    static const std::vector<platform::ui::Request>& Boxes() {
        return platform::ui::Headless::Instance().History();
    }

    // Switches the context to the fake client, which records every run into runs_.
    void UseFakeClient() {
        Context().cvsExecutable = FakeCvs();
        runsFile_ = scratch_.Sub("runs.txt");
        fake_.Set("FAKE_CVS_RECORD", runsFile_);
    }
    std::vector<RecordedRun> Runs() const {
        return runsFile_.empty() ? std::vector<RecordedRun>() : ReadRecordedRuns(runsFile_);
    }
    // The arguments of a recorded run after the global options (which end with the root).
    std::vector<std::string> CommandOf(const RecordedRun& run) const {
        for (std::size_t i = 0; i + 1 < run.args.size(); ++i)
            if (run.args[i] == "-d" && run.args[i + 1] == root_)
                return std::vector<std::string>(run.args.begin() + static_cast<long>(i) + 2, run.args.end());
        return run.args;
    }

    FakeCvsEnvironment fake_;
    std::string runsFile_;
    int others_ = 0;
};

} // namespace corvanetest
