#pragma once
// Frame count of a program stream's MPEG-2 video without parsing the whole
// file: the time code of the first GOP header (read forward from the start),
// the time code of a GOP header near the end (read backward from the end),
// and the pictures that follow that header. Time codes count frames at 25/s.
#include <cstdint>
#include <string>

namespace kavro::conv::stream {

inline constexpr std::uint32_t kFramesPerDay = 24u * 90000u;  // where a time code wraps

// The payloads of the complete video PES packets (stream_id 0xE0) at the front
// of the buffer, joined. A packet counts as complete when it ends the buffer
// or is followed by a start code from 0x1B9 to 0x1FF. Forward (keepFront
// false) the buffer keeps what follows the last packet taken, for the next
// chunk to be appended; backward (keepFront true) it keeps what precedes the
// first packet taken, for the previous chunk to be put in front of it.
std::string ExtractVideoPayload(std::string& buffer, bool keepFront);

// Finds the first GOP header in the elementary-stream buffer, drops what is
// before it and reads its time code as frames at 25/s; false when there is
// none yet or its time code has not fully arrived.
bool ReadGopTimeCode(std::string& buffer, std::uint32_t& frames);

// "\n--> " followed by the text.
std::string MakeLogLine(const std::string& text);

// The number of frames of the file; 0 when it cannot be read or holds no
// video. A last time code below the first counts as having passed midnight.
std::uint32_t CountFrames(const std::string& fileName);

}  // namespace kavro::conv::stream
