#pragma once
// Code-page tables behind TextCodec; not for use elsewhere.
#include <array>

namespace kavro::platform::detail {

extern const std::array<char16_t, 128> kCp1252High;
extern const std::array<char16_t, 128> kCp1250High;
extern const std::array<char16_t, 128> kCp1251High;
extern const std::array<char16_t, 128> kCp850High;
extern const std::array<char16_t, 128> kCp437High;

}  // namespace kavro::platform::detail
