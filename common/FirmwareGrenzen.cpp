/*
 * Holds the firmware numbers from which a device offers its features, and answers questions about
 * device, formats and paths. FirmwareGrenzenSetzen derives the limits from the device in Zustand()
 * and replaces the one shared record that FirmwareVersion() hands out. It has to run again after
 * the device changes, before limits are compared through FirmwareAb. The format, text and folder
 * functions depend on their arguments alone.
 */
#include "common/FirmwareGrenzen.h"

#include <algorithm>
#include <array>
#include <span>

namespace kavro::common {

namespace {

// FwLogo and FwStat are left alone, here and in Kind14Setzen, because they depend on the device
// code. Nummer and Text hold the same version and must change together.
void Kind12Setzen(RFirmwareVersion& f) {
  f.Nummer = 161;
  f.Text = "1.61";
  f.FwAudio = 164;
  f.FwVers = 162;
  f.FwConfig = 163;
  f.FwStartArt = 159;
  f.FwSonder = FwNie;
  f.FwZeitmarke = 159;
  f.FwReNr = 167;
  f.FwKopie = 173;
  f.FwTafeldatum = FwNie;
  f.FwSlot = FwNie;
  f.FwStandardbildGross = FwNie;
  f.FwEPG = FwNie;
}

void Kind14Setzen(RFirmwareVersion& f) {
  f.Nummer = 428;
  f.Text = "4.28";
  f.FwAudio = 433;
  f.FwVers = 430;
  f.FwConfig = 431;
  f.FwStartArt = 427;
  f.FwSonder = 431;
  f.FwZeitmarke = 427;
  f.FwReNr = 435;
  f.FwKopie = 442;
  f.FwTafeldatum = 457;
  f.FwSlot = 461;
  f.FwStandardbildGross = 500;
  f.FwEPG = 509;
}

// Codes 225 and 229: nothing that depends on the firmware number; logos,
// the play status and the EPG form keep what the kind gave them.
void OhneFirmwareSetzen(RFirmwareVersion& f) {
  f.Text.clear();
  f.Nummer = 0;
  for (std::int32_t* w : {&f.FwAudio, &f.FwVers, &f.FwConfig, &f.FwStartArt, &f.FwSonder, &f.FwZeitmarke,
                          &f.FwReNr, &f.FwKopie, &f.FwTafeldatum, &f.FwSlot})
    *w = FwNie;
  f.FwStandardbildGross = 500;
}

// Format codes each player type may play (index = TPlayerTyp).
constexpr std::array<std::uint8_t, 8> kMpeg2{1, 2, 3, 4, 5, 6, 13, 23};
// Code 23 is also in kMpeg2, so types 1 and 2 both accept it.
constexpr std::array<std::uint8_t, 8> kH264Mpeg1{7, 8, 9, 15, 17, 19, 21, 23};
constexpr std::array<std::uint8_t, 7> kH264Ac3{10, 11, 12, 16, 18, 20, 22};
constexpr std::array<std::uint8_t, 2> kH265{29, 30};
constexpr std::array<std::uint8_t, 1> kPmt{31};

// An unknown type gets an empty span and so matches no format. The arrays are static, so the span
// stays valid after the return.
std::span<const std::uint8_t> CodesDesTyps(std::uint8_t typ) {
  switch (typ) {
    case 1: return kMpeg2;
    case 2: return kH264Mpeg1;
    case 3: return kH264Ac3;
    case 4: return kH265;
    case 5: return kPmt;
    default: return {};
  }
}

}  // namespace

RFirmwareVersion& FirmwareVersion() {
  static RFirmwareVersion version;
  return version;
}

void FirmwareGrenzenSetzen() {
  const KavroGeraet& g = Zustand().oKavro;
  RFirmwareVersion f;  // "never" everywhere: nothing of the previous device
  f.VersScriptID = 8000510;
  if (g.ControlerArt == 12) Kind12Setzen(f);
  const bool neu = IstNeuesGeraet(g.DevCode);
  f.FwLogo = neu ? 457 : FwNie;
  f.FwStat = neu ? 500 : FwNie;
  if (g.ControlerArt == 14) Kind14Setzen(f);
  // Must come last, as it overrides what the kind has set.
  if (g.DevCode == 225 || g.DevCode == 229) OhneFirmwareSetzen(f);
  FirmwareVersion() = std::move(f);
}

bool FirmwareAb(std::int32_t schwelle) { return Zustand().oKavro.Firmware >= schwelle; }

bool GeraetVirtuell() { return Zustand().oKavro.Offline; }

// A virtual device has the option whatever its firmware number.
bool GeraetHatAudioOption() { return FirmwareAb(FirmwareVersion().FwAudio) || GeraetVirtuell(); }

bool IstNeuesGeraet(std::int32_t devCode) { return devCode == 205 || devCode == 209 || devCode == 211; }

// Narrower than IstNeuesGeraet: 205 is new but not in this group.
bool IstMehrPlayerGeraet(std::int32_t devCode) { return devCode == 209 || devCode == 211; }

// The code sits in the high byte and the low byte must be 0: 0x0700 is code 7 and fits type 2,
// 0x0701 fits none.
bool FormatPasstZuPlayer(std::uint8_t typ, std::uint32_t formatWort) {
  if (formatWort > 0xFFFF || (formatWort & 0xFF) != 0) return false;
  const auto codes = CodesDesTyps(typ);
  return std::find(codes.begin(), codes.end(), formatWort >> 8) != codes.end();
}

bool FormatPasstZuPlayer(TPlayerTyp typ, std::uint32_t formatWort) {
  return FormatPasstZuPlayer(static_cast<std::uint8_t>(typ), formatWort);
}

std::string PlayerTypInString(std::uint8_t typ) {
  // The top bit is ignored, so 0x81 reads "MPEG2"; FormatPasstZuPlayer does not mask it and finds
  // no codes for 0x81.
  switch (typ & 0x7F) {
    case 0: return "Kein Playertyp";
    case 1: return "MPEG2";
    case 2: return "H264 MPEG1";
    case 3: return "H264 AC3";
    case 4: return "H265";
    case 5: return "PMT";
    default: return "Undefiniert";
  }
}

std::string BildFormatText(std::int32_t formatWort) {
  // Same layout as above: 256, 512 and 768 are codes 1, 2 and 3 in the high byte.
  switch (formatWort) {
    case 0: return {};
    case 256: return "4:3";
    case 512: return "16:9";
    case 768: return "720p";
    default: return "1080i";
  }
}

std::string UebergeordneterOrdner(std::string_view pfad) {
  if (pfad.size() < 4) return std::string(pfad);
  // The last character is left out of the search so that a closing separator doesn't count:
  // "/data/img/" gives "/data/". The result keeps its separator; a path without a parent, or
  // shorter than four characters like a drive root, comes back unchanged.
  const auto pos = pfad.substr(0, pfad.size() - 1).find_last_of("\\/");
  if (pos == std::string_view::npos) return std::string(pfad);
  return std::string(pfad.substr(0, pos + 1));
}

}  // namespace kavro::common
