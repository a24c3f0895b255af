#include "platform/BackupFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace kavro::platform {
namespace {

// One backup folder whatever its spelling: an existing folder that differs only in case is taken, a file of
// that name is not a folder, and a new one is spelt "ztSave".
TEST(SicherungsOrdnerIn, FindsTheFolderWithoutCase)
{
    namespace fs = std::filesystem;
    const fs::path basis = fs::temp_directory_path() / ("kavro_ztsave_" + std::to_string(::getpid()));
    struct Fall {
        const char* vorhanden;
        bool alsOrdner;
        const char* erwartet;
    };
    const Fall faelle[] = {{"", false, "ztSave"}, {"ZTSAVE", true, "ZTSAVE"}, {"ztSave", true, "ztSave"},
                           {"ZtSave", true, "ZtSave"}, {"ztsave", false, "ztSave"}};
    for (const Fall& f : faelle) {
        fs::remove_all(basis);
        fs::create_directories(basis);
        if (*f.vorhanden) {
            if (f.alsOrdner) {
                fs::create_directory(basis / f.vorhanden);
            } else {
                std::ofstream(basis / f.vorhanden) << "x";
            }
        }
        EXPECT_EQ(SicherungsOrdnerIn(basis), basis / f.erwartet) << f.vorhanden;
    }
    fs::remove_all(basis);
}

}  // namespace
}  // namespace kavro::platform
