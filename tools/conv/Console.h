#pragma once
// Standard output and standard error of a KavroConv run. Everything the
// program prints goes through these two, so tests can capture a whole run.
#include <ostream>

namespace kavro::conv {

std::ostream& ConOut();
std::ostream& ConErr();

// While alive, ConOut/ConErr write to the given streams (tests).
class ConsoleRedirect {
public:
    ConsoleRedirect(std::ostream& out, std::ostream& err);
    ~ConsoleRedirect();
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

private:
    std::ostream* previousOut_;
    std::ostream* previousErr_;
};

}  // namespace kavro::conv
