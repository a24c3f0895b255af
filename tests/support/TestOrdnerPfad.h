#pragma once
// A scratch folder path of the running test's own under the system's
// temporary folder: the process id keeps two runs of one program apart, the
// test's suite and name keep its tests apart. A parameterised test's names
// hold '/' ("Faelle/WendetDieZeileAn/3"); kept as they are they would make a
// nested folder, and the test's clean-up would remove only the innermost one
// and leave the rest behind in the temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace kavro::testsupport {

inline std::filesystem::path TestOrdnerPfad(const std::string& vorsilbe)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = vorsilbe + std::to_string(::getpid());
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(vorsilbe.size()), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace kavro::testsupport
