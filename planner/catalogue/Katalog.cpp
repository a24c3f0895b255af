/*
 * Finds, counts, colours and removes rows in the block grid and the file grid, which share one
 * layout: a heading row, then its item rows up to the next heading. Row searches start at row 1,
 * so 0 can stand for "not found". AnzahlImGridAktualisieren is the centre: whoever adds, removes
 * or recolours rows calls it with the heading's ID, and it refreshes count, duration, row colours
 * and open state from the rows or, where they are not loaded, from the plan tables. The open state
 * also goes into Blockzustand or Verzeichniszustand by ID, so it does not depend on the row
 * objects. Usage marks are worked out separately, from the tables and the plan.
 */
#include "planner/catalogue/Katalog.h"

#include <algorithm>

#include "common/Bildrate.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {
constexpr std::int32_t kWeiss = 0xFFFFFF;
}

Katalog::Katalog() : grdBlock(BlockGridAnlegen()), grdGrafik(DateiGridAnlegen()) {}

// ------------------------------------------------------------ main window

bool Katalog::blockKatalogAngezeigt() const {
  return exchange::Rufen(Hauptfenster().BlockKatalogAngezeigt, "HauptfensterDienste.BlockKatalogAngezeigt", false);
}

bool Katalog::dateiKatalogAngezeigt() const {
  return exchange::Rufen(Hauptfenster().DateiKatalogAngezeigt, "HauptfensterDienste.DateiKatalogAngezeigt", false);
}

KatalogFarben Katalog::farben() const {
  return exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
}

Wochenplanwahl Katalog::wahl() const {
  return exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
}

std::int32_t Katalog::geraeteSektion() const { return common::Zustand().oKavro.oGeraet.Sektion; }

// ------------------------------------------------------------ lookups

RZustand* Katalog::zustandSuchen(std::vector<RZustand>& liste, std::int32_t id) {
  // The pointer returned points into the vector itself, so it holds only until an entry is added
  // to or removed from that list.
  for (RZustand& e : liste)
    if (e.ID == id) return &e;
  return nullptr;
}

// Both block and blockid are tested because an item row's blockid can name the heading it stands
// under; the ID alone could hit an item.
int Katalog::kopfzeile(const KatalogGrid& g, std::int32_t id) const {
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (o && o->block && o->blockid == id) return r;
  }
  return 0;
}

// The end is exclusive. With a heading in row 4, items in rows 5 to 7 and the next heading in row
// 8 the result is 8; for the last heading it is RowCount(), and a heading without items gives kopf
// + 1.
int Katalog::kopfEnde(const KatalogGrid& g, int kopf) const {
  int r = kopf + 1;
  while (r < g.RowCount()) {
    const TTabObjekt* o = g.Objekt(r);
    if (o && o->block) break;
    ++r;
  }
  return r;
}

int Katalog::KopfzeileFinden(std::int32_t id, const KatalogGrid& grid) const {
  const int r = kopfzeile(grid, id);
  return r != 0 ? r : grid.RowCount() - 1;
}

int Katalog::KopfzeileSuchen(std::int32_t id, bool bBlockGrid) const {
  return kopfzeile(bBlockGrid ? grdBlock : grdGrafik, id);
}

// The block grid wins when both flags are set, and 0 comes back when neither is. An unknown
// heading gives RowCount(), the row after the last one.
int Katalog::EndZeileFinden(std::int32_t id, bool bBlock, bool bGrafik) const {
  if (!bBlock && !bGrafik) return 0;
  const KatalogGrid& g = bBlock ? grdBlock : grdGrafik;
  const int kopf = kopfzeile(g, id);
  if (kopf == 0) return g.RowCount();
  return kopfEnde(g, kopf);
}

int Katalog::DatenBlockZeileSuchen(std::int32_t datenBlockID) const {
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    const TTabObjekt* o = grdBlock.Objekt(r);
    if (o && !o->block && o->id == datenBlockID) return r;
  }
  return 0;
}

// The first row with this blockid decides, heading or item. As a heading stands before its items,
// that is the heading's colour and not the alternating white of an item row.
std::int32_t Katalog::BlockFarbe(std::int32_t blockID) const {
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    const TTabObjekt* o = grdBlock.Objekt(r);
    if (o && o->blockid == blockID) return o->Farbe;
  }
  return kWeiss;
}

std::pair<std::int32_t, std::int32_t> Katalog::VerzeichnisFarbe(std::int32_t verzeichnisID) const {
  const int r = kopfzeile(grdGrafik, verzeichnisID);
  if (r == 0) return {0, 0};
  const TTabObjekt* o = grdGrafik.Objekt(r);
  return {o->Farbe, o->SchriftFarbe};
}

// ------------------------------------------------------------ usage marks

Verwendung Katalog::VerwendungErmitteln(std::int32_t datenID, std::int32_t verzeichnisID) const {
  Verwendung m;
  // V means the item also lies in a folder other than the one asked about, with links to folder 0
  // left out. An item linked to folders 0, 4 and 7 and asked about for 4 gets V because of 7;
  // linked to 0 and 4 only, it gets none. Passing 0 as verzeichnisID makes both conditions the
  // same, so every real folder counts.
  const Filter ungleich0 =
      Filter::bedingung("VerzeichnisID", Filter::Vergleich::Ungleich, common::Wert{std::int32_t{0}});
  const Filter ungleichEigen =
      Filter::bedingung("VerzeichnisID", Filter::Vergleich::Ungleich, common::Wert{verzeichnisID});
  if (ZeilenZaehlen(common::Tabelle::DatenVerzeichnis,
                    Filter::gleich("DatenID", datenID) && ungleich0 && ungleichEigen) > 0)
    m.V = GetTextSprache(894);
  if (ZeilenZaehlen(common::Tabelle::DatenBlock, Filter::gleich("DatenID", datenID)) > 0) m.B = GetTextSprache(897);
  if (exchange::DatenImPlan(datenID)) m.P = GetTextSprache(896);
  return m;
}

// Row 0 stands for every row showing the item; another value updates just that row, whatever its
// DatenID. A grid that is not shown is skipped and keeps its old marks. The block grid passes
// folder 0, and its MarkeB is left alone.
void Katalog::VerwendungAnzeigen(std::int32_t datenID, int zeile, GridWahl welche) {
  auto aktualisieren = [&](KatalogGrid& g, bool blockGrid) {
    bool geaendert = false;
    auto eine = [&](int r) {
      TTabObjekt* o = g.Objekt(r);
      if (!o || o->block) return;
      const Verwendung m = VerwendungErmitteln(o->DatenID, blockGrid ? 0 : o->blockid);
      if (o->MarkeV != m.V || o->MarkeP != m.P || (!blockGrid && o->MarkeB != m.B)) geaendert = true;
      o->MarkeV = m.V;
      o->MarkeP = m.P;
      if (!blockGrid) o->MarkeB = m.B;
    };
    if (zeile == 0) {
      for (int r = 1; r < g.RowCount(); ++r) {
        const TTabObjekt* o = g.Objekt(r);
        if (o && !o->block && o->DatenID == datenID) eine(r);
      }
    } else {
      eine(zeile);
    }
    if (geaendert) g.Neuzeichnen();
  };
  if ((welche == GridWahl::Datei || welche == GridWahl::Beide) && dateiKatalogAngezeigt())
    aktualisieren(grdGrafik, false);
  if ((welche == GridWahl::Block || welche == GridWahl::Beide) && blockKatalogAngezeigt())
    aktualisieren(grdBlock, true);
}

void Katalog::AlleVerwendungenAnzeigen() {
  // Each item row costs two table counts and a plan lookup, so the grid is hidden meanwhile and
  // repainted once at the end.
  grdGrafik.Visible = false;
  for (int r = 1; r < grdGrafik.RowCount(); ++r) {
    TTabObjekt* o = grdGrafik.Objekt(r);
    if (!o || o->block) continue;
    const Verwendung m = VerwendungErmitteln(o->DatenID, o->blockid);
    o->MarkeV = m.V;
    o->MarkeP = m.P;
    o->MarkeB = m.B;
  }
  grdGrafik.Visible = true;
  grdGrafik.Neuzeichnen();
}

// ------------------------------------------------------------ headings

void Katalog::AnzahlImGridAktualisieren(KatalogGrid& grid, std::int32_t id) {
  const bool blockGrid = istBlockGrid(grid);
  const TTabelle& t = blockGrid ? TabelleBlock : TabelleGrafik;
  common::cBlock block;
  if (blockGrid) {
    if (id < 0)
      block.AutostartBlockSuchen(id);
    else
      block.LadenBlockID(id);
  }
  // A negative ID in the block grid names a player's autostart block.
  if (blockGrid && id < 0) id = block.BlockID;
  // From here on id is the real BlockID, also for an autostart block, so the heading search, the
  // duration query and the stored state all use the same key.
  std::vector<RZustand>& zustaende = blockGrid ? Blockzustand : Verzeichniszustand;
  const int kopf = kopfzeile(grid, id);
  // Without a heading row nothing is counted and no open state is stored.
  if (kopf == 0) {
    grid.Neuzeichnen();
    return;
  }
  TTabObjekt& k = *grid.Objekt(kopf);
  exchange::PlanZustand& plan = exchange::Plan();
  bool imPlan = false;
  if (blockGrid) {
    k.Name = block.Name;
    grid.SetCell(t.ColName, kopf, block.Name);
    k.Audio = block.AudioGesetzt;
    k.AudioNr = static_cast<std::uint8_t>(block.Audiokanal);
    // A block colour of 0 or less leaves the heading's present colour as it is.
    if (block.Farbe > 0) {
      k.Farbe = block.Farbe;
      k.SchriftFarbe =
          static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(block.Farbe)));
    }
    // A heading with a negative Player makes the play script outdated at once. For the others the
    // plan mark on the heading decides, and the flag is set further down after counting.
    if (k.Player < 0) {
      if (!plan.bPlaySCRVeraltet) plan.PlaySCRVeraltetSetzen(GetTextSprache(2293));
    } else {
      imPlan = k.MarkeP == GetTextSprache(896);
    }
  }
  if (k.Farbe != -1)
    k.SchriftFarbe =
        static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(k.Farbe)));

  // The item rows below: colours, count and running duration at 25/s.
  int anzahl = 0;
  // Running duration in plan frames; -1 means open-ended and stays so for the rest of the block.
  // Rows of 100 and 50 plan frames end at 100 and 150; if a live item with no time follows, it and
  // all rows after it are still counted and coloured, but their end cells are not written.
  std::int32_t summe = 0;
  const int ende = kopfEnde(grid, kopf);
  // Odd items are white and even ones take the heading's colours, so the heading's own colours
  // must be settled before this loop.
  for (int r = kopf + 1; r < ende; ++r) {
    TTabObjekt* o = grid.Objekt(r);
    if (!o) continue;
    ++anzahl;
    if (anzahl % 2 == 1) {
      o->Farbe = kWeiss;
      o->SchriftFarbe = 0;
    } else {
      o->Farbe = k.Farbe;
      o->SchriftFarbe = k.SchriftFarbe;
    }
    if (summe == -1) continue;
    if (o->DatenID >= common::ErsteSonderNr && o->Zeit == 0) {
      summe = -1;  // a live item without an end: the block runs open-ended
      continue;
    }
    summe += common::FramesInPlanFrames(o->Zeit, o->iFPS);
    if (blockGrid) {
      o->EndeImBlock = summe;
      grid.SetCell(t.ColEnde, r, common::FramesInZeit(summe, 25));
    }
  }
  // With no rows loaded under the heading the rows cannot tell the count, so the tables do. Anzahl
  // is filled by the duration query and must be read after it. In the file grid a negative folder
  // ID has no such source and keeps the count of its rows.
  if (anzahl == 0 || !k.ZeilenGeladen) {
    if (blockGrid) {
      common::cDatenBlock zeilen;
      summe = zeilen.DauerErmittelnBlockID(id);
      anzahl = zeilen.Anzahl;
    } else if (id > 0) {
      common::cDatenVerzeichnis links;
      links.VerzeichnisID = id;
      anzahl = links.Anzahl();
    } else if (id == VerzGeraetespeicher) {
      anzahl = static_cast<int>(std::count_if(common::Zustand().Geraetespeicher.begin(),
                                              common::Zustand().Geraetespeicher.end(),
                                              [](const common::DatenArray& e) { return e.BildNr < 8000; }));
    }
  }
  if (blockGrid && imPlan && !plan.bPlaySCRVeraltet) plan.PlaySCRVeraltetSetzen(GetTextSprache(2294));
  grid.SetCell(t.ColNr, kopf, "(" + std::to_string(anzahl) + ")");
  if (blockGrid) grid.SetCell(t.ColZeit, kopf, common::FramesInZeitMitTag(summe, 25));
  // An emptied heading counts as not loaded, so the next update asks the tables again. It shows
  // neither plus nor minus; a heading that has items but no state yet gets the plus.
  if (anzahl == 0) k.ZeilenGeladen = false;
  k.Zeit = summe;
  if (anzahl == 0) {
    k.Plus = k.Minus = false;
  } else if (!k.Plus && !k.Minus) {
    k.Plus = true;
  }
  RZustand* e = zustandSuchen(zustaende, id);
  if (!e) {
    zustaende.push_back({id, false, false});
    // The pointer is taken after push_back, which may move the list's entries.
    e = &zustaende.back();
  }
  e->Plus = k.Plus;
  e->Minus = k.Minus;
  grid.Neuzeichnen();
}

// All folder headings are recoloured in turn because an added or removed folder shifts the
// alternation below it. This comes before the count update, which hands the heading's colours on
// to its items; only the items under id are recoloured here.
void Katalog::KopfzeilenAktualisieren(std::int32_t id, bool bBlock, bool bGrafik) {
  if (bBlock) AnzahlImGridAktualisieren(grdBlock, id);
  if (!bGrafik) return;
  const KatalogFarben f = farben();
  int i = 0;
  for (int r = 1; r < grdGrafik.RowCount(); ++r) {
    TTabObjekt* o = grdGrafik.Objekt(r);
    if (!o || !o->block) continue;
    const bool eins = i++ % 2 == 0;
    o->Farbe = eins ? f.Farbe1 : f.Farbe2;
    o->SchriftFarbe = eins ? f.FontFarbe1 : f.FontFarbe2;
  }
  AnzahlImGridAktualisieren(grdGrafik, id);
}

void Katalog::DateiZeilenEntfernen(std::int32_t datenID, KatalogGrid& grid, const std::vector<std::int32_t>& kopfIDs) {
  // Runs from the bottom up, since deleting a row moves the later ones up and a forward loop would
  // skip the row after it. The headings are refreshed only when all rows are gone, so their counts
  // and end times are final.
  for (int r = grid.RowCount() - 1; r >= 1; --r) {
    const TTabObjekt* o = grid.Objekt(r);
    if (o && !o->block && o->DatenID == datenID) grid.ZeileLoeschen(r);
  }
  for (const std::int32_t id : kopfIDs) AnzahlImGridAktualisieren(grid, id);
}

void Katalog::DateiZeileEntfernen(std::int32_t datenID, std::int32_t id, KatalogGrid& grid) {
  const int kopf = kopfzeile(grid, id);
  if (kopf == 0) return;
  // The end row is worked out once, before any deletion. Going upwards keeps the rows still to be
  // visited in place, and the heading above them does not move either.
  for (int r = kopfEnde(grid, kopf) - 1; r > kopf; --r) {
    const TTabObjekt* o = grid.Objekt(r);
    if (o && o->DatenID == datenID) {
      grid.ZeileLoeschen(r);
      AnzahlImGridAktualisieren(grid, id);
    }
  }
}

// ------------------------------------------------------------ operations

void Katalog::DateiKatalogAktualisieren() {
  // The grid stays hidden while its rows are rebuilt, so half-built contents are not shown.
  grdGrafik.Visible = false;
  DateiKatalogLaden();
  grdGrafik.Visible = true;
}

void Katalog::KatalogeAktualisieren() {
  BlockLaden();
  DateiKatalogAktualisieren();
}

void Katalog::PlanZuruecksetzen() {
  // The states are keyed by ID alone, so entries left behind could open or close headings of the
  // next plan that happen to have the same IDs.
  Blockzustand.clear();
  Verzeichniszustand.clear();
  grdBlock.GridLeeren();
  grdGrafik.GridLeeren();
}

// The functions hold this pointer. The catalogue must stay at its address and outlive them, or
// they must be replaced before it goes.
void Katalog::DiensteEintragen(KatalogDienste& dienste) {
  dienste.BlockKatalogAktualisieren = [this] { BlockKatalogAktualisieren(); };
  dienste.DateiKatalogAktualisieren = [this] { DateiKatalogAktualisieren(); };
  dienste.KatalogeAktualisieren = [this] { KatalogeAktualisieren(); };
  dienste.KatalogNachUndo = [this] { KatalogNachUndo(); };
  dienste.AlleVerwendungenAnzeigen = [this] { AlleVerwendungenAnzeigen(); };
  dienste.DateiNameAnzeigen = [this](std::int32_t datenID, const std::string& name) {
    DateiNameAnzeigen(datenID, name);
  };
}

}  // namespace kavro::planner::catalogue
