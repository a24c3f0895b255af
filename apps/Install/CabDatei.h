#pragma once
// The file table of a cabinet file (the "MSCF" format), for the build step
// that marks members as executable or read-only after gcab made the cabinet.
//
// Layout (little-endian): CFHEADER "MSCF", reserved 4, cbCabinet 4,
// reserved 4, coffFiles 4, reserved 4, version 2, cFolders 2, cFiles 2,
// flags 2, setID 2, iCabinet 2, then optional reserve sizes (flag 4) and
// previous/next cabinet names (flags 1/2). At coffFiles, cFiles CFFILE
// entries: cbFile 4, uoffFolderStart 4, iFolder 2, date 2, time 2,
// attribs 2, name (zero-terminated).
#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::install {

inline constexpr std::uint16_t kCabAttrReadOnly = 0x01;
inline constexpr std::uint16_t kCabAttrHidden = 0x02;
inline constexpr std::uint16_t kCabAttrSystem = 0x04;
inline constexpr std::uint16_t kCabAttrArchive = 0x20;
inline constexpr std::uint16_t kCabAttrExec = 0x40;
inline constexpr std::uint16_t kCabAttrUtfName = 0x80;

struct CabEintrag
{
    std::string name;          // as stored, folders split by '\'
    std::uint32_t groesse = 0;
    std::uint16_t datum = 0;   // DOS date
    std::uint16_t zeit = 0;    // DOS time
    std::uint16_t attribute = 0;
    size_t attributPosition = 0;  // byte offset of the attribs field
};

// Reads the file table; every offset and length is checked against the data.
platform::Result<std::vector<CabEintrag>> CabEintraegeLesen(const std::string& cab);

// Sets the attribs field of one entry in place.
void CabAttributSetzen(std::string& cab, const CabEintrag& eintrag, std::uint16_t attribute);

}  // namespace kavro::install
