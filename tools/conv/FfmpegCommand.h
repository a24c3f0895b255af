#pragma once
// The ffmpeg command lines of KavroConv. The kind of command follows the last
// three characters of the output name: "txt" probe, "jpg"/"png"/"pam" one
// picture, "m2v" raw MPEG-2 video, "mpg" MPEG-2 program stream (VOB muxer).
// Each command is built twice from the same pieces: as an argument vector
// that is run (never through a shell), and as the command text that goes
// into the log.
#include <optional>
#include <string>
#include <vector>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

enum class FfmpegKind { Probe, Picture, RawVideo, ProgramStream };

// The kind for an output name; none when its extension is none of the six.
std::optional<FfmpegKind> FfmpegKindFor(const std::string& outputPath);

// The picture type of a snapshot's output name, "jpg", "png" or "pam", told
// from its extension without regard to case (".jpeg" is a JPEG too); none
// for a name that is no picture's.
std::optional<std::string> SnapshotPictureType(const std::string& outputPath);

// The work name a snapshot is made under: the output's, ending in its picture
// type's own extension ("x.JPG" is made as ".x~<pid>~part.jpg"); empty for a
// name that is no picture's.
std::string SnapshotWorkName(const std::string& outputPath);

struct FfmpegCommand {
    FfmpegKind kind;
    std::vector<std::string> args;  // after the program
    std::string logText;            // the command as logged
};

// Builds the command. `program` and `stderrPath` appear only in the log text.
std::optional<FfmpegCommand> BuildFfmpegCommand(const std::string& program, const std::string& stderrPath,
                                                const std::string& outputPath, const InputInfo& input,
                                                const Settings& settings, const std::string& extraArgs);

// The picture filter (scale, crop, pad) without the surrounding quotes;
// empty when the frame size is not set or the input has no picture size.
std::string PictureFilter(const InputInfo& input, const Settings& settings);

// The seek time of a start frame ("-ss" value), frames at 25 per second.
std::string SeekTime(std::uint32_t startFrame);

// Splits an extra-argument text at blanks; double quotes group and are removed.
std::vector<std::string> SplitArguments(const std::string& text);

// When the text holds a blank: wraps it in double quotes and returns true.
bool QuotePath(std::string& path);

// "st", "nd", "rd" or "th" for a call counter.
std::string OrdinalSuffix(unsigned n);

}  // namespace kavro::conv
