#pragma once
// The three grids of the settings dialog's send-plan page as rows of text
// cells (row 0 is the header row; hidden columns are kept like the others):
//
//   encoder: 0 on/off "1"/"0", 1 code text, 2 item number, 3 module name,
//            4 switchable "1"/"0", 5 kind and state, 6 check mark, 7 unused
//   logo:    0 logo number, 1 logo text, 2 planned flag, 3 logo name, 4 unused,
//            5 mode ("-n" player n, "0" static, "1" EPG), 6 mode text,
//            7 banner switch or static logo number, 8 logo choice,
//            9 error logo number, 10 error logo choice
//   EPG:     0 [EPG] key, 1 source text, 2 EPG value ("", "S", "P" + code),
//            3 source name, 4 choice, 5 unused, 6 static block title
//
// The model reads the device INI ([Encoder], [EPG]) and the catalogue; the
// page's widgets only show what it holds. What the device and the open plan
// offer comes in as a SendeplanLage, read from the session by
// SendeplanLageLesen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"

namespace kavro::planner::settings {

using Gitterzeile = std::vector<std::string>;
using Gitter = std::vector<Gitterzeile>;

inline constexpr int kEncoderSpalten = 8;
inline constexpr int kLogoSpalten = 11;
inline constexpr int kEPGSpalten = 7;

// Item numbers of the encoder grid's fixed rows.
inline constexpr std::int32_t kErsterKanal = 65280;   // rows 1..4: A..D
inline constexpr std::int32_t kErsterService = 65024; // rows 5, 6: S0, S1
inline constexpr std::int32_t kErsterPlayer = 100000; // rows 7..: P1..
// The catalogue items that carry the logos (64768 is always offered).
inline constexpr std::int32_t kErstesLogoItem = 64768;
inline constexpr std::int32_t kLetztesLogoAuswahlItem = 64783;

struct SendeplanLage {
  bool PlanOffen = false;
  bool Virtuell = false;
  std::int32_t ControlerArt = 0;
  std::int32_t Clustergroesse = 0;
  std::int32_t DevCode = 0;
  std::int32_t Firmware = 0;
  // Thresholds of the device: external channels, players, channel state
  // words, logos.
  std::int32_t FwEncoder = common::FwNie;
  std::int32_t FwPlayer = common::FwNie;
  std::int32_t FwStatus = common::FwNie;
  std::int32_t FwLogo = common::FwNie;
  std::vector<common::RPlayer> Player;
  std::array<std::uint32_t, 12> SlotWoerter{};
  std::vector<std::int32_t> Logos;       // logo numbers (channel items) of the device
  std::vector<std::int32_t> EPGQuellen;  // players by number, channels by item number
  bool LogosVerfuegbar = false;
  common::PDatenArray Geraetespeicher;
  common::PDatenArray ArchivSpeicher;
};

// The open device as the session and the plan state hold it.
SendeplanLage SendeplanLageLesen();

// A choice box of a row: the entries, the value behind each and the entry
// to select (-1 none).
struct Auswahl {
  std::vector<std::string> Texte;
  std::vector<std::string> Werte;
  int Index = -1;
};

// The kind-and-state text of a channel row from its state word and whether
// the row can be switched; row is 1..6.
struct KanalZustand {
  std::string Text;
  bool Schaltbar = true;
};
KanalZustand KanalZustandAusWort(int zeile, std::uint32_t wort);
// The state word index of rows 1..6 for the firmware.
int KanalWortIndex(int zeile, std::int32_t firmware);

// "PlayerLogo" / "PlayerBanner" with "_n" for players above 1.
std::string PlayerSchluessel(const std::string& stamm, std::int32_t player);

class SendeplanTabellen {
 public:
  SendeplanLage Lage;
  Gitter Encoder;
  Gitter Logo;
  Gitter EPG;
  bool EncoderGefuellt = false;
  // The per-row choice boxes of the EPG grid (index = data row - 1).
  std::vector<Auswahl> EPGWahlen;
  // The page-wide EPG choice ("Aus", "statisch", "Sendeplan"); emptied for
  // controller kind 14.
  std::vector<std::string> EPGSeitenWahl;
  bool LogoGruppeAktiv = false;
  // The picture numbers behind the last LogoAuswahlListe.
  std::vector<std::int32_t> LogoBildNummern;

  // The encoder grid of the open device; false (and a header-only grid)
  // when the device has none.
  bool EncoderFuellen();
  void EPGLogoAktualisieren();
  void LogoAktualisieren();
  void SendeplanTabellenAktualisieren() {
    EPGLogoAktualisieren();
    LogoAktualisieren();
  }

  // The logo choices of a logo row; iNr is the picture number to select.
  Auswahl LogoAuswahlListe(std::int32_t iNr);
  // The mode choices of a logo row for the channel code; values "-n", "0", "1".
  Auswahl BannerAuswahlListe(const std::string& sKennung) const;

  // Empty grids (no plan open, or another device than the open one).
  void Leeren();
  // The channel code of a logo row.
  static std::string LogoKennung(const Gitterzeile& z);

  // A grid without data rows keeps one hidden row under its header.
  static bool NurVersteckteZeile(const Gitter& g) { return g.size() == 2 && g[1].front().empty(); }
  // The data row of a code in a grid whose column 1 or 0 holds it; -1 none.
  int EncoderZeileVon(std::int32_t nummer) const;
};

}  // namespace kavro::planner::settings
