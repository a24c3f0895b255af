#include "tools/conv/stream/StreamActions.h"

#include "tools/conv/Console.h"
#include "tools/conv/RunLog.h"
#include "tools/conv/stream/ConvBridge.h"
#include "tools/conv/stream/FrameCount.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"

namespace kavro::conv::stream {

void FramesAction(InputInfo input, Settings settings)
{
    const std::string text = std::to_string(CountFrames(input.path)) + " frames";
    ConOut() << text << std::flush;
    WriteLog(settings, MakeLogLine(text));
}

void AnalyseProgramStream(PsAnalysis& analysis, Settings settings, const std::string& fileName)
{
    const StreamContext context = StreamContextFor(settings);
    RaiseIfFailed(settings, AnalyseProgramStream(analysis, context, settings.detailed, fileName));
}

}  // namespace kavro::conv::stream
