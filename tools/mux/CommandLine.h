#pragma once
// The command line of KavroMux: "input [options]". Wrong options never stop
// the run; each is reported as a warning and parsing goes on.
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

enum class ParseOutcome {
    Run,          // go on with the run
    VersionShown  // a version text was printed; end with status 0
};

// Fills `settings` (which arrives with the defaults) and `analysis.input_path`
// from argv, starts the log and applies the default paths. Prints the
// version text instead when argv asks for it.
ParseOutcome ParseCommandLine(TsAnalysis& analysis, MuxSettings& settings, int argc,
                              const char* const* argv);

}  // namespace kavro::mux
