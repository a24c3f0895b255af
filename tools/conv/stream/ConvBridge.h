#pragma once
// Binds the stream code to the KavroConv run: its settings, console, error
// reporter and log.
#include "tools/conv/Settings.h"
#include "tools/conv/stream/StillMultiplexer.h"
#include "tools/conv/stream/StreamContext.h"

namespace kavro::conv::stream {

// Warnings go to ReportError, log texts to WriteLog, console lines to ConOut.
// The context refers to settings, which must outlive it.
StreamContext StreamContextFor(const Settings& settings);

// The still-stream values of the settings.
StillStreamPlan StillPlanFor(const Settings& settings);

// Hands a stopping error to ReportError, which ends the run; nothing when ok.
void RaiseIfFailed(const Settings& settings, const StreamStatus& status);

}  // namespace kavro::conv::stream
