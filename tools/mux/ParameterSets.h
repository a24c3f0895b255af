#pragma once
// Readers of the H.264 and H.265 parameter sets, the VUI up to the timing
// information (H.265) or the bitstream restriction (H.264), the H.264 HRD
// parameters and the picture-timing SEI. Each takes the NAL unit payload
// after the NAL header, removes the emulation-prevention bytes from a copy
// and reads the syntax elements in the standards' order; what it does not
// keep it reads and drops. A payload that runs short reports 0xFFFF
// ("unknown") once and the reader ends.
#include <string>

#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

void ParseAvcSps(TsAnalysis& analysis, const std::string& payload);   // nal_unit_type 7
void ParseHevcVps(TsAnalysis& analysis, const std::string& payload);  // type 32
void ParseHevcSps(TsAnalysis& analysis, const std::string& payload);  // type 33
// One SEI NAL unit (H.264 type 6, H.265 prefix SEI type 39), by the
// analysis' video_stream_type.
void ParseSeiMessages(TsAnalysis& analysis, const std::string& payload);

}  // namespace kavro::mux
