/*
 * Builds the rows for one plan entry and tracks which of them is playing. Laden puts down the
 * title row, then either the entry's stored rows or the running block's play list, repeated to
 * fill its slot. Both ways add the heading, then append items while a running time is handed from
 * row to row, and complete the heading last, because its count and end come from the item rows.
 * MarkeAktualisieren and Thumbnail work on the finished rows.
 */
#include "exchange/BlockDateien.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/Bildrate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

namespace {

constexpr int kTextAutostart = 890;
// A running block repeats its rows until its slot ends; a slot never holds
// more rows than this (a guard against a slot end far beyond its start).
constexpr std::size_t kHoechstZeilen = 5000;

std::string zeit25(std::int64_t frames) { return common::FramesInZeit(frames, 25); }

}  // namespace

bool BlockDateien::Laden() {
  Zeilen.clear();
  // The rows are already cleared here, so a window without a block keeps nothing from an earlier
  // load.
  if (BlockID == 0) return false;
  BlockDateienZeile titel;
  for (int s = 0; s < kBlockDateienSpalten; ++s)
    if (kBlockDateienTitel[static_cast<std::size_t>(s)] != 0)
      titel.Zellen[static_cast<std::size_t>(s)] = texts::GetTextSprache(kBlockDateienTitel[static_cast<std::size_t>(s)]);
  Zeilen.push_back(std::move(titel));

  if (!LaufenderBlock) {
    BlockLaden();
    return true;
  }

  // The block that plays now: its play list in order, repeated until the
  // slot's end; without a play list the rows kept for the running entry.
  const common::TAktuellerBlock& lauf = Plan().LaufenderBlock;
  common::cBlockZeiten eintrag;
  eintrag.LadenID(ID);
  // The script number is kept for MarkeAktualisieren, which compares it with that of the running
  // block.
  ScriptID = eintrag.ID != 0 && eintrag.ScriptID != 0 ? eintrag.ScriptID : ID;
  kopfzeileAnlegen(lauf.Name, lauf.Beginn);
  std::int32_t laufzeit = lauf.Beginn;
  std::vector<std::int32_t> zeilen;
  for (const common::DatenArray& d : lauf.Daten) zeilen.push_back(d.DatenBlockID);
  // Rows kept for an entry itself lie under a negative block number, apart from the positive ones:
  // entry 7 uses -8. The added 1 keeps entry 0 from landing on block 0.
  if (zeilen.empty()) zeilen = blockZeilen(-(ID + 1));
  wiederholen(zeilen, lauf.Ende, laufzeit);
  kopfzeileAbschliessen(lauf.Dauer);
  return true;
}

void BlockDateien::BlockLaden() {
  // The heading must land at index 1, so a blank title row stands in when Laden has not made one.
  // The resize below drops the old heading and items but keeps the title, which lets this be
  // called again for a reload.
  if (Zeilen.empty()) Zeilen.emplace_back();
  Zeilen.resize(kBlockDateienKopfzeile);
  common::cBlockZeiten eintrag;
  eintrag.LadenID(ID);
  ScriptID = eintrag.ID != 0 && eintrag.ScriptID != 0 ? eintrag.ScriptID : ID;
  common::cBlock block;
  block.LadenBlockID(BlockID);
  kopfzeileAnlegen(block.Name, Beginn);
  if (block.Name == texts::GetTextSprache(kTextAutostart)) Zeilen.back().Objekt.blockid = -1;

  // A helper-line entry keeps its rows under a block number of its own.
  const std::int32_t zeilenBlock = eintrag.ID != 0 && eintrag.Farbe < 0 ? -(eintrag.ID + 1) : BlockID;
  std::int32_t laufzeit = Beginn;
  for (const std::int32_t datenBlockID : blockZeilen(zeilenBlock)) DateiInBlock(datenBlockID, laufzeit);

  common::cDatenBlock dauer;
  // The total is taken for the same block number as the rows, so a helper-line entry shows its own
  // duration.
  kopfzeileAbschliessen(dauer.DauerErmittelnBlockID(zeilenBlock));
}

// A missing block row adds nothing and leaves the running time alone, so the next item closes up.
bool BlockDateien::DateiInBlock(std::int32_t datenBlockID, std::int32_t& laufzeit) {
  common::cDatenBlock zeile;
  if (!zeile.LadenDatenBlockID(datenBlockID)) return false;
  zeileAnhaengen(zeile, laufzeit);
  return true;
}

void BlockDateien::zeileAnhaengen(const common::cDatenBlock& zeile, std::int32_t& laufzeit) {
  const common::DatenArray eintrag = common::DatenAusBildNr(zeile.DatenID);
  BlockDateienZeile z;
  common::TTabObjekt& o = z.Objekt;
  o.id = zeile.DatenBlockID;
  o.Zeile = zeile.Zeile;
  o.DatenID = zeile.DatenID;
  o.Name = zeile.Name;
  o.blockid = zeile.BlockID;
  o.iDauer = zeile.ZeitBlock;
  o.iFPS = eintrag.FrameRateCode;
  o.BildNr = zeile.DatenID;
  o.Beginn = laufzeit;
  // The duration is counted at the item's own rate and converted to 25 per second before it is
  // added, so items of different rates share one time line. This row's end is the next row's
  // start.
  laufzeit += common::FramesInPlanFrames(zeile.ZeitBlock, eintrag.FrameRateCode);
  o.iEnde = laufzeit;
  z.Zellen[2] = zeile.Name;
  z.Zellen[3] = std::to_string(zeile.DatenID);
  z.Zellen[4] = zeit25(o.Beginn);
  z.Zellen[5] = common::FramesInZeit(zeile.ZeitBlock, eintrag.FrameRateCode);
  z.Zellen[6] = zeit25(o.iEnde);
  Zeilen.push_back(std::move(z));
}

std::vector<std::int32_t> BlockDateien::blockZeilen(std::int32_t blockID) const {
  common::cDatenBlock alle;
  alle.AlleLadenBlockID(blockID);
  // These pointers refer into the table object above and are valid while it lives, which is why
  // the row numbers are returned instead.
  std::vector<const common::cDatenBlock*> zeilen;
  for (const auto& z : alle.DatenBlockAlle) {
    // Only items the catalogue still holds.
    common::cDaten item;
    if (item.LadenDatenID(z->DatenID)) zeilen.push_back(z.get());
  }
  // Rows with the same Zeile keep the order in which the table delivered them.
  std::stable_sort(zeilen.begin(), zeilen.end(),
                   [](const common::cDatenBlock* a, const common::cDatenBlock* b) { return a->Zeile < b->Zeile; });
  std::vector<std::int32_t> nummern;
  for (const common::cDatenBlock* z : zeilen) nummern.push_back(z->DatenBlockID);
  return nummern;
}

// Stops after the first item that reaches the slot's end, so the last row may run past it. From 0
// to 250 with two items of 100 frames, the rows end at 100, 200 and 300. The row limit also counts
// title and heading.
void BlockDateien::wiederholen(const std::vector<std::int32_t>& zeilen, std::int32_t bis, std::int32_t& laufzeit) {
  if (zeilen.empty()) return;
  do {
    const std::int32_t vorher = laufzeit;
    for (const std::int32_t datenBlockID : zeilen) {
      DateiInBlock(datenBlockID, laufzeit);
      if (laufzeit >= bis || Zeilen.size() >= kHoechstZeilen) return;
    }
    // A pass that adds no time would repeat for ever.
    if (laufzeit == vorher) return;
  } while (laufzeit < bis);
}

void BlockDateien::kopfzeileAnlegen(const std::string& name, std::int32_t beginn) {
  BlockDateienZeile k;
  k.Objekt.block = true;
  k.Objekt.Minus = true;
  k.Objekt.Name = name;
  k.Objekt.blockid = BlockID;
  k.Objekt.Beginn = beginn;
  k.Zellen[2] = name;
  k.Zellen[4] = zeit25(beginn);
  Zeilen.push_back(std::move(k));
}

// Needs the heading at index 1 and the item rows behind it. The end is that of the last item, or
// the heading's start without items, so it can differ from start plus total duration.
void BlockDateien::kopfzeileAbschliessen(std::int32_t gesamtDauer) {
  BlockDateienZeile& k = Zeilen[kBlockDateienKopfzeile];
  k.Objekt.Zeit = gesamtDauer;
  k.Zellen[3] = "(" + std::to_string(Anzahl()) + ")";
  // An open-ended block (-1) has no duration to show.
  k.Zellen[5] = gesamtDauer >= 0 ? zeit25(gesamtDauer) : std::string();
  const std::int32_t ende = Anzahl() > 0 ? Zeilen.back().Objekt.iEnde : k.Objekt.Beginn;
  k.Objekt.iEnde = ende;
  k.Zellen[6] = zeit25(ende);
}

BlockDateien::Marke BlockDateien::MarkeAktualisieren(bool sichtbar) {
  Marke m;
  const bool laeuft = sichtbar && ScriptID != 0 && Plan().LaufenderBlock.ScriptNr == ScriptID &&
                      common::WochentagHeute() == Tag;
  // Stays at -1 when the block is not running, the window is hidden or the time cannot be read;
  // then no row matches and the loop clears old marks.
  std::int32_t jetzt = -1;
  if (laeuft) {
    // The device's time of day read as frames of its whole second.
    const std::string text = common::FormatDateTime("hh:nn:ss", common::Zustand().GeraeteZeit) + ":00";
    if (auto frames = common::ZeitInFrames(text)) jetzt = frames.value();
  }
  for (int i = kBlockDateienErsteZeile; i < static_cast<int>(Zeilen.size()); ++i) {
    common::TTabObjekt& o = Zeilen[static_cast<std::size_t>(i)].Objekt;
    // Both ends count as inside, and the first hit wins. At 10:00:05, frame 900125, a row ending
    // there keeps the mark over the next one starting there.
    const bool trifft = m.Zeile < 0 && jetzt >= 0 && o.Beginn <= jetzt && jetzt <= o.iEnde;
    if (trifft) m.Zeile = i;
    if (o.Aktuell != trifft) {
      o.Aktuell = trifft;
      m.Geaendert = true;
    }
  }
  return m;
}

const std::string& BlockDateien::Thumbnail(int zeile) {
  static const std::string leer;
  if (zeile < kBlockDateienErsteZeile || zeile >= static_cast<int>(Zeilen.size())) return leer;
  common::TTabObjekt& o = Zeilen[static_cast<std::size_t>(zeile)].Objekt;
  if (!o.Miniatur) {
    // Set before the lookup, so an item without a thumbnail is not searched for again. The
    // returned reference points into the row and is lost when the rows are rebuilt.
    o.Miniatur = std::string();
    common::DataSet* d = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
    if (common::zugriff::Offen(d)) {
      common::zugriff::FilterSetzen(*d, common::Filter::gleich("DatenID", o.DatenID));
      if (d->recordCount() > 0) {
        d->first();
        o.Miniatur = common::zugriff::WertOder(d->asString("Thumbnail"), std::string());
      }
    }
  }
  return *o.Miniatur;
}

// The distance counts upwards as well as downwards. With 12 rows, 10 visible and top row 2, row 4
// gives no scrolling and row 5 gives 5.
std::optional<int> BlockDateienScrollZiel(int zeile, int topRow, int sichtbareZeilen, int zeilenAnzahl) {
  if (zeile < 0) return std::nullopt;
  const bool passen = zeilenAnzahl <= sichtbareZeilen;
  if (std::abs(zeile - topRow) > 2 && !passen) return zeile;
  return std::nullopt;
}

}  // namespace kavro::exchange
