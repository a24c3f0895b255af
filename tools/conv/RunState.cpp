/*
 * Holds the one RunState; a reset assigns defaults in place, so references from CurrentRun stay
 * valid.
 */
#include "tools/conv/RunState.h"

namespace kavro::conv {

namespace {
RunState g_run;
}

RunState& CurrentRun() { return g_run; }
void ResetRunState() { g_run = RunState{}; }

}  // namespace kavro::conv
