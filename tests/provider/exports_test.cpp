// The provider library as an IDE loads it: a copy of libcorvane.so in a folder of its own, with or
// without a config.ini beside it, loaded with dlopen and called through the exported names.
#include "fixtures/ide_support.h"
#include "fixtures/test_support.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using corvanetest::ReadFile;
using corvanetest::WriteFile;

namespace {

class LoadedProvider {
  public:
    explicit LoadedProvider(const std::string& folder) {
        const std::string copy = folder + "/corvane-copy.so";
        fs::copy_file(CORVANE_LIBRARY, copy, fs::copy_options::overwrite_existing);
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) ADD_FAILURE() << dlerror();
    }
    ~LoadedProvider() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    template <typename F> F Get(const char* name) {
        void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
        EXPECT_NE(nullptr, symbol) << name;
        return reinterpret_cast<F>(symbol);
    }

  private:
    void* handle_ = nullptr;
};

using InitializeFn = SCCRTN (*)(LPVOID*, HWND, LPCSTR, LPSTR, LPLONG, LPSTR, LPLONG, LPLONG);
using UninitializeFn = SCCRTN (*)(LPVOID);

struct Initialized {
    SCCRTN code = -100;
    void* context = nullptr;
    char name[SCC_NAME_SIZE];
    LONG caps = 0;
    char aux[SCC_NAME_SIZE];
    LONG checkoutCommentLength = 0;
    LONG commentLength = 0;
};

Initialized Initialize(LoadedProvider& provider) {
    Initialized r;
    std::fill(std::begin(r.name), std::end(r.name), 'x');
    std::fill(std::begin(r.aux), std::end(r.aux), 'y');
    r.aux[SCC_NAME_SIZE - 1] = '\0';
    r.checkoutCommentLength = 77;
    r.commentLength = 0;
    r.code = provider.Get<InitializeFn>("SccInitialize")(&r.context, nullptr, "tests", r.name, &r.caps, r.aux,
                                                         &r.checkoutCommentLength, &r.commentLength);
    return r;
}

} // namespace

TEST(Exports, VersionAndInitialiseWithoutSettingsFile) {
    TempFolder folder;
    LoadedProvider provider(folder.path());
    EXPECT_EQ(0x00010002, provider.Get<LONG (*)()>("SccGetVersion")());

    Initialized r = Initialize(provider);
    EXPECT_EQ(SCC_OK, r.code);
    ASSERT_NE(nullptr, r.context);
    EXPECT_STREQ("Corvane", r.name);
    EXPECT_EQ(0xDFFF96FFu, static_cast<std::uint32_t>(r.caps));
    EXPECT_EQ(25000, r.commentLength);
    EXPECT_EQ(77, r.checkoutCommentLength); // left as the IDE gave it
    EXPECT_EQ(std::string(SCC_NAME_SIZE - 1, 'y'), r.aux);
    // Initialising creates no settings file.
    EXPECT_FALSE(fs::exists(folder.Sub("config.ini")));
    EXPECT_EQ(SCC_OK, provider.Get<UninitializeFn>("SccUninitialize")(r.context));
    EXPECT_EQ(SCC_OK, provider.Get<UninitializeFn>("SccUninitialize")(nullptr));
}

TEST(Exports, TrivialExports) {
    TempFolder folder;
    LoadedProvider provider(folder.path());
    Initialized r = Initialize(provider);
    void* ctx = r.context;

    auto commandOptions =
        provider.Get<SCCRTN (*)(LPVOID, HWND, enum SCCCOMMAND, LPCMDOPTS*)>("SccGetCommandOptions");
    for (int command = 0; command <= 12; ++command)
        EXPECT_EQ(command <= SCC_COMMAND_HISTORY || command == SCC_COMMAND_OPTIONS ? SCC_I_ADV_SUPPORT
                                                                                  : SCC_E_OPNOTSUPPORTED,
                  commandOptions(ctx, nullptr, static_cast<SCCCOMMAND>(command), nullptr))
            << command;
    // A pointer the provider did not make is refused and left as it is.
    int marker = 0;
    LPCMDOPTS options = &marker;
    for (int command = 0; command <= 12; ++command) {
        EXPECT_NE(SCC_OK, commandOptions(ctx, nullptr, static_cast<SCCCOMMAND>(command), &options));
        EXPECT_EQ(&marker, options);
    }

    // The options the provider takes: the IDE's cancel mode with its two values, and the IDE's choice
    // of the folder files added from source control land in, whatever its value.
    auto setOption = provider.Get<SCCRTN (*)(LPVOID, LONG, LONG)>("SccSetOption");
    for (LONG option : {1, 2, 3, 4, 5, 6, 0, 99})
        for (LONG value : {0, 1, -1})
            EXPECT_EQ(option == SCC_OPT_SHARESUBPROJ                   ? SCC_I_SHARESUBPROJOK
                      : option == SCC_OPT_HASCANCELMODE && value != -1 ? SCC_OK
                                                                       : SCC_E_OPNOTSUPPORTED,
                      setOption(ctx, option, value))
                << option << " " << value;
    EXPECT_EQ(SCC_E_OPNOTSUPPORTED, setOption(nullptr, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));

    auto willCreate = provider.Get<SCCRTN (*)(LPVOID, LONG, LPCSTR*, LPBOOL)>("SccWillCreateSccFile");
    LPCSTR files[3] = {"/a", "/b", "/c"};
    BOOL flags[4] = {7, 7, 7, 7};
    EXPECT_EQ(SCC_OK, willCreate(ctx, 3, files, flags));
    EXPECT_EQ(0, flags[0]);
    EXPECT_EQ(0, flags[1]);
    EXPECT_EQ(0, flags[2]);
    EXPECT_EQ(7, flags[3]);
    BOOL untouched = 5;
    EXPECT_EQ(SCC_OK, willCreate(ctx, 0, files, &untouched));
    EXPECT_EQ(5, untouched);

    BOOL multi = 0;
    EXPECT_EQ(SCC_OK, provider.Get<SCCRTN (*)(LPVOID, LPBOOL)>("SccIsMultiCheckoutEnabled")(ctx, &multi));
    EXPECT_EQ(1, multi);

    EXPECT_EQ(SCC_OK, provider.Get<SCCRTN (*)()>("SccBeginBatch")());
    EXPECT_EQ(SCC_OK, provider.Get<SCCRTN (*)()>("SccEndBatch")());
    // Rename needs an open project.
    EXPECT_EQ(SCC_E_PROJNOTOPEN,
              provider.Get<SCCRTN (*)(LPVOID, HWND, LPCSTR, LPCSTR)>("SccRename")(ctx, nullptr, "/a", "/b"));
    // Properties and folder differences need an open project.
    EXPECT_EQ(SCC_E_PROJNOTOPEN,
              provider.Get<SCCRTN (*)(LPVOID, HWND, LPCSTR)>("SccProperties")(ctx, nullptr, "/a"));
    // The parent of a project path is worked out without a client; a top module is its own parent.
    char user[SCC_USER_SIZE] = "u", aux[SCC_PRJPATH_SIZE] = "aux", out[SCC_PRJPATH_SIZE] = "keep";
    auto parentPath =
        provider.Get<SCCRTN (*)(LPVOID, HWND, LPSTR, LPCSTR, LPSTR, LPSTR)>("SccGetParentProjectPath");
    EXPECT_EQ(SCC_OK, parentPath(ctx, nullptr, user, "p/s", aux, out));
    EXPECT_STREQ("p", out);
    EXPECT_EQ(SCC_OK, parentPath(ctx, nullptr, user, "p", aux, out));
    EXPECT_STREQ("p", out);
    EXPECT_STREQ("aux", aux);

    EXPECT_EQ(SCC_OK, provider.Get<SCCRTN (*)(LPVOID, LONG, LPCSTR*, LPLONG)>("SccDirQueryInfo")(
                          ctx, 0, nullptr, nullptr));
    char fileName[SCC_MAX_PATH] = "";
    LONG status = 0, remaining = 0;
    EXPECT_EQ(SCC_E_OPNOTSUPPORTED, provider.Get<SCCRTN (*)(LPVOID, LPSTR, LPLONG, LPLONG)>("SccGetEvents")(
                                        ctx, fileName, &status, &remaining));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, provider.Get<SCCRTN (*)(LPVOID, HWND, LPCSTR, LONG, LPCMDOPTS)>(
                                           "SccDirDiff")(ctx, nullptr, "/a", 0, nullptr));

    // Add from source control needs an open project; it shows no window and answers no names. The
    // clean-up call frees only arrays of the provider's: the IDE's own array is left alone.
    auto addFromScc = provider.Get<SCCRTN (*)(LPVOID, HWND, LPLONG, LPCSTR**)>("SccAddFromScc");
    auto count = provider.Get<int (*)()>("CorvaneHostShownCount");
    ASSERT_NE(nullptr, count);
    const int before = count();
    LPCSTR destination[1] = {"/a"};
    LPCSTR* names = destination;
    LONG n = 1;
    EXPECT_EQ(SCC_E_PROJNOTOPEN, addFromScc(ctx, nullptr, &n, &names));
    EXPECT_EQ(0, n);
    EXPECT_EQ(destination, names);
    EXPECT_EQ(SCC_OK, addFromScc(ctx, nullptr, nullptr, &names));
    EXPECT_EQ(destination, names);
    EXPECT_EQ(SCC_OK, addFromScc(ctx, nullptr, nullptr, nullptr));
    EXPECT_EQ(before, count());

    provider.Get<UninitializeFn>("SccUninitialize")(ctx);
}

TEST(Exports, InitialisingNeverWritesTheSettingsFile) {
    TempFolder folder;
    const std::string settings = "[cvs]\ncvscmd=/no/such/cvs\n[Filetypes]\ntxt=TEXT\nsuo=TEXT\n";
    WriteFile(folder.Sub("config.ini"), settings);
    LoadedProvider provider(folder.path());
    Initialized first = Initialize(provider);
    Initialized second = Initialize(provider);
    ASSERT_EQ(SCC_OK, first.code);
    ASSERT_NE(first.context, second.context);
    auto uninitialize = provider.Get<UninitializeFn>("SccUninitialize");
    uninitialize(first.context);
    uninitialize(second.context);
    EXPECT_EQ(settings, ReadFile(folder.Sub("config.ini")));
}
