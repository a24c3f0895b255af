#include "tools/conv/stream/ConvBridge.h"

#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/RunLog.h"

namespace kavro::conv::stream {

StreamContext StreamContextFor(const Settings& settings)
{
    StreamContext context;
    context.dev = settings.devMode;
    context.verbose = settings.verbose;
    context.out = &ConOut();
    context.warn = [&settings](std::uint16_t code, const std::string& argument) {
        ReportError(settings, code, argument);
    };
    context.log = [&settings](const std::string& text) { WriteLog(settings, text); };
    return context;
}

StillStreamPlan StillPlanFor(const Settings& settings)
{
    StillStreamPlan plan;
    plan.still_transfer_time = static_cast<std::uint64_t>(settings.firstScr);
    plan.still_dts = static_cast<std::uint64_t>(settings.firstDts);
    plan.still_pts = static_cast<std::uint64_t>(settings.firstPts);
    plan.still_pictures = settings.stillPictures;
    plan.still_audio_frames = settings.stillAudioFrames;
    plan.pack_size = settings.packSize;
    plan.pes_payload_size = settings.packPayload;
    plan.version_text = settings.version;
    return plan;
}

void RaiseIfFailed(const Settings& settings, const StreamStatus& status)
{
    if (status) ReportError(settings, status->code, status->argument);
}

}  // namespace kavro::conv::stream
