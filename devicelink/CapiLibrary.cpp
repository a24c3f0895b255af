/*
 * Opens a shared library with dlopen and resolves six entry points by name into the public
 * function pointers. The outcome is all or nothing: if one symbol is absent, load closes the
 * library again and leaves each pointer null.
 */
#include "devicelink/CapiLibrary.h"

#include <dlfcn.h>

namespace kavro::devicelink {

namespace {

template <typename Fn>
bool lookUp(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(::dlsym(handle, name));
    return out != nullptr;
}

}  // namespace

bool CapiLibrary::load(const std::string& path) {
    // A second load would otherwise lose the earlier handle without closing it.
    unload();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    const bool all = lookUp(handle_, "capi20_isinstalled", isInstalled) &&
                     lookUp(handle_, "capi20_get_version", getVersion) &&
                     lookUp(handle_, "capi20_register", registerApp) && lookUp(handle_, "capi20_release", release) &&
                     lookUp(handle_, "capi20_put_message", putMessage) &&
                     lookUp(handle_, "capi20_get_message", getMessage);
    if (!all) unload();
    return all;
}

void CapiLibrary::unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    // These addresses may be unmapped after dlclose, so they must not outlive the handle.
    isInstalled = nullptr;
    getVersion = nullptr;
    registerApp = nullptr;
    release = nullptr;
    putMessage = nullptr;
    getMessage = nullptr;
}

}  // namespace kavro::devicelink
