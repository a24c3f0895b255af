/*
 * Takes content out of the catalogue: items off their blocks, items off the device together with
 * their tables and archive copies, and blocks out of the plan. With device deletion each item
 * first passes DateiLoeschenAusGeraetespeicher, and DateiAusKatalogLoeschen runs only when that
 * reports success, so a failed device deletion leaves the catalogue entry in place. The methods
 * share the grid, the marking record and the progress box. Table rows go first, then grid rows,
 * then block numbers, counts and plan display are refreshed from collected BlockIDs.
 */
#include "planner/catalogue/KatalogEntfernen.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/LoeschFehler.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/MarkierEngine.h"

namespace kavro::planner::catalogue {

namespace fs = std::filesystem;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kErsterLogoInhalt = common::ErsteLogoNr + 1;  // 64769

// Both ends belong to the range, so 64769 is the first logo and LetzteLogoNr itself still counts.
bool IstLogo(std::int32_t datenID) { return datenID >= kErsterLogoInhalt && datenID <= common::LetzteLogoNr; }

// Used with a precision such as "%.2d", which pads with zeros: 7 becomes "07", and "%.4d" turns 37
// into "0037". The format must take exactly one int; snprintf cuts anything longer than the
// buffer.
std::string Zahl(const char* format, std::int32_t n) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, format, static_cast<int>(n));
  return puffer;
}

// Keeps each id once and in the order first met, so the refresh loops handle a block a single time
// however many of its rows went.
void Merken(std::vector<std::int32_t>& liste, std::int32_t id) {
  if (std::find(liste.begin(), liste.end(), id) == liste.end()) liste.push_back(id);
}

bool DateiKatalogAngezeigt() {
  return exchange::Rufen(Hauptfenster().DateiKatalogAngezeigt, "HauptfensterDienste.DateiKatalogAngezeigt", false);
}

void TageZeichnen() { exchange::Rufen(Hauptfenster().BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen"); }

bool BlockIstAktuell(std::int32_t block) {
  return exchange::Rufen(Hauptfenster().BlockIstAktuell, "HauptfensterDienste.BlockIstAktuell", false, block);
}

// Any placement of the block in the time table counts, whatever its day.
bool HatPlanEintraege(std::int32_t block) {
  common::cBlockZeiten z;
  z.SetFilter(common::Filter::gleich("BlockID", block));
  return z.Anzahl() > 0;
}

// The play script must be made anew; the first reason stays.
void PlaySCRVeraltet(int textNr) {
  exchange::PlanZustand& p = exchange::Plan();
  if (p.bPlaySCRVeraltet) return;
  p.sSendenGrundCaption = GetTextSprache(textNr);
  p.bPlaySCRVeraltet = true;
}

void ArchivDateiLoeschen(const fs::path& datei) {
  std::error_code ec;
  // remove returns false with no error code when the file was not there, so a missing archive copy
  // is passed over without a log line.
  if (fs::remove(datei, ec)) common::LogSchreiben(datei.string() + " was deleted");
  else if (ec) common::LogSchreiben(datei.string() + " could not be deleted: " + ec.message());
}

}  // namespace

KatalogEntfernen::KatalogEntfernen(Katalog& katalog, MarkierEngine& markierung, LoeschBox& box)
    : katalog_(katalog), markierung_(markierung), box_(box) {}

void KatalogEntfernen::text(const std::string& t) {
  if (box_.Text) box_.Text(t);
}

bool KatalogEntfernen::abgebrochen() const { return box_.Abgebrochen && box_.Abgebrochen(); }

void KatalogEntfernen::nachrichten() {
  if (box_.Nachrichten) box_.Nachrichten();
}

// Puts the selection back after rows have gone. s.row is cut to the last row: with 7 rows left and
// s.row 8, row 6 is marked. When only the heading row 0 remains, nothing is marked and g.Row stays
// as it was.
void KatalogEntfernen::zeileMarkieren() {
  KatalogGrid& g = katalog_.grdBlock;
  TSelekt& s = markierung_.blockselekt;
  s.row = std::min(s.row, g.RowCount() - 1);
  if (s.row < 1) return;
  markierung_.ZeilenSelektieren(GridArt::Block, s.row, s.row, true);
  g.Row = s.row;
}

void KatalogEntfernen::datenBlockZeileLoeschen(std::int32_t datenBlockID, std::vector<std::int32_t>& auffrischen) {
  common::cDatenBlock zeile;
  if (!zeile.LadenDatenBlockID(datenBlockID)) return;
  // BlockID and row number are read before the deletion, because the renumbering and the list of
  // blocks to refresh need them afterwards. A row that cannot be loaded changes nothing and notes
  // no block.
  const std::int32_t block = zeile.BlockID;
  const std::int32_t nummer = zeile.Zeile;
  // The plan is asked for this block alone; a block without placements leaves the play script as
  // it is.
  if (HatPlanEintraege(block)) PlaySCRVeraltet(2301);
  zeile.DatenDesBlocksLoeschen();
  katalog_.DatenBlockAktualisieren(block, nummer);
  exchange::Plan().bDatenGeaendert = true;
  Merken(auffrischen, block);
}

// ------------------------------------------------------------ items off their blocks

void KatalogEntfernen::BlockDateienentfernen(bool aus) {
  // Works in two passes: the marked rows are first copied into a list, then deleted, since
  // deleting shifts row numbers and destroys the row objects. Without device deletion the table
  // rows already go in the first pass and the grid rows in the second.
  KatalogGrid& g = katalog_.grdBlock;
  TSelekt& s = markierung_.blockselekt;
  const TTabObjekt* aktuell = g.Objekt(s.row);
  if (!aktuell || aktuell->block) return;

  std::string frage = GetTextSprache(406) + "\n\r";
  frage += aus ? GetTextSprache(407) : GetTextSprache(1288) + "\r\n" + GetTextSprache(1289);
  if (texts::MsgBoxLoeschen(frage, GetTextSprache(408), !aus, aus) != texts::kIdYes) return;

  // Only a real device needs a session. A failed connection or a write-protected device ends the
  // method before any item is touched, and the second case has to disconnect first.
  const bool geraet = aus && !common::GeraetVirtuell();
  if (geraet) {
    exchange::Rufen(Hauptfenster().StatusMessage, "HauptfensterDienste.StatusMessage", GetTextSprache(350));
    if (!exchange::VerbindenPublic(false, true)) return;
    if (common::Zustand().oKavro.Schreibschutz) {
      exchange::TrennenPublic();
      return;
    }
  }
  if (aus) {
    if (box_.Zeigen) box_.Zeigen(GetTextSprache(915), GetTextSprache(1360), true);
    nachrichten();
  }

  struct Eintrag {
    std::int32_t DatenID;
    std::string Name;
    std::int32_t DatenBlockID;
    std::int32_t BlockID;
  };
  std::vector<Eintrag> liste;
  std::vector<std::int32_t> auffrischen;
  bool vomGeraetGeloescht = false;
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    // Marked rows that are hidden are left out, so only what the operator can see is removed.
    if (!o || o->block || !o->Markiert || !o->Sichtbar) continue;
    // The first collected row becomes the current one, so that zeileMarkieren later lands on
    // whatever moved up into it. With rows 5 and 6 deleted, the former row 7 is then marked as row
    // 5.
    if (liste.empty()) {
      s.row = r;
      s.VonZeile = r;
    }
    liste.push_back({o->DatenID, o->Name, o->id, o->blockid});
    if (!aus) datenBlockZeileLoeschen(o->id, auffrischen);
  }

  if (aus) {
    std::vector<std::int32_t> geloeschtAus;  // blocks that lost rows through catalogue deletions
    for (const Eintrag& e : liste) {
      text(GetTextSprache(1842) + " \"" + e.Name + "\" " + GetTextSprache(1843));
      nachrichten();
      if (common::BildNrImGeraetespeicher(e.DatenID)) {
        bool cancel = false;
        // cancel is separate from failure: after a failed item the run goes on with the next one
        // unless the operator chose Cancel in the error box.
        if (DateiLoeschenAusGeraetespeicher(e.DatenID, cancel)) {
          bool imPlan = false;
          DateiAusKatalogLoeschen(e.DatenID, imPlan, geloeschtAus);
          vomGeraetGeloescht = true;
        }
        if (cancel) break;
      } else {
        // Not in the device memory (a logo, an external channel): the item
        // leaves the block of its marked row, as without device deletion.
        datenBlockZeileLoeschen(e.DatenBlockID, auffrischen);
        if (const int r = katalog_.DatenBlockZeileSuchen(e.DatenBlockID); r > 0) g.ZeileLoeschen(r);
      }
      // Breaking off undoes nothing. The items handled so far stay deleted, and the refreshing
      // below still runs for their blocks.
      if (abgebrochen()) break;
    }
    // The blocks that lost rows are numbered from 1 again.
    for (const std::int32_t b : geloeschtAus) {
      katalog_.DatenBlockAktualisieren(b, 0);
      Merken(auffrischen, b);
    }
    for (const std::int32_t b : auffrischen) katalog_.AnzahlImGridAktualisieren(g, b);
  } else {
    // From the bottom up, so the collected rows stay valid.
    const bool datei = DateiKatalogAngezeigt();
    for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
      if (const int r = katalog_.DatenBlockZeileSuchen(it->DatenBlockID); r > 0) g.ZeileLoeschen(r);
      // Up to 100 items have their usage shown one by one; from 101 on this is skipped and one
      // pass over all usages after the loop replaces it.
      if (datei && liste.size() <= 100) katalog_.VerwendungAnzeigen(it->DatenID, 0, GridWahl::Datei);
    }
  }
  if (DateiKatalogAngezeigt() && liste.size() > 100) katalog_.AlleVerwendungenAnzeigen();

  if (!aus) {
    for (const std::int32_t b : auffrischen) {
      katalog_.DatenBlockAktualisieren(b, 0);
      katalog_.BlockDauerAktualisieren(b);
      katalog_.AnzahlImGridAktualisieren(g, b);
    }
  }
  for (const std::int32_t b : auffrischen) katalog_.BlockImPlanAktualisieren(b, false);
  TageZeichnen();
  if (geraet) exchange::TrennenPublic();
  // The device no longer holds the files: kept now, their deletion holds
  // when the program ends before the next send.
  if (vomGeraetGeloescht) exchange::AenderungSofortBehalten();
  zeileMarkieren();
  if (aus && box_.Schliessen) box_.Schliessen();
}

// ------------------------------------------------------------ emptying a block

bool KatalogEntfernen::BlockDatenLoeschen(std::int32_t iBlock, bool aus) {
  KatalogGrid& g = katalog_.grdBlock;
  // The current block is refused before anything is changed, so false here means the block is
  // still complete.
  if (BlockIstAktuell(iBlock)) {
    texts::MsgBox(GetTextSprache(368), GetTextSprache(369), texts::kMbIconError);
    return false;
  }
  katalog_.PlanDatenBlockID(0, iBlock, false);
  common::cDatenBlock zeilen;
  zeilen.SetFilter(common::Filter::gleich("BlockID", iBlock));
  zeilen.AlleLaden();
  bool ergebnis = true;
  std::vector<std::int32_t> bloecke;
  bool vomGeraetGeloescht = false;
  // Removes the table row and refreshes the item's usage in the file grid. The grid row of the
  // block is left to the caller: one range at the end without device deletion, row by row with it.
  const auto zeileEntfernen = [&](common::cDatenBlock& z) {
    z.DatenDesBlocksLoeschen();
    katalog_.VerwendungAnzeigen(z.DatenID, 0, GridWahl::Datei);
    exchange::Plan().bDatenGeaendert = true;
  };
  // The loop runs over the rows loaded beforehand, not over the grid, so grid rows may be deleted
  // on the way.
  for (const auto& z : zeilen.DatenBlockAlle) {
    if (!aus) {
      zeileEntfernen(*z);
      continue;
    }
    text(GetTextSprache(1840) + " \"" + z->Name + "\" " + GetTextSprache(1841));
    nachrichten();
    if (common::BildNrImGeraetespeicher(z->DatenID)) {
      bool cancel = false;
      if (DateiLoeschenAusGeraetespeicher(z->DatenID, cancel)) {
        bool imPlan = false;
        DateiAusKatalogLoeschen(z->DatenID, imPlan, bloecke);
        vomGeraetGeloescht = true;
      } else {
        // One item that stays on the device is enough for a false result, which keeps the caller
        // from deleting the block, but the remaining items are still tried.
        ergebnis = false;
      }
      if (cancel) {
        ergebnis = false;
        break;
      }
    } else {
      zeileEntfernen(*z);
      // Its grid row goes with it, so grid and table stay alike.
      if (const int r = katalog_.DatenBlockZeileSuchen(z->DatenBlockID); r > 0) g.ZeileLoeschen(r);
    }
    if (abgebrochen()) {
      ergebnis = false;
      break;
    }
  }
  if (!aus) {
    // The block's item rows, from below its heading to the next heading.
    const int kopf = katalog_.KopfzeileSuchen(iBlock, true);
    // With the heading in row 4 and an end row of 9, rows 5 to 8 go. For a block without items the
    // end row is 5, the range becomes 5 to 4, and ZeilenLoeschen ignores it.
    if (kopf > 0) g.ZeilenLoeschen(kopf + 1, katalog_.EndZeileFinden(iBlock, true, false) - 1);
  }
  for (const std::int32_t b : bloecke) katalog_.DatenBlockAktualisieren(b, 0);
  katalog_.AnzahlImGridAktualisieren(g, iBlock);
  if (vomGeraetGeloescht) exchange::AenderungSofortBehalten();
  if (ergebnis) TageZeichnen();
  zeileMarkieren();
  if (aus && box_.Schliessen) box_.Schliessen();
  return ergebnis;
}

// ------------------------------------------------------------ device and catalogue

bool KatalogEntfernen::DateiLoeschenAusGeraetespeicher(std::int32_t datenID, bool& cancel) {
  // Runs in three steps: erase on the device, then on success the archive copies and memory lists,
  // then on failure the message. An exception anywhere in the first two counts as a failure and
  // its text becomes the reason.
  cancel = false;
  std::string grund;
  std::string name;
  bool erfolg = false;
  common::KavroZustand& z = common::Zustand();
  exchange::SitzungsZugang* sitzung = exchange::Sitzung();
  try {
    common::cDaten daten;
    daten.LadenDatenID(datenID);
    name = daten.Name;
    const bool logo = IstLogo(datenID);
    std::int32_t dateiNr = 0;
    if (logo) {
      try {
        dateiNr = std::stoi(daten.BildNr);
      } catch (const std::exception&) {
        // When BildNr holds no number, the file number comes from the id: 64769 - 64768 gives 1,
        // hence "01.ELG".
        dateiNr = datenID - common::ErsteLogoNr;
      }
    }
    // An item found on the device succeeds at once on a virtual device, otherwise only through the
    // erase command; without a connection erfolg stays false. An item not found counts as deleted
    // only when the check gave no reason.
    if (exchange::DateiAufGeraetPruefen(datenID, grund)) {
      if (common::GeraetVirtuell()) {
        erfolg = true;
      } else if (sitzung && sitzung->SM_Connected() && sitzung->Verbindung()) {
        devicelink::TCoderLink& link = *sitzung->Verbindung();
        erfolg = logo ? devicelink::EraseFile(link, Zahl("%.2d", dateiNr) + ".ELG")
                      : devicelink::DelFrmt(link, static_cast<std::uint32_t>(datenID),
                                            static_cast<std::uint8_t>(z.oKavro.ControlerArt));
      }
    } else {
      erfolg = grund.empty();
    }
    if (erfolg) {
      // Without an archive folder neither copies nor time stamps are touched, but the memory-list
      // entry below is still removed.
      if (!z.pfad.Duplikat.empty()) {
        const std::string stempel =
            common::DatumZeitStempel(std::chrono::time_point_cast<std::chrono::seconds>(common::PcZeitJetzt()));
        const fs::path archiv(z.pfad.Duplikat);
        if (logo) {
          const std::string stamm = Zahl("%.2d", dateiNr);
          ArchivDateiLoeschen(archiv / (stamm + ".ELG"));
          ArchivDateiLoeschen(archiv / (stamm + ".png"));
          common::ArchivIniWriteString("LogoUpdated", stempel);
          // Logos are also held in the device and archive file lists, so they leave both here in
          // addition to the common entry removed below.
          exchange::DatenArrayEintragEntfernen(datenID, z.GeraeteDateien);
          exchange::DatenArrayEintragEntfernen(datenID, z.ArchivDateien);
        } else {
          const std::string stamm = Zahl("%.4d", datenID);
          ArchivDateiLoeschen(archiv / (stamm + ".mpg"));
          ArchivDateiLoeschen(archiv / (stamm + ".ts"));
        }
        common::ArchivIniWriteString("ArchivGeändert", stempel);
      }
      exchange::GeraetespeicherEintragEntfernen(datenID);
    }
  } catch (const std::exception& e) {
    erfolg = false;
    grund = "Fehler bei DateiLoeschenAusGeraetespeicher bei Nr: " + std::to_string(datenID) + " " + e.what();
  }
  if (!erfolg) {
    // The reason from the check or the exception comes first; the window's status text only fills
    // in when there is none.
    if (grund.empty())
      grund = exchange::Rufen(Hauptfenster().StatusMessageText, "HauptfensterDienste.StatusMessageText", std::string());
    // A run over many items (the reconciliation) gathers its failures into
    // one box; a single deletion asks at once, and Cancel stops its run.
    if (!exchange::LoeschFehlerSammeln(name, datenID, grund)) {
      // The box's visibility is read once before the message, so that the call with false is made
      // exactly when the call with true was.
      const bool boxOffen = box_.Sichtbar && box_.Sichtbar();
      if (boxOffen && box_.MeldungOffen) box_.MeldungOffen(true);
      const int antwort = texts::MsgBox(exchange::LoeschFehlerText({exchange::LoeschFehlerName(name, datenID)}, grund),
                                        exchange::LoeschFehlerTitel(), texts::kMbIconError | texts::kMbOkCancel);
      if (antwort == texts::kIdCancel) cancel = true;
      if (boxOffen && box_.MeldungOffen) box_.MeldungOffen(false);
    }
  }
  // Asked after failures too, as long as the connection still stands.
  if (sitzung && sitzung->SM_Connected() && sitzung->Verbindung() && box_.FreierSpeicher)
    box_.FreierSpeicher(devicelink::GetSpace(*sitzung->Verbindung()));
  return erfolg;
}

bool KatalogEntfernen::DateiAusKatalogLoeschen(std::int32_t datenID, bool& imPlan, std::vector<std::int32_t>& bloecke) {
  common::cDatenBlock zeilen;
  zeilen.SetFilter(common::Filter::gleich("DatenID", datenID));
  zeilen.AlleLaden();
  // The blocks that hold the item are noted before DatenLoeschen removes the rows that name them;
  // afterwards they could no longer be found for the grid and the durations. Renumbering is left
  // to the caller through bloecke.
  std::vector<std::int32_t> eigene;
  for (const auto& z : zeilen.DatenBlockAlle) Merken(eigene, z->BlockID);

  std::vector<std::int32_t> ordner;
  const bool ergebnis = exchange::DatenLoeschen(datenID, imPlan, bloecke, ordner);
  katalog_.DateiZeilenEntfernen(datenID, katalog_.grdBlock, eigene);
  katalog_.DateiZeilenEntfernen(datenID, katalog_.grdGrafik, ordner);
  for (const std::int32_t b : eigene) katalog_.BlockDauerAktualisieren(b);
  katalog_.AnzahlImGridAktualisieren(katalog_.grdGrafik, VerzGeraetespeicher);
  return ergebnis;
}

// ------------------------------------------------------------ blocks out of the week plan

void KatalogEntfernen::BlockSendeplanEntfernen() {
  const KatalogGrid& g = katalog_.grdBlock;
  std::vector<std::int32_t> bloecke;
  bool erste = true;
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (!o || !o->Markiert) continue;
    // Only the first marked row decides. If it is a heading, item rows marked further down are
    // skipped and the headings among them are still collected.
    if (erste && !o->block) return;
    erste = false;
    if (o->block) bloecke.push_back(o->blockid);
  }
  if (bloecke.empty()) return;
  const bool einer = bloecke.size() == 1;
  if (texts::MsgBox(GetTextSprache(einer ? 413 : 1202), GetTextSprache(einer ? 414 : 1203),
                    texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdYes)
    return;

  if (box_.Zeigen) box_.Zeigen(GetTextSprache(2504), GetTextSprache(1360), false);
  // Closes the box on every way out of the method, an exception included, and so only after the
  // plan has been redrawn and the undo step added.
  struct Schliessen {
    LoeschBox& box;
    ~Schliessen() {
      if (box.Schliessen) box.Schliessen();
    }
  } schliessen{box_};
  for (const std::int32_t b : bloecke) {
    nachrichten();
    // Blocks already taken out stay out after a cancel, which is why the play script, the drawing
    // and the undo step follow in either case.
    if (abgebrochen()) break;
    katalog_.BlockAusSendePlanEntfernen(b, true);
    katalog_.BlockImPlanAktualisieren(b, false);
  }
  PlaySCRVeraltet(2302);
  TageZeichnen();
  exchange::Rufen(Hauptfenster().DataSetUndoAdd, "HauptfensterDienste.DataSetUndoAdd");
}

}  // namespace kavro::planner::catalogue
