// KavroConv: the console converter of the Kavro suite.
#include <iostream>

#include "platform/ExitCode.h"
#include "platform/RunTermination.h"
#include "tools/conv/ConvMain.h"

int main(int argc, char** argv)
{
    kavro::platform::endRunOnTermination();
    const int code = kavro::conv::RunKavroConv(argc, argv);
    std::cout.flush();
    // A code that does not fit the status byte is also written out in full.
    std::cerr << kavro::platform::exitCodeTrailer(code) << std::flush;
    return kavro::platform::exitStatusFor(code);
}
