#pragma once
// The program-stream analysis of a "-check" run, done while ffmpeg's probe of
// the same input runs: the probe is a process of its own, and both read the
// file, so the whole run takes about as long as the longer of the two.
//
// What the analysis would print, warn and log is recorded instead, because
// the run may only show it after the probe's findings and the input
// description; the check later replays it in the order it happened. A probe
// that ends the run discards the record, so nothing of the analysis shows.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"
#include "tools/conv/stream/PsAnalysis.h"
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::conv::stream {

// One thing the analysis said: console text, a warning, or a log text.
struct RecordedOutput {
    enum class Kind { Console, Warning, Log } kind = Kind::Console;
    std::string text;        // console or log text; the warning's argument
    std::uint16_t code = 0;  // the warning's code
};

struct RecordedAnalysis {
    std::string path;
    bool detailed = false;
    PsAnalysis start;     // the record the analysis started from
    PsAnalysis analysis;  // and where it ended
    StreamStatus status;
    std::vector<RecordedOutput> outputs;
};

// The analysis of the file from the start record, with everything it says
// recorded (the run's console, log and error report are not touched).
RecordedAnalysis AnalyseRecorded(const std::string& path, bool detailed, const PsAnalysis& start);

// Hands the recorded outputs to the context in their order and the record to
// `analysis`, which must be the start record; returns the analysis' status.
StreamStatus ReplayRecorded(const RecordedAnalysis& recorded, PsAnalysis& analysis, const StreamContext& context);

// Whether the run should analyse while it probes: a check without the
// developer trace (whose lines would all be held in memory) of a file that
// begins with a pack header. Any other input is analysed after the probe, if
// at all.
bool WorthAnalysingEarly(const InputInfo& input, const Settings& settings);

// The work to do while the probe runs for this run: records the analysis and
// keeps it for TakeEarlyAnalysis; empty when WorthAnalysingEarly says no.
// Clears what an earlier run kept.
std::function<void()> EarlyAnalysisFor(const InputInfo& input, const Settings& settings);

// The kept analysis of this path and pass from this start record, once;
// nothing otherwise.
std::optional<RecordedAnalysis> TakeEarlyAnalysis(const std::string& path, bool detailed, const PsAnalysis& start);

// Drops what an earlier run kept.
void ForgetEarlyAnalysis();

}  // namespace kavro::conv::stream
