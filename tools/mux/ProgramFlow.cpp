#include "tools/mux/ProgramFlow.h"

#include <memory>
#include <ostream>
#include <vector>

#include "platform/RunTermination.h"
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
    bool isTs = false;
    if (auto st = IsTransportStream(analysis.input_path, settings, isTs); st.stopped())
        return st.code();
    // No kind of input is written over: refused before anything is made.
    if (auto st = RefuseWritingOverInput(analysis.input_path, settings.output_path, 0x0004, settings); st.stopped())
        return st.code();
    if (!isTs) {
        if (auto st = RefuseWritingOverInput(analysis.input_path, settings.temp_path, 0x0005, settings); st.stopped())
            return st.code();
    }
    // Nor is the log: its lines would end up in the stream, or the stream in it.
    if (auto st = RefuseWritingOverLog(settings.output_path, 0x0004, settings); st.stopped())
        return st.code();
    if (!isTs) {
        if (auto st = RefuseWritingOverLog(settings.temp_path, 0x0005, settings); st.stopped())
            return st.code();
    }
    // The temporary stream's name is this run's before anything is encoded.
    kavro::tools::TemporaryHold temporaryClaim;
    if (!isTs) {
        if (auto st = ClaimTemporaryStream(settings, temporaryClaim); st.stopped())
            return st.code();
    }
    // The encoder's files of a converted input belong to the run: gone when
    // it ends, however it ends (what ffmpeg said of a failure is in the log).
    std::vector<std::unique_ptr<platform::WorkFile>> encoderFiles;
    if (!isTs) {
        for (const std::string& name : EncoderFiles(settings))
            encoderFiles.push_back(std::make_unique<platform::WorkFile>(name));
    }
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
