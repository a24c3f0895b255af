#include "tools/conv/SnapAction.h"

#include <filesystem>
#include <string>

#include "platform/RunTermination.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegCommand.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/Geometry.h"
#include "tools/conv/OutputFolder.h"

namespace kavro::conv {

void SnapAction(const InputInfo& input, Settings& s)
{
    if (s.height == 0)
        s.height = 38;
    s.par = 1.0;
    s.dar = input.dar;
    s.width = s.adjustWidth = TruncToU16(static_cast<long double>(input.dar) * s.height);
    s.adjustHeight = s.height;
    s.logoMode = true;  // scale to exactly this size, no crop, no pad
    // A thumbnail is a picture: any other output name runs nothing.
    if (!SnapshotPictureType(s.outputFile))
        return;
    // ffmpeg ends without error and writes nothing when the start frame lies
    // past the end; an older thumbnail of that name must not pass for the new one.
    std::error_code ec;
    std::filesystem::remove(s.outputFile, ec);
    // Made under a work name and renamed when complete. The work name ends in
    // the picture type's own extension, which tells ffmpeg what to write.
    platform::WorkFile work(SnapshotWorkName(s.outputFile));
    PrepareOutputFolder(s, work.path().string());
    RunFfmpeg(work.path().string(), input, s, "");
    if (!std::filesystem::exists(work.path(), ec))
        ReportError(s, kErrSnapNoPicture, std::to_string(s.startFrame));
    if (auto moved = work.moveTo(s.outputFile); !moved)
        ReportOutputFailure(s, moved.error().text);
}

}  // namespace kavro::conv
