// A small child program for the platform tests: it holds locks, writes INI
// keys and behaves in the ways the process runner must cope with.
//
//   lock <file>                  hold an exclusive file lock, print "locked", wait to be killed
//   ini <file> <section> <prefix> <count>   write <prefix>1..<count> = <n>, one write each
#include "platform/FileLock.h"
#include "platform/IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace kavro::platform;

namespace {

[[noreturn]] void holdUntilKilled()
{
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int lockMode(const char* file)
{
    auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive);
    if (!lock) {
        std::printf("busy %d\n", lock.error().code);
        return 2;
    }
    std::printf("locked\n");
    holdUntilKilled();
}

int iniMode(const char* file, const char* section, const std::string& prefix, int count)
{
    IniFile ini(file);
    for (int i = 1; i <= count; ++i) {
        auto r = ini.writeInteger(section, prefix + std::to_string(i), i);
        if (!r) {
            std::printf("error %s\n", r.error().text.c_str());
            return 3;
        }
    }
    std::printf("done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    const std::string mode = argv[1];
    if (mode == "lock" && argc == 3)
        return lockMode(argv[2]);
    if (mode == "ini" && argc == 6)
        return iniMode(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    return 100;
}
