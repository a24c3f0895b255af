/*
 * Runs ffmpeg on the input, reads its messages back from a temporary file and has ParseProbeOutput
 * fill the description from them. The file is deleted once parsed, and what follows is console
 * output for verbose runs. RequireDecodablePicture is a separate check that relies on the codec
 * and size a probe has filled in.
 */
#include "tools/conv/Probe.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/RunTermination.h"
#include "tools/conv/TemporaryNames.h"
#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/ProbeParser.h"
#include "tools/conv/RunLog.h"

namespace kavro::conv {

void ProbeInput(InputInfo& input, const Settings& settings)
{
    // An empty function stands for having nothing to do meanwhile.
    ProbeInput(input, settings, {});
}

void ProbeInput(InputInfo& input, const Settings& settings, const std::function<void()>& meanwhile)
{
    if (settings.verbose)
        ConOut() << "Start analyzing the input file ";
    const std::string infoFile = settings.tmpPrefix + kFfmpegTextSuffix;
    platform::WorkFile workInfo(infoFile);  // gone also when the run is ended meanwhile
    RunFfmpeg(infoFile, input, settings, "", meanwhile);
    if (settings.verbose)
        ConOut() << "--> finished\n";

    // The inner block closes the stream before the file is deleted below.
    std::string text;
    {
        std::ifstream in(infoFile, std::ios::binary);
        if (!in)
            ReportError(settings, kErrInfoFileOpen, infoFile);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const ProbeFindings found = ParseProbeOutput(text, input, settings);
    if (std::remove(infoFile.c_str()) != 0)
        ReportError(settings, kErrDeleteFile, infoFile);
    workInfo.keep();  // removed already

    // The description is complete by now; the findings serve only the messages.
    if (!settings.verbose)
        return;
    if (IsImageContainer(input.container)) {
        ConOut() << "Input is an image (" << input.width << "x" << input.height << ")\n";
        return;
    }
    if (found.videoFound)
        ConOut() << "Found video stream (" << input.videoCodec << ")\n";
    if (found.audioFound)
        ConOut() << "Found audio stream (" << input.audioCodec << ")\n";
}

void RequireDecodablePicture(const InputInfo& input, const Settings& settings)
{
    // No codec means there is no video stream to decode, so such an input passes. With a codec,
    // one zero dimension is enough to refuse it.
    if (input.videoCodec.empty() || (input.width != 0 && input.height != 0))
        return;
    WriteLog(settings, "\nffmpeg cannot decode the picture of the input (" + input.videoCodec + ", no size)");
    ReportError(settings, kErrInputOpen, input.path);
}

}  // namespace kavro::conv
