/*
 * Routes the program's output through two replaceable stream pointers, initially cout and cerr.
 */
#include "tools/conv/Console.h"

#include <iostream>

namespace kavro::conv {

namespace {
std::ostream* g_out = &std::cout;
std::ostream* g_err = &std::cerr;
}  // namespace

std::ostream& ConOut() { return *g_out; }
std::ostream& ConErr() { return *g_err; }

// Redirects may nest but must end in reverse order; the given streams must outlive them.
ConsoleRedirect::ConsoleRedirect(std::ostream& out, std::ostream& err)
    : previousOut_(g_out), previousErr_(g_err)
{
    g_out = &out;
    g_err = &err;
}

ConsoleRedirect::~ConsoleRedirect()
{
    g_out = previousOut_;
    g_err = previousErr_;
}

}  // namespace kavro::conv
