// Where the driver and the input check reach the stream part of KavroConv
// (still-picture stream, frame count, carousel, program-stream analyser).
#include "tools/conv/StreamGlue.h"

#include "tools/conv/CheckAction.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/stream/StreamActions.h"

namespace kavro::conv {

void AnalyseForCheck(PsAnalysis& analysis, const InputInfo& input, const Settings& settings)
{
    stream::AnalyseForCheck(analysis, input, settings);
}

void StillAction(InputInfo input, Settings settings)
{
    // The still encoder's test encodes and final frame go through the one ffmpeg runner.
    stream::RunStillAction(std::move(input), std::move(settings),
                           [](const std::string& output, const InputInfo& in, const Settings& s) {
                               RunFfmpeg(output, in, s, "");
                           });
}

void FramesAction(InputInfo input, Settings settings)
{
    stream::FramesAction(std::move(input), std::move(settings));
}

void DsmccAction(InputInfo input, Settings settings)
{
    stream::DsmccAction(std::move(input), std::move(settings));
}

}  // namespace kavro::conv
