#pragma once
// The firmware thresholds of the current device and the small format checks
// of the player types.
//
// A feature of the device is on when the device's firmware number (`Firmware`
// of `oKavro`) is at least the threshold; 999 means "never on these devices".
// The table depends on the controller kind (12 or 14) and the device code:
// the newer family (205, 209, 211) gets logos (457) and the "STAT" play
// status (500); the codes 225 and 229 switch off everything that depends on
// the firmware number.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Records.h"

namespace kavro::common {

inline constexpr std::int32_t FwNie = 999;

struct RFirmwareVersion {
  std::int32_t Nummer = 0;     // the firmware number the table was made for
  std::string Text;            // the same as text ("4.28")
  std::int32_t FwAudio = FwNie;      // audio switches " /U" of the play script
  std::int32_t FwVers = FwNie;       // "#VERS: " line of the play script
  std::int32_t FwConfig = FwNie;     // "#CONFIG" block of the play script
  std::int32_t FwStartArt = FwNie;   // newer start switches of a block start
  std::int32_t FwSonder = FwNie;     // special items (encoders A..D, S0, S1)
  std::int32_t FwZeitmarke = FwNie;  // time-mark entry of the block menu
  std::int32_t FwReNr = FwNie;       // replacing an item under a temporary number
  std::int32_t FwKopie = FwNie;      // tables sent as "Kopie" + name, renamed on the device
  std::int32_t FwLogo = FwNie;       // logos, banners, EPG banners
  std::int32_t VersScriptID = 8000510;  // program version from which STAT carries the ScriptID
  std::int32_t FwTafeldatum = FwNie;    // page-date option of the teletext transfer
  std::int32_t FwSlot = FwNie;          // slot-mode words of the device
  std::int32_t FwStat = FwNie;          // "STAT" play status and several players
  std::int32_t FwStandardbildGross = FwNie;  // up to this firmware a standard picture stays small
  std::int32_t FwEPG = FwNie;                // weekday form of the EPG file
};

// The thresholds of the current device; filled by FirmwareGrenzenSetzen.
RFirmwareVersion& FirmwareVersion();

// Fills the thresholds from `ControlerArt` and `DevCode` of `oKavro`. The
// record starts from "never" each time, so nothing of the device opened
// before survives (an unknown controller kind gets no feature).
void FirmwareGrenzenSetzen();

// The firmware of the current device reaches the threshold.
bool FirmwareAb(std::int32_t schwelle);

// The current device is worked on without a connection (`Offline`).
bool GeraetVirtuell();

// The device takes audio items and the play script's audio switches: its
// firmware reaches the audio threshold, or it is worked on without a
// connection.
bool GeraetHatAudioOption();

// Device codes of the newer family (205, 209, 211).
bool IstNeuesGeraet(std::int32_t devCode);
// Devices with more than one player: 209 (two) and 211 (four).
bool IstMehrPlayerGeraet(std::int32_t devCode);

// The player type may play the format word: the whole 16-bit word equals one
// of the type's format codes x 256.
bool FormatPasstZuPlayer(TPlayerTyp typ, std::uint32_t formatWort);
bool FormatPasstZuPlayer(std::uint8_t typ, std::uint32_t formatWort);

// The name of a player type from the low 7 bits of its byte ("MPEG2",
// "H264 MPEG1", ...; "Undefiniert" for a value outside the table).
std::string PlayerTypInString(std::uint8_t typ);

// 256 "4:3", 512 "16:9", 768 "720p", 0 empty, any other "1080i".
std::string BildFormatText(std::int32_t formatWort);

// The path up to and including its last separator before the last
// character ("a\b\c" → "a\b\", "a/b/" → "a/"); unchanged when shorter than 4
// characters or without such a separator. Both "\" (paths stored by Windows
// installations) and "/" count as separators.
std::string UebergeordneterOrdner(std::string_view pfad);

}  // namespace kavro::common
