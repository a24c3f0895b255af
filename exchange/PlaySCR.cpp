/*
 * Turns the plan entries, blocks and INI settings of the open device into play scripts, lines of
 * text saved to a file per player and then passed to SendPlaySCR. PlaySCRErstellen takes one
 * player through fetching, building, saving and sending; PlaySCRAlleErstellen repeats that over
 * the plan's players and adds the EPG banner script. Missing ScriptIDs are saved before the week
 * plan reads its entries, since the start lines carry them. Two process-wide maps keep state
 * between calls: the block lines, to be dropped when the tables may have changed, and the week
 * plan bodies of external access mode.
 */
#include "exchange/PlaySCR.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/ScriptNummer.h"
#include "common/SonderInhalte.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/ZahlenTexte.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCRDatei.h"
#include "exchange/SitzungsZugang.h"
#include "platform/IniFile.h"
#include "platform/Version.h"

namespace kavro::exchange {

namespace {

using common::Zustand;

constexpr const char* kTrennlinie = ";=================================================";
constexpr std::int32_t kFramesProSekunde = 25;
constexpr std::int32_t kErsteEncoderNr = 65280;  // "A"; "B".."D" follow

// Block-lines cache: (player, BlockID) -> lines.
std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::string>>& Cache() {
  // The player belongs to the key because logo letter and banner mode are per player, so one block
  // can yield different lines for two players.
  static std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::string>> cache;
  return cache;
}

std::string IniText(std::string_view sektion, std::string_view schluessel) {
  const auto& ini = Zustand().iniGeraeteNr;
  // Without an open device INI the result is the same as for an empty key, so callers test only
  // for empty text.
  return ini ? ini->readString(sektion, schluessel) : std::string();
}
bool IniDa(std::string_view sektion, std::string_view schluessel) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini && ini->valueExists(sektion, schluessel);
}
std::int32_t IniZahl(std::string_view sektion, std::string_view schluessel, std::int32_t vorgabe) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readInteger(sektion, schluessel, vorgabe) : vorgabe;
}
bool IniBool(std::string_view sektion, std::string_view schluessel) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini && ini->readBool(sektion, schluessel, false);
}

// The [Encoder] keys of player n carry "_n" from player 2 on.
std::string PlayerSchluessel(const char* name, std::int32_t player) { return name + PlaySCRSuffix(player); }

bool AudioSchalter() { return common::FirmwareAb(common::FirmwareVersion().FwAudio) || common::GeraetVirtuell(); }

bool Bannermodus(std::int32_t player) {
  // In this mode BlockZeilenErstellen writes only a block's banner items, and Konfiguration leaves
  // out the PLOGO line.
  return !IniText("Encoder", PlayerSchluessel("PlayerLogo", player)).empty() &&
         IniBool("Encoder", PlayerSchluessel("PlayerBanner", player)) && Plan().BannerVerfuegbar;
}

// The program's own version, four numbers joined by ".".
std::string Programmversion() { return kavro::kVersionText; }
// The same number shapes the /ID values in EintragZeilen and is noted as PlaySCRVersion after a
// successful run; the two must agree for the reported numbers to be read back.
std::int32_t SkriptVersion() { return common::VersionInZahl(Programmversion()); }
std::string VersionMitDoppelpunkt() {
  std::string v = Programmversion();
  std::replace(v.begin(), v.end(), '.', ':');
  return v;
}

// "hh:mm:ss" of a time of day in frames.
std::string ZeitText(std::int32_t frames) {
  // 1125250 frames are 45010 seconds, hence "12:30:10". Leftover frames are dropped, and the hours
  // are cut to two digits.
  const std::int32_t sek = frames / kFramesProSekunde;
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%02d:%02d:%02d", (sek / 3600) % 100, (sek / 60) % 60, sek % 60);
  return puffer;
}

// The script counts Sunday as 0, the tables as 7; Monday to Saturday keep 1 to 6.
std::int32_t TagZiffer(std::int32_t tag) { return tag == 7 ? 0 : tag; }

// The date and time the week plan is measured against: the device clock
// while connected, else the PC's.
common::DatumZeit Bezugszeit() { return common::JetztAmGeraet(); }

// One plan entry as the script needs it.
struct Eintrag {
  std::int32_t ID = 0, BlockID = 0, Tag = 0, Zeit = 0, Farbe = 0, HauptBlockID = 0, Zeile = 0, SenderID = 0,
               ScriptID = 0;
  bool Clipende = false, Blockende = false, Wiederholen = false, Audio = false;
  std::int32_t Audiokanal = 0;
};

std::vector<Eintrag> AlleEintraege() {
  std::vector<Eintrag> liste;
  common::cBlockZeiten zeiten;
  // A table that is not open gives an empty list, so the scripts are then built without plan
  // entries.
  if (!common::zugriff::Offen(zeiten.DataSet)) return liste;
  zeiten.SetFilter({});
  zeiten.AlleLaden();
  for (const auto& b : zeiten.BlockZeiten) {
    Eintrag e;
    e.ID = b->ID;
    e.BlockID = b->BlockID;
    e.Tag = b->Tag;
    e.Zeit = b->Zeit;
    e.Farbe = b->Farbe;
    e.HauptBlockID = b->HauptBlockID;
    e.Zeile = b->Zeile;
    e.SenderID = b->SenderID;
    e.ScriptID = b->ScriptID;
    e.Clipende = b->StartClipende;
    e.Blockende = b->StartBlockende;
    // Only -1 means repeat; other values count as no repeat.
    e.Wiederholen = b->Wiederholen == -1;
    e.Audio = b->AudioGesetzt;
    e.Audiokanal = b->Audiokanal;
    liste.push_back(e);
  }
  return liste;
}

// Every entry without a ScriptID gets one; true when any did. A table that
// refuses the change leaves the entry as it is.
bool ScriptIDsVergeben() {
  bool vergeben = false;
  for (const Eintrag& e : AlleEintraege()) {
    if (e.ScriptID != 0) continue;
    common::cBlockZeiten zeit;
    zeit.LadenID(e.ID);
    // The entry was not found under its ID, so nothing may be saved from this object.
    if (zeit.ID != e.ID) continue;
    zeit.NeueScriptID = true;
    zeit.Speichern();
    vergeben = true;
  }
  return vergeben;
}

// Main entries of a plan (not chained below another), in Tag, Zeit order.
std::vector<Eintrag> Haupteintraege(const std::vector<Eintrag>& alle, const std::function<bool(const Eintrag&)>& wahl) {
  std::vector<Eintrag> liste;
  for (const Eintrag& e : alle) {
    // Left out are entries that the caller's choice rejects, that have a negative Farbe or no
    // weekday, or that name no block.
    if (!wahl(e) || e.Farbe < 0 || e.Tag <= 0 || e.BlockID == 0) continue;
    // A main entry points to itself or to nothing; one that points to another entry is written by
    // EintragZeilen below its main entry.
    if (e.HauptBlockID != e.ID && e.HauptBlockID != 0) continue;
    liste.push_back(e);
  }
  // Stable, so entries with the same day and time keep their table order and the script comes out
  // the same on each run.
  std::stable_sort(liste.begin(), liste.end(), [](const Eintrag& a, const Eintrag& b) {
    return std::tie(a.Tag, a.Zeit) < std::tie(b.Tag, b.Zeit);
  });
  return liste;
}

std::string Tagesname(std::int32_t tag) { return texts::GetTextSprache(933 + tag); }

// The kept week plan of each player (external access mode).
std::map<std::int32_t, std::vector<std::string>>& GehalteneKoerper() {
  static std::map<std::int32_t, std::vector<std::string>> koerper;
  return koerper;
}

// In external access mode another system writes the week plan: each player
// keeps the body of the script its device plays now.
void KoerperHolen(std::int32_t player) {
  // Each early return leaves the body kept by an earlier call in place, so a failed download does
  // not lose the week plan.
  if (!Plan().ExternerZugriff) return;
  SitzungsZugang* sitzung = Sitzung();
  if (!sitzung || !sitzung->SM_Connected()) return;
  const std::filesystem::path ziel =
      std::filesystem::path(Zustand().pfad.Data_User) / ("PlaySCR" + PlaySCRSuffix(player) + ".act");
  std::error_code fehler;
  std::filesystem::create_directories(ziel.parent_path(), fehler);
  bool da = false;
  if (!sitzung->SM_ReceiveFile("@PlaySCR" + PlaySCRSuffix(player) + ".act", ziel, da) || !da) return;
  const auto inhalt = SkriptLesen(ziel);
  if (!inhalt) return;
  // Replaces the player's former body; PlaySCRText puts it out again under a "#PLAY" line of its
  // own.
  GehalteneKoerper()[player] = WochenplanKoerper(SkriptZeilen(inhalt.value()));
}

void Anhaengen(std::vector<std::string>& ziel, const std::vector<std::string>& zeilen) {
  ziel.insert(ziel.end(), zeilen.begin(), zeilen.end());
}

// One main entry's lines of the week plan: its start line, then the item
// lines of its block and of the entries chained to it in their order.
std::vector<std::string> EintragZeilen(const Eintrag& e, const std::vector<Eintrag>& alle, std::int32_t player) {
  std::vector<std::string> zeilen;
  // Monday at 1125250 frames starts with "!1-12:30:10:00"; the last pair is fixed at 00 here,
  // whatever frames are left over.
  std::string start = "!" + std::to_string(TagZiffer(e.Tag)) + "-" + ZeitText(e.Zeit) + ":00";
  if (e.Wiederholen) start += " /R";
  // Where the device knows the switch it is written in both cases, with /U0 when the entry sets no
  // audio.
  if (AudioSchalter()) start += e.Audio ? " /U" + std::to_string(e.Audiokanal) : std::string(" /U0");
  // The number the device's play status will name the entry by, in the
  // form the version this script declares stands for.
  start += " /ID:" + std::to_string(common::ScriptNummer(e.ID, e.ScriptID, SkriptVersion()));
  if (e.Clipende) start += " /C";
  if (e.Blockende) start += " /B";
  zeilen.push_back(start);
  Anhaengen(zeilen, BlockZeilenErstellen(e.BlockID, player));
  std::vector<Eintrag> kette;
  // The entry may name itself as its main entry; without the ID test its block would be written
  // twice.
  for (const Eintrag& k : alle)
    if (k.HauptBlockID == e.ID && k.ID != e.ID) kette.push_back(k);
  std::stable_sort(kette.begin(), kette.end(), [](const Eintrag& a, const Eintrag& b) { return a.Zeile < b.Zeile; });
  // Chained entries add only item lines. Their own time and flags do not appear, because they run
  // under the main entry's start line.
  for (const Eintrag& k : kette) Anhaengen(zeilen, BlockZeilenErstellen(k.BlockID, player));
  return zeilen;
}

std::vector<std::string> Wochenplan(std::int32_t player, const std::vector<Eintrag>& alle) {
  const common::DatumZeit bezug = Bezugszeit();
  const std::int32_t heute = common::WochentagHeute();
  const std::int32_t datum = common::FormatDateTimeAlsZahl("yyyymmdd", bezug);
  const std::int32_t jetzt = common::DatumZeitInFrames(bezug);
  std::vector<std::string> sonntag, woche;
  std::int32_t vorher = 0;
  for (const Eintrag& e : Haupteintraege(alle, [&](const Eintrag& x) { return x.SenderID == player; })) {
    // Applies to today's weekday alone. Farbe is compared with today as a yyyymmdd number: with
    // jetzt at 900000, an entry whose Farbe equals datum is written at Zeit 800000 and left out at
    // 1000000.
    if (e.Tag == heute && !(e.Farbe < datum || (e.Farbe == datum && e.Zeit < jetzt))) continue;
    std::vector<std::string>& gruppe = e.Tag == 7 ? sonntag : woche;
    // The entries arrive sorted by day, so a change of Tag is enough to give each day one heading.
    if (e.Tag != vorher) gruppe.push_back(";---" + Tagesname(e.Tag) + "---");
    vorher = e.Tag;
    Anhaengen(gruppe, EintragZeilen(e, alle, player));
  }
  // Sunday sorts last as day 7 but is day 0 in the script, so its group goes in front.
  Anhaengen(sonntag, woche);
  return sonntag;
}

// Encoder "A".."D": enabled on a virtual device by [Encoder] c = 1, on a
// real one by the logo firmware and bits 8-9 of its slot word.
bool EncoderAn(std::int32_t i) {
  const std::string c = common::SonderNrInKennung(kErsteEncoderNr + i);
  if (common::GeraetVirtuell()) return IniZahl("Encoder", c, 0) == 1;
  // Only the value 1 of the two bits counts as enabled: a slot word of 0x0100 passes, 0x0200 and
  // 0x0300 do not.
  return common::FirmwareAb(common::FirmwareVersion().FwLogo) &&
         ((Zustand().oKavro.SlotWoerter[static_cast<std::size_t>(i)] >> 8) & 3u) == 1;
}

std::string ElogoZeile(const std::string& c) {
  return "ELOGO = " + c + "," + std::to_string(IniZahl("Encoder", c + "Logo", -1)) + "," +
         IniText("Encoder", c + "LogoError");
}

std::vector<std::string> Konfiguration(std::int32_t player, common::TPlayerTyp typ) {
  std::vector<std::string> z;
  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  // Players count from 0 in this file and from 1 in PlanZustand, hence the + 1.
  const std::int32_t logo = Plan().PlayerEinstellung(player + 1).LogoNr;
  if (common::FirmwareAb(fw.FwConfig) || common::GeraetVirtuell()) {
    z.emplace_back("#CONFIG");
    if (logo != 0) z.push_back("LOGO = " + std::to_string(logo));
    z.push_back("VERS = " + VersionMitDoppelpunkt());
    if (typ == common::TPlayerTyp::P_PMT) {
      common::cBlock block;
      if (common::zugriff::Offen(block.DataSet)) {
        const std::int32_t id = block.AutostartBlockSuchen(player + 1);
        common::cDatenBlock zeilen;
        zeilen.AlleLadenBlockID(id);
        std::vector<std::pair<std::int32_t, std::int32_t>> nummern;
        for (const auto& d : zeilen.DatenBlockAlle) nummern.emplace_back(d->Zeile, d->DatenID);
        std::stable_sort(nummern.begin(), nummern.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // PREF takes the first item in row order that has a number; rows with number 0 are passed
        // over, and a block without such items gives no PREF line.
        for (const auto& [zeile, nr] : nummern) {
          if (nr == 0) continue;
          z.push_back("PREF = " + std::to_string(nr));
          break;
        }
      }
    }
  } else {
    // Firmware without the #CONFIG section gets version and logo as single directives, the version
    // only where the firmware knows it.
    if (common::FirmwareAb(fw.FwVers)) z.push_back("#VERS: " + VersionMitDoppelpunkt());
    if (logo != 0) z.push_back("#LOGO: " + std::to_string(logo));
  }
  if (Plan().LogosVerfuegbar && common::FirmwareAb(fw.FwLogo)) {
    const std::string plogo = IniText("Encoder", PlayerSchluessel("PlayerLogo", player));
    if (!plogo.empty() && !Bannermodus(player)) z.push_back("PLOGO = " + plogo);
    for (std::int32_t i = 0; i < 4; ++i) {
      const std::string c = common::SonderNrInKennung(kErsteEncoderNr + i);
      // A missing logo key reads as -1 and gives no line, while logo number 0 is valid and is
      // written.
      if (EncoderAn(i) && IniZahl("Encoder", c + "Logo", -1) >= 0) z.push_back(ElogoZeile(c));
    }
  }
  z.emplace_back();
  return z;
}

}  // namespace

std::string PlaySCRSuffix(std::int32_t player) {
  // Player 0 has no suffix and player 1 gets "_2", so the names show the player number counted
  // from 1.
  return player <= 0 ? std::string() : "_" + std::to_string(player + 1);
}

std::filesystem::path PlaySCRDatei(std::int32_t player) {
  return std::filesystem::path(Zustand().pfad.Data_User) / ("PlaySCR" + PlaySCRSuffix(player) + ".dat");
}

// Needed before lines are built from tables that may have changed since the last build; a cached
// block is not read again.
void BlockZeilenVergessen() { Cache().clear(); }

std::vector<std::string> PlaySCRKopf(std::int32_t player) {
  const common::KavroGeraet& k = Zustand().oKavro;
  std::string ausgabe;
  // The edition in quotes, then the script's own file name.
  if (k.DevCode == 211) {
    // The opening quote set here is closed further down, after the size word has been added.
    ausgabe = ";Abspielliste \"ZUVARO";
  } else {
    ausgabe = ";Abspielliste \"QUNA";
    if (k.ControlerArt == 14) ausgabe += k.DevCode == 205 ? " 4" : k.DevCode == 209 ? " 4c" : " HDTV";
  }
  ausgabe += k.Clustergroesse == 16 ? " Profi" : " Mini";
  ausgabe += "\": @PlaySCR" + PlaySCRSuffix(player) + ".dat // V 1.15 - 10.03.12";
  return {kTrennlinie,
          ausgabe,
          ";KavroPlan.exe Version-Nr.: " + Programmversion(),
          ";Gerätezeit: " + common::FormatDateTime("dd.mm.yyyy hh:nn:ss", Zustand().GeraeteZeit),
          ";Player: " + std::to_string(player + 1),
          kTrennlinie,
          ""};
}

std::vector<std::string> BlockZeilenErstellen(std::int32_t blockID, std::int32_t player) {
  const auto schluessel = std::make_pair(player, blockID);
  // A chained or repeated block is looked up here instead of being loaded from the table again.
  if (auto it = Cache().find(schluessel); it != Cache().end()) return it->second;

  struct Posten {
    std::int32_t zeile, nr, zeit, logo;
    bool grafik, ztUngerade;
    std::string bildNr;
  };
  std::vector<Posten> posten;
  common::cDatenBlock daten;
  // Block 0 stands for no block: nothing is loaded, and the result is a single empty line.
  if (blockID != 0) {
    daten.AlleLadenBlockID(blockID);
    for (const auto& d : daten.DatenBlockAlle)
      posten.push_back({d->Zeile, d->DatenID, d->ZeitBlock, d->LogoNr, d->Grafik, d->ZTEiner, d->BildNr});
  }
  std::stable_sort(posten.begin(), posten.end(), [](const Posten& a, const Posten& b) { return a.zeile < b.zeile; });

  const common::KavroZustand& z = Zustand();
  const std::string plogo = IniText("Encoder", PlayerSchluessel("PlayerLogo", player));
  const bool banner = Bannermodus(player);
  const bool logoSchalter =
      Plan().LogosVerfuegbar && common::FirmwareAb(common::FirmwareVersion().FwLogo) && !plogo.empty();
  // Starts as logo index 0, so leading items with LogoNr 1 need no prefix. LogoNr 1, 3, 3, 0 in a
  // row give no prefix, "L2,", no prefix and "L0,".
  std::int32_t gemerkt = 0;
  std::vector<std::string> zeilen;
  std::string zeile;
  const auto hinzu = [&](const std::string& text) {
    // In banner mode each item has a line of its own: the line before is put out and the new text
    // waits in zeile.
    if (banner) {
      if (!zeile.empty()) zeilen.push_back(zeile);
      zeile = text;
      return;
    }
    // The sum leaves out the joining comma, so a joined line has at most 80 characters. A single
    // longer text is not split, since a break inside an item would change it.
    if (!zeile.empty() && zeile.size() + text.size() > 79) {
      zeilen.push_back(zeile);
      zeile = text;
    } else {
      if (!zeile.empty()) zeile += ",";
      zeile += text;
    }
  };
  for (const Posten& p : posten) {
    if (p.nr == 0) continue;
    if (banner) {
      if (p.nr < common::ErsteLogoNr) continue;
      // With plogo "A", 250 frames and BildNr "05" this gives "A-10,TA05,".
      hinzu(plogo + "-" + std::to_string(p.zeit / kFramesProSekunde) + ",T" + plogo + p.bildNr + ",");
      continue;
    }
    std::string text;
    if (p.nr < common::ErsteSonderNr) {
      // Items the device does not hold are left out, so the script does not call for a missing
      // file.
      if (!common::BildNrImGeraetespeicher(p.nr)) continue;
      text = std::to_string(p.nr);
      if (p.grafik || p.ztUngerade) {
        // The count is the display time divided by the item's own length: 750 frames of a
        // 250-frame item give "-3". The division rounds down, and the test for 0 keeps it from
        // dividing by zero.
        const std::int32_t frames = common::BildNrFrames(p.nr);  // 0 stays 0: no count then
        if (frames > 0) {
          text += "-" + std::to_string(p.zeit / frames);
        } else {
          common::LogSchreiben("PlaySCR: item " + std::to_string(p.nr) +
                               " has no frame count in the device memory list; written without its count");
        }
      }
    } else {
      if (z.oKavro.ControlerArt != 14) continue;
      text = common::SonderNrInKennung(p.nr);
      // Special contents carry seconds instead of a repeat count: 250 frames give "-10", while
      // under 25 frames no time is written.
      if (p.zeit / kFramesProSekunde >= 1) text += "-" + std::to_string(p.zeit / kFramesProSekunde);
    }
    // Comes after the skips above, so gemerkt follows only items that are really written; a
    // skipped item cannot swallow a logo change.
    if (logoSchalter && p.logo - 1 != gemerkt) {
      text = (p.logo == 0 ? std::string("L0,") : "L" + std::to_string(p.logo - 1) + ",") + text;
      gemerkt = p.logo - 1;
    }
    hinzu(text);
  }
  // The last line is still waiting in zeile. It is added even when empty, so the result has at
  // least one line.
  zeilen.push_back(zeile);
  Cache()[schluessel] = zeilen;
  return zeilen;
}

std::vector<std::string> PlaySCRText(const PlaySCRAuftrag& a, std::int32_t player, common::TPlayerTyp typ) {
  // Blocks may have been edited since the last script, so each script starts from fresh tables.
  BlockZeilenVergessen();
  bool neuBerechnen = a.bNeuBerechnen;
  // New ScriptIDs change the /ID numbers of the start lines, so an already built week plan no
  // longer fits and is made again.
  if (ScriptIDsVergeben()) neuBerechnen = true;
  const PlanZustand& plan = Plan();
  const common::KavroZustand& z = Zustand();
  const PlanZustand::PlayerAngaben angaben = plan.PlayerEinstellung(player + 1);

  std::vector<std::string> s = PlaySCRKopf(player);
  Anhaengen(s, Konfiguration(player, typ));
  if (!a.sInstant.empty()) Anhaengen(s, SkriptZeilen(a.sInstant));
  if (a.bSofort && a.bHalt && !a.sInstant.empty() && angaben.LogoNr > 0) s.push_back(std::to_string(angaben.LogoNr));
  if (angaben.Angehalten || a.bHalt) s.emplace_back(";ANGEHALTEN");
  if (!a.bHalt && !angaben.Angehalten && !a.bGeraetLeeren) {
    common::cBlock block;
    // The search has to come before the audio fields are read, as it is what fills block.
    const std::int32_t id = block.AutostartBlockSuchen(player + 1);
    std::string auto_ = "#AUTO";
    if (AudioSchalter())
      auto_ += block.AudioGesetzt && block.Audiokanal > 0 ? " /U" + std::to_string(block.Audiokanal) : " /U0";
    s.push_back(auto_);
    Anhaengen(s, BlockZeilenErstellen(id, player));
    s.emplace_back();
  }
  const bool extern_ = plan.ExternerZugriff;
  // Another system owns the week plan here, so even new ScriptIDs must not replace its body with
  // one from the local tables.
  if (extern_) neuBerechnen = false;
  const auto gehalten = GehalteneKoerper().find(player);
  const bool koerperDa = gehalten != GehalteneKoerper().end();
  // A device being cleared gets the instant line alone: no week plan of
  // whatever plan the tables still hold.
  const bool woche = !a.bHalt && !a.bGeraetLeeren && z.oKavro.Clustergroesse == 16 && !angaben.Angehalten &&
                     plan.WochenplanVerfuegbar;
  // Three outcomes: a week plan made from the tables, the kept body put out again, or, with
  // neither, a script without a "#PLAY" part.
  if (woche && neuBerechnen) {
    s.emplace_back("#PLAY");
    Anhaengen(s, Wochenplan(player, AlleEintraege()));
  } else if ((woche && koerperDa) || (!woche && extern_ && koerperDa)) {
    // The kept body comes without its "#PLAY" line; the device needs it.
    s.emplace_back("#PLAY");
    Anhaengen(s, gehalten->second);
  }
  s.emplace_back("#END");
  return s;
}

bool PlaySCRErstellen(const PlaySCRAuftrag& a, std::int32_t player, common::TPlayerTyp typ) {
  // Has to run first, because PlaySCRText looks up the body that is fetched here.
  KoerperHolen(player);
  const std::vector<std::string> text = PlaySCRText(a, player, typ);
  // If saving fails nothing is sent; the device would otherwise get whatever an earlier run left
  // in the file.
  if (auto ok = SkriptSchreiben(PlaySCRDatei(player), text); !ok) {
    common::LogSchreiben("PlaySCR" + PlaySCRSuffix(player) + ".dat could not be saved: " + ok.error().text);
    if (a.beiSchreibFehler) a.beiSchreibFehler(PlaySCRDatei(player), ok.error().text);
    return false;
  }
  return SendPlaySCR(player, PlaySCRSuffix(player), a.sBackup, a.bPlaySCRSend, true, a.oGauge);
}

bool PlaySCRAlleErstellen(const PlaySCRAuftrag& a, std::int32_t iPlayer) {
  const PlanZustand& plan = Plan();
  bool ergebnis = true;
  if (!plan.PlayerNummern.empty()) {
    bool erster = false;
    for (const std::int32_t nr : plan.PlayerNummern) {
      // iPlayer counts from 0 and -1 means all players, while nr counts from 1.
      if (iPlayer != -1 && nr != iPlayer + 1) continue;
      if (nr == 1) erster = true;
      ergebnis = PlaySCRErstellen(a, nr - 1, plan.PlayerEinstellung(nr).Typ);
    }
    if (plan.BannerVerfuegbar && !Zustand().Encoder.empty() && Zustand().oKavro.Clustergroesse != 1) {
      (void)PlaySCREPGBannerErstellen(a.sBackup, a.oGauge, &a);
    }
    if (!erster) {
      PlaySCRAuftrag ohneHalt = a;
      // The order is const and shared, so the halt is taken out of a copy. This script is made
      // when the loop made none for player 1, and its result does not enter ergebnis.
      ohneHalt.bHalt = false;
      (void)PlaySCRErstellen(ohneHalt, 0, plan.PlayerEinstellung(1).Typ);
    }
  } else {
    for (const common::REncoder& e : Zustand().Encoder) {
      // Without plan players, one encoder with a logo number above 0 is reason enough for a script
      // of player 1; the loop ends after it.
      if (IniZahl("Encoder", common::SonderNrInKennung(e.Nr) + "Logo", 0) <= 0) continue;
      ergebnis = PlaySCRErstellen(a, 0, plan.PlayerEinstellung(1).Typ);
      break;
    }
  }
  // Keeps later callers from being given block lines of tables that have changed since this run.
  BlockZeilenVergessen();
  return ergebnis;
}

bool SendeListeErstellen(const PlaySCRAuftrag& auftrag, std::int32_t iPlayer) {
  Rufen(Dienste().StatusTextSetzen, "PlanDienste.StatusTextSetzen", texts::GetTextSprache(1428));
  const bool ok = PlaySCRAlleErstellen(auftrag, iPlayer);
  // Updated only on success, so after a failure the former version still stands for the script the
  // device holds.
  if (ok) Zustand().oKavro.PlaySCRVersion = SkriptVersion();
  // The empty text clears the status line, after a failure as well.
  Rufen(Dienste().StatusTextSetzen, "PlanDienste.StatusTextSetzen", std::string());
  return ok;
}

std::vector<std::string> PlaySCREPGBannerText() {
  std::vector<std::string> kopf = PlaySCRKopf(0);
  kopf.emplace_back("#CONFIG");
  kopf.push_back("VERS = " + VersionMitDoppelpunkt());
  std::vector<std::int32_t> epgEncoder;
  std::string praefix;
  for (const common::REncoder& e : Zustand().Encoder) {
    const std::string c = common::SonderNrInKennung(e.Nr);
    if (c.empty()) continue;
    // An encoder takes part when its EPGBanner_ key holds its own letter. The first one found also
    // supplies the prefix of the banner lines.
    if (IniText("Encoder", "EPGBanner_" + c) == c) {
      if (epgEncoder.empty()) praefix = c;
      epgEncoder.push_back(e.Nr);
      kopf.push_back(ElogoZeile(c));
    } else if (IniDa("Encoder", c + "Logo")) {
      // An encoder without EPG banners keeps its logo line but adds no plan entries.
      kopf.push_back(ElogoZeile(c));
    }
  }
  // Without a taking-part encoder the header is thrown away; callers read the empty result as
  // nothing to send.
  if (epgEncoder.empty()) return {};
  kopf.emplace_back();

  // Encoder "A" with content number 65280 has its plan under SenderID 265280; codeVon takes the
  // 200000 off again.
  const auto senderVon = [](std::int32_t nr) { return 200000 + nr; };
  const std::vector<Eintrag> alle = AlleEintraege();
  const auto gewaehlt = Haupteintraege(alle, [&](const Eintrag& x) {
    return std::any_of(epgEncoder.begin(), epgEncoder.end(),
                       [&](std::int32_t n) { return x.SenderID == senderVon(n); });
  });
  const auto bannerNr = [](std::int32_t blockID) {
    common::cBlock b;
    b.LadenBlockID(blockID);
    // Padded to at least two digits, so banner 7 is written as "07".
    return common::zugriff::Ziffernfolge("%.2lld", b.BannerLogoNr);
  };
  const auto codeVon = [&](std::int32_t sender) { return common::SonderNrInKennung(sender - 200000); };

  std::vector<std::string> sonntag, woche;
  std::int32_t tag = -1, zeit = -1;
  std::string zeile;
  for (const Eintrag& e : gewaehlt) {
    std::vector<std::string>& gruppe = e.Tag == 7 ? sonntag : woche;
    // The entries are sorted, so equal day and time stand together and share one start line. The
    // -1 start values match no entry, as Haupteintraege lets only days above 0 through.
    const bool neu = e.Tag != tag || e.Zeit != zeit;
    std::string start;
    if (neu) {
      tag = e.Tag;
      zeit = e.Zeit;
      // Here the leftover frames are kept: Sunday at 1125260 frames gives "!0-12:30:10:10 /U0 ".
      start = "!" + std::to_string(TagZiffer(e.Tag)) + "-" + ZeitText(e.Zeit) + ":" +
              common::zugriff::Ziffernfolge("%.2lld", e.Zeit % kFramesProSekunde) + " /U0 ";
      zeile = praefix;
      gruppe.push_back(start);
    }
    zeile += ",T" + codeVon(e.SenderID) + bannerNr(e.BlockID);
    gruppe.push_back(zeile);
  }

  // Per encoder, the banner of its latest entry that started within the last
  // seven days before the device's now.
  const common::DatumZeit jetzt = common::PcZeitJetzt() + std::chrono::seconds(Plan().GeraeteZeitVersatz);
  const auto heute = std::chrono::floor<std::chrono::days>(jetzt);
  // The ISO weekday runs from 1 for Monday to 7 for Sunday, like Tag, so the two can be
  // subtracted.
  const std::int32_t heuteTag = static_cast<std::int32_t>(std::chrono::weekday{heute}.iso_encoding());
  std::vector<std::string> sofort;
  for (const std::int32_t nr : epgEncoder) {
    std::optional<common::DatumZeit> beste;
    std::int32_t block = 0;
    for (const Eintrag& e : gewaehlt) {
      if (e.SenderID != senderVon(nr)) continue;
      // Days back to the entry's weekday: on Tuesday (2) a Sunday entry (7) gives (2 - 7 + 7) % 7
      // = 2. The added 7 keeps the remainder from going negative.
      const std::int32_t zurueck = (heuteTag - e.Tag + 7) % 7;
      const common::DatumZeit wann =
          common::DatumZeit{heute - std::chrono::days{zurueck}} + std::chrono::seconds{e.Zeit / kFramesProSekunde};
      if (wann >= jetzt) continue;
      // With equal start times the first entry in sorted order stays.
      if (!beste || wann > *beste) {
        beste = wann;
        block = e.BlockID;
      }
    }
    if (beste) sofort.push_back(praefix + ",T" + common::SonderNrInKennung(nr) + bannerNr(block));
  }
  if (!sofort.empty()) {
    kopf.emplace_back("#INSTANT /N");
    Anhaengen(kopf, sofort);
  }
  kopf.emplace_back("#PLAY");
  // Sunday first again, as in Wochenplan.
  Anhaengen(kopf, sonntag);
  Anhaengen(kopf, woche);
  kopf.emplace_back("#END");
  return kopf;
}

std::vector<std::string> EintragSkriptZeilen(std::int32_t id, std::int32_t player) {
  BlockZeilenVergessen();
  // The whole table is loaded for one entry because EintragZeilen also looks for the entries
  // chained to it; an unknown id gives no lines.
  const std::vector<Eintrag> alle = AlleEintraege();
  for (const Eintrag& e : alle)
    if (e.ID == id) return EintragZeilen(e, alle, player);
  return {};
}

bool PlaySCREPGBannerErstellen(const std::string& sBackup, devicelink::LinkView* oGauge,
                               const PlaySCRAuftrag* auftrag) {
  const std::vector<std::string> text = PlaySCREPGBannerText();
  // Having no EPG banners counts as success, and neither the file nor the device is touched.
  if (text.empty()) return true;
  // Uses player 1's file name, so it replaces the local script saved there before.
  if (auto ok = SkriptSchreiben(PlaySCRDatei(0), text); !ok) {
    common::LogSchreiben("PlaySCR.dat (EPG banners) could not be saved: " + ok.error().text);
    if (auftrag && auftrag->beiSchreibFehler) auftrag->beiSchreibFehler(PlaySCRDatei(0), ok.error().text);
    return false;
  }
  return SendPlaySCR(0, "", sBackup, true, true, oGauge);
}

bool EPGBannerImPlan() {
  if (Zustand().Player.empty() || !IniBool("EPG", "CreateEPG")) return false;
  for (const common::REncoder& e : Zustand().Encoder) {
    const std::string c = common::SonderNrInKennung(e.Nr);
    if (c.empty() || IniText("Encoder", "EPGBanner_" + c) != c) continue;
    const auto& wahlen = Plan().PlanWahlen;
    // The banner setting alone is not enough: the encoder's channel plan must also be among the
    // open plan's choices.
    if (std::find(wahlen.begin(), wahlen.end(), 200000 + e.Nr) != wahlen.end()) return true;
  }
  return false;
}

}  // namespace kavro::exchange
