// KavroMux entry point: runs the program flow and turns its outcome into the
// process exit status (codes above 255 also leave "ExitCode=" on stderr).
#include <iostream>

#include "platform/ExitCode.h"
#include "platform/RunTermination.h"
#include "tools/mux/ProgramFlow.h"

int main(int argc, char** argv)
{
    kavro::platform::endRunOnTermination();
    const int code = kavro::mux::RunKavroMux(argc, argv);
    std::cout.flush();
    if (kavro::platform::exitCodeNeedsTrailer(code))
        std::cerr << kavro::platform::exitCodeTrailer(code) << std::flush;
    return kavro::platform::exitStatusFor(code);
}
