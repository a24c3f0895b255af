/*
 * Turns mouse, wheel and key events of the block grid and the file grid into marked rows, opened
 * or closed headings and cell editors. In both grids row 0 is the title, and a heading is followed
 * by its item rows up to the next heading. A press records position, modifiers and anchor in the
 * grid's own TSelekt, and the release acts on them. ZeileAktivieren is the common way to toggle a
 * heading or open a cell, and it works on Anker and Col, so callers set these first.
 * NaechsterKlickIgnorieren is shared by both grids and marks a double click.
 */
#include "planner/catalogue/MarkierEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "common/Bildrate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/DatenArraySortierung.h"
#include "common/texts/Sprache.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;

namespace {

bool beendet() { return exchange::Plan().bProgrammBeenden; }

Umschalt nurLinks() {
  Umschalt s;
  s.Links = true;
  return s;
}

// Compares the whole state, so Shift together with another modifier or a mouse button does not
// count.
bool nurShift(const Umschalt& s) {
  Umschalt n;
  n.Shift = true;
  return s == n;
}

// The marked kind and row of the first marked row; nullptr when none is.
const TTabObjekt* ersteMarkierte(const KatalogGrid& g) {
  for (int r = 1; r < g.RowCount(); ++r)
    if (const TTabObjekt* o = g.Objekt(r); o && o->Markiert) return o;
  return nullptr;
}

template <class F>
void aufrufen(const F& f, auto&&... args) {
  // A callback that is not set is skipped.
  if (f) f(std::forward<decltype(args)>(args)...);
}

}  // namespace

MarkierEngine::MarkierEngine(Katalog& k) : katalog(k) {}

// Editing permission is needed in either case, plus an open plan or restore mode. MausHoch also
// stops when this is false, so a release then neither sorts nor changes the marking.
bool MarkierEngine::KontextMenueErlaubt() {
  const common::KavroGeraet& geraet = common::Zustand().oKavro;
  return (exchange::Plan().bPlanOffen || geraet.Wiederherstellung) && geraet.SendeplanBearbeiten;
}

void MarkierEngine::neuzeichnen(GridArt art) {
  Grid(art).Neuzeichnen();
  aufrufen(Aktionen.Neuzeichnen, art);
}

// Clears the flags only; the caller has to repaint.
void MarkierEngine::alleAufheben(GridArt art) {
  KatalogGrid& g = Grid(art);
  for (int r = 1; r < g.RowCount(); ++r)
    if (TTabObjekt* o = g.Objekt(r)) o->Markiert = false;
}

// ------------------------------------------------------------ marking

bool MarkierEngine::ZeilenSelektieren(GridArt art, int von, int bis, bool mark) {
  // von and bis may come in either order, and rows outside them are not touched. The result tells
  // whether any mark changed.
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  s.VonZeile = von;
  s.BisZeile = bis;
  // Unmarking leaves MarkierEnde alone, because the next Shift click measures its range from
  // there.
  if (mark) s.MarkierEnde = bis;

  // The kind that may be marked: that of the marking so far, so headings
  // and items never mix.
  const TTabObjekt* erste = ersteMarkierte(g);
  // If an item is already marked, marking rows 4 to 9 with a heading in row 7 marks the items and
  // skips row 7. With nothing marked, the row von decides the kind.
  const TTabObjekt* vonObjekt = g.Objekt(von);
  std::optional<bool> art_;
  if (mark && erste) {
    art_ = erste->block;
    if (vonObjekt) s.Schluessel = vonObjekt->blockid;
  } else if (vonObjekt) {
    art_ = vonObjekt->block;
  }
  if (g.Col < 0) g.Col = 0;

  bool geaendert = false;
  int letzte = -1;
  for (int r = std::min(von, bis); r <= std::max(von, bis); ++r) {
    TTabObjekt* o = g.Objekt(r);
    if (!o || o->Markiert == mark) continue;
    if (!mark) {
      o->Markiert = false;
      geaendert = true;
    } else if (!art_ || o->block == *art_) {
      o->Markiert = true;
      letzte = r;
      geaendert = true;
    }
  }
  neuzeichnen(art);
  // The last newly marked row, or von when none was added. Unmarking therefore moves s.row as
  // well, and callers that still need the old value must keep it.
  s.row = letzte >= 0 ? letzte : s.VonZeile;
  if (art_) s.Art = *art_;
  s.col = g.Col;
  return geaendert;
}

void MarkierEngine::MarkierungenAufheben(GridArt art, int von, int bis) {
  KatalogGrid& g = Grid(art);
  // Keeps von to bis and unmarks the rest row by row through ZeilenSelektieren, which overwrites
  // VonZeile, BisZeile and row on the way.
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (o && o->Markiert && (r < von || r > bis)) ZeilenSelektieren(art, r, r, false);
  }
}

void MarkierEngine::ZeitEditorGeklickt(GridArt art, int zeile, Umschalt s) {
  KatalogGrid& g = Grid(art);
  if (!g.Objekt(zeile)) return;
  TSelekt& sel = Selekt(art);
  // Exactly one of the left and right buttons and no modifier. Any other click adds to the marking
  // instead of replacing it.
  const bool schlicht = !s.Shift && !s.Ctrl && !s.Alt && (s.Links != s.Rechts) && !s.Mitte;
  if (schlicht) MarkierungenAufheben(art, zeile, zeile);
  // Anker is 0 after a click on the title and -1 after a release outside the rows, so neither can
  // start a range.
  if (s.Shift && sel.Anker > 0 && sel.Anker < g.RowCount())
    ZeilenSelektieren(art, std::min(sel.Anker, zeile), std::max(sel.Anker, zeile), true);
  else
    ZeilenSelektieren(art, zeile, zeile, true);
  g.Row = zeile;
  sel.row = zeile;
  neuzeichnen(art);
}

void MarkierEngine::ZeitEditorUeberZelle(GridArt art, int zeile, int spalte, int oberZeile) {
  KatalogGrid& g = Grid(art);
  const TTabObjekt* o = g.Objekt(zeile);
  // Only a picture's time cell qualifies; headings, other items and other columns are ignored.
  if (!o || o->block || !o->Grafik || spalte != Tabelle(art).ColZeit) return;
  TSelekt& s = Selekt(art);
  s.Anker = zeile;
  s.OberZeile = oberZeile;
  g.Col = spalte;
  ZeileAktivieren(art);
  NaechsterKlickIgnorieren = false;
}

void MarkierEngine::ZeileAnklicken(GridArt art, Umschalt sh, int col, int row) {
  if (NaechsterKlickIgnorieren) {
    NaechsterKlickIgnorieren = false;
    return;
  }
  aufrufen(Aktionen.EditorenVerbergen);
  ZeitEditOffen = NameEditOffen = false;
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  s.ShiftBeimKlick = sh;
  s.ZiehenBegonnen = false;
  s.LinkeSpalte = g.LeftCol;
  s.row = row;
  // With Shift the anchor stays where the earlier click put it, so the range keeps its fixed end.
  if (!sh.Shift) s.Anker = row;
  s.col = col;
  TTabObjekt* o = g.Objekt(row);
  if (!sh.Ctrl && !sh.Shift && o && !o->Markiert) {
    // A click on an unmarked row marks it alone; a click on a marked row
    // keeps the marking for the context menu and for dragging.
    alleAufheben(art);
    o->Markiert = true;
    s.Art = o->block;
    s.Schluessel = o->blockid;
    neuzeichnen(art);
  }
}

// ------------------------------------------------------------ pointer

void MarkierEngine::MausRunter(GridArt art, Umschalt sh, int x, int y, int col, int row) {
  if (beendet()) return;
  // Set by Doppelklick: the next press is dropped whole, once, before it can hide an editor or
  // move the anchor.
  if (NaechsterKlickIgnorieren) {
    NaechsterKlickIgnorieren = false;
    return;
  }
  aufrufen(Aktionen.EditorenVerbergen);
  TSelekt& s = Selekt(art);
  KatalogGrid& g = Grid(art);
  s.MausX = x;
  s.MausY = y;
  s.MausGedrueckt = true;
  s.TitelKlick = row == 0;
  s.OberZeile = g.TopRow;
  // The title or the empty area resets the selection. Anker 0 also makes Doppelklick ignore a
  // double click there.
  if (row <= 0 || col < 0) {
    s.VonZeile = s.BisZeile = s.row = s.OberZeile = s.Anker = s.MarkierEnde = 0;
    s.ShiftBeimKlick = sh;
    alleAufheben(art);
    neuzeichnen(art);
    return;
  }
  if (!g.Objekt(row)) return;
  ZeileAnklicken(art, sh, col, row);
}

void MarkierEngine::breitenSichern(GridArt art) {
  const KatalogGrid& g = Grid(art);
  const char ansicht =
      exchange::Rufen(Hauptfenster().AktuelleAnsicht, "HauptfensterDienste.AktuelleAnsicht", 'I');
  const std::string panel = art == GridArt::Block ? "PanelKatalogBlock" : "PanelKatalogDatei";
  exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  if (!ini.vorhanden()) return;
  // ColWidths may hold fewer entries than there are columns, so both limits are checked.
  for (int c = 0; c < g.ColCount() && c < static_cast<int>(g.ColWidths.size()); ++c)
    ini.SpaltenBreiteSchreiben(ansicht, panel, c, g.ColWidths[static_cast<std::size_t>(c)]);
}

void MarkierEngine::sortieren(GridArt art, int col) {
  KatalogGrid& g = Grid(art);
  TSortieren* geklickt = g.Sortierung(col);
  if (!geklickt) return;
  // Other columns lose only Aktiv and keep their direction, so a later click on them flips from
  // where they stood.
  for (int c = 0; c < g.ColCount(); ++c)
    if (TSortieren* andere = g.Sortierung(c); andere && c != col) andere->Aktiv = false;
  // Both flags are flipped, so they stay opposites only as long as they started that way.
  geklickt->Aufsteigend = !geklickt->Aufsteigend;
  geklickt->Absteigend = !geklickt->Absteigend;
  geklickt->Aktiv = true;
  if (art == GridArt::Block)
    katalog.BlockLaden();
  else
    katalog.DateiKatalogLaden();
  aufrufen(Aktionen.NeuGeladen, art);
}

void MarkierEngine::MausHoch(GridArt art, int x, int y, int col, int row) {
  if (beendet()) return;
  TSelekt& s = Selekt(art);
  KatalogGrid& g = Grid(art);
  const bool gedrueckt = s.MausGedrueckt;
  s.MausGedrueckt = false;

  // A release on the title may end a change of column width, so the widths are saved before the
  // menu check can return.
  if (row == 0) breitenSichern(art);
  exchange::Rufen(Hauptfenster().LetztesGridSetzen, "HauptfensterDienste.LetztesGridSetzen",
                  art == GridArt::Block ? std::string("grdBlock") : std::string("grdGrafik"));
  if (row == -1) {
    s.row = s.Anker = -1;
    g.Row = -1;
    neuzeichnen(art);
  }
  // The end of a drag neither marks, sorts nor opens the menu.
  if (s.ZiehenBegonnen) {
    s.ZiehenBegonnen = false;
    return;
  }
  const bool menue = KontextMenueErlaubt();
  aufrufen(Aktionen.KontextMenue, art, menue);
  if (!menue) return;

  if (row == 0) {
    // Sorts only when the press was seen and the pointer is at exactly the same point; a pointer
    // that moved does not sort.
    if (gedrueckt && x == s.MausX && y == s.MausY) sortieren(art, col);
    return;
  }
  mausHochZeile(art, col);
}

void MarkierEngine::mausHochZeile(GridArt art, int zeigerSpalte) {
  TSelekt& s = Selekt(art);
  KatalogGrid& g = Grid(art);
  // The modifiers of the press count, not those held at the release.
  const Umschalt sh = s.ShiftBeimKlick;
  // Copied because the marking calls below overwrite s.row.
  const int row = s.row;
  s.TastaturZeile = false;
  if (s.col < 0 || s.col >= g.ColCount()) {
    s.col = 0;
  }
  g.Col = s.col;
  if (!NameEditOffen && !ZeitEditOffen) aufrufen(Aktionen.EditorBestaetigen, art);
  katalog.StartKnopfFrei = false;
  aufrufen(Aktionen.StartKnopfZeigen, false);
  if (!sh.Shift) s.Anker = row;

  TTabObjekt* o = g.Objekt(row);
  if (row < 0 || s.col < 0 || !o) {
    alleAufheben(art);
    neuzeichnen(art);
    s.row = 0;
    return;
  }

  Umschalt shiftLinks;
  shiftLinks.Shift = shiftLinks.Links = true;
  Umschalt ctrlLinks;
  ctrlLinks.Ctrl = ctrlLinks.Links = true;
  if (sh == shiftLinks) {
    if (row != 0) {
      // With MarkierEnde 5, Shift and a click on row 9 mark 5 to 9 and set MarkierEnde to 9.
      // Another Shift click on row 7 then leaves 7 to 9.
      const int von = std::min(s.MarkierEnde, row);
      const int bis = std::max(s.MarkierEnde, row);
      MarkierungenAufheben(art, von, bis);
      ZeilenSelektieren(art, von, bis, true);
    }
    return;
  }
  if (sh == ctrlLinks) {
    ZeilenSelektieren(art, row, row, !o->Markiert);
    g.Row = row;
    neuzeichnen(art);
    return;
  }

  const common::KavroGeraet& geraet = common::Zustand().oKavro;
  // The start button belongs to headings, and only while the device is neither write-protected,
  // halted nor restoring. It also needs a chosen plan from 0 to 9999 and no external access.
  if (o->block && !geraet.Schreibschutz && !geraet.angehalten && !geraet.Wiederherstellung) {
    const Wochenplanwahl wahl =
        exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
    const std::int32_t plan = wahl.Gewaehlt();
    katalog.StartKnopfFrei = !exchange::Plan().ExternerZugriff &&
                             g.Cell(Tabelle(art).ColNr, row) != texts::GetTextSprache(401) && plan >= 0 &&
                             plan < 10000;
    aufrufen(Aktionen.StartKnopfZeigen, katalog.StartKnopfFrei);
    exchange::Rufen(Hauptfenster().AudioWaehlen, "HauptfensterDienste.AudioWaehlen", o->AudioNr);
  }
  Umschalt rechts;
  rechts.Rechts = true;
  if ((sh == nurLinks() || sh == rechts || sh == Umschalt{}) && !s.ZiehenBegonnen) {
    // A right click inside a marked group keeps the group for the menu. A plain left click cuts it
    // down to this row, but only here at the release, so the group could still be dragged after
    // the press.
    if (!o->Markiert) MarkierungenAufheben(art, row, row);
    ZeilenSelektieren(art, row, row, true);
    if (sh == nurLinks()) MarkierungenAufheben(art, row, row);
    neuzeichnen(art);
  }
  if (sh.Links && o->block) {
    exchange::Plan().KatalogDrop = false;
    if (zeigerSpalte == Tabelle(art).ColPlusMinus) {
      ZeileAktivieren(art);
      NaechsterKlickIgnorieren = false;
    }
  }
}

void MarkierEngine::Doppelklick(GridArt art) {
  if (beendet()) return;
  TSelekt& s = Selekt(art);
  if (s.Anker == 0) return;
  KatalogGrid& g = Grid(art);
  // Has to be set before ZeileAktivieren, because zellAktion reads it to open a dialog instead of
  // the editor in the cell.
  NaechsterKlickIgnorieren = true;
  s.Anker = g.Row;
  s.col = g.Col;
  ZeileAktivieren(art);
}

void MarkierEngine::Rad(GridArt art, bool runter, const GridLage& lage) {
  if (beendet()) return;
  KatalogGrid& g = Grid(art);
  if (g.Col < 0) g.Col = 0;
  const int letzte = g.RowCount() - 1;
  if (runter) {
    // Moves to the next visible row and stays put when there is none; the marking does not follow
    // the wheel.
    for (int r = g.Row + 1; r <= letzte; ++r)
      if (sichtbar(g, r)) {
        g.Row = r;
        break;
      }
    g.Col = 0;
    // With last row 49 and 10 visible rows, TopRow 39 still goes to 40, and there it stops with
    // rows 40 to 49 in view.
    if (g.TopRow + lage.SichtbareZeilen <= letzte) ++g.TopRow;
  } else {
    for (int r = g.Row - 1; r >= 1; --r)
      if (sichtbar(g, r)) {
        g.Row = r;
        break;
      }
    g.Col = 0;
    if (g.TopRow > 1) --g.TopRow;
  }
  neuzeichnen(art);
}

// ------------------------------------------------------------ keys

void MarkierEngine::TasteRunter(GridArt art, int taste, const GridLage& lage) {
  // Only moves the current row while the key is down; the marking follows in TasteHoch.
  KatalogGrid& g = Grid(art);
  const int letzte = g.RowCount() - 1;
  const int seite = std::max(1, lage.SichtbareZeilen);
  int r = g.Row;
  switch (taste) {
    case Taste::Runter: r += 1; break;
    case Taste::Hoch: r -= 1; break;
    case Taste::BildRunter: r += seite; break;
    case Taste::BildHoch: r -= seite; break;
    default: return;
  }
  // The upper limit is at least 1, because std::clamp needs it not to be below the lower one when
  // the grid holds only its title.
  g.Row = std::clamp(r, 1, std::max(1, letzte));
}

int MarkierEngine::TasteHoch(GridArt art, int taste, Umschalt sh) {
  if (beendet()) return taste;
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  s.OberZeile = g.TopRow;
  // Swallows exactly one key release and is then used up.
  if (TasteSchlossBox) {
    TasteSchlossBox = false;
    return taste;
  }
  if (taste == Taste::Esc) {
    aufrufen(Aktionen.EditorenVerbergen);
    return taste;
  }
  // While an editor is visible the keys belong to it and the marking stays.
  if (Aktionen.EditorSichtbar && Aktionen.EditorSichtbar()) return taste;
  const bool runter = taste == Taste::Runter || taste == Taste::BildRunter || taste == Taste::Ende;
  const bool hoch = taste == Taste::Hoch || taste == Taste::BildHoch || taste == Taste::Pos1;
  if (!runter && !hoch && taste != Taste::Enter) return taste;

  s.AllesMarkiert = true;
  const int letzte = g.RowCount() - 1;
  if (taste == Taste::Pos1) g.Row = 1;
  if (taste == Taste::Ende) g.Row = letzte;
  g.Col = s.col;
  g.LeftCol = s.LinkeSpalte;
  const bool shift = nurShift(sh);

  // A visible item under the heading Schluessel, on request only if it is already marked.
  const auto gehoertDazu = [&](int r, bool nurMarkierte) {
    const TTabObjekt* o = g.Objekt(r);
    return o && sichtbar(g, r) && o->blockid == s.Schluessel && !o->block && (!nurMarkierte || o->Markiert);
  };
  // BisZeile is the moving end of the last range; marks beyond it show that the range lies on that
  // side.
  const auto markierteJenseits = [&](bool unten) {
    for (int r = 1; r <= letzte; ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (o && o->Markiert && (unten ? r > s.BisZeile : r < s.BisZeile)) return true;
    }
    return false;
  };

  int neu = g.Row;
  if (runter) {
    // Closed rows are stepped over on the way down.
    if (!shift) {
      while (neu < letzte && !sichtbar(g, neu)) ++neu;
    } else {
      const bool darunter = markierteJenseits(true);
      // Shrinks a range that was drawn upwards: with rows 3 to 6 marked, BisZeile 3 and the
      // current row now 4, row 3 loses its mark and 4 to 6 stay.
      if (darunter && taste == Taste::Runter)
        for (int r = 1; r < g.Row; ++r)
          if (TTabObjekt* o = g.Objekt(r); o && o->Markiert) ZeilenSelektieren(art, r, r, false);
      if (!s.Art) {
        if (taste != Taste::Runter) {
          // The furthest row of the same heading below the current one.
          neu = s.row;
          for (int r = s.row + 1; r <= g.Row && r <= letzte; ++r)
            if (gehoertDazu(r, darunter)) neu = r;
        }
        const TTabObjekt* o = g.Objekt(neu);
        // A range of items must not run into the next heading, so the step falls back to the last
        // marked end.
        if (!o || o->blockid != s.Schluessel || o->block) neu = s.MarkierEnde;
      }
    }
  } else if (hoch) {
    if (!shift) {
      while (neu > 1 && !sichtbar(g, neu)) --neu;
    } else {
      const bool darueber = markierteJenseits(false);
      if (darueber && taste == Taste::Hoch)
        for (int r = g.Row + 1; r <= letzte; ++r)
          if (TTabObjekt* o = g.Objekt(r); o && o->Markiert) ZeilenSelektieren(art, r, r, false);
      // Going up by page or to the top stops at the furthest row of the same heading: from row 9
      // towards row 2, with the heading in row 4, that is row 5.
      if (taste != Taste::Hoch) {
        neu = s.row;
        for (int r = s.row - 1; r >= g.Row && r >= 1; --r)
          if (gehoertDazu(r, darueber)) neu = r;
      }
    }
  }

  neu = std::clamp(neu, 1, std::max(1, letzte));
  g.Row = neu;
  if (!shift) {
    MarkierungenAufheben(art, neu, neu);
    s.Anker = neu;
  }
  // Set after MarkierungenAufheben, which would overwrite it.
  s.row = neu;
  s.TastaturZeile = true;
  if (shift) {
    const int von = std::min(s.Anker, neu);
    const int bis = std::max(s.Anker, neu);
    MarkierungenAufheben(art, von, bis);
    // Anchor first and moving end second, unsorted on purpose: BisZeile and MarkierEnde must hold
    // the moving end for the next key.
    ZeilenSelektieren(art, s.Anker, neu, true);
  } else {
    ZeilenSelektieren(art, neu, neu, true);
  }
  neuzeichnen(art);
  s.col = g.Col;
  return ZeitEditOffen ? Taste::F2 : taste;
}

MarkierEngine::TabZiel MarkierEngine::Tab(GridArt art, EditorArt offen) {
  if (beendet()) return TabZiel::Keins;
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  const TTabelle& t = Tabelle(art);
  aufrufen(Aktionen.EditorBestaetigen, art);
  // If the flag were still set, zellAktion would open the file dialog instead of the name editor.
  NaechsterKlickIgnorieren = false;

  const TTabObjekt* o = g.Objekt(g.Row);
  if (offen == EditorArt::Name && o && o->Grafik && !o->block) {
    // A picture's time follows its name.
    g.Col = t.ColZeit;
    s.Anker = g.Row;
    ZeileAktivieren(art);
    return TabZiel::ZeitEditor;
  }
  int r = g.Row + 1;
  while (r < g.RowCount() && g.RowHeight(r) < 1) ++r;
  if (r >= g.RowCount()) return TabZiel::Keins;  // beyond the last row: nothing more
  g.Row = r;
  g.Col = t.ColName;
  s.TastaturZeile = true;
  // Stands in for a left click on the new row, which moves the anchor there; ZeileAktivieren works
  // on the anchor.
  ZeileAnklicken(art, nurLinks(), t.ColName, r);
  ZeileAktivieren(art);
  // Fetched only now, because activating a heading can insert rows.
  const TTabObjekt* neu = g.Objekt(r);
  return !neu || neu->block ? TabZiel::Grid : TabZiel::NameEditor;
}

// ------------------------------------------------------------ rows

void MarkierEngine::zeilenAufbauen(GridArt art, int kopf) {
  KatalogGrid& g = Grid(art);
  TTabObjekt* k = g.Objekt(kopf);
  // Set even if no rows turn up, so kopfOeffnen does not load an empty heading each time, unless
  // it is the last row.
  k->ZeilenGeladen = true;
  if (art == GridArt::Datei) {
    if (k->blockid == VerzGeraetespeicher) {
      katalog.GeraeteSpeicherLaden(false, true);
      return;
    }
    const std::int32_t ordner = k->blockid;
    common::cDatenVerzeichnis links;
    links.VerzeichnisID = ordner;
    links.GetDatenVerzeichnis();
    std::vector<std::int32_t> nummern;
    for (const auto& l : links.Verknuepfungen) nummern.push_back(l->DatenID);
    common::PDatenArray liste;
    for (const std::int32_t nummer : nummern) {
      common::cDaten inhalt;
      // A link whose item cannot be loaded gets no row.
      if (!inhalt.LadenDatenID(nummer)) continue;
      common::DatenArray e;
      e.Nr = nummer;
      e.Name = inhalt.Name;
      e.BildNr = NummerAusText(inhalt.BildNr);
      e.Zeit = inhalt.Zeit;
      const Verwendung m = katalog.VerwendungErmitteln(nummer, ordner);
      e.V = m.V;
      e.B = m.B;
      e.P = m.P;
      liste.push_back(std::move(e));
    }
    if (liste.empty()) return;
    g.Visible = false;
    g.ZeilenEinfuegen(kopf + 1, static_cast<int>(liste.size()));
    // Sorted before the rows are filled, so each item lands in its final place; without an active
    // sorting the order of the links stays.
    if (const TSortieren* ordnung = g.AktiveSortierung())
      common::DatenArraySortieren(liste, ordnung->Feld, ordnung->Absteigend);
    const bool minus = g.Objekt(kopf)->Minus;
    // Item i goes to row kopf + 1 + i: under a heading in row 4 the first three fill rows 5, 6 and
    // 7.
    for (std::size_t i = 0; i < liste.size(); ++i)
      katalog.DateiInVerzeichnis(liste[i].Nr, ordner, kopf, kopf + 1 + static_cast<int>(i), minus);
    g.Visible = true;
    return;
  }
  common::cDatenBlock zeilen;
  zeilen.SetSortierung("Zeile", false);
  zeilen.AlleLadenBlockID(k->blockid);
  std::vector<std::pair<std::int32_t, std::int32_t>> eintraege;  // DatenBlockID, logo
  for (const auto& z : zeilen.DatenBlockAlle) {
    common::cDaten inhalt;
    // Only loadable items are collected, so exactly as many rows are inserted as are filled below.
    if (inhalt.LadenDatenID(z->DatenID)) eintraege.emplace_back(z->DatenBlockID, z->LogoNr);
  }
  if (eintraege.empty()) {
    // An empty block shows neither sign, and kopfSchliessen then has nothing to do.
    k->Plus = k->Minus = false;
    return;
  }
  k->Plus = false;
  k->Minus = true;
  g.Visible = false;
  g.ZeilenEinfuegen(kopf + 1, static_cast<int>(eintraege.size()));
  for (std::size_t i = 0; i < eintraege.size(); ++i)
    katalog.DateiInBlock(eintraege[i].first, kopf + 1 + static_cast<int>(i), true, eintraege[i].second);
  g.Visible = true;
}

void MarkierEngine::kopfOeffnen(GridArt art, int kopf) {
  KatalogGrid& g = Grid(art);
  TTabObjekt* k = g.Objekt(kopf);
  ZeitEditOffen = NameEditOffen = false;
  // The stored open or closed state is changed together with the row, so the two agree.
  std::vector<RZustand>& liste = art == GridArt::Block ? katalog.Blockzustand : katalog.Verzeichniszustand;
  for (RZustand& z : liste)
    if (z.ID == k->blockid) {
      z.Plus = false;
      z.Minus = true;
    }
  exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  if (ini.vorhanden()) {
    const std::int32_t sektion = common::Zustand().oKavro.oGeraet.Sektion;
    if (art == GridArt::Block)
      ini.LastBlockSchreiben(sektion, k->blockid);
    else
      ini.LastFolderSchreiben(sektion, k->blockid);
  }
  k->Plus = false;
  k->Minus = true;
  const bool thumbs = art == GridArt::Block ? katalog.BlockThumbs : katalog.GrafikThumbs;
  int r = kopf + 1;
  for (; r < g.RowCount(); ++r) {
    TTabObjekt* o = g.Objekt(r);
    if (o && o->block) break;
    if (!o) continue;
    g.SetRowHeight(r, thumbs ? o->ZeilenHoehe + 10 : KatalogGrid::StandardHoehe);
    o->Sichtbar = true;
  }
  // True when the very next row is already a heading or the grid ends here, so no item rows exist
  // yet.
  const bool keineZeilen = r == kopf + 1;
  if ((keineZeilen && !k->ZeilenGeladen) || kopf == g.RowCount() - 1) {
    zeilenAufbauen(art, kopf);
    aufrufen(Aktionen.NeuGeladen, art);
  }
  neuzeichnen(art);
}

void MarkierEngine::kopfSchliessen(GridArt art, int kopf) {
  KatalogGrid& g = Grid(art);
  TTabObjekt* k = g.Objekt(kopf);
  ZeitEditOffen = NameEditOffen = false;
  if (!k->Minus) return;  // an empty heading has nothing to close
  std::vector<RZustand>& liste = art == GridArt::Block ? katalog.Blockzustand : katalog.Verzeichniszustand;
  for (RZustand& z : liste)
    if (z.ID == k->blockid) {
      z.Plus = true;
      z.Minus = false;
    }
  k->Plus = true;
  k->Minus = false;
  for (int r = kopf + 1; r < g.RowCount(); ++r) {
    TTabObjekt* o = g.Objekt(r);
    if (!o) return;  // ends here, without repaint
    if (o->block) break;
    // Height -1 hides the row, and Tab skips rows lower than 1.
    g.SetRowHeight(r, -1);
    o->Sichtbar = false;
  }
  neuzeichnen(art);
}

void MarkierEngine::ZeileAktivieren(GridArt art) {
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  s.col = g.Col;
  // A time editor still showing is closed first, and clearing the flag turns a double click into
  // an ordinary activation.
  if (Aktionen.ZeitEditorSichtbar && Aktionen.ZeitEditorSichtbar()) {
    aufrufen(Aktionen.ZeitEditorVerbergen);
    NaechsterKlickIgnorieren = false;
  }
  try {
    TTabObjekt* o = g.Objekt(s.Anker);
    if (!o) return;
    if (o->block) {
      // A heading without Plus goes to kopfSchliessen, which ignores it unless Minus is set.
      if (o->Plus)
        kopfOeffnen(art, s.Anker);
      else
        kopfSchliessen(art, s.Anker);
      return;
    }
    zellAktion(art, s.Anker);
  } catch (const std::exception& fehler) {
    // Errors end here in the log; whatever was changed before them stays changed.
    common::LogSchreiben(std::string("ZeileAktivieren: ") + fehler.what());
  }
}

void MarkierEngine::zellAktion(GridArt art, int row) {
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  const TTabelle& t = Tabelle(art);
  const TTabObjekt& o = *g.Objekt(row);
  // Puts back the scroll position noted at the press; 0 means none was noted.
  if (s.OberZeile > 0) g.TopRow = s.OberZeile;
  const int col = s.col;
  const int spaltenBreite = col >= 0 && col < static_cast<int>(g.ColWidths.size())
                                ? g.ColWidths[static_cast<std::size_t>(col)]
                                : 0;
  const bool thumbs = art == GridArt::Block ? katalog.BlockThumbs : katalog.GrafikThumbs;
  int versatz = 0;
  if (col == t.ColName && thumbs && o.BildNr < 65024) {
    // The editor starts to the right of the thumbnail: a picture 80 wide shifts it by 85 and
    // leaves 115 of a 200 wide column in the file grid, while the block grid uses a fixed 100.
    versatz = o.Miniatur ? o.BildBreite + 5 : 0;
    s.EditBreite = art == GridArt::Block ? 100 : spaltenBreite - versatz;
  } else {
    s.EditBreite = spaltenBreite;
  }
  if (col == t.ColID) return;

  const bool logoOrdner = o.blockid == VerzLogo || o.blockid == VerzBanner;
  // The flag stands for a double click here, which opens a dialog; without it the name is edited
  // in the cell further down.
  if (NaechsterKlickIgnorieren && !LogoOrdner.empty() && art == GridArt::Datei && col == t.ColName && logoOrdner &&
      o.BildNr > 0) {
    char name[16];
    // At least two digits: 7 gives "07.png", 112 gives "112.png".
    std::snprintf(name, sizeof name, "%.2d.png", static_cast<int>(o.BildNr));
    aufrufen(Aktionen.LogoDialog, LogoOrdner + "/" + name, o.BildNr, o.DatenID);
  } else if (NaechsterKlickIgnorieren && col == t.ColName && (art == GridArt::Block || o.blockid != VerzLogo)) {
    aufrufen(Aktionen.DateiDialog, o.DatenID, art == GridArt::Block, art == GridArt::Block ? o.id : 0);
  }
  // Placed after the dialogs, so write protection blocks only the editors in the cells.
  if (common::Zustand().oKavro.Schreibschutz) return;
  if (col == t.ColZeit && col != 0 && o.Grafik && !logoOrdner) {
    ZeitEditOffen = true;
    NameEditOffen = false;
    const std::int32_t frames = common::FramesInPlanFrames(o.Zeit, o.iFPS);
    // True just while the editor is being filled by the program.
    ZeitWirdGesetzt = true;
    aufrufen(Aktionen.EditorZeigen, EditorPlatz{art, EditorArt::Zeit, row, col, 0, s.EditBreite, frames, {}});
    ZeitWirdGesetzt = false;
  } else if (col == t.ColName && !o.Videotext && !NaechsterKlickIgnorieren) {
    NameEditOffen = true;
    ZeitEditOffen = false;
    aufrufen(Aktionen.EditorZeigen, EditorPlatz{art, EditorArt::Name, row, col, versatz, s.EditBreite, 0, o.Name});
  }
}

void MarkierEngine::AllesMarkieren(GridArt art) {
  KatalogGrid& g = Grid(art);
  TSelekt& s = Selekt(art);
  s.AllesMarkiert = true;
  TTabObjekt* o = g.Objekt(g.Row);
  if (!o) return;
  int start = g.Row;
  if (o->block) {
    // Its mark has to go first: ZeilenSelektieren follows the kind of the first marked row and
    // would skip the items.
    o->Markiert = false;
  } else {
    start = 0;
    for (int r = g.Row; r >= 1; --r)
      if (const TTabObjekt* k = g.Objekt(r); k && k->block) {
        start = r;
        break;
      }
  }
  int ende = start;
  for (int r = start + 1; r < g.RowCount(); ++r) {
    const TTabObjekt* z = g.Objekt(r);
    if (!z) continue;
    // Stops at the next heading or at the first hidden row, so a closed heading yields no items.
    if (z->block || !sichtbar(g, r)) break;
    ende = r;
  }
  // A heading in row 4 with items 5 to 8 marks 5 to 8; closed or empty, it marks row 4 itself.
  const int erste = ende != start ? start + 1 : start;
  ZeilenSelektieren(art, erste, ende, true);
  g.Row = erste;
  neuzeichnen(art);
}

void MarkierEngine::GridSelektieren() {
  if (blockselekt.Schluessel == 0) return;
  KatalogGrid& g = katalog.grdBlock;
  // RowCount is read on each pass, because activating the heading can insert rows.
  for (int r = 1; r < g.RowCount(); ++r) {
    TTabObjekt* o = g.Objekt(r);
    if (!o || !o->block) continue;
    if (o->blockid == blockselekt.Schluessel) {
      blockselekt.ShiftBeimKlick = nurLinks();
      g.Row = r;
      blockselekt.Anker = r;
      NaechsterKlickIgnorieren = false;
      ZeileAktivieren(GridArt::Block);
    } else if (o->Markiert) {
      ZeilenSelektieren(GridArt::Block, r, r, false);
    }
  }
}

void MarkierEngine::ZeileSichtbarMachen(GridArt art, int row, int hoehe) {
  KatalogGrid& g = Grid(art);
  if (row < 1 || row >= g.RowCount()) return;
  if (row < g.TopRow) {
    g.TopRow = row;
    return;
  }
  const int platz = hoehe - 2 * std::max(0, g.RowHeight(0));
  const auto summe = [&](int von, int bis) {
    int h = 0;
    // Each shown row takes its height plus 1, and a hidden row adds nothing.
    for (int r = von; r <= bis; ++r) h += std::max(0, g.RowHeight(r)) + (g.RowHeight(r) > 0 ? 1 : 0);
    return h;
  };
  const int letzte = g.RowCount() - 1;
  // If everything from row to the end fits, the view moves up as far as it still fits. With 100
  // available, rows of 19, last row 30 and row 28, TopRow becomes 26: five rows of 20.
  if (summe(row, letzte) <= platz) {
    int oben = row;
    while (oben > 1 && summe(oben - 1, letzte) <= platz) --oben;
    g.TopRow = oben;
    return;
  }
  if (summe(g.TopRow, row) > platz) g.TopRow = row;  // below the visible area
}

void MarkierEngine::ZustandEntfernen(std::int32_t id, bool bBlock, bool bVerzeichnis) {
  const auto entfernen = [id](std::vector<RZustand>& liste) {
    // Removes the first entry with this ID, and a missing one is fine. Blocks and folders have
    // separate lists, hence the two switches.
    const auto it = std::find_if(liste.begin(), liste.end(), [id](const RZustand& z) { return z.ID == id; });
    if (it != liste.end()) liste.erase(it);
  };
  if (bBlock) entfernen(katalog.Blockzustand);
  if (bVerzeichnis) entfernen(katalog.Verzeichniszustand);
}

}  // namespace kavro::planner::catalogue
