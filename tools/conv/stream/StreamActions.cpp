#include "tools/conv/stream/StreamActions.h"

#include "tools/conv/TemporaryNames.h"
#include "tools/conv/Console.h"
#include "tools/conv/OutputFolder.h"
#include "tools/conv/Probe.h"
#include "tools/conv/RunLog.h"
#include "platform/Files.h"
#include "platform/RunTermination.h"
#include "tools/conv/stream/BiopObjects.h"
#include "tools/conv/stream/CarouselSections.h"
#include "tools/conv/stream/ConvBridge.h"
#include "tools/conv/stream/EarlyAnalysis.h"
#include "tools/conv/stream/FileSummary.h"
#include "tools/conv/stream/HexText.h"
#include "tools/conv/stream/FrameCount.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"
#include "tools/conv/stream/StillEncoding.h"
#include "tools/conv/stream/StillMultiplexer.h"
#include "tools/conv/stream/VideoEsParser.h"

#include <cstdio>

namespace kavro::conv::stream {

namespace {

std::string carouselLog(const std::vector<CarouselObject>& objects, const CarouselParams& p)
{
    std::string text = "Component_Tag: 0x" + HexText(p.component_tag, 2) + "\nVersion:       0x" + HexText(p.version, 2) +
                       "\nCarousel_ID:   0x" + HexText(p.carousel_id, 8) + "\nTransID_DSI:   0x" +
                       HexText(p.dsi_transaction_id, 8) + "\nTransID_DII:   0x" + HexText(p.dii_transaction_id, 8) + "\n";
    for (const CarouselObject& o : objects)
        text += "\nFileName:      " + o.name + "\nModuleID:      0x" + HexText(o.module_id, 4) + "\nObjectKey:     0x" +
                HexText(o.object_key, 8) + "\nContentSize:   " + std::to_string(o.content_size) +
                "\nModuleSize:    " + std::to_string(o.module_size) + "\n";
    return text;
}

std::string addressLog(const std::vector<CarouselObject>& objects, const std::string& outputFile)
{
    std::string text = "Output-File:   " + outputFile + "\nAddress:       ";
    for (std::size_t i = 1; i < objects.size(); ++i)
        text += "\n0x" + HexText(objects[i].address, 8) + ":    " + objects[i].name;
    return text;
}

}  // namespace

void RunStillAction(InputInfo input, Settings settings, const FfmpegRun& runFfmpeg)
{
    if (input.videoCodec.empty()) ReportError(settings, kErrNoVideoStream);
    RequireDecodablePicture(input, settings);
    // A folder that takes no output is refused before anything is encoded.
    PrepareOutputFolder(settings, kavro::platform::workNameFor(settings.outputFile).string());
    const StreamContext context = StreamContextFor(settings);

    StillEncodeRequest request;
    request.frame_path = settings.tmpPrefix + kStillVideoSuffix;
    // The encoded frame: removed when the run ends or is terminated; a stopping
    // error keeps it for a look at what the encoder made.
    kavro::platform::WorkFile frameFile(request.frame_path);
    request.bitrate = settings.bitRate;
    request.min_quantiser_scale = settings.minQuantiser;
    request.still_transfer_time = static_cast<std::uint64_t>(settings.firstScr);
    const FrameEncoder encode = [&](double quantiser) -> StreamStatus {
        Settings encodeSettings = settings;
        encodeSettings.quantiser = quantiser;
        runFfmpeg(request.frame_path, input, encodeSettings);
        return std::nullopt;
    };
    try {
        const EncodeResult encoded = EncodeStillFrame(request, encode, context);
        RaiseIfFailed(settings, encoded.status);
        settings.quantiser = encoded.quantiser_scale;

        PsAnalysis frame;
        const VideoFileResult es = AnalyseVideoStreamFile(frame, context, request.frame_path);
        RaiseIfFailed(settings, es.status);

        StillStreamPlan plan = StillPlanFor(settings);
        const std::string stream = BuildStillStream(es.stream, plan, frame, context);
        // Written under the output's work name, as every action writes, and
        // renamed when complete: a failed run leaves no half-written stream,
        // and what a killed one left goes with the next run in that folder.
        if (auto written = WriteWholeOutput(settings.outputFile, stream); !written)
            ReportOutputFailure(settings, written.error().text);
    } catch (const RunStopped&) {
        frameFile.keep();
        throw;
    }
}

void FramesAction(InputInfo input, Settings settings)
{
    const std::string text = std::to_string(CountFrames(input.path)) + " frames";
    ConOut() << text << std::flush;
    WriteLog(settings, MakeLogLine(text));
}

void DsmccAction(InputInfo input, Settings settings)
{
    settings.carouselFlag = true;  // one section per 4096-byte slot
    // Every run counts as a new version, also one that fails later. A run
    // whose version could not be kept stops: the next run would repeat it,
    // and receivers would take its carousel for the one they have.
    const std::filesystem::path stateFile = settings.programFolder + kStateFileName;
    const StateUpdate counted =
        UpdateStateFile(stateFile, input.path, kavro::platform::userConfigDir() / kStateFileName);
    RaiseIfFailed(settings, counted.status);
    if (counted.file != stateFile)
        WriteLog(settings, "The program folder takes no state file: versions are counted in '" +
                               counted.file.string() + "'");
    CarouselParams params = MakeCarouselParams(counted.version, settings.carouselId, settings.componentTag);
    ObjectList list = BuildObjectList(input.path, params);
    RaiseIfFailed(settings, list.status);
    WriteLog(settings, carouselLog(list.objects, params));

    // Built whole in memory and written in one step: no half-written carousel.
    const std::string output = BuildCarousel(list.objects, params, settings.carouselFlag);
    if (auto written = WriteWholeOutput(settings.outputFile, output); !written)
        ReportOutputFailure(settings, written.error().text);
    WriteLog(settings, addressLog(list.objects, settings.outputFile));
}

void AnalyseProgramStream(PsAnalysis& analysis, Settings settings, const std::string& fileName)
{
    const StreamContext context = StreamContextFor(settings);
    RaiseIfFailed(settings, AnalyseProgramStream(analysis, context, settings.detailed, fileName));
}

void AnalyseForCheck(PsAnalysis& analysis, const InputInfo& input, const Settings& settings)
{
    if (auto early = TakeEarlyAnalysis(input.path, settings.detailed, analysis)) {
        // Analysed while the probe ran: said now, in the place it belongs.
        const StreamContext context = StreamContextFor(settings);
        RaiseIfFailed(settings, ReplayRecorded(*early, analysis, context));
    } else {
        AnalyseProgramStream(analysis, settings, input.path);
    }
    if (settings.detailed) WriteLog(settings, BuildFileSummary(analysis));
}

}  // namespace kavro::conv::stream
