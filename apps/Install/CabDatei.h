#pragma once
// The file table of a cabinet file (the "MSCF" format), for the build step
// that marks members as executable or read-only and gives them their local
// times after gcab made the cabinet.
//
// Layout (little-endian): CFHEADER "MSCF", reserved 4, cbCabinet 4,
// reserved 4, coffFiles 4, reserved 4, version 2, cFolders 2, cFiles 2,
// flags 2, setID 2, iCabinet 2, then optional reserve sizes (flag 4) and
// previous/next cabinet names (flags 1/2). At coffFiles, cFiles CFFILE
// entries: cbFile 4, uoffFolderStart 4, iFolder 2, date 2, time 2,
// attribs 2, name (zero-terminated).
#include "platform/Result.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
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
    size_t datumPosition = 0;     // byte offset of the date field (the time follows)
};

// A member's date and time as the cabinet stores them: the local wall-clock
// time in DOS form (2-second steps, 1980 to 2107).
struct DosZeit
{
    std::uint16_t datum = 0;
    std::uint16_t zeit = 0;
};

// Reads the file table; every offset and length is checked against the data.
platform::Result<std::vector<CabEintrag>> CabEintraegeLesen(const std::string& cab);

// Sets the attribs field of one entry in place.
void CabAttributSetzen(std::string& cab, const CabEintrag& eintrag, std::uint16_t attribute);

// A moment as the local DOS date and time of this process's time zone; odd
// seconds round down, moments outside the DOS range take its first or last
// second.
DosZeit LokaleDosZeit(std::time_t zeit);

// Sets the date and time fields of one entry in place.
void CabZeitSetzen(std::string& cab, const CabEintrag& eintrag, DosZeit zeit);

// gcab stores the UTC fields of a file's modification time, while a
// cabinet's member time names the local time that the extracting side gives
// the file: every member whose file lies below `ordner` (the folder gcab was
// run in) gets its file's modification time as local DOS time.
void CabZeitenAusOrdner(std::string& cab, const std::vector<CabEintrag>& eintraege, const std::filesystem::path& ordner);

}  // namespace kavro::install
