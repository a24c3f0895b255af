#pragma once
// What "Ja" to a failed slave run's question shows when the run left no
// protocol (its run folder could not be written): that none was written, why,
// and the last whole protocol of that slave, which stays in the
// installation's data folder, marked as an earlier run's.
#include <filesystem>
#include <string>

namespace kavro::exchange {

// The text in the operator's language. `gruende`: what KavroSync said on
// standard error (empty: the exit code's text is the reason); `letztes`: the
// last whole protocol, shown below when it can be read.
std::string FehlendesProtokollText(const std::filesystem::path& protokoll, const std::string& gruende, int exitCode,
                                   const std::filesystem::path& letztes);

}  // namespace kavro::exchange
