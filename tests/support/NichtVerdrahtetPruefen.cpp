// Linked into every test program: a call into a hook between the planning
// program's rooms that nobody wired fails the running test (the programs
// only log it). A test that means to run without a hook wires a recording
// fake instead.
#include <gtest/gtest.h>

extern "C" __attribute__((visibility("default"))) void kavro_test_nicht_verdrahtet(const char* name)
{
    ADD_FAILURE() << "not wired: " << name;
}
