// Loading a provider library by path and finding its exports.
#pragma once

#include <string>

namespace scchost {

class ProviderLibrary {
  public:
    ProviderLibrary() = default;
    ~ProviderLibrary();
    ProviderLibrary(const ProviderLibrary&) = delete;
    ProviderLibrary& operator=(const ProviderLibrary&) = delete;

    // False with `error` filled when the library cannot be loaded.
    bool Load(const std::string& path, std::string& error);
    // The address of an export, or null.
    void* Find(const char* name) const;
    // The path it was loaded from.
    const std::string& Path() const { return path_; }

    template <typename Function> Function Get(const char* name) const {
        return reinterpret_cast<Function>(Find(name));
    }

  private:
    void* handle_ = nullptr;
    std::string path_;
};

} // namespace scchost
