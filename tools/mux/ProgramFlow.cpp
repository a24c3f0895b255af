#include "tools/mux/ProgramFlow.h"

#include <ostream>

#include "tools/mux/CommandLine.h"
#include "tools/mux/FfmpegRun.h"
#include "tools/mux/InputPreparation.h"
#include "tools/mux/MuxText.h"
#include "tools/mux/TsReport.h"
#include "tools/mux/TsRewriter.h"

namespace kavro::mux {

int RunKavroMux(int argc, const char* const* argv)
{
    MuxSettings settings = DefaultMuxSettings();
    TsAnalysis analysis = DefaultTsAnalysis();
    if (ParseCommandLine(analysis, settings, argc, argv) == ParseOutcome::VersionShown)
        return 0;
    if (auto st = PrepareInput(analysis, settings); st.stopped())
        return st.code();
    if (auto st = RewriteTransportStream(analysis, settings); st.stopped())
        return st.code();
    WriteReport(analysis, settings);
    std::ostream& out = *Console().out;
    if (settings.video_stream_type != 0)
        out << "frames=" << analysis.frame_count << " fps=" << FormatFps(analysis.fps);
    else
        out << FormatDuration(static_cast<uint32_t>(analysis.duration_ms)) << "\n\n";
    out.flush();
    if (analysis.input_converted)
        RemoveQuietly(analysis.input_path);
    return 0;
}

}  // namespace kavro::mux
