#include "provider_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace scchost {

#if defined(_WIN32)

ProviderLibrary::~ProviderLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

bool ProviderLibrary::Load(const std::string& path, std::string& error) {
    path_ = path;
    handle_ = LoadLibraryA(path.c_str());
    if (handle_ == nullptr) {
        error = "LoadLibraryA failed with error " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

void* ProviderLibrary::Find(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

ProviderLibrary::~ProviderLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool ProviderLibrary::Load(const std::string& path, std::string& error) {
    path_ = path;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* message = dlerror();
        error = message != nullptr ? message : "dlopen failed";
        return false;
    }
    return true;
}

void* ProviderLibrary::Find(const char* name) const {
    return dlsym(handle_, name);
}

#endif

} // namespace scchost
