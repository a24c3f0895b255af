// A small child program for the platform tests: it holds locks, writes INI
// keys and behaves in the ways the process runner must cope with.
//
//   lock <file>                  hold an exclusive file lock, print "locked", wait to be killed
//   ini <file> <section> <prefix> <count>   write <prefix>1..<count> = <n>, one write each
#include "platform/FileLock.h"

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    const std::string mode = argv[1];
    if (mode == "lock" && argc == 3)
        return lockMode(argv[2]);
    return 100;
}
