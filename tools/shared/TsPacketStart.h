#pragma once
// Whether a file begins with transport-stream packets: a sync byte 0x47 at
// 0 and 188 (188-byte packets), or at 4 and 196 (192-byte packets with a
// 4-byte time code in front). KavroMux reads only such a file as a transport
// stream, so KavroConv's check passes a transport stream only when it begins
// this way: a stream cut mid-packet is refused by both alike.
#include <string>

namespace kavro::tools {

// False also when the file cannot be read or is too short for two packets.
bool StartsWithTsPackets(const std::string& path);

}  // namespace kavro::tools
