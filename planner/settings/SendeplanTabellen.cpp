/*
 * Fills the encoder, logo and EPG grids of the send-plan page and the choice lists that belong to
 * them. SendeplanLageLesen copies device and plan state into a SendeplanLage; the table methods
 * work from the copy in Lage and add names from the catalogue and settings from the device INI.
 * Cells are text with fixed column meanings, including code columns that SendeplanAenderungen
 * reads back, so both sides must agree on them. EncoderFuellen has to run before
 * LogoAktualisieren, which looks up channels in the encoder grid.
 */
#include "planner/settings/SendeplanTabellen.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <initializer_list>

#include "common/FirmwareGrenzen.h"
#include "common/Geraeteliste.h"
#include "common/SonderInhalte.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;
using texts::GetTextSprache;

std::string iniText(const char* sektion, const std::string& schluessel, const std::string& vorgabe = {}) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readString(sektion, schluessel, vorgabe) : vorgabe;
}

int iniZahl(const char* sektion, const std::string& schluessel, int vorgabe) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readInteger(sektion, schluessel, vorgabe) : vorgabe;
}

std::vector<std::string> iniSchluessel(const char* sektion) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readSection(sektion) : std::vector<std::string>{};
}

// An item without a catalogue record has an empty name, which leaves its name cell blank.
std::string katalogName(std::int32_t nummer) {
  common::cDaten d;
  return d.LadenDatenID(nummer) ? d.Name : std::string();
}

// A grid of its title row alone: the column titles (column, text number),
// the other cells empty.
struct Spaltentitel {
  int spalte;
  int text;
};
// Makes a grid of one row. Columns are not range-checked, so each title column must be below
// spalten; {1, 844} puts text 844 into column 1.
Gitter leeresGitter(int spalten, std::initializer_list<Spaltentitel> titel) {
  Gitter g(1, Gitterzeile(static_cast<std::size_t>(spalten)));
  for (const Spaltentitel& t : titel) g.front()[static_cast<std::size_t>(t.spalte)] = GetTextSprache(t.text);
  return g;
}
Gitter encoderGitter() { return leeresGitter(kEncoderSpalten, {{1, 844}, {3, 1356}, {5, 1140}, {6, 199}}); }
Gitter logoGitter() {
  return leeresGitter(kLogoSpalten, {{1, 851}, {3, 1356}, {4, 2243}, {6, 845}, {8, 2407}, {10, 1488}});
}
Gitter epgGitter() { return leeresGitter(kEPGSpalten, {{1, 851}, {3, 1356}, {4, 845}, {6, 2515}}); }

// Ensures a title row plus at least one further row: a grid with titles alone gets one blank row,
// a filled one stays as it is.
void versteckteZeileFalls(Gitter& g, int spalten) {
  if (g.size() < 2) g.emplace_back(static_cast<std::size_t>(spalten));
}

bool beginntMit(const std::string& text, std::string_view anfang) {
  // Has to come first, because std::equal below reads as many characters of text as anfang has.
  if (text.size() < anfang.size()) return false;
  return std::equal(anfang.begin(), anfang.end(), text.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

// The player of a "PlayerLogo..." key: the number after "PlayerLogo_", 1 without one.
std::int32_t playerAusSchluessel(const std::string& schluessel) {
  // "PlayerLogo_" is 11 characters long, so the bare "PlayerLogo" means player 1 and
  // "PlayerLogo_3" gives 3.
  if (schluessel.size() <= 11) return 1;
  try {
    return std::stoi(schluessel.substr(11));
  } catch (const std::exception&) {
    // std::stoi throws when there are no digits or the number is too large; such a key counts as
    // player 1.
    return 1;
  }
}

// EPGBlockBearbeiten creates its block under the same name; if one side changes, the grid no
// longer finds the block.
std::string epgBlockName(const std::string& kennung) { return GetTextSprache(1966) + "_" + kennung; }

}  // namespace

// Takes a copy, so later changes of the device or plan show up in the tables only after reading
// again.
SendeplanLage SendeplanLageLesen() {
  const common::KavroZustand& z = Zustand();
  const exchange::PlanZustand& plan = exchange::Plan();
  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  SendeplanLage l;
  l.PlanOffen = plan.bPlanOffen;
  l.Virtuell = z.oKavro.Offline;
  l.ControlerArt = z.oKavro.ControlerArt;
  l.Clustergroesse = z.oKavro.Clustergroesse;
  l.DevCode = z.oKavro.DevCode;
  l.Firmware = z.oKavro.Firmware;
  l.FwEncoder = fw.FwSonder;
  l.FwPlayer = fw.FwAudio;
  l.FwStatus = fw.FwSlot;
  l.FwLogo = fw.FwLogo;
  l.Player = z.Player;
  l.SlotWoerter = z.oKavro.SlotWoerter;
  // Of each encoder just the item number is kept; the logo grid gets one row per number.
  for (const common::REncoder& e : z.Encoder) l.Logos.push_back(e.Nr);
  l.EPGQuellen = plan.EPGQuellen;
  l.LogosVerfuegbar = plan.LogosVerfuegbar;
  l.Geraetespeicher = z.Geraetespeicher;
  l.ArchivSpeicher = z.ArchivSpeicher;
  return l;
}

// Rows 1 to 4 use the word of the same index. Rows 5 and 6 use words 7 and 8 with firmware below
// 504, and 9 and 10 from 504 on.
int KanalWortIndex(int zeile, std::int32_t firmware) {
  if (zeile <= 4) return zeile;
  return firmware < 504 ? zeile + 2 : zeile + 4;
}

// Builds the status text from separate bit fields of the word. The lowest four bits give the base
// state, and bits 4-6, 12-15 and 8-9 append to it in that order. For example, 0x1011 gives texts
// 1054, 1066 and 1075 in a row.
KanalZustand KanalZustandAusWort(int zeile, std::uint32_t wort) {
  KanalZustand k;
  switch (wort & 0x0Fu) {
    // States 0 and 4 are the ones that block switching; 0 also adds no base text.
    case 0: k.Schaltbar = false; break;
    case 1: k.Text = GetTextSprache(1054); break;
    case 4:
      k.Text = GetTextSprache(1055);
      k.Schaltbar = false;
      break;
    case 5: k.Text = GetTextSprache(1056); break;
    // State 15 has a text of its own for each of the two service rows and none for the other
    // channels.
    case 15:
      if (zeile == 5) k.Text = GetTextSprache(1057);
      if (zeile == 6) k.Text = GetTextSprache(1058);
      break;
    default: break;
  }
  switch ((wort >> 4) & 0x07u) {
    case 1: k.Text += GetTextSprache(1066); break;
    case 2: k.Text += GetTextSprache(1070); break;
    default: break;
  }
  switch ((wort >> 12) & 0x0Fu) {
    case 1: k.Text += GetTextSprache(1075); break;
    case 4: k.Text += GetTextSprache(1076); break;
    case 6: k.Text += GetTextSprache(1077); break;
    default: break;
  }
  if (((wort >> 8) & 0x03u) == 1) k.Text += GetTextSprache(1078);
  return k;
}

// Builds keys such as those for PlayerLogo and PlayerBanner, so that both carry the same suffix
// for the same player.
std::string PlayerSchluessel(const std::string& stamm, std::int32_t player) {
  return stamm + common::PlayerSuffix(player);
}

// Rebuilds the whole grid, so references to old rows become invalid. False means the device offers
// no channels here and the grid holds just titles and a blank row.
bool SendeplanTabellen::EncoderFuellen() {
  const SendeplanLage& l = Lage;
  Encoder = encoderGitter();
  // Cleared up front, so that the early return below also leaves the grid marked as unfilled.
  EncoderGefuellt = false;
  const bool firmware = l.Firmware >= l.FwEncoder || l.Firmware >= l.FwPlayer || l.Virtuell;
  if (!firmware || (l.ControlerArt == 12 && l.Clustergroesse == 1)) {
    versteckteZeileFalls(Encoder, kEncoderSpalten);
    return false;
  }
  // Four channels and two service rows come first, then one row per player: two players make 8
  // rows, with row 7 showing Player[0].
  const int zeilen = static_cast<int>(l.Player.size()) + 6;
  for (int r = 1; r <= zeilen; ++r) {
    std::int32_t nummer = 0;
    // Row 3 gives kErsterKanal + 2 and row 6 gives kErsterService + 1. Player rows use the
    // player's own Nr instead of its list position, so gaps in the numbering are kept.
    if (r <= 4) nummer = kErsterKanal + r - 1;
    else if (r <= 6) nummer = kErsterService + r - 5;
    else nummer = kErsterPlayer + l.Player[static_cast<std::size_t>(r - 7)].Nr - 1;
    Gitterzeile z(kEncoderSpalten);
    z[3] = katalogName(nummer);
    z[2] = std::to_string(nummer);
    z[1] = common::SonderNrInText(nummer);
    // Values other than "1", including a missing key, show as off.
    z[0] = iniText("Encoder", common::SonderNrInKennung(nummer), "0") == "1" ? "1" : "0";
    // Switchable unless the status word says otherwise; player rows and firmware below FwStatus
    // keep this default.
    z[4] = "1";
    if (r > 6) {
      z[5] = common::PlayerTypInString(static_cast<std::uint8_t>(l.Player[static_cast<std::size_t>(r - 7)].Typ));
    } else if (l.Firmware >= l.FwStatus) {
      const int index = KanalWortIndex(r, l.Firmware);
      // A word the device didn't deliver counts as 0, which makes the row unswitchable and leaves
      // its status empty.
      const std::uint32_t wort =
          index < static_cast<int>(l.SlotWoerter.size()) ? l.SlotWoerter[static_cast<std::size_t>(index)] : 0;
      const KanalZustand k = KanalZustandAusWort(r, wort);
      z[5] = k.Text;
      z[4] = k.Schaltbar ? "1" : "0";
    }
    Encoder.push_back(std::move(z));
  }
  EncoderGefuellt = true;
  return true;
}

void SendeplanTabellen::Leeren() {
  Encoder = encoderGitter();
  Logo = logoGitter();
  EPG = epgGitter();
  // The title row sets the width of the blank row, so the grids keep their differing column
  // counts.
  for (Gitter* g : {&Encoder, &Logo, &EPG}) versteckteZeileFalls(*g, static_cast<int>(g->front().size()));
  EncoderGefuellt = false;
  LogoGruppeAktiv = false;
  EPGWahlen.clear();
  LogoBildNummern.clear();
}

// Column 0 holds the item number as text. A cell that isn't a number gives an empty code, on which
// the logo actions skip their INI writes.
std::string SendeplanTabellen::LogoKennung(const Gitterzeile& z) {
  if (z.empty()) return {};
  const auto nummer = common::TextInZahl(z[0]);
  return nummer ? common::SonderNrInKennung(nummer.value()) : std::string();
}

int SendeplanTabellen::EncoderZeileVon(std::int32_t nummer) const {
  // Starts behind the title row and compares as text, because column 2 stores the number in
  // decimal. The blank placeholder row never matches.
  for (std::size_t r = 1; r < Encoder.size(); ++r)
    if (Encoder[r][2] == std::to_string(nummer)) return static_cast<int>(r);
  return -1;
}

// Rebuilds the EPG grid together with its choice boxes; the logo grid is left alone.
void SendeplanTabellen::EPGLogoAktualisieren() {
  const SendeplanLage& l = Lage;
  EPGWahlen.clear();
  EPG = epgGitter();
  EPGSeitenWahl = {GetTextSprache(2241), GetTextSprache(2512), GetTextSprache(1136)};

  struct Quelle {
    std::string Kennung, Text, Name;
  };
  std::vector<Quelle> quellen;
  for (const std::int32_t q : l.EPGQuellen) {
    // Values up to 10000 are player numbers, larger ones are item numbers. Source 3 becomes "P3"
    // with the catalogue name of item kErsterPlayer + 2.
    if (q <= 10000) {
      const std::string k = "P" + std::to_string(q);
      quellen.push_back({k, k, katalogName(kErsterPlayer + q - 1)});
    } else {
      quellen.push_back({common::SonderNrInKennung(q), common::SonderNrInText(q), katalogName(q)});
    }
  }
  for (const Quelle& q : quellen) {
    Gitterzeile z(kEPGSpalten);
    std::string wert = iniText("EPG", q.Kennung);
    // "0" is what EPGWaehlen stores for no source, so it shows as an empty cell.
    if (wert == "0") wert.clear();
    z[0] = q.Kennung;
    z[1] = q.Text;
    z[2] = wert;
    z[3] = q.Name;
    // "S" stands for the static texts, the one case in which the row's block is looked up.
    if (wert == "S") {
      common::cBlock b;
      b.SetFilter(common::Filter::gleich("Name", epgBlockName(q.Kennung)));
      if (b.Laden()) z[6] = b.Name;
    }
    Auswahl a;
    a.Texte = {GetTextSprache(2241), GetTextSprache(2512)};
    a.Werte = {"", "S"};
    // With cluster size 16 a row can take its EPG from any listed source. The value is "P" plus
    // the source's code, so source "P2" becomes "PP2".
    if (l.Clustergroesse == 16) {
      for (const Quelle& p : quellen) {
        a.Texte.push_back(GetTextSprache(1920) + p.Text);
        a.Werte.push_back("P" + p.Kennung);
      }
    }
    // A bare "P" means the row's own source: in row "P3" it is looked up as "PP3". If the list
    // lacks that value, the first choice stays selected.
    const std::string gesucht = wert == "P" ? "P" + q.Kennung : wert;
    a.Index = 0;
    for (std::size_t i = 0; i < a.Werte.size(); ++i)
      if (a.Werte[i] == gesucht) a.Index = static_cast<int>(i);
    EPG.push_back(std::move(z));
    // Grid row and choice box are added in pairs, so EPGWahlen[r - 1] belongs to EPG row r. The
    // placeholder below has no choice box and must therefore come after the loop.
    EPGWahlen.push_back(std::move(a));
  }
  versteckteZeileFalls(EPG, kEPGSpalten);
  if (l.ControlerArt == 14) EPGSeitenWahl.clear();
}

void SendeplanTabellen::LogoAktualisieren() {
  const SendeplanLage& l = Lage;
  Logo = logoGitter();
  LogoGruppeAktiv = false;
  // If reading fails part-way, the rows already added stay in the grid and a message shows the
  // reason.
  try {
    if (l.Firmware >= l.FwLogo) {
      LogoGruppeAktiv = l.LogosVerfuegbar;
      const std::vector<std::string> schluessel = iniSchluessel("Encoder");
      for (const std::int32_t nr : l.Logos) {
        const std::string code = common::SonderNrInKennung(nr);
        Gitterzeile z(kLogoSpalten);
        z[0] = std::to_string(nr);
        z[1] = common::SonderNrInText(nr);
        z[2] = "0";
        z[3] = katalogName(nr);
        for (const std::string& k : schluessel) {
          // The key tells the player and its value the channel. If several player keys name this
          // channel, the last one fills the cells.
          if (!beginntMit(k, "PlayerLogo") || iniText("Encoder", k) != code) continue;
          const std::int32_t p = playerAusSchluessel(k);
          z[2] = "1";
          // The minus sign marks a player in the mode column: player 2 is stored as "-2", the same
          // form LogoModusWaehlen and LogoKlick work with.
          z[5] = "-" + std::to_string(p);
          z[6] = GetTextSprache(1920) + " " + GetTextSprache(688) + " " + std::to_string(p);
          z[7] = iniText("Encoder", PlayerSchluessel("PlayerBanner", p), "0");
        }
        // A player found above takes precedence; otherwise the EPG banner key decides between "1"
        // and the static logo "0".
        if (z[5].empty()) z[5] = iniText("Encoder", "EPGBanner_" + code) == code ? "1" : "0";
        if (z[5] == "0" || z[5] == "1") {
          // In these two modes column 7 holds the logo number, whereas for a player row it holds
          // the banner switch. Logo 3 takes its text from item kErstesLogoItem + 3.
          const int logo = iniZahl("Encoder", code + "Logo", 0);
          z[7] = std::to_string(logo);
          z[6] = GetTextSprache(2512);
          common::cDaten d;
          if (d.LadenDatenID(kErstesLogoItem + logo)) z[8] = d.BildNr + " " + d.Name;
        }
        // Channels missing from the encoder grid get no error logo, so that grid must be filled
        // beforehand.
        if (EncoderZeileVon(nr) > 0) z[9] = std::to_string(iniZahl("Encoder", code + "LogoError", 0));
        Logo.push_back(std::move(z));
      }
    }
  } catch (const std::exception& e) {
    texts::MsgBox(GetTextSprache(2283) + " " + e.what());
  }
  versteckteZeileFalls(Logo, kLogoSpalten);
}

// Lists the logo items that can be chosen and marks the first whose image number is iNr.
// LogoBildNummern is refilled alongside, so its index matches the choice index.
Auswahl SendeplanTabellen::LogoAuswahlListe(std::int32_t iNr) {
  Auswahl a;
  LogoBildNummern.clear();
  if (!Lage.PlanOffen) return a;
  auto imSpeicher = [this](std::int32_t nummer) {
    auto drin = [nummer](const common::PDatenArray& liste) {
      return std::any_of(liste.begin(), liste.end(), [nummer](const common::DatenArray& d) { return d.Nr == nummer; });
    };
    // A virtual device has no memory of its own to look in, so the archive alone counts.
    if (Lage.Virtuell) return drin(Lage.ArchivSpeicher);
    return drin(Lage.Geraetespeicher) || drin(Lage.ArchivSpeicher);
  };
  for (std::int32_t nummer = kErstesLogoItem; nummer <= kLetztesLogoAuswahlItem; ++nummer) {
    common::cDaten d;
    if (!d.LadenDatenID(nummer)) continue;
    // The first logo item is offered without the memory check as long as it is in the catalogue.
    if (nummer != kErstesLogoItem && !imSpeicher(nummer)) continue;
    const auto bild = common::TextInZahl(d.BildNr);
    const std::int32_t bildNr = bild ? bild.value() : 0;
    // Has to run before the push_back: the current size is the position the entry is about to
    // take.
    if (bildNr == iNr && a.Index < 0) a.Index = static_cast<int>(a.Texte.size());
    a.Texte.push_back(d.BildNr + " " + d.Name);
    a.Werte.push_back(std::to_string(bildNr));
    LogoBildNummern.push_back(bildNr);
  }
  return a;
}

// Offers the players that are free or already show this channel, then the static logo and the EPG
// banner. The values are the mode numbers LogoModusWaehlen expects: -n, 0 and 1.
Auswahl SendeplanTabellen::BannerAuswahlListe(const std::string& sKennung) const {
  Auswahl a;
  int player = -1;
  for (const common::RPlayer& p : Lage.Player) {
    const std::string wert = iniText("Encoder", PlayerSchluessel("PlayerLogo", p.Nr));
    // A player whose logo belongs to another channel is left out, so choosing here can't take it
    // away.
    if (!wert.empty() && wert != sKennung) continue;
    if (wert == sKennung && player < 0) player = static_cast<int>(a.Texte.size());
    a.Texte.push_back(GetTextSprache(1920) + " " + GetTextSprache(688) + " " + std::to_string(p.Nr));
    a.Werte.push_back("-" + std::to_string(p.Nr));
  }
  // Remembered because the number of players offered varies: with two of them, static is index 2
  // and the EPG banner index 3.
  const int statisch = static_cast<int>(a.Texte.size());
  a.Texte.push_back(GetTextSprache(2512));
  a.Werte.push_back("0");
  a.Texte.push_back(GetTextSprache(1920) + " " + GetTextSprache(1966));
  a.Werte.push_back("1");
  // Player before EPG banner before static, the same precedence LogoAktualisieren uses for the
  // mode column.
  if (player >= 0) a.Index = player;
  else if (iniText("Encoder", "EPGBanner_" + sKennung) == sKennung) a.Index = statisch + 1;
  else a.Index = statisch;
  return a;
}

}  // namespace kavro::planner::settings
