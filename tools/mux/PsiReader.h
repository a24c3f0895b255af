#pragma once
// Reading the program from the input's PAT and PMT: the PMT PID, then the PCR
// PID, the video stream, up to two audio streams or (passthrough mode) up to
// 20 other streams. The findings go into the analysis record and into the
// output side of the settings.
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

// The PMT section under assembly across packets; lives for the run.
struct PmtAssembly {
    std::string pmt_section;
    uint16_t pmt_section_length = 0;  // 0: none under assembly
};

// `section`: from table_id to the end of the packet. 0 or 0x206.
uint16_t ParsePat(TsAnalysis& analysis, std::string_view section);

// `piece`: from the start of the section data in this packet to its end.
// 0 or 0x208. Logs each stream it takes; a 21st passthrough stream is
// reported as 0x212 (a warning).
uint16_t ParsePmt(TsAnalysis& analysis, std::string_view piece, MuxSettings& settings, PmtAssembly& assembly);

std::string StreamTypeName(uint16_t streamType);

}  // namespace kavro::mux
