#pragma once
// "-check": whether an input can go to the coders unchanged. Judges the
// container and codecs, the picture size against "-f", and for MPEG-2
// program streams the properties the stream analyser finds. Prints one
// description line, then "Input seems to be valid" or stops with 0x0500
// listing every problem at once.
#include <functional>
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"
#include "tools/conv/stream/PsAnalysis.h"

namespace kavro::conv {

using stream::PsAnalysis;

// Runs the program-stream analyser over the input for the check.
using ProgramStreamAnalyser = std::function<void(PsAnalysis&, const InputInfo&, const Settings&)>;

// The record the check's analysis starts from.
PsAnalysis CheckStartRecord();

// The analyser the check uses; the stream part of the program provides it.
void AnalyseForCheck(PsAnalysis& analysis, const InputInfo& input, const Settings& settings);

std::string PrefixSemicolon(const std::string& text);
std::string CheckPictureSize(PsAnalysis& analysis, const Settings& settings);
std::string CheckMpeg2Stream(const PsAnalysis& analysis, const Settings& settings);
std::string CheckH26xInput(PsAnalysis& analysis, const InputInfo& input, const Settings& settings);
std::string CheckMpeg2Input(PsAnalysis& analysis, const InputInfo& input, const Settings& settings,
                            const ProgramStreamAnalyser& analyse);

// The one-line description ("MPEG2 SD (720x576; DAR 16:9); mp2").
std::string DescribeInput(const PsAnalysis& analysis, const InputInfo& input);

// The error list of the whole check (each message ends in "; ").
std::string CheckErrors(PsAnalysis& analysis, const InputInfo& input, const Settings& settings,
                        const ProgramStreamAnalyser& analyse);

// What KavroMux makes of a transport stream. `finding`: what it refuses in
// the body of the stream (scrambled packets, a program table that changes,
// lost packet sync, a clock that falls back, a picture rate that changes),
// empty for a fit stream and any other input; the check refuses it, and
// "-conv" refuses it before anything is converted, as it would convert only
// a part of the clip. `noDeviceAudio`: the program KavroMux takes lists no
// sound the devices play (MPEG audio as private data, say), whatever a
// player decodes.
struct TransportStreamFindings {
    std::string finding;
    bool noDeviceAudio = false;
};
TransportStreamFindings FindInTransportStream(const InputInfo& input);

void CheckAction(InputInfo input, Settings settings);

}  // namespace kavro::conv
