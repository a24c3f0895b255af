// Transport-stream clips (format type 14): the data phase of a format send.
// A stream the converter already prepared goes as it is; any other transport
// stream is re-multiplexed onto the player's PIDs behind an auxiliary packet;
// a program stream is converted into such a transport stream.
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/FormatJob.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kavro::devicelink {

// Clip length in frames, or -1.
std::int32_t SendTsClip(TCoderLink& link, const std::filesystem::path& file, std::uint16_t number, FormatJob* job,
                        std::int32_t clipValue);

// Frame count of a prepared stream (its first packet is an auxiliary packet);
// nothing when the stream is not prepared.
std::optional<std::uint32_t> preparedFrames(const std::uint8_t* firstPacket, std::size_t size);

}  // namespace kavro::devicelink
