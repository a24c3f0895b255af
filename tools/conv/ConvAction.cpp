#include "tools/conv/ConvAction.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/RunTermination.h"
#include "tools/conv/CheckAction.h"
#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegCommand.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/OutputFolder.h"
#include "tools/conv/Probe.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

void ConvAction(InputInfo input, Settings s)
{
    // Without a picture there is nothing to fit into the frame, and ffmpeg
    // would write a stream of audio alone.
    if (input.videoCodec.empty())
        ReportError(s, kErrNoVideoStream);
    RequireDecodablePicture(input, s);
    // ffmpeg would follow the first program table only, or decode noise from
    // scrambled packets, and call the part a whole: such a stream is refused
    // as the check refuses it.
    if (const auto found = FindInTransportStream(input); !found.finding.empty())
        ReportError(s, kErrCheckFailed, found.finding);
    if (s.bitRate == 0)
        s.bitRate = s.formatSD ? 6000000 : 12000000;
    if (s.verbose)
        ConOut() << "Start encoding the video stream ";
    const std::string audio = input.audioCodec == "mp2" && input.sampleRate == 48000
                                  ? " -acodec copy"
                                  : " -acodec mp2 -ac 2 -ab 256k -ar 48000";
    // The stream is made under a work name beside the output and renamed
    // when complete: an interrupted run leaves nothing under the output's name.
    platform::WorkFile work(platform::workNameFor(s.outputFile));
    // Only a program stream is made here; another output name runs nothing.
    if (FfmpegKindFor(s.outputFile) == FfmpegKind::ProgramStream) {
        PrepareOutputFolder(s, work.path().string());
        RunFfmpeg(work.path().string(), input, s, audio);
    }
    if (s.verbose)
        ConOut() << "--> finished\n";
    {
        // ffmpeg's VOB muxer leaves the program end code out.
        errno = 0;
        std::ofstream out(work.path(), std::ios::binary | std::ios::app);
        if (out)
            out.write(kProgramEndCode, 4);
        out.close();
        if (!out)
            ReportOutputFailure(s, std::strerror(errno != 0 ? errno : EIO));
        if (auto moved = work.moveTo(s.outputFile); !moved)
            ReportOutputFailure(s, moved.error().text);
    }
    WriteLog(s, "\nCreated a MPEG-II-PS file (" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                    ", DAR " + tools::FormatGeneral(s.dar) + ")");
}

}  // namespace kavro::conv
