#include "planner/settings/GeraeteSpeicherAbgleich.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "common/DataSets.h"
#include "common/DatenFilter.h"
#include "common/DatenLog.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsformate.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/ClipName.h"
#include "exchange/DatenAusGeraetespeicher.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/LoeschFehler.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"

namespace kavro::planner::settings {

namespace {

using common::RGeraeteSpeicherAbgleichen;
using texts::GetTextSprache;
using common::Wert;

// The catalogue's device-memory folder: both target folders of the run.
constexpr std::int32_t GeraetespeicherVerzeichnis = 0;

std::string Zahl(std::int64_t wert) { return wert == 0 ? std::string() : std::to_string(wert); }

std::string ArtUndName(const std::string& art, const std::string& name) {
  if (art.empty() && name.empty()) return {};
  return art + " - \"" + name + "\"";
}

void Protokoll(const std::string& text) { common::DatenLogSchreiben("fGerateSpeicherAbgleichen->" + text); }

}  // namespace

std::string AktionsName(std::uint8_t aktion) {
  switch (static_cast<AbgleichAktion>(aktion)) {
    case AbgleichAktion::Uebernehmen:
      return GetTextSprache(963);
    case AbgleichAktion::Loeschen:
      return GetTextSprache(964);
    case AbgleichAktion::Durchsuchen:
      return GetTextSprache(1622);
    case AbgleichAktion::Keine:
      break;
  }
  return GetTextSprache(965);
}

std::uint8_t AktionAusName(const std::string& name) {
  for (const std::uint8_t a : {1, 2, 3})
    if (name == AktionsName(a)) return a;
  return 0;
}

std::vector<std::uint8_t> AngeboteneAktionen(const RGeraeteSpeicherAbgleichen& e) {
  constexpr auto uebernehmen = static_cast<std::uint8_t>(AbgleichAktion::Uebernehmen);
  constexpr auto loeschen = static_cast<std::uint8_t>(AbgleichAktion::Loeschen);
  constexpr auto keine = static_cast<std::uint8_t>(AbgleichAktion::Keine);
  // An item only in the catalogue has no device file to take over.
  const bool nehmbar = !e.NurLoeschen && e.Unterschied != 4;
  std::vector<std::uint8_t> angeboten;
  if (nehmbar) angeboten.push_back(uebernehmen);
  angeboten.push_back(loeschen);
  angeboten.push_back(keine);
  const auto vorschlag = std::find(angeboten.begin(), angeboten.end(), e.Aktion);
  if (vorschlag != angeboten.end()) std::rotate(angeboten.begin(), vorschlag, vorschlag + 1);
  return angeboten;
}

AbgleichZeile AbgleichZeileAusEintrag(const RGeraeteSpeicherAbgleichen& e) {
  AbgleichZeile z;
  z[0] = Zahl(e.DatenID);
  z[1] = ArtUndName(e.GeraetArt, e.GeraetName);
  z[2] = Zahl(e.GeraetBildNr);
  z[3] = e.GeraetFrames == 0 ? std::string() : common::FramesInZeit(e.GeraetFrames, e.GeraetFramerate, true);
  z[4] = Zahl(e.GeraetSubNr);
  z[5] = e.GeraetFormat == 0 ? std::string() : common::FormatInString(e.GeraetFormat);
  z[6] = ArtUndName(e.DatenArt, e.DatenName);
  z[7] = Zahl(e.DatenBildNr);
  z[8] = e.DatenFrames == 0 ? std::string() : common::FramesInZeit(e.DatenFrames, 25, true);
  z[9] = Zahl(e.DatenSubNr);
  z[10] = e.DatenFormat == 0 ? std::string() : common::FormatInString(e.DatenFormat);
  z[11] = e.Grund;
  z[12] = AktionsName(e.Aktion);
  return z;
}

bool GeraeteSpeicherAbgleich::FormShow() {
  const common::PGeraeteSpeicherAbgleichen& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
  Zeilen.clear();
  Verzeichnisse.clear();
  Verzeichnisse2.clear();
  VerzeichnisIndex = VerzeichnisIndex2 = -1;
  Statuszeile.clear();
  if (liste.empty()) {
    Offen = false;
    return false;
  }
  Zeilen.reserve(liste.size() + 1);
  Zeilen.emplace_back();  // the header row
  for (const RGeraeteSpeicherAbgleichen& e : liste) Zeilen.push_back(AbgleichZeileAusEintrag(e));
  Statuszeile = std::to_string(liste.size()) + " " + GetTextSprache(612);

  const std::string heute = GetTextSprache(1458);
  Verzeichnisse = {GetTextSprache(893), GetTextSprache(1456) + " " + heute};
  Verzeichnisse2 = {GetTextSprache(893), GetTextSprache(1457) + " " + heute};
  common::cVerzeichnis ordner;
  if (ordner.AlleLaden()) {
    std::vector<std::string> namen;
    for (const auto& v : ordner.Verzeichnisse) namen.push_back(v->Name);
    std::stable_sort(namen.begin(), namen.end());
    Verzeichnisse.insert(Verzeichnisse.end(), namen.begin(), namen.end());
    Verzeichnisse2.insert(Verzeichnisse2.end(), namen.begin(), namen.end());
  }
  VerzeichnisIndex = VerzeichnisIndex2 = 1;
  Offen = true;
  return true;
}

void GeraeteSpeicherAbgleich::FormClose() {
  common::Zustand().GeraeteSpeicherAbgleichListe.clear();
  Zeilen.clear();
  Verzeichnisse.clear();
  Verzeichnisse2.clear();
  Offen = false;
}

void GeraeteSpeicherAbgleich::Verworfen() {
  for (RGeraeteSpeicherAbgleichen& e : common::Zustand().GeraeteSpeicherAbgleichListe)
    e.Aktion = static_cast<std::uint8_t>(AbgleichAktion::Keine);
  Zeilen.clear();
  Offen = false;
}

bool GeraeteSpeicherAbgleich::AktionWaehlen(int zeile, std::uint8_t aktion) {
  const common::PGeraeteSpeicherAbgleichen& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
  if (zeile < 1 || static_cast<std::size_t>(zeile) > liste.size() ||
      static_cast<std::size_t>(zeile) >= Zeilen.size())
    return false;
  const std::vector<std::uint8_t> angeboten = AngeboteneAktionen(liste[static_cast<std::size_t>(zeile) - 1]);
  if (std::find(angeboten.begin(), angeboten.end(), aktion) == angeboten.end()) return false;
  Zeilen[static_cast<std::size_t>(zeile)][SpalteAktion] = AktionsName(aktion);
  return true;
}

bool GeraeteSpeicherAbgleich::Zeitanpassen(std::int32_t datenID, std::int32_t frames) {
  if (datenID == 0) return false;
  common::cDatenBlock bloecke;
  bloecke.SetFilter(common::Filter::gleich("DatenID", datenID));
  bloecke.AlleLaden();
  for (const auto& zeile : bloecke.DatenBlockAlle) {
    zeile->ZeitBlock = frames;
    zeile->DatenDesBlocksSpeichern();
    Protokoll("Zeitanpassen->DatenID:" + std::to_string(datenID) + " time:" + std::to_string(frames) +
              " on DatenBlockID" + std::to_string(zeile->DatenBlockID));
  }
  return exchange::DatenImPlan(datenID);
}

// --------------------------------------------------------------- the run

struct GeraeteSpeicherAbgleich::Lauf {
  AbgleichErgebnis ergebnis;
  bool ende = false;  // a stop request: no further rows
  bool geloescht = false;  // a file left the device or an item left the catalogue
};

namespace {

// Deletes the device file; true when it went, and then the plan notes that a
// clip was deleted (unless a note is pending). A stop request sets abbrechen.
bool AusGeraetLoeschen(const RGeraeteSpeicherAbgleichen& e, bool& abbrechen) {
  if (e.GeraetBildNr <= 0) {
    Protokoll("device deletion without a file number skipped (\"" + e.GeraetName + "\")");
    return false;
  }
  bool abgebrochen = false;
  const bool geloescht = exchange::Rufen(exchange::Dienste().DateiLoeschenAusGeraetespeicher,
                                         "DateiLoeschenAusGeraetespeicher", false, e.GeraetBildNr, abgebrochen);
  if (abgebrochen) abbrechen = true;
  if (geloescht) exchange::Plan().PlaySCRVeraltetSetzen(GetTextSprache(1677));
  return geloescht;
}

// Deletes the catalogue item with its block rows and folder links.
bool AusKatalogLoeschen(const RGeraeteSpeicherAbgleichen& e, AbgleichErgebnis& ergebnis) {
  if (e.DatenID == 0) {
    Protokoll("catalogue deletion with DatenID 0 skipped (\"" + e.DatenName + "\")");
    return false;
  }
  bool imPlan = false;
  std::vector<std::int32_t> bloecke;
  if (!exchange::Rufen(exchange::Dienste().DateiAusKatalogLoeschen, "DateiAusKatalogLoeschen", false, e.DatenID,
                       imPlan, bloecke))
    return false;
  if (imPlan) ergebnis.PlanBetroffen = true;
  for (const std::int32_t b : bloecke)
    if (std::find(ergebnis.Bloecke.begin(), ergebnis.Bloecke.end(), b) == ergebnis.Bloecke.end())
      ergebnis.Bloecke.push_back(b);
  return true;
}

void InVerzeichnisNull(std::int32_t datenID) {
  common::cDatenVerzeichnis link;
  link.DatenID = datenID;
  link.VerzeichnisID = GeraetespeicherVerzeichnis;
  (void)link.Speichern();  // 0 when the link exists already
}

// The catalogue record rebuilt from the device entry. Throws when the new
// record cannot be written.
void NeuAufbauen(RGeraeteSpeicherAbgleichen& e, AbgleichErgebnis& ergebnis, bool blind) {
  if (e.DatenID == 0 || e.GeraetBildNr <= 0) {
    Protokoll("rebuild with DatenID " + std::to_string(e.DatenID) + " and device number " +
              std::to_string(e.GeraetBildNr) + " skipped (\"" + e.GeraetName + "\")");
    return;
  }
  common::cDaten daten;
  const bool geladen = daten.LadenDatenID(e.DatenID);
  const std::int32_t alteZeit = geladen ? daten.Zeit : e.DatenFrames;
  if (geladen && !daten.Loeschen()) throw std::runtime_error("catalogue item " + std::to_string(e.DatenID) + " not deleted");

  const bool bild = e.GeraetArt == GetTextSprache(933);
  daten.Neu = true;
  daten.DatenID = e.GeraetBildNr;
  daten.BildNr = std::to_string(e.GeraetBildNr);
  daten.Name = exchange::ClipName(e.GeraetName);
  daten.Grafik = bild;
  daten.Video = !bild;
  daten.SubNr = e.GeraetSubNr;
  daten.Format = e.GeraetFormat;
  daten.Blind = blind;
  const bool zeitBehalten = bild && e.DatenArt == GetTextSprache(933);
  if (zeitBehalten) {
    daten.Zeit = alteZeit;
  } else {
    daten.Zeit = bild ? common::Zustand().oKavro.GrafikStandzeit : e.GeraetFrames;
    std::int32_t index = -1;
    if (common::BildNrImGeraetespeicherSuchen(e.GeraetBildNr, index))
      common::Zustand().Geraetespeicher[static_cast<std::size_t>(index)].Zeit = daten.Zeit;
  }
  daten.Speichern();
  if (daten.Neu) throw std::runtime_error("catalogue item " + std::to_string(e.GeraetBildNr) + " not written");
  e.DatenID = daten.DatenID;
  ergebnis.Geaendert = true;
  if (!zeitBehalten && GeraeteSpeicherAbgleich::Zeitanpassen(daten.DatenID, daten.Zeit)) ergebnis.PlanBetroffen = true;
  InVerzeichnisNull(daten.DatenID);
}

// The catalogue, its folder links and the block items, written once per run
// (not once per row) when the run changed anything.
void KatalogSchreiben(const AbgleichErgebnis& ergebnis) {
  common::TDataSets* form = common::DatenForm();
  if (!form || !ergebnis.Geaendert) return;
  form->Schreiben(form->dSetDaten(), "GeraeteSpeicherAbgleich");
  form->Schreiben(form->dSetDatenVerzeichnis(), "GeraeteSpeicherAbgleich");
  form->Schreiben(form->dSetDatenBlock(), "GeraeteSpeicherAbgleich");
}

}  // namespace

void GeraeteSpeicherAbgleich::zeileAnwenden(Lauf& lauf, RGeraeteSpeicherAbgleichen& e, int zeile) {
  AbgleichErgebnis& ergebnis = lauf.ergebnis;
  const std::uint8_t aktion = AktionAusName(Zeilen.at(static_cast<std::size_t>(zeile))[SpalteAktion]);
  e.Aktion = aktion;  // what was done, for whoever reads the list after the run
  const bool uebernehmen = aktion == static_cast<std::uint8_t>(AbgleichAktion::Uebernehmen);
  const bool loeschen = aktion == static_cast<std::uint8_t>(AbgleichAktion::Loeschen);

  if (e.Unterschied == 1 && uebernehmen) {
    const std::int32_t neu = exchange::DatenAusGeraetespeicherAnlegen(e);
    if (neu == 0 || neu != e.GeraetBildNr) {
      // Without the device number as its identifier the item cannot be
      // rebuilt (identifier 0 would match every item): left as created.
      Protokoll("item \"" + e.GeraetName + "\" of device number " + std::to_string(e.GeraetBildNr) +
                " got DatenID " + std::to_string(neu) + ": not put into a folder, not rebuilt");
      return;
    }
    e.DatenID = neu;
    ergebnis.Geaendert = true;
    InVerzeichnisNull(neu);
    e.Unterschied = 3;  // goes on as a changed file in the same pass
  }
  if (e.Unterschied == 1 && loeschen) {
    bool abbrechen = false;
    if (AusGeraetLoeschen(e, abbrechen)) lauf.geloescht = true;
    if (abbrechen) lauf.ende = true;
  } else if (e.Unterschied == 4 && loeschen) {
    if (AusKatalogLoeschen(e, ergebnis)) {
      ergebnis.Geaendert = true;
      lauf.geloescht = true;
      // The archive's copy would bring the clip back: its reconcile makes
      // the device hold what the archive holds.
      if (e.DatenBildNr > 0 && exchange::ArchivKopieEntfernen(e.DatenBildNr))
        Protokoll("archive copy of " + std::to_string(e.DatenBildNr) + " removed (\"" + e.DatenName + "\")");
    }
  } else if (e.Unterschied == 2 && uebernehmen) {
    if (e.DatenID == 0) {
      Protokoll("rename with DatenID 0 skipped (\"" + e.GeraetName + "\")");
      return;
    }
    common::cDaten daten;
    daten.FeldAendernDatenID(e.DatenID, "Name", Wert{exchange::ClipName(e.GeraetName)});
    ergebnis.Geaendert = true;
    InVerzeichnisNull(e.DatenID);
  } else if (e.Unterschied == 3 && uebernehmen) {
    NeuAufbauen(e, ergebnis, BlindVorgabe);
  } else if ((e.Unterschied == 2 || e.Unterschied == 3) && loeschen) {
    bool abbrechen = false;
    if (AusGeraetLoeschen(e, abbrechen)) {
      lauf.geloescht = true;
      if (AusKatalogLoeschen(e, ergebnis)) ergebnis.Geaendert = true;
    }
    if (abbrechen) lauf.ende = true;
  }
}

AbgleichErgebnis GeraeteSpeicherAbgleich::btnOKClick(AbgleichAbsender absender) {
  Protokoll(absender == AbgleichAbsender::btnOK ? "btnOKClick: the operator's choices"
                                                : "btnOKClick: the proposals, unattended");
  common::PGeraeteSpeicherAbgleichen& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
  if (Zeilen.size() != liste.size() + 1) FormShow();  // the table belongs to this list
  Lauf lauf;
  if (liste.empty()) return lauf.ergebnis;

  exchange::PlanZustand& plan = exchange::Plan();
  const bool warVeraltet = plan.bPlaySCRVeraltet;
  OKFrei = false;
  plan.bPlaySCRVeraltet = false;
  int zeile = 0;
  // The device deletions the run could not carry out: a line each in the
  // log, one box for all of them at the end.
  exchange::LoeschFehlerSammlung loeschFehler;
  // Every device deletion stamps the archive: the INI files are written
  // once, when the run ends.
  common::ArchivIniSammlung archivIni;
  try {
    lauf.ergebnis.Gelaufen = true;
    const int gesamt = static_cast<int>(liste.size());
    std::size_t i = 0;
    for (; i < liste.size() && !lauf.ende; ++i) {
      zeile = static_cast<int>(i) + 1;
      zeileAnwenden(lauf, liste[i], zeile);
      if (Fortschritt && !Fortschritt(zeile, gesamt)) lauf.ende = true;
    }
    // Rows a stop left undone had nothing done.
    for (; i < liste.size(); ++i) liste[i].Aktion = static_cast<std::uint8_t>(AbgleichAktion::Keine);
    // What the run did to the catalogue is kept in its file at once, also
    // after a stop: the plan's next opening finds it even when the program
    // ends before the next send.
    KatalogSchreiben(lauf.ergebnis);
    // Deletions the device and the archive carried out hold also when the
    // program ends before the next send: the tables are kept in the archive.
    if (lauf.geloescht) exchange::AenderungSofortBehalten();
    loeschFehler.Melden();
    lauf.ergebnis.Abgebrochen = lauf.ende;
    zeile = 0;
    exchange::Rufen(exchange::Dienste().KatalogAnzahlAktualisieren, "KatalogAnzahlAktualisieren",
                    GeraetespeicherVerzeichnis);
    for (const std::int32_t b : lauf.ergebnis.Bloecke)
      exchange::Rufen(exchange::Dienste().DatenBlockAktualisieren, "DatenBlockAktualisieren", b);
    plan.PlaySCRVeraltetSetzen(GetTextSprache(lauf.ergebnis.Geaendert ? 1678 : 1679));
  } catch (const std::exception& fehler) {
    // Rows before this one stay done; a change pending before the run is
    // not lost.
    if (warVeraltet) plan.bPlaySCRVeraltet = true;
    KatalogSchreiben(lauf.ergebnis);
    if (lauf.geloescht) exchange::AenderungSofortBehalten();
    lauf.ergebnis.FehlerZeile = zeile;
    lauf.ergebnis.Fehlermeldung = GetTextSprache(1921) + " " + std::to_string(zeile);
    Protokoll(lauf.ergebnis.Fehlermeldung + " (" + fehler.what() + ")");
    loeschFehler.Melden();
    texts::MsgBox(lauf.ergebnis.Fehlermeldung);
  }
  OKFrei = true;
  return lauf.ergebnis;
}

GeraeteSpeicherAbgleich& GeraeteSpeicherAbgleichForm() {
  static GeraeteSpeicherAbgleich form;
  return form;
}

AbgleichErgebnis GeraeteSpeicherAbgleichAusfuehren() {
  GeraeteSpeicherAbgleich& form = GeraeteSpeicherAbgleichForm();
  if (!form.FormShow()) return {};
  return form.btnOKClick(AbgleichAbsender::Fremd);
}

}  // namespace kavro::planner::settings
