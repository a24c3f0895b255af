/*
 * Translates the run's settings into what the stream code takes: a context of output callbacks and
 * a plan for the still stream. Errors come back the other way as a status, which RaiseIfFailed
 * passes on.
 */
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
    // Captures settings by reference, so the callbacks see later changes to it.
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
    // NTSC formats play 29.97 pictures a second: the still holds as many
    // pictures as at 25 fill the same time (30 for 25), each 3003 ticks on.
    plan.still_pictures = settings.formatNTSC ? static_cast<std::uint16_t>((settings.stillPictures * 6 + 4) / 5)
                                              : settings.stillPictures;
    plan.picture_step = settings.formatNTSC ? 3003 : 3600;
    plan.still_audio_frames = settings.stillAudioFrames;
    plan.pack_size = settings.packSize;
    plan.pes_payload_size = settings.packPayload;
    plan.version_text = settings.version;
    return plan;
}

void RaiseIfFailed(const Settings& settings, const StreamStatus& status)
{
    // A status that holds a value is an error; an empty one means success.
    if (status) ReportError(settings, status->code, status->argument);
}

}  // namespace kavro::conv::stream
