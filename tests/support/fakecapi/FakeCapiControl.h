// The fake CAPI library's steering entries, reached through the same handle
// the ISDN link gets when it loads the library by its path (one library per
// process).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace kavro::fakecapi {

class FakeCapiControl {
public:
    explicit FakeCapiControl(const char* path) : handle_(::dlopen(path, RTLD_NOW)) {
        EXPECT_NE(handle_, nullptr) << ::dlerror();
        if (!handle_) return;
        configure = reinterpret_cast<void (*)(unsigned short, unsigned, int)>(::dlsym(handle_, "fakecapi_configure"));
        overstateNext = reinterpret_cast<void (*)(unsigned short)>(::dlsym(handle_, "fakecapi_overstate_next"));
        lastCalled = reinterpret_cast<const char* (*)()>(::dlsym(handle_, "fakecapi_last_called"));
        dataRequests = reinterpret_cast<int (*)()>(::dlsym(handle_, "fakecapi_data_requests"));
        confirmLate = reinterpret_cast<void (*)(int)>(::dlsym(handle_, "fakecapi_confirm_late"));
    }
    ~FakeCapiControl() {
        if (handle_) ::dlclose(handle_);
    }
    FakeCapiControl(const FakeCapiControl&) = delete;
    FakeCapiControl& operator=(const FakeCapiControl&) = delete;

    void (*configure)(unsigned short devicePort, unsigned refuseReason, int installed) = nullptr;
    void (*overstateNext)(unsigned short extra) = nullptr;
    const char* (*lastCalled)() = nullptr;
    int (*dataRequests)() = nullptr;
    void (*confirmLate)(int on) = nullptr;

private:
    void* handle_;
};

}  // namespace kavro::fakecapi
