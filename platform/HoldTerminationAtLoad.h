#pragma once
// Included by a program's main.cpp (once per program): the termination
// requests are held from before the libraries' own start-up code runs, not
// only from the first line of main. Loading Qt and the suite's libraries takes
// a noticeable while on a busy machine, and a request in that while would end
// a program started by hand by the signal's death. Entries of .preinit_array
// run once the program and its libraries are loaded and relocated, before any
// library's initialisation; only the program itself may carry them.
#include "platform/RunTermination.h"

namespace kavro::platform::detail {

inline void holdTerminationRequestsAtLoad(int, char**, char**)
{
    holdTerminationRequests();
}

// Not const: the section holds writable pointers.
[[gnu::used, gnu::section(".preinit_array")]] static void (*holdTerminationRequestsAtLoadEntry)(int, char**, char**) =
    &holdTerminationRequestsAtLoad;

}  // namespace kavro::platform::detail
