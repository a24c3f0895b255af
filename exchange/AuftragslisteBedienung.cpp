/*
 * Turns input in the job grid into changes of the Auftragsliste and answers what a cell shows or
 * opens. The first functions only read a job's flags and decide; the later ones take a grid row,
 * check that it exists, and write its cells and job record. After a change the row is reported
 * with ZeileMelden so the window redraws it, and the status line is counted again where selection,
 * error marks or the number of rows may have changed. Folder, block and slave choices and the
 * CheckIgnore switch also go to the device list held in common::Zustand().
 */
#include "exchange/AuftragslisteBedienung.h"

#include <algorithm>

#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/BildSchluessel.h"
#include "exchange/NichtVerdrahtet.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

using common::TObj;
using texts::GetTextSprache;

bool leer(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Writes one key of the device list; a failure is logged, never raised.
bool geraeteListeSchreiben(const std::string& sektion, const std::string& schluessel, std::int32_t wert) {
  // Without an open device list nothing is stored and nothing is logged. The folder and block
  // choices ignore the result, so the job keeps the choice either way.
  const auto& deck = common::Zustand().iniKavroDeck;
  if (!deck) return false;
  if (auto ok = deck->writeInteger(sektion, schluessel, wert); !ok) {
    common::LogSchreiben("KavroDeck.ini [" + sektion + "] " + schluessel + ": " + ok.error().text);
    return false;
  }
  return true;
}

}  // namespace

// The order of the tests is the precedence. An error hides every other state, and an active slave
// job keeps its tick even when Erledigt is set, because it is tested before the done picture.
Zustandsbild ZustandsbildFuer(const TObj& a) {
  if (a.Fehler) return Zustandsbild::Loeschen;
  if (a.SlaveAbgleich && a.Aktiv) return Zustandsbild::Haken;
  if (a.Erledigt) return Zustandsbild::Erledigt;
  if (a.Senden) return Zustandsbild::Haken;
  return Zustandsbild::Leer;
}

// Status, preview and source count as unused for every job, as nothing is typed there. EditorFuer
// asks this function only for name, number and time, so the status column can still open the log.
bool ZelleUnbenutzt(const TObj& a, int spalte) {
  if (spalte == Spalte::Objekt || spalte == Spalte::Zustand) return false;
  if (spalte == Spalte::Vorschau || spalte == Spalte::Status || spalte == Spalte::Quelle) return true;
  if (IstOhneDatei(a) || a.MitEndung) return true;
  if (a.Kanalbild) return spalte != Spalte::Zeit && spalte != Spalte::Verzeichnis && spalte != Spalte::Block;
  if (spalte == Spalte::Zeit) return !a.IstBild;
  return false;
}

Editor EditorFuer(const TObj& a, int spalte, Ausloeser ausloeser) {
  if (spalte == Spalte::Zustand)
    return ausloeser == Ausloeser::Klick && !a.InArbeit ? Editor::Auswahl : Editor::Keiner;
  // A busy job's cells are locked.
  if (a.InArbeit) return Editor::Keiner;
  // A single click edits only name and number, and a double click serves only the status column.
  // Enter, Tab and Aktivierung pass both tests, so the time editor opens through them and never
  // through a click.
  if (ausloeser == Ausloeser::Klick && spalte != Spalte::Name && spalte != Spalte::Nr) return Editor::Keiner;
  if (ausloeser == Ausloeser::Doppelklick && spalte != Spalte::Status) return Editor::Keiner;
  // Jobs without a file show their status only.
  if (IstOhneDatei(a) && spalte != Spalte::Status) return Editor::Keiner;
  if (a.Kanalbild && spalte != Spalte::Zeit && spalte != Spalte::Status) return Editor::Keiner;
  // Needed besides ZelleUnbenutzt, which would leave the time cell of a logo usable when the job
  // is a picture.
  if (a.LogoAuftrag && spalte == Spalte::Zeit) return Editor::Keiner;
  switch (spalte) {
    case Spalte::Nr:
    case Spalte::Name: return ZelleUnbenutzt(a, spalte) ? Editor::Keiner : Editor::Text;
    case Spalte::Zeit: return ZelleUnbenutzt(a, spalte) ? Editor::Keiner : Editor::Zeit;
    case Spalte::Status: return a.Fehler ? Editor::Protokoll : Editor::Keiner;
    default: return Editor::Keiner;
  }
}

// Column 0 is hidden, so the wrap lands on Zustand. With 3 rows, row 3 column 9 becomes column 10,
// wraps to column 1 of row 4, and ends in row 1.
Zelle NaechsteZelle(Zelle z, int anzahlZeilen) {
  ++z.spalte;
  if (z.spalte >= Spalte::Anzahl) {
    z.spalte = Spalte::Zustand;
    ++z.zeile;
    if (z.zeile > std::max(anzahlZeilen, 1)) z.zeile = 1;
  }
  return z;
}

bool AuftragEntfernen(Auftragsliste& liste, int zeile) {
  // The row number must be tested before Zeile is called, since Zeile throws for a row outside the
  // list.
  if (liste.UebertragungLaeuft || !liste.GueltigeZeile(zeile) || liste.Zeile(zeile).Auftrag.InArbeit) return false;
  liste.ZeileLoeschen(zeile);
  liste.StatusAktualisieren();
  return true;
}

void AuswahlUmschalten(Auftragsliste& liste, int zeile) {
  if (!liste.GueltigeZeile(zeile)) return;
  AuftragsZeile& z = liste.Zeile(zeile);
  TObj& o = z.Auftrag;
  if (o.InArbeit) return;
  if (o.Senden) {
    if (!o.Fehler) o.Senden = o.Aktiv = 0;
  } else {
    // The number is checked afresh: a switch turned on since ("Überschreiben
    // von Dateien ermöglichen") or a number typed since may make it valid.
    if (!o.Kanalbild) {
      std::string fehler;
      // Sets or clears the number mark afresh, so a job rejected earlier can pass now. The name
      // mark is left alone and still blocks the selection below.
      o.FehlerNr = liste.BildNrGueltig(z.Zellen[Spalte::Nr], zeile, fehler) ? 0 : 1;
      if (o.FehlerNr) {
        o.Fehler = 1;
        z.Zellen[Spalte::Status] = fehler;
      }
    }
    const auto nr = NrAusZelle(z.Zellen[Spalte::Nr]);
    // This test is stricter than BildNrGueltig, as it also looks at catalogue items. An FTP job
    // with DatenID 812 and 812 in its number cell is let through, because that number is its own
    // placeholder.
    if (!o.FehlerNr && !liste.BildNrErsetzen && nr && !Auftragsliste::EigenerPlatzhalter(o, *nr) &&
        liste.NrInBenutzung(*nr, zeile)) {
      o.FehlerNr = o.Fehler = 1;
      z.Zellen[Spalte::Status] = GetTextSprache(951);
    }
    // Selecting again also drops the file and send marks, so a job that failed in an earlier run
    // can be tried once more.
    if (!o.FehlerNr && !o.FehlerName) {
      o.Senden = o.Aktiv = 1;
      o.Fehler = o.FehlerDatei = o.FehlerSenden = 0;
    }
  }
  // Stores the state that resulted, not the click: if the selection was refused, the old value of
  // Senden is written.
  if (o.SlaveAbgleich) {
    if (const auto& deck = common::Zustand().iniKavroDeck) {
      const std::string sektion = "Geraet" + std::to_string(o.SlaveIndex);
      if (auto ok = deck->writeBool(sektion, "checkslaveabgleich", o.Senden != 0); !ok)
        common::LogSchreiben("KavroDeck.ini [" + sektion + "] checkslaveabgleich: " + ok.error().text);
    }
  }
  liste.ZeileMelden(zeile);
  liste.StatusAktualisieren();
}

bool HatAuswahlListen(const TObj& a) { return !a.LogoAuftrag && !IstOhneDatei(a) && !a.MitEndung; }

AuswahlListe VerzeichnisAuswahl(const std::vector<KatalogVerzeichnis>& ordner, const TObj& a) {
  AuswahlListe l;
  for (const KatalogVerzeichnis& v : ordner) {
    l.texte.push_back(v.Name);
    l.ids.push_back(v.VerzeichnisID);
  }
  l.texte.push_back(GetTextSprache(893));
  l.ids.push_back(0);
  // The device memory entry was appended last and is the default. The loop stops before it, so a
  // job whose folder is 0 or not in the list stays on that entry.
  l.gewaehlt = static_cast<int>(l.texte.size()) - 1;
  for (std::size_t i = 0; i + 1 < l.ids.size(); ++i)
    if (a.VerzeichnisID != 0 && l.ids[i] == a.VerzeichnisID) l.gewaehlt = static_cast<int>(i);
  return l;
}

AuswahlListe BlockAuswahl(const std::vector<KatalogBlock>& bloecke, const std::vector<std::int32_t>& player,
                          const TObj& a) {
  AuswahlListe l;
  l.texte.push_back(GetTextSprache(1459));
  l.ids.push_back(0);
  for (const KatalogBlock& b : bloecke) {
    // PlayerIndex counts from 0 and the player list from 1: a block with PlayerIndex 0 is offered
    // when the list holds 1. If the job's own block is filtered out here, the first item stays
    // selected.
    if (std::find(player.begin(), player.end(), b.PlayerIndex + 1) == player.end()) continue;
    l.texte.push_back(b.Name);
    l.ids.push_back(b.BlockID);
    if (a.BlockID != 0 && b.BlockID == a.BlockID) l.gewaehlt = static_cast<int>(l.texte.size()) - 1;
  }
  return l;
}

// Expects a list built by VerzeichnisAuswahl, because the last index is taken as device memory and
// gives folder 0. An index of -1, nothing selected, changes nothing.
void VerzeichnisWaehlen(Auftragsliste& liste, int zeile, const AuswahlListe& auswahl, int index) {
  if (!liste.GueltigeZeile(zeile) || index < 0 || index >= static_cast<int>(auswahl.ids.size())) return;
  AuftragsZeile& z = liste.Zeile(zeile);
  const auto i = static_cast<std::size_t>(index);
  z.Zellen[Spalte::Verzeichnis] = auswahl.texte[i];
  z.Auftrag.VerzeichnisID = index + 1 == static_cast<int>(auswahl.ids.size()) ? 0 : auswahl.ids[i];
  geraeteListeSchreiben(GewaehlteGeraeteSektion(),
                        z.Auftrag.Kanalbild ? "VerzeichnisFuerKanalbild" : "VerzeichnisFuerDatei",
                        z.Auftrag.VerzeichnisID);
  liste.ZeileMelden(zeile);
}

void BlockWaehlen(Auftragsliste& liste, int zeile, const AuswahlListe& auswahl, int index) {
  if (!liste.GueltigeZeile(zeile) || index < 0 || index >= static_cast<int>(auswahl.ids.size())) return;
  AuftragsZeile& z = liste.Zeile(zeile);
  const auto i = static_cast<std::size_t>(index);
  z.Auftrag.BlockID = index == 0 ? 0 : auswahl.ids[i];
  // For "no block" the cell is emptied instead of showing the text of the first item.
  z.Zellen[Spalte::Block] = index == 0 ? std::string() : auswahl.texte[i];
  geraeteListeSchreiben(GewaehlteGeraeteSektion(), z.Auftrag.Kanalbild ? "BlockFuerKanalbild" : "BlockFuerDatei",
                        z.Auftrag.BlockID);
  liste.ZeileMelden(zeile);
}

void TextZelleAendern(Auftragsliste& liste, int zeile, int spalte, const std::string& text) {
  if (!liste.GueltigeZeile(zeile) || (spalte != Spalte::Name && spalte != Spalte::Nr)) return;
  AuftragsZeile& z = liste.Zeile(zeile);
  TObj& o = z.Auftrag;
  // The typed text stays in the cell even when it is invalid, so the operator can correct it; only
  // the marks tell that the row is in error.
  z.Zellen[static_cast<std::size_t>(spalte)] = text;
  if (spalte == Spalte::Name) {
    o.Name = text;
    if (leer(text)) {
      // A row already in error keeps its earlier message; the missing name is then recorded only
      // in its mark.
      if (!o.Fehler) z.Zellen[Spalte::Status] = GetTextSprache(948);
      o.FehlerName = 1;
    } else {
      o.FehlerName = 0;
    }
  } else {
    std::string fehler;
    if (liste.BildNrGueltig(text, zeile, fehler)) {
      o.FehlerNr = 0;
    } else {
      o.FehlerNr = 1;
      z.Zellen[Spalte::Status] = fehler;
    }
  }
  // Derived from all four marks, so correcting the number does not free a row whose name is still
  // blank. The status text is cleared only once no mark counts.
  o.Fehler = Auftragsliste::ZeileFehlerhaft(o);
  if (!o.Fehler) z.Zellen[Spalte::Status].clear();
  liste.ZeileMelden(zeile);
  liste.StatusAktualisieren();
}

std::optional<std::int32_t> ZeitEingabeInFrames(const std::string& text) {
  const auto s = StandzeitNormalisieren(text);
  // An input of "00:00:00:00" gives 0 frames and is refused like text that is no time.
  if (!s || s->Frames < 1) return std::nullopt;
  return s->Frames;
}

bool ZeitZelleAendern(Auftragsliste& liste, int zeile, const std::string& text) {
  if (!liste.GueltigeZeile(zeile)) return false;
  AuftragsZeile& z = liste.Zeile(zeile);
  if (!z.Auftrag.IstBild && !z.Auftrag.Kanalbild) return false;
  const auto frames = ZeitEingabeInFrames(text);
  if (!frames) return false;
  // At 25 frames per second, 260 frames are 10 seconds and 10 frames: "00:00:10:10".
  z.Zellen[Spalte::Zeit] = common::FramesInZeit(*frames, 25);
  if (z.Auftrag.Kanalbild) Rufen(Dienste().StandzeitGeaendert, "PlanDienste.StandzeitGeaendert", *frames, true);
  liste.ZeileMelden(zeile);
  return true;
}

bool StandzeitFuerAlle(Auftragsliste& liste, std::string& eingabeText) {
  // A reference into the shared device settings, so raising it to 25 below lasts beyond this call.
  // The rows are untouched in that case; calling again then applies the one second.
  std::int32_t& standzeit = common::Zustand().oKavro.GrafikStandzeit;
  // Under a second no picture is shown long enough: the time becomes one
  // second and the operator is told.
  if (standzeit < 25) {
    standzeit = 25;
    texts::MsgBox(GetTextSprache(527) + "\r\n" + GetTextSprache(528), GetTextSprache(529), texts::kMbIconWarning);
    eingabeText = common::FramesInZeit(standzeit, 25);
    return false;
  }
  common::FramesRunden(0, standzeit, 25);
  for (int zeile = 1; zeile <= liste.Anzahl(); ++zeile) {
    AuftragsZeile& z = liste.Zeile(zeile);
    TObj& o = z.Auftrag;
    if (!o.Aktiv || o.InArbeit || o.Erledigt || !o.IstBild) continue;
    z.Zellen[Spalte::Zeit] = common::FramesInZeit(standzeit, 25);
    if (o.FehlerNr && !o.FehlerName && !o.FehlerDatei && !o.FehlerSenden) o.FehlerNr = o.Fehler = 0;
    liste.ZeileMelden(zeile);
  }
  liste.StatusAktualisieren();
  eingabeText = common::FramesInZeit(standzeit, 25);
  return true;
}

// Busy and finished jobs are included, as this only updates the display. It does not call
// StandzeitGeaendert, so a change coming from the settings is not sent back to them.
void KanalbildZeitenSetzen(Auftragsliste& liste, std::int32_t frames) {
  for (int zeile = 1; zeile <= liste.Anzahl(); ++zeile) {
    AuftragsZeile& z = liste.Zeile(zeile);
    if (!z.Auftrag.Kanalbild) continue;
    z.Zellen[Spalte::Zeit] = common::FramesInZeit(frames, 25);
    liste.ZeileMelden(zeile);
  }
}

void BildNrErsetzenSetzen(Auftragsliste& liste, bool ein) {
  // The switch must be set before the check, because BildNrGueltig reads it, and the status line
  // comes last because it counts the failed rows.
  liste.BildNrErsetzen = ein;
  liste.BildNrnPruefen();
  liste.StatusAktualisieren();
}

bool CheckIgnoreSchreiben(bool ein) {
  const auto& deck = common::Zustand().iniKavroDeck;
  if (!deck) return false;
  const std::string sektion = GewaehlteGeraeteSektion();
  if (auto ok = deck->writeBool(sektion, "CheckIgnore", ein); !ok) {
    common::LogSchreiben("KavroDeck.ini [" + sektion + "] CheckIgnore: " + ok.error().text);
    return false;
  }
  return true;
}

bool CheckIgnoreLesen() {
  const auto& deck = common::Zustand().iniKavroDeck;
  // Without a device list, or without the key, the switch reads as off.
  return deck && deck->readBool(GewaehlteGeraeteSektion(), "CheckIgnore", false);
}

}  // namespace kavro::exchange
