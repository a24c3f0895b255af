#pragma once
// Which kind of input a run has (transport stream, mp3, still picture) and
// the ffmpeg conversion of the last two into a temporary transport stream
// that then stands in for the input.
#include <string>

#include "tools/shared/TemporaryHold.h"
#include "tools/mux/FfmpegCommand.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

// Settings are taken by value: a conversion's changes never reach the caller.
MuxStatus PrepareInput(TsAnalysis& analysis, MuxSettings settings);

// 0x47 at offsets 0 and 188, or at 4 and 196 (192-byte packets). Reports
// 0x0003 when the file cannot be opened.
MuxStatus IsTransportStream(const std::string& path, const MuxSettings& settings, bool& result);
// "ID3", or a frame header 0xFF 0xFB / 0xFF 0xFD (missing bytes read as 'X').
MuxStatus IsMp3File(const std::string& path, const MuxSettings& settings, bool& result);

MuxStatus ConvertMp3ToTs(TsAnalysis& analysis, MuxSettings settings);

// A file the run would write over its input (whatever kind of input) is
// refused with `code` (0x0004 for the output, 0x0005 for the temporary
// stream) and "<file> (the input file itself)": the input would be lost.
MuxStatus RefuseWritingOverInput(const std::string& input, const std::string& file, uint16_t code,
                                 const MuxSettings& settings);

// The output or the temporary stream named like the log (which the run
// writes from its start) is refused alike: "<file> (the log file itself)".
MuxStatus RefuseWritingOverLog(const std::string& file, uint16_t code, const MuxSettings& settings);

// Holds the temporary stream's name (`-t`) for this run, with the hold
// KavroConv takes on its prefix: while either program's run holds it, a
// second run of either is refused with 0x0005 and "<file> (in use by another
// run)"; a file of the user's under one of the run's names with "<file> (the
// name exists: a file of its own)", and left as it is; a hold that cannot be
// made with 0x0005 and the system's reason. What a killed run left under the
// names is taken over.
MuxStatus ClaimTemporaryStream(const MuxSettings& settings, kavro::tools::TemporaryHold& claim);

// The mp3 command for `program` (exposed for the tests).
FfmpegCommand Mp3Command(const std::string& program, const TsAnalysis& analysis, const MuxSettings& settings);

}  // namespace kavro::mux
