/*
 * Loads, saves, deletes and lists blocks and their scheduled times in table rows. Both classes
 * work on tables they do not own, select rows by setting the table's filter and copy the first
 * match into their fields; saving writes the fields back. The filter and current row belong to the
 * table, so loading through one object moves them for every other object on the same table.
 * Several settings are packed into one digit text whose positions carry the meaning, so its reader
 * and writer must change together. With both an ID and a filter set, the block class follows the
 * filter and the block time class the ID.
 */
#include "common/cBlock.h"

#include <cstdio>
#include <strings.h>

#include "common/DataSetSortierung.h"
#include "common/DataSets.h"
#include "common/TabellenZugriff.h"
#include "common/DatenArraySortierung.h"
#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::common {
namespace {

// Digit n (1-based) of a text is the given character.
bool zifferIst(std::string_view text, std::size_t n, char c) { return text.size() >= n && text[n - 1] == c; }

}  // namespace

// ---------------------------------------------------------------- cBlock

cBlock::cBlock() {
  SetDataSet(zugriff::FormTabelle(Tabelle::Block));
  SetDataSetDatenBlock(zugriff::FormTabelle(Tabelle::DatenBlock));
  SetDataSetDaten(zugriff::FormTabelle(Tabelle::Daten));
  SortFeld.clear();
}

// Binding a table also clears its filter, which affects any other object using the same table.
// Null is accepted and leaves the object without a table.
void cBlock::SetDataSet(TabellenDaten* d) {
  DataSet = d;
  if (d) d->setFilter({});
}

void cBlock::SetDataSetDatenBlock(TabellenDaten* d) {
  DatenBlockDataSet = d;
  if (d) d->setFilter({});
}

void cBlock::SetDataSetDaten(TabellenDaten* d) {
  DatenDataSet = d;
  if (d) d->setFilter({});
}

// Only remembers the order. AlleLaden applies it, and only for the column "Name".
void cBlock::SetSortierung(std::string spalte, bool absteigend) {
  SortFeld = std::move(spalte);
  SortAbsteigend = absteigend;
}

bool cBlock::Laden() {
  if (!zugriff::Offen(DataSet)) return false;
  TabellenDaten& d = *DataSet;
  // The filter goes before BlockID. With neither set, the table keeps its present filter and the
  // first row under it is loaded.
  if (!filter.leer()) {
    d.setFilter(filter);
  } else if (BlockID != 0) {
    d.setFilter(Filter::gleich("BlockID", BlockID));
  }
  d.setFiltered(true);
  // Set back before reading, because the digit text below sets most of these only where it has
  // digits; a short text would otherwise leave the previous block's values.
  AudioGesetzt = false;
  Audiokanal = 0;
  Kennung3 = false;
  Kennung4 = 0;
  LogoNr = 0;
  Player = 0;
  BannerLogoNr = 0;
  if (d.recordCount() == 0) {
    Name.clear();
    EPGTitel.clear();
    EPGUntertitel.clear();
    EPGBeschreibung.clear();
    // BlockID 0 marks that nothing was found, and AutostartBlockSuchen passes it on as its result.
    BlockID = 0;
    Farbe = -1;
    return false;
  }
  d.first();
  Name = HtmlInText(zugriff::WertOder(d.asString("Name"), std::string()));
  BlockID = zugriff::WertOder(d.asInteger("BlockID"), 0);
  const std::string alt = zugriff::WertOder(d.asString("Beschreibung"), std::string());
  // A filled Beschreibung goes before EPGBeschreibung. Speichern writes the text to
  // EPGBeschreibung and empties Beschreibung, so after a save only one of them holds it.
  EPGBeschreibung = HtmlInText(!alt.empty() ? alt : zugriff::WertOder(d.asString("EPGBeschreibung"), std::string()));
  EPGTitel = HtmlInText(zugriff::WertOder(d.asString("EPGTitel"), std::string()));
  EPGUntertitel = HtmlInText(zugriff::WertOder(d.asString("EPGUntertitel"), std::string()));

  const std::string e = zugriff::WertOder(d.asString("Eigenschaften"), std::string());
  // Example: "1211050307" gives Audiokanal 2, Kennung3 true, Kennung4 1, LogoNr 5, Player 3 and
  // BannerLogoNr 7. The first digit is not evaluated.
  if (auto v = Ziffern(e, 2, 2)) {
    Audiokanal = *v;
    // For this controller type higher channels are lowered to 1, and a later save writes the
    // lowered value.
    if (Audiokanal >= 2 && Zustand().oKavro.ControlerArt == 12) Audiokanal = 1;
    AudioGesetzt = Audiokanal > 0;
  }
  Kennung3 = zifferIst(e, 3, '1');
  if (zifferIst(e, 4, '1')) Kennung4 = 1;
  if (zifferIst(e, 4, '2')) Kennung4 = 2;
  if (auto v = Ziffern(e, 5, 6)) LogoNr = *v;
  if (auto v = Ziffern(e, 7, 8)) {
    // Two digits stand for much larger numbers: 70 and 71 have fixed values, the others above 50
    // are shifted, so 60 becomes 265289. Values up to 50 are taken as they are.
    Player = *v == 70 ? 265024 : (*v == 71 ? 265025 : (*v > 50 ? *v + 265229 : *v));
  }
  if (auto v = Ziffern(e, 9, 10)) BannerLogoNr = *v;
  Farbe = zugriff::WertOder(d.asInteger("Farbe"), -1);
  return true;
}

bool cBlock::LadenBlockID(std::int32_t nummer) {
  BlockID = nummer;
  // Laden prefers a filter to BlockID, so a filter left from an earlier search would load the
  // wrong block.
  filter = {};
  return Laden();
}

// The counterpart of the reading in Laden. LogoNr and BannerLogoNr must fit in two digits and
// Audiokanal and Kennung4 in one, since a longer number moves the positions after it.
std::string cBlock::EigenschaftenText() const {
  std::string text = "1";
  text += AudioGesetzt ? std::to_string(Audiokanal) : "0";
  text += Kennung3 ? "1" : "0";
  text += std::to_string(Kennung4);
  text += zugriff::Ziffernfolge("%.2lld", LogoNr);
  if (Player == 265024) {
    text += "70";
  } else if (Player == 265025) {
    text += "71";
  } else if (Player <= 10000) {
    text += zugriff::Ziffernfolge("%.2lld", Player);
  } else {
    // Undoes the shift made on loading: 265289 is written as 60.
    text += std::to_string(Player - 265229);
  }
  text += zugriff::Ziffernfolge("%.2lld", BannerLogoNr);
  return text;
}

void cBlock::Speichern() {
  if (!zugriff::Offen(DataSet)) return;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  if (Neu) {
    // An old filter must not stay on the table while the new row is inserted.
    zugriff::FilterSetzen(d, {});
    if (!d.insert()) return;
  } else {
    const Filter f = !filter.leer() ? filter : (BlockID != 0 ? Filter::gleich("BlockID", BlockID) : Filter{});
    // Without a filter and a BlockID there is no row to aim at; going on would overwrite the first
    // row of the table.
    if (f.leer()) return;
    zugriff::FilterSetzen(d, f);
    if (d.recordCount() == 0) return;
    d.first();
    if (!d.edit()) return;
  }
  (void)d.setValue("Name", Wert{TextInHtml(Name)});
  (void)d.setValue("Beschreibung", Wert{});
  (void)d.setValue("EPGBeschreibung", Wert{TextInHtml(EPGBeschreibung)});
  (void)d.setValue("EPGTitel", Wert{TextInHtml(EPGTitel)});
  (void)d.setValue("EPGUntertitel", Wert{TextInHtml(EPGUntertitel)});
  if (!d.setValue("Eigenschaften", Wert{EigenschaftenText()})) {
    DatenLogSchreiben("cBlock.Speichern: the settings of block " + std::to_string(BlockID) + " do not fit");
  }
  (void)d.setValue("Farbe", Wert{Farbe});
  if (!d.post()) {
    d.cancel();
    return;
  }
  // The table may give a new row its number when it is posted, so it is read back. A BlockID of -1
  // is kept as it is.
  if (Neu && BlockID != -1) BlockID = zugriff::WertOder(d.asInteger("BlockID"), BlockID);
  // The block table is the one table written at once.
  TDataSets* form = DatenForm();
  // Switched off for the write and on again after it. A failed save is only logged and does not
  // return early, so the second call is reached in that case too.
  if (form) (void)form->sperren(d, false);
  // A table without a file name is kept in memory only.
  if (!d.fileName().empty()) {
    if (auto r = d.saveToFile(); !r) DatenLogSchreiben(r.error().text);
  }
  if (form) (void)form->sperren(d, true);
}

bool cBlock::LoeschenBlock() {
  if (!zugriff::Offen(DataSet)) return false;
  TabellenDaten& d = *DataSet;
  // Removes one row, the first match, even if the filter fits several.
  zugriff::FilterSetzen(d, !filter.leer() ? filter : Filter::gleich("BlockID", BlockID));
  if (d.recordCount() == 0) return false;
  d.setLogChanges(false);
  d.mergeChangeLog();
  d.first();
  if (auto r = d.deleteRecord(); !r) {
    DatenLogSchreiben("cBlock.LoeschenBlock -> Exception: " + r.error().text);
    return false;
  }
  BlockID = 0;
  filter = {};
  // The member filter is empty now, but the table still carries the one used for deleting. Laden
  // therefore clears the fields, or loads the next row if that filter matches another.
  Laden();
  return true;
}

void cBlock::AlleLaden() {
  if (!zugriff::Offen(DataSet)) return;
  TabellenDaten& d = *DataSet;
  zugriff::FilterSetzen(d, filter);
  Anzahl = d.recordCount();
  // The numbers are collected first and the blocks loaded afterwards, because LadenBlockID changes
  // the filter of the table this loop walks through.
  PDatenArray liste;
  for (d.first(); !d.eof(); d.next()) {
    DatenArray e;
    e.BlockID = zugriff::WertOder(d.asInteger("BlockID"), 0);
    // Kept in its stored HTML form, so the sorting compares that form and not the converted text.
    e.Name = zugriff::WertOder(d.asString("Name"), std::string());
    liste.push_back(std::move(e));
  }
  if (SortFeld == "Name") DatenArraySortieren(liste, "Name", SortAbsteigend);
  Bloecke.clear();
  for (const DatenArray& e : liste) {
    auto b = std::make_unique<cBlock>();
    b->SetDataSet(DataSet);
    // Direct assignment leaves the filters of these two tables alone, where their setters would
    // clear them.
    b->DatenBlockDataSet = DatenBlockDataSet;
    b->DatenDataSet = DatenDataSet;
    b->LadenBlockID(e.BlockID);
    Bloecke.push_back(std::move(b));
  }
  // The loads above moved the shared filter; the list's filter is set again.
  zugriff::FilterSetzen(d, filter);
}

std::int32_t cBlock::AutostartBlockSuchen(std::int32_t n) {
  if (!zugriff::Offen(DataSet)) return 0;
  // The sign is dropped and numbers above 10000 count as 1: -3 searches for the name with "_3", 0
  // for the name without a suffix.
  if (n < 0) n = -n;
  if (n > 10000) n = 1;
  // Text 890: the name of the block that a player starts on its own.
  const std::string name = TextInHtml(texts::GetTextSprache(890)) + (n != 0 ? "_" + std::to_string(n) : std::string());
  // The name was converted to HTML form above because names are stored that way. This filter stays
  // set, so later calls of Laden or Speichern keep following it instead of BlockID.
  filter = Filter::gleich("Name", name);
  Laden();
  return BlockID;
}

bool cBlock::FelderPruefen() const { return zugriff::FelderPassen(DataSet, Tabelle::Block); }

// ---------------------------------------------------------- cBlockZeiten

cBlockZeiten::cBlockZeiten() { SetDataSet(zugriff::FormTabelle(Tabelle::Blockzeit)); }

// The second parameter only selects this constructor. Unlike SetDataSet, it neither moves the
// table's filter nor resets the fields.
cBlockZeiten::cBlockZeiten(TabellenDaten* d, ZeileDesLaufs) : DataSet(d) {}

bool cBlockZeiten::SetDataSet(TabellenDaten* d) {
  DataSet = d;
  leeren();
  if (!d) return false;
  zugriff::FilterSetzen(*d, {});
  return true;
}

// Resets the fields of the entry only; filter, sort order and Grenze stay as they are.
void cBlockZeiten::leeren() {
  ID = BlockID = Tag = Zeit = 0;
  ZeitText.clear();
  ZT = 0;
  Farbe = HauptBlockID = Zeile = Wiederholen = SenderID = 0;
  Neu = false;
  Hauptblock = Zufall = StartClipende = StartBlockende = false;
  AudioGesetzt = false;
  Audiokanal = 0;
  ScriptID = 0;
  NeueScriptID = false;
}

const Filter& cBlockZeiten::SetFilter(Filter f) {
  // Laden prefers an ID to the filter, so an old ID would hide the new filter.
  ID = 0;
  filter = std::move(f);
  return filter;
}

int cBlockZeiten::Anzahl() {
  if (!zugriff::Offen(DataSet)) return 0;
  zugriff::FilterSetzen(*DataSet, filter);
  int anzahl = DataSet->recordCount();
  if (Grenze > 0 && anzahl > Grenze) anzahl = Grenze;
  // The limit holds for one call: Anzahl and AlleLaden both use it up, so it must be set again
  // before each of them.
  Grenze = 0;
  return anzahl;
}

void cBlockZeiten::Laden() {
  if (!DataSet) return;
  NeueScriptID = false;
  // Nothing selected gives an empty entry, not the first row of the table.
  if (ID == 0 && filter.leer()) {
    leeren();
    return;
  }
  if (!DataSet->active()) return;
  TabellenDaten& d = *DataSet;
  zugriff::FilterSetzen(d, ID != 0 ? Filter::gleich("ID", ID) : filter);
  if (d.recordCount() == 0) {
    // After a miss the filter is dropped as well, so a repeated Laden does not search again until
    // a new ID or filter is set.
    filter = {};
    leeren();
    return;
  }
  d.first();
  zeileLesen(d);
}

ZyklusFlags ZyklusLesen(std::string_view zyklus) {
  ZyklusFlags f;
  // The text "-1" means repeat with the other flags off. It is tested first because the position
  // checks below would not recognise it.
  if (zyklus == "-1") {
    f.Wiederholen = true;
    return f;
  }
  // Example: "101101" gives StartBlockende, Zufall and Audiokanal 1. Digits missing from a short
  // text count as not set.
  f.StartClipende = zifferIst(zyklus, 2, '1');
  f.StartBlockende = zifferIst(zyklus, 3, '1');
  f.Zufall = zifferIst(zyklus, 4, '1');
  f.Wiederholen = zifferIst(zyklus, 5, '1');
  f.Audiokanal = Ziffern(zyklus, 6, 6).value_or(0);
  f.AudioGesetzt = f.Audiokanal > 0;
  return f;
}

void cBlockZeiten::zeileLesen(TabellenDaten& d) {
  ID = zugriff::WertOder(d.asInteger("ID"), 0);
  BlockID = zugriff::WertOder(d.asInteger("BlockID"), 0);
  // From here on, a column without a usable value mostly leaves the field as it was; ID, BlockID
  // and ScriptID fall back to 0 instead.
  Farbe = zugriff::WertOder(d.asInteger("Farbe"), Farbe);
  HauptBlockID = zugriff::WertOder(d.asInteger("HauptBlockID"), HauptBlockID);
  Zeile = zugriff::WertOder(d.asInteger("Zeile"), Zeile);
  SenderID = zugriff::WertOder(d.asInteger("SenderID"), SenderID);
  Tag = zugriff::WertOder(d.asInteger("Tag"), Tag);
  // Needs Tag and HauptBlockID from this row, so both are read before it.
  Hauptblock = Tag != 0 || HauptBlockID == 0;
  ZT = static_cast<std::uint8_t>(zugriff::WertOder(d.asInteger("ZT"), static_cast<std::int32_t>(ZT)));
  Zeit = zugriff::WertOder(d.asInteger("Zeit"), Zeit);
  ZeitText = FramesInZeit(Zeit, 25);

  const ZyklusFlags zyklus = ZyklusLesen(zugriff::WertOder(d.asString("Zyklus"), std::string()));
  StartClipende = zyklus.StartClipende;
  StartBlockende = zyklus.StartBlockende;
  Zufall = zyklus.Zufall;
  // Wiederholen is a number here, -1 for yes and 0 for no; ZyklusText tests for exactly -1.
  Wiederholen = zyklus.Wiederholen ? -1 : 0;
  AudioGesetzt = zyklus.AudioGesetzt;
  Audiokanal = zyklus.Audiokanal;
  ScriptID = zugriff::WertOder(d.asInteger("ScriptID"), 0);
}

void cBlockZeiten::LadenID(std::int32_t nummer) {
  ID = nummer;
  filter = {};
  Laden();
}

void cBlockZeiten::AlleLaden() {
  BlockZeiten.clear();
  if (!zugriff::Offen(DataSet)) {
    Grenze = 0;
    return;
  }
  TabellenDaten& d = *DataSet;
  // Only the filter counts here, not ID; an empty one lists the whole table.
  zugriff::FilterSetzen(d, filter);
  // One pass over the matching rows (loading each by its ID would filter
  // the whole table once per row).
  for (d.first(); !d.eof(); d.next()) {
    if (Grenze > 0 && static_cast<int>(BlockZeiten.size()) >= Grenze) break;
    // A row without a readable ID ends the pass; it is not just skipped.
    if (!d.asInteger("ID")) break;
    // Bound to the table without touching its filter: the pass goes on.
    std::unique_ptr<cBlockZeiten> e(new cBlockZeiten(DataSet, ZeileDesLaufs{}));
    e->zeileLesen(d);
    BlockZeiten.push_back(std::move(e));
  }
  Grenze = 0;
}

// Writes the positions that ZyklusLesen reads. A row loaded with "-1" is saved in the long form as
// "100010".
std::string cBlockZeiten::ZyklusText() const {
  std::string text = "1";
  text += StartClipende ? "1" : "0";
  text += StartBlockende ? "1" : "0";
  text += Zufall ? "1" : "0";
  text += Wiederholen == -1 ? "1" : "0";
  text += AudioGesetzt ? std::to_string(Audiokanal) : "0";
  return text;
}

std::int32_t cBlockZeiten::neueScriptID() {
  TabellenDaten& d = *DataSet;
  // Clears the table's filter and changes its sort order and current row, so this has to run
  // before Speichern selects or inserts its row.
  zugriff::FilterSetzen(d, {});
  (void)DataSetSortieren(d, "ScriptID", true);
  zugriff::FilterSetzen(d, {});
  std::int32_t hoechste = 0;
  for (d.first(); !d.eof(); d.next()) {
    const auto wert = d.wert("ScriptID");
    // Rows without a number are passed over. In descending order the first number found is the
    // highest, so 41 leads to 42.
    if (wert && std::holds_alternative<std::int32_t>(wert.value())) {
      hoechste = std::get<std::int32_t>(wert.value());
      break;
    }
  }
  if (hoechste + 1 <= 32767) return hoechste + 1;
  // Above 32767: the first gap in the run 1, 2, 3, ...
  (void)DataSetSortieren(d, "ScriptID", false);
  zugriff::FilterSetzen(d, {});
  std::int32_t erreicht = 0;
  for (d.first(); !d.eof(); d.next()) {
    const std::int32_t wert = zugriff::WertOder(d.asInteger("ScriptID"), 0);
    if (wert == 0) continue;
    // Works only in ascending order: 1, 2, 2, 4 reaches 2, ignores the duplicate and the 4, and
    // gives 3.
    if (wert == erreicht + 1) erreicht = wert;
  }
  return erreicht + 1;
}

void cBlockZeiten::Speichern() {
  if (!zugriff::Offen(DataSet) || Zeit < 0) return;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  // Fetched before the row is chosen, because the search moves the table's filter and position.
  if (Neu || NeueScriptID) ScriptID = neueScriptID();
  if (Neu) {
    zugriff::FilterSetzen(d, {});
    if (!d.insert()) return;
  } else {
    zugriff::FilterSetzen(d, Filter::gleich("ID", ID));
    d.first();
    // Without a matching entry the edit makes a new row.
    if (!d.edit()) return;
  }
  (void)d.setValue("SenderID", Wert{SenderID});
  (void)d.setValue("BlockID", Wert{BlockID});
  (void)d.setValue("Tag", Wert{Tag});
  // A filled ZeitText goes before Zeit, so changing Zeit alone has no effect while an old text is
  // present. If the text cannot be read, Zeit is written as it stands.
  if (!ZeitText.empty()) {
    if (auto frames = ZeitInFrames(ZeitText)) Zeit = frames.value();
  }
  (void)d.setValue("Zeit", Wert{Zeit});
  (void)d.setValue("ZT", Wert{ZT == 1 ? 1 : 0});
  (void)d.setValue("Farbe", Wert{Farbe});
  (void)d.setValue("HauptBlockID", Wert{HauptBlockID});
  (void)d.setValue("Zeile", Wert{Zeile});
  (void)d.setValue("Zyklus", Wert{ZyklusText()});
  (void)d.setValue("ScriptID", Wert{ScriptID});
  if (!d.post()) {
    // The flags Neu and NeueScriptID stay set after a failed post, so another attempt again
    // inserts and fetches a number.
    d.cancel();
    return;
  }
  if (Neu) {
    // The new row's ID is read back and the table narrowed to it, so a second Speichern edits this
    // row and inserts no other.
    ID = zugriff::WertOder(d.asInteger("ID"), ID);
    zugriff::FilterSetzen(d, Filter::gleich("ID", ID));
    Neu = false;
  }
  NeueScriptID = false;
}

void cBlockZeiten::Loeschen() {
  if (!zugriff::Offen(DataSet)) return;
  TabellenDaten& d = *DataSet;
  // An ID goes before the filter. With a filter alone, the loop below deletes every match, not
  // just the first.
  Filter f = filter;
  if (ID != 0) {
    d.setLogChanges(false);
    d.mergeChangeLog();
    f = Filter::gleich("ID", ID);
  }
  // Without any selection nothing is deleted; an empty filter would match the whole table.
  if (f.leer()) return;
  zugriff::FilterSetzen(d, f);
  while (d.recordCount() > 0) {
    d.first();
    // A failed deletion leaves the count unchanged, so without this exit the loop would not end.
    if (!d.deleteRecord()) break;
  }
}

void cBlockZeiten::LoeschenID(std::int32_t nummer) {
  ID = nummer;
  Loeschen();
}

void cBlockZeiten::SetSortierung(std::string spalten, bool absteigend) {
  SortFeld = std::move(spalten);
  SortAbsteigend = absteigend;
  // Sorts the table at once, unlike the method of the same name in cBlock, which only stores the
  // order.
  Sortieren();
}

void cBlockZeiten::Sortieren() {
  if (DataSet) DataSetIndexSetzen(*DataSet, SortFeld, SortAbsteigend);
}

bool cBlockZeiten::FelderPruefen() const { return zugriff::FelderPassen(DataSet, Tabelle::Blockzeit); }

}  // namespace kavro::common
