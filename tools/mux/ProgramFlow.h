#pragma once
// The whole KavroMux run: command line, input preparation, rewriting pass,
// report, result line on standard output ("frames=<n> fps=<r>" with video,
// the duration and two line breaks without), removal of the temporary stream.
namespace kavro::mux {

// Returns the run's exit code: 0, or the code of the stopping error.
int RunKavroMux(int argc, const char* const* argv);

}  // namespace kavro::mux
