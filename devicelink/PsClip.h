// Program-stream clips (format type 12): the data phase of a format send,
// which checks, measures, converts and sends a clip as the device-internal
// clip stream, and the fetch that rebuilds a program stream from it.
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/FormatJob.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::devicelink {

// Clip length in frames, or -1. Called after the format header was accepted.
std::int32_t SendPsClip(TCoderLink& link, const std::filesystem::path& file, std::uint32_t number, FormatJob* job,
                        std::int32_t clipValue);

bool GetFileChecked(TCoderLink& link, const std::filesystem::path& localFile);

// The length information of a clip, 13 bytes: byte count, length in frames,
// clip value, 0.
std::vector<std::uint8_t> clipLengthInfo(std::uint64_t byteCount, std::int32_t frames, std::int32_t clipValue);

// The end of a clip's data phase: KiB sent into the job, the pause, the
// acknowledge mode off, the result code, and the count to announce (one too
// many when the clip failed or has no length, so the device drops it).
struct ClipEndState {
    std::uint8_t code = 0;
    std::uint64_t count = 0;
};
ClipEndState endClipData(TCoderLink& link, FormatJob* job, bool noLength);

// Sends the 13-byte length information and compares the device's count.
enum class ClipEnd { Accepted, Rejected, NoAnswer };
ClipEnd exchangeClipLength(TCoderLink& link, std::uint64_t count, std::int32_t length, std::int32_t clipValue);

// Reports a clip that did not arrive; refusal codes stay as they are.
void reportClipFailure(TCoderLink& link, std::uint8_t code);

// What the link counts itself while it converts a clip: MPEG audio frames of
// 24 ms, and pictures of the 25 Hz clips it converts.
inline constexpr double kAudioFrameSeconds = 0.024;
inline constexpr double kPictureSeconds = 0.040;

// The final status line of a clip send: how long the transfer took, and the
// playing time of the sound and of the picture sent, in seconds.
std::string clipOkText(std::chrono::steady_clock::duration d, double audioSeconds, double videoSeconds);

}  // namespace kavro::devicelink
