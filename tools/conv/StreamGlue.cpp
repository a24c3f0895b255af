// Where the driver and the input check reach the stream part of KavroConv
// (still-picture stream, frame count, carousel, program-stream analyser).
// Until a piece is there, its action answers with a clear stopping error.
#include "tools/conv/StreamGlue.h"

#include "tools/conv/CheckAction.h"
#include "tools/conv/ErrorReport.h"

namespace kavro::conv {

void AnalyseForCheck(PsAnalysis&, const InputInfo&, const Settings& settings)
{
    ReportError(settings, kErrNotBuilt, "program-stream analysis");
}

void StillAction(InputInfo, Settings settings)
{
    ReportError(settings, kErrNotBuilt, "-still");
}

void FramesAction(InputInfo, Settings settings)
{
    ReportError(settings, kErrNotBuilt, "-frames");
}

void DsmccAction(InputInfo, Settings settings)
{
    ReportError(settings, kErrNotBuilt, "-dsmcc");
}

}  // namespace kavro::conv
