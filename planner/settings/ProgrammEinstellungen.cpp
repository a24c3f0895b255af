/*
 * Keeps the page's colours in memory and carries each choice to the settings and on to the main
 * window. Laden fills the memory first, since later calls send stored values along with the
 * changed one. A single colour, mark or line value goes through schreiben, which updates memory
 * and settings together, and then a hook of the main window is called. A scheme replaces the
 * colour set as a whole and writes it key by key. The backup folder and count go to the shared
 * program state instead.
 */
#include "planner/settings/ProgrammEinstellungen.h"

#include <filesystem>

#include "platform/BackupFolder.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/SicherungsPfad.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/WindowsFarbe.h"
#include "planner/HauptfensterDienste.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

namespace ini = exchange::ini;
using exchange::BenutzerEinstellungen;
using exchange::Rufen;

constexpr std::string_view kEinstellungen = "Einstellungen";

std::int32_t textFarbe(std::int32_t farbe) { return static_cast<std::int32_t>(exchange::TextFarbeFuer(farbe)); }

// The flag is handed through to the main window's hook: a single colour choice passes true, a
// scheme choice false.
void farbenNeuLaden(bool lesen) { Rufen(Hauptfenster().FarbenLaden, "HauptfensterDienste.FarbenLaden", lesen); }

}  // namespace

// FarbeWaehlen also uses these rows to find the label colour belonging to a background, so the key
// pairs matter beyond the display. The keys must match those in feld() exactly, or a choice is
// ignored.
const std::vector<FarbZeile>& FarbZeilen() {
  static const std::vector<FarbZeile> zeilen = {
      {93, "Farbe2", "FontFarbe2", FarbMuster::BoxMitText, 1753, true},
      {92, "Farbe1", "FontFarbe1", FarbMuster::BoxMitText, 1760, true},
      {91, "FarbeEcke", "", FarbMuster::Ecke, 0, true},
      {90, "FarbeHintergrund", "", FarbMuster::Box, 0, true},
      {753, "FarbeHilfslinie", "FontFarbeHilfslinie", FarbMuster::BoxMitText, 1761, true},
      {769, "FarbeManuellStart", "FontFarbeManuellStart", FarbMuster::BoxMitText, 1762, true},
      {770, "FarbeAktuell", "FontFarbeAktuell", FarbMuster::BoxMitText, 1763, true},
      {83, "FarbeMarke", "", FarbMuster::Marke, 0, true},
      {88, "FarbeHilfslin", "", FarbMuster::Linie, 0, true},
      {1035, "FarbeBlockStartClipEnde", "", FarbMuster::Box, 0, false},
      {1034, "FarbeBlockStartBlockEnde", "", FarbMuster::Box, 0, false},
  };
  return zeilen;
}

void ProgrammEinstellungen::Laden() {
  const BenutzerEinstellungen e = BenutzerEinstellungen::Offen();
  // A PC without colours shows scheme 1, which the main window writes.
  if (e.Farbe(ini::Farbe1) == -1) {
    // Farbe1 alone decides: at -1 the whole scheme is taken over in memory, whatever the other
    // colour keys hold. Nothing is written here.
    farben_ = *FarbSchema(0);
  } else {
    farben_.Farbe1 = e.Farbe(ini::Farbe1);
    farben_.FontFarbe1 = e.TextFarbe(ini::Farbe1);
    farben_.Farbe2 = e.Farbe(ini::Farbe2);
    farben_.FontFarbe2 = e.TextFarbe(ini::Farbe2);
    farben_.FarbeEcke = e.Farbe(ini::FarbeEcke);
    farben_.FarbeHintergrund = e.Farbe(ini::FarbeHintergrund);
    farben_.FarbeHilfslinie = e.Farbe(ini::FarbeHilfslinie);
    farben_.FontFarbeHilfslinie = e.TextFarbe(ini::FarbeHilfslinie);
    farben_.FarbeManuellStart = e.Farbe(ini::FarbeManuellStart);
    farben_.FontFarbeManuellStart = e.TextFarbe(ini::FarbeManuellStart);
    farben_.FarbeAktuell = e.Farbe(ini::FarbeAktuell);
    farben_.FontFarbeAktuell = e.TextFarbe(ini::FarbeAktuell);
  }
  // Read after the branch so that the saved mark and helper line replace the values the scheme has
  // just copied in.
  farben_.FarbeMarke = e.lesen(ini::FarbeMarke);
  farben_.MarkeGroesse = e.lesen(ini::MarkeGroesse);
  farben_.FarbeHilfslin = e.lesen(ini::FarbeHilfslin);
  farben_.HilfslinieHoehe = e.lesen(ini::HilfslinieHoehe);
  blockStartClipEnde_ = e.lesen(ini::FarbeBlockStartClipEnde);
  blockStartBlockEnde_ = e.lesen(ini::FarbeBlockStartBlockEnde);
}

// Maps a settings key to the member holding its value, or null for an unknown key. The table is
// built on each call because it holds addresses inside this object. Names are compared whole:
// "FarbeHilfslin" and "FarbeHilfslinie" are two different values.
std::int32_t* ProgrammEinstellungen::feld(std::string_view s) {
  PlanFarben& f = farben_;
  const std::pair<std::string_view, std::int32_t*> felder[] = {
      {"Farbe1", &f.Farbe1},
      {"FontFarbe1", &f.FontFarbe1},
      {"Farbe2", &f.Farbe2},
      {"FontFarbe2", &f.FontFarbe2},
      {"FarbeEcke", &f.FarbeEcke},
      {"FarbeHintergrund", &f.FarbeHintergrund},
      {"FarbeHilfslinie", &f.FarbeHilfslinie},
      {"FontFarbeHilfslinie", &f.FontFarbeHilfslinie},
      {"FarbeManuellStart", &f.FarbeManuellStart},
      {"FontFarbeManuellStart", &f.FontFarbeManuellStart},
      {"FarbeAktuell", &f.FarbeAktuell},
      {"FontFarbeAktuell", &f.FontFarbeAktuell},
      {"FarbeMarke", &f.FarbeMarke},
      {"MarkeGroesse", &f.MarkeGroesse},
      {"FarbeHilfslin", &f.FarbeHilfslin},
      {"HilfslinieHoehe", &f.HilfslinieHoehe},
      {"FarbeBlockStartClipEnde", &blockStartClipEnde_},
      {"FarbeBlockStartBlockEnde", &blockStartBlockEnde_},
  };
  for (const auto& [name, wert] : felder) {
    if (name == s) return wert;
  }
  return nullptr;
}

// The const_cast only lets the lookup be shared with the writing methods; the value is read and
// not changed. A result of 0 can be a stored 0 as well as an unknown key.
std::int32_t ProgrammEinstellungen::Wert(std::string_view schluessel) const {
  std::int32_t* wert = const_cast<ProgrammEinstellungen*>(this)->feld(schluessel);
  return wert ? *wert : 0;
}

// An unknown key has no member to update but would still be written to the settings, so callers
// pass known keys or test them first.
void ProgrammEinstellungen::schreiben(std::string_view schluessel, std::int32_t wert) {
  if (std::int32_t* f = feld(schluessel)) *f = wert;
  BenutzerEinstellungen::Offen().schreiben(kEinstellungen, schluessel, wert);
}

void ProgrammEinstellungen::FarbeWaehlen(std::string_view schluessel, std::int32_t farbe) {
  // Stops an unknown key before schreiben could put it into the settings.
  if (!feld(schluessel)) return;
  schreiben(schluessel, farbe);
  const bool schrift = schluessel.starts_with("Font");
  if (!schrift) {
    for (const FarbZeile& z : FarbZeilen()) {
      // Choosing "Farbe1" also overwrites "FontFarbe1", even one picked by hand before.
      // "FarbeEcke" has no label key, so nothing more is written.
      if (z.Hintergrund == schluessel && !z.Schrift.empty()) schreiben(z.Schrift, textFarbe(farbe));
    }
  }
  farbenNeuLaden(true);
}

// The hook takes colour and size together, so the unchanged size comes from memory; before Laden
// it would not be the saved one.
void ProgrammEinstellungen::MarkeFarbe(std::int32_t farbe) {
  schreiben("FarbeMarke", farbe);
  Rufen(Hauptfenster().MarkeEinstellen, "HauptfensterDienste.MarkeEinstellen", farbe, farben_.MarkeGroesse);
}

// The size is stored and passed on as given, so the caller has to keep it within its range.
void ProgrammEinstellungen::MarkeGroesse(std::int32_t groesse) {
  schreiben("MarkeGroesse", groesse);
  Rufen(Hauptfenster().MarkeEinstellen, "HauptfensterDienste.MarkeEinstellen", farben_.FarbeMarke, groesse);
}

void ProgrammEinstellungen::HilfslinieFarbe(std::int32_t farbe) {
  schreiben("FarbeHilfslin", farbe);
  Rufen(Hauptfenster().HilfslinieSetzen, "HauptfensterDienste.HilfslinieSetzen", farbe, farben_.HilfslinieHoehe);
}

// As with the mark's size, the height is not limited here, and the line's colour is taken from
// memory.
void ProgrammEinstellungen::HilfslinieHoehe(std::int32_t hoehe) {
  schreiben("HilfslinieHoehe", hoehe);
  Rufen(Hauptfenster().HilfslinieSetzen, "HauptfensterDienste.HilfslinieSetzen", farben_.FarbeHilfslin, hoehe);
}

void ProgrammEinstellungen::SchemaWaehlen(int index) {
  // FarbSchema gives null for an index without a scheme; the colours then stay, and are still
  // written and sent below.
  if (const PlanFarben* schema = FarbSchema(index)) farben_ = *schema;
  BenutzerEinstellungen e = BenutzerEinstellungen::Offen();
  for (const FarbSchluessel& s : FarbSchluesselListe(farben_)) e.schreiben(kEinstellungen, s.Name, s.Wert);
  // A scheme also carries the mark and the helper line, so both hooks are called besides the
  // colour reload.
  Rufen(Hauptfenster().MarkeEinstellen, "HauptfensterDienste.MarkeEinstellen", farben_.FarbeMarke,
        farben_.MarkeGroesse);
  Rufen(Hauptfenster().HilfslinieSetzen, "HauptfensterDienste.HilfslinieSetzen", farben_.FarbeHilfslin,
        farben_.HilfslinieHoehe);
  farbenNeuLaden(false);
}

// Any index other than 1 selects German.
void ProgrammEinstellungen::SpracheWaehlen(int index) {
  const bool englisch = index == 1;
  BenutzerEinstellungen::Offen().schreiben(ini::Sprache, englisch ? "Englisch" : "Deutsch");
  Rufen(Hauptfenster().SprachEinstellung, "HauptfensterDienste.SprachEinstellung",
        englisch ? texts::kOffsetEnglisch : texts::kOffsetDeutsch);
}

void ProgrammEinstellungen::LoeschenNachfragen(bool nachfragen) {
  BenutzerEinstellungen::Offen().schreiben(ini::LoeschenNachfragen, nachfragen);
}

// Without a device list or with an empty choice nothing changes. Otherwise the session and the
// restore dialog take the folder before the write, so after a failed write false is returned while
// the new folder stays in use for this session.
bool ProgrammEinstellungen::SicherungsPfadWaehlen(const std::string& gewaehlt) {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniKavroDeck || gewaehlt.empty()) return false;
  z.pfad.ztsave = common::GespeicherterPfad(gewaehlt);
  Rufen(Haken.WiederherstellenOrdner, "ProgrammHaken.WiederherstellenOrdner", z.pfad.ztsave);
  if (const auto ok = z.iniKavroDeck->writeString("Sicherung", "Pfad", gewaehlt); !ok) {
    common::LogSchreiben("In " + z.iniKavroDeck->path().string() + " could NOT be saved: " + ok.error().text);
    return false;
  }
  return true;
}

// Works without a device list too: the session path is reset and the dialog told, only the check
// and the emptied key are left out. A failed write is just logged, as there is no result to
// return.
void ProgrammEinstellungen::SicherungsPfadZuruecksetzen() {
  common::KavroZustand& z = common::Zustand();
  z.pfad.ztsave = platform::SicherungsOrdnerIn(z.pfad.Pfad).string();
  if (z.iniKavroDeck) {
    (void)common::SicherungsPfadPruefen(
        z.pfad, *z.iniKavroDeck, [](int nr) { return texts::GetTextSprache(nr); }, true,
        [](const std::string& text) { texts::MsgBox(text); });
    if (const auto ok = z.iniKavroDeck->writeString("Sicherung", "Pfad", ""); !ok) {
      common::LogSchreiben("In " + z.iniKavroDeck->path().string() + " could NOT be saved: " + ok.error().text);
    }
  }
  // Comes last so that the dialog gets the path as it stands after the check.
  Rufen(Haken.WiederherstellenOrdner, "ProgrammHaken.WiederherstellenOrdner", z.pfad.ztsave);
}

// Text that is no number keeps the old count. The range is not tested, and the count goes to the
// session state only, not to a settings file.
bool ProgrammEinstellungen::SicherungAnzahl(std::string_view text) {
  const auto zahl = common::TextInZahl(text);
  if (!zahl) return false;
  common::Zustand().pfad.SicherungAnzahl = *zahl;
  return true;
}

// Text has to be looked at before Anzahl, because a refusal leaves Anzahl at 0, which is also a
// valid depth. "20" gives Anzahl 20 with Text 0, and "-1" gives Text 586 with Titel 587.
UndoPruefung UndoAnzahlPruefen(std::string_view text) {
  UndoPruefung p;
  const auto zahl = common::TextInZahl(text);
  if (!zahl) {
    p.Text = 588;
    p.Titel = 589;
  } else if (*zahl < 0) {
    p.Text = 586;
    p.Titel = 587;
  } else {
    p.Anzahl = *zahl;
  }
  return p;
}

}  // namespace kavro::planner::settings
