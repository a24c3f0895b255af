// The CAPI 2.0 library, loaded at run time so the programs start on systems
// without ISDN. Its path is a setting; the tests point it at a fake library.
#pragma once

#include <cstdint>
#include <string>

namespace kavro::devicelink {

constexpr unsigned kCapiQueueEmpty = 0x1104;

class CapiLibrary {
public:
    CapiLibrary() = default;
    ~CapiLibrary() { unload(); }
    CapiLibrary(const CapiLibrary&) = delete;
    CapiLibrary& operator=(const CapiLibrary&) = delete;

    // Loads the library and looks up its entries; false when either fails.
    bool load(const std::string& path);
    void unload();
    bool loaded() const { return handle_ != nullptr; }

    unsigned (*isInstalled)() = nullptr;
    unsigned char* (*getVersion)(unsigned, unsigned char*) = nullptr;
    unsigned (*registerApp)(unsigned, unsigned, unsigned, unsigned*) = nullptr;
    unsigned (*release)(unsigned) = nullptr;
    unsigned (*putMessage)(unsigned, unsigned char*) = nullptr;
    unsigned (*getMessage)(unsigned, unsigned char**) = nullptr;

private:
    void* handle_ = nullptr;
};

}  // namespace kavro::devicelink
