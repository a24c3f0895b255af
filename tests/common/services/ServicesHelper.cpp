// A second program for the tests of the application services.
//   log <folder> <tag> <count>   append <count> log lines "<tag> <n>" to the folder's log
#include "common/Log.h"

#include <cstdlib>
#include <string>

using namespace kavro::common;

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "log") {
        LogKontextSetzen({argv[2], "1.0.0.0", "helper_user", [] { return 4711; }});
        const int count = std::atoi(argv[4]);
        for (int i = 1; i <= count; ++i)
            LogSchreiben(std::string(argv[3]) + " " + std::to_string(i) + " " + std::string(200, '.'));
        return 0;
    }
    return 100;
}
