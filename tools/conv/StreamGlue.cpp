// Where the driver and the input check reach the stream part of KavroConv
// (still-picture stream, frame count, carousel, program-stream analyser).
#include "tools/conv/StreamGlue.h"

#include "tools/conv/CheckAction.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/stream/StreamActions.h"

namespace kavro::conv {

void AnalyseForCheck(PsAnalysis& analysis, const InputInfo& input, const Settings& settings)
{
    stream::AnalyseForCheck(analysis, input, settings);
}

void StillAction(InputInfo input, Settings settings)
{
    stream::RunStillAction(input, settings, [](const std::string& out, const InputInfo& in, const Settings& s) {
        RunFfmpeg(out, in, s, "");
    });
}

void FramesAction(InputInfo input, Settings settings)
{
    stream::FramesAction(input, settings);
}

void DsmccAction(InputInfo input, Settings settings)
{
    stream::DsmccAction(input, settings);
}

}  // namespace kavro::conv
