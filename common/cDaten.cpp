/*
 * Moves content items and their places in blocks between table rows and object members. cDaten
 * handles an item with its small and large thumbnails, which sit in two further tables joined by
 * DatenID; cDatenBlock builds on it for the rows that place an item in a block, and adds up block
 * durations. The objects work on table pointers that several of them can share, and an operation
 * narrows the table with a filter, acts on the first match or walks the rows, and usually leaves
 * that filter set. Code that loops over a table while loading objects must therefore collect the
 * numbers first. Several small values are packed into digit strings with a leading "1", which the
 * load methods take apart by position and the save methods rebuild.
 */
#include "common/cDaten.h"

#include <cstdio>
#include <strings.h>

#include "common/Bildrate.h"
#include "common/DataSetSortierung.h"
#include "common/DataSets.h"
#include "common/TabellenZugriff.h"
#include "common/DatenLog.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "platform/Files.h"

namespace kavro::common {
namespace {

// The converter lives in a function-local static, so it is constructed on first use, even if it is
// set during static initialisation elsewhere.
BildInJpegFunktion& bildInJpeg() {
  static BildInJpegFunktion f;
  return f;
}

// The picture as JPEG bytes: JPEG files as they are, other files through the
// program's converter.
std::optional<std::string> jpegAusDatei(const std::filesystem::path& datei) {
  auto bytes = platform::readFile(datei);
  // FF D8 are the two bytes every JPEG file starts with. The cast is needed because a signed char
  // would never compare equal to 0xFF.
  if (bytes && bytes.value().size() > 2 && static_cast<unsigned char>(bytes.value()[0]) == 0xFF &&
      static_cast<unsigned char>(bytes.value()[1]) == 0xD8) {
    return bytes.value();
  }
  // Without a registered converter, or when the file is unreadable and the converter cannot help
  // either, the caller gets no picture and writes no thumbnail row.
  if (bildInJpeg()) return bildInJpeg()(datei);
  return std::nullopt;
}

// Deletes the filtered rows from the front until none match. The break on a failed delete matters:
// the count would not fall and the loop would never end. The filter on datenID stays set
// afterwards.
void thumbnailZeilenLoeschen(TabellenDaten* d, std::int32_t datenID) {
  if (!zugriff::Offen(d)) return;
  zugriff::FilterSetzen(*d, Filter::gleich("DatenID", datenID));
  while (d->recordCount() > 0) {
    d->first();
    if (!d->deleteRecord()) break;
  }
}

}  // namespace

void BildInJpegSetzen(BildInJpegFunktion funktion) { bildInJpeg() = std::move(funktion); }

// Positions count from 1 and both ends are included: Ziffern("1012010", 2, 5) cuts "0120" and
// gives 120. A range outside the text, or text that is no number, gives no value instead of 0, so
// callers can keep what they had.
std::optional<std::int32_t> Ziffern(std::string_view text, std::size_t von, std::size_t bis) {
  if (von < 1 || bis < von || text.size() < bis) return std::nullopt;
  auto zahl = TextInZahl(text.substr(von - 1, bis - von + 1));
  if (!zahl) return std::nullopt;
  return zahl.value();
}

// ---------------------------------------------------------------- cDaten

cDaten::cDaten() {
  SetDataSet(zugriff::FormTabelle(Tabelle::Daten));
  SetDataSetThumbs(zugriff::FormTabelle(Tabelle::Thumbs));
  SetDataSetThumbsBig(zugriff::FormTabelle(Tabelle::ThumbsBig));
}

// Besides switching tables this empties the object, drops the loaded list and turns MitThumbnail
// off, so set those members after this call, not before.
bool cDaten::SetDataSet(TabellenDaten* d) {
  DataSet = d;
  Leeren();
  MitThumbnail = false;
  if (d) d->setFilter({});
  return true;
}

bool cDaten::SetDataSetThumbs(TabellenDaten* d) {
  ThumbsDataSet = d;
  if (d) d->setFilter({});
  return true;
}

bool cDaten::SetDataSetThumbsBig(TabellenDaten* d) {
  ThumbsBigDataSet = d;
  if (d) d->setFilter({});
  return true;
}

// Resets the item's own members but keeps the tables, the filter, the sorting, MitThumbnail and
// AlleDaten. Neu becomes true, so the next Speichern inserts, provided a DatenID has been set by
// then.
void cDaten::inhaltLeeren() {
  DatenID = 0;
  Name.clear();
  BildNr.clear();
  Zeit = 0;
  ZTZehner = ZTEiner = ZTNurEins = false;
  Grafik = Video = false;
  ThumbnailStream.reset();
  ThumbnailDatei.clear();
  Thumbnail.reset();
  SubNr = 0;
  Format = 0;
  ThumbnailNeu = ThumbnailGross = false;
  Blind = Logo = false;
  LogoHoehe = LogoLinks = LogoOben = LogoBreite = 0;
  LogoFormat = 0;
  LogoFade = LogoHr = false;
  FrameRateCode = 25;
  NichtAbgleichen = false;
  Neu = true;
}

void cDaten::Leeren() {
  inhaltLeeren();
  AlleDaten.clear();
}

// Sorts at once, and on the table itself, so other objects using the same table see the new order
// too.
void cDaten::SetSortierung(std::string spalten, bool absteigend) {
  SortFeld = std::move(spalten);
  SortAbsteigend = absteigend;
  Sortieren();
}

void cDaten::Sortieren() {
  if (DataSet) (void)DataSetSortieren(*DataSet, SortFeld, SortAbsteigend);
}

// Selects by filter if one is set, otherwise by DatenID; with neither, or with no match, the
// members are cleared and the result is false. A table that is not open also gives false but
// leaves the members untouched.
bool cDaten::Laden() {
  if (!zugriff::Offen(DataSet)) return false;
  Filter f = DatenID != 0 ? Filter::gleich("DatenID", DatenID) : Filter{};
  if (!filter.leer()) f = filter;
  if (f.leer()) {
    inhaltLeeren();
    return false;
  }
  zugriff::FilterSetzen(*DataSet, f);
  if (DataSet->recordCount() == 0) {
    inhaltLeeren();
    return false;
  }
  // If several rows match, the first in the table's current order is taken, and DatenID becomes
  // that row's number.
  DataSet->first();
  const TabellenDaten& d = *DataSet;
  DatenID = zugriff::WertOder(d.asInteger("DatenID"), 0);
  Name = HtmlInText(zugriff::WertOder(d.asString("Name"), std::string()));
  BildNr = zugriff::WertOder(d.asString("BildNr"), std::string());
  NichtAbgleichen = zugriff::WertOder(d.asBoolean("NichtAbgleichen"), false);
  Zeit = zugriff::WertOder(d.asInteger("Zeit"), 0);
  ZTZehner = ZTEiner = ZTNurEins = false;
  // The tens digit and the ones digit are separate flags: 10 sets ZTZehner, 11 sets ZTZehner and
  // ZTEiner, and 1 sets ZTEiner together with ZTNurEins. Speichern writes 1 whenever ZTNurEins is
  // set, whatever ZTZehner says.
  if (const std::int32_t zt = zugriff::WertOder(d.asInteger("ZT"), 0); zt != 0) {
    ZTNurEins = zt == 1;
    ZTEiner = zt % 2 != 0;
    const std::string ziffern = std::to_string(zt < 0 ? -zt : zt);
    const std::size_t stelle = ziffern.size() < 3 ? 1 : ziffern.size() - 2;
    ZTZehner = ziffern.size() >= 2 && ziffern[stelle - 1] == '1';
  }
  Grafik = zugriff::WertOder(d.asInteger("Grafik"), 0) == 1;
  Video = zugriff::WertOder(d.asInteger("Video"), 0) == 1;
  const std::string eigenschaften = zugriff::WertOder(d.asString("Eigenschaften"), std::string());
  const BildNrTeile teile = BildNrZerlegen(std::string_view(eigenschaften));
  Format = static_cast<std::uint16_t>(teile.Format);
  SubNr = teile.SubNr;
  FrameRateCode = teile.FrameRateCode;
  ThumbnailStream.reset();
  // The picture bytes are fetched only on request, so ordinary loads do not carry them along.
  if (MitThumbnail) ThumbnailStream = zugriff::WertOder(d.asString("Thumbnail"), std::string());
  ThumbnailDatei.clear();
  // Numbers from ErsteSonderNr upwards never count as Blind, whatever the row holds.
  Blind = DatenID < ErsteSonderNr && zugriff::WertOder(d.asBoolean("Blind"), false);
  Logo = DatenID >= ErsteLogoNr && DatenID <= LetzteLogoNr;
  // Logo rows use Zeit, Settings and Eigenschaften as digit strings. Zeit "1012010" means height
  // 0120 = 120, fade 1, LogoHr 0. The leading "1" keeps the zeros behind it when the value is
  // handled as a number.
  if (Logo) {
    const std::string zeit = zugriff::WertOder(d.asString("Zeit"), std::string());
    const std::string settings = zugriff::WertOder(d.asString("Settings"), std::string());
    if (auto v = Ziffern(zeit, 2, 5)) LogoHoehe = *v;
    if (auto v = Ziffern(zeit, 6, 6)) LogoFade = *v == 1;
    if (auto v = Ziffern(zeit, 7, 7)) LogoHr = *v == 1;
    if (auto v = Ziffern(settings, 2, 5)) LogoBreite = *v;
    if (auto v = Ziffern(eigenschaften, 2, 5)) LogoLinks = *v;
    if (auto v = Ziffern(eigenschaften, 6, 9)) LogoOben = *v;
    if (auto v = Ziffern(eigenschaften, 10, 10)) {
      LogoFormat = static_cast<std::uint8_t>(*v);
      static constexpr std::uint16_t kFormate[] = {768, 512, 256, 3328};
      // Replaces the Format taken from Eigenschaften above, because in a logo row that column
      // holds the position and this one-digit index. Index 2 gives 256; 4 to 9 give 0.
      Format = LogoFormat < 4 ? kFormate[LogoFormat] : 0;
    }
  }
  Neu = false;
  return true;
}

bool cDaten::LadenDatenID(std::int32_t nummer) {
  DatenID = nummer;
  // The filter has to go, since Laden would prefer it to the number.
  filter = {};
  return Laden();
}

bool cDaten::LadenMitThumbnail() {
  const bool vorher = MitThumbnail;
  MitThumbnail = true;
  const bool gefunden = Laden();
  // The caller's setting is put back whether or not a row was found.
  MitThumbnail = vorher;
  return gefunden;
}

// Replaces the list with one object per row matching the filter; an empty filter loads the whole
// table. If the table is not open the list ends up empty.
void cDaten::AlleLaden() {
  AlleDaten.clear();
  if (!zugriff::Offen(DataSet)) return;
  zugriff::FilterSetzen(*DataSet, filter);
  // The numbers are gathered before any item is loaded, because each load sets a new filter on
  // this same table and would upset the walk over it.
  std::vector<std::int32_t> nummern;
  for (DataSet->first(); !DataSet->eof(); DataSet->next()) {
    if (auto n = DataSet->asInteger("DatenID")) nummern.push_back(n.value());
  }
  for (const std::int32_t n : nummern) {
    auto d = std::make_unique<cDaten>();
    d->SetDataSet(DataSet);
    d->ThumbsDataSet = ThumbsDataSet;
    d->ThumbsBigDataSet = ThumbsBigDataSet;
    // Must follow SetDataSet, which resets this flag.
    d->MitThumbnail = MitThumbnail;
    d->LadenDatenID(n);
    AlleDaten.push_back(std::move(d));
  }
}

// Updates the first matching row, or inserts one when Neu is set or nothing matches. It reports no
// result; after a successful post Neu is false and the table is filtered to the saved item.
void cDaten::Speichern() {
  if (!DataSet || !DataSet->active()) return;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  bool neueZeile = Neu;
  if (!Neu) {
    Filter f = DatenID != 0 ? Filter::gleich("DatenID", DatenID) : Filter{};
    if (!filter.leer()) f = filter;
    // Without a number or a filter every row would match: refused.
    if (f.leer()) return;
    zugriff::FilterSetzen(d, f);
    // An item whose row has disappeared is written again as a new row.
    if (d.recordCount() == 0) neueZeile = true;
  }
  if (neueZeile) {
    // A content item needs a number; without one nothing is written.
    if (DatenID == 0) return;
    // Set also when an update turned into an insert, so that the thumbnail step below runs and the
    // number is read back after the post.
    Neu = true;
    zugriff::FilterSetzen(d, {});
    if (!d.insert() || !d.setValue("DatenID", Wert{DatenID})) {
      d.cancel();
      return;
    }
  } else {
    d.first();
    // The row stays in edit state until the post further down; the thumbnail steps in between work
    // on their own tables.
    if (!d.edit()) return;
  }
  (void)d.setValue("Name", Wert{TextInHtml(Name)});
  (void)d.setValue("BildNr", Wert{BildNr});
  (void)d.setValue("NichtAbgleichen", Wert{NichtAbgleichen});
  (void)d.setValue("Zeit", Wert{Zeit});
  (void)d.setValue("ZT", Wert{ZTNurEins ? 1 : (ZTZehner ? 10 : 0) + (ZTEiner ? 1 : 0)});
  (void)d.setValue("Grafik", Wert{Grafik ? 1 : 0});
  (void)d.setValue("Video", Wert{Video ? 1 : 0});

  // Small thumbnails are rewritten only for new items or when ThumbnailNeu asks for it; otherwise
  // the existing rows stay.
  if (Neu || ThumbnailNeu) {
    if (!ThumbnailDatei.empty() && zugriff::Offen(ThumbsDataSet)) {
      // Old rows go first, so the item does not collect several thumbnails.
      thumbnailZeilenLoeschen(ThumbsDataSet, DatenID);
      if (const auto jpeg = jpegAusDatei(ThumbnailDatei)) {
        if (ThumbsDataSet->insert() && ThumbsDataSet->setValue("DatenID", Wert{DatenID})) {
          (void)ThumbsDataSet->setValue("Thumbnail", Wert{*jpeg});
          (void)ThumbsDataSet->post();
        }
      }
    }
    // Bytes held in memory come after the file and replace its result if both are given. They are
    // released once handled, so a later save does not write them again.
    if (Thumbnail && !Thumbnail->empty() && zugriff::Offen(ThumbsDataSet)) {
      thumbnailZeilenLoeschen(ThumbsDataSet, DatenID);
      if (ThumbsDataSet->insert() && ThumbsDataSet->setValue("DatenID", Wert{DatenID})) {
        (void)ThumbsDataSet->setValue("Thumbnail", Wert{*Thumbnail});
        (void)ThumbsDataSet->post();
      }
      Thumbnail.reset();
    }
  }
  // The large thumbnail comes only from the file and depends on ThumbnailGross alone, not on Neu
  // or ThumbnailNeu.
  if (ThumbnailGross && !ThumbnailDatei.empty() && zugriff::Offen(ThumbsBigDataSet)) {
    thumbnailZeilenLoeschen(ThumbsBigDataSet, DatenID);
    if (const auto jpeg = jpegAusDatei(ThumbnailDatei)) {
      if (ThumbsBigDataSet->insert() && ThumbsBigDataSet->setValue("DatenID", Wert{DatenID})) {
        (void)ThumbsBigDataSet->setValue("Eigenschaften", Wert{BildNrZusammensetzen(Format, SubNr)});
        (void)ThumbsBigDataSet->setValue("Thumbnail", Wert{*jpeg});
        (void)ThumbsBigDataSet->post();
      }
    }
  }

  (void)d.setValue("Eigenschaften", Wert{BildNrZusammensetzen(Format, SubNr)});
  (void)d.setValue("Blind", Wert{Blind});
  // Must come after the general values, because it overwrites Zeit and Eigenschaften with the logo
  // layout. Left 50, top 700 and LogoFormat 2 become "1005007002", which Laden splits at positions
  // 2-5, 6-9 and 10.
  if (Logo) {
    (void)d.setValue("Zeit", Wert{"1" + zugriff::Ziffernfolge("%.4lld", LogoHoehe) + zugriff::Ziffernfolge("%.1lld", LogoFade ? 1 : 0) +
                                  zugriff::Ziffernfolge("%.1lld", LogoHr ? 1 : 0)});
    (void)d.setValue("Settings", Wert{"1" + zugriff::Ziffernfolge("%.4lld", LogoBreite < 0 ? 0 : LogoBreite)});
    (void)d.setValue("Eigenschaften", Wert{"1" + zugriff::Ziffernfolge("%.4lld", LogoLinks) + zugriff::Ziffernfolge("%.4lld", LogoOben) +
                                           zugriff::Ziffernfolge("%.1lld", LogoFormat)});
  }
  if (!d.post()) {
    d.cancel();
    return;
  }
  // Takes the number as the table stored it, and keeps the current one if it cannot be read.
  if (Neu) DatenID = zugriff::WertOder(d.asInteger("DatenID"), DatenID);
  zugriff::FilterSetzen(d, Filter::gleich("DatenID", DatenID));
  Neu = false;
}

// Here DatenID comes before the filter, the reverse of Laden. With neither set nothing is deleted
// and the result is true; otherwise true means that at least one row went and no delete failed.
bool cDaten::Loeschen() {
  Filter f = DatenID != 0 ? Filter::gleich("DatenID", DatenID) : filter;
  if (f.leer()) return true;
  if (!zugriff::Offen(DataSet)) return false;
  zugriff::FilterSetzen(*DataSet, f);
  DataSet->setLogChanges(false);
  DataSet->mergeChangeLog();
  std::vector<std::int32_t> nummern;
  while (DataSet->recordCount() > 0) {
    DataSet->first();
    // The number has to be noted before the delete, as the thumbnails are found by it afterwards.
    nummern.push_back(zugriff::WertOder(DataSet->asInteger("DatenID"), 0));
    if (!DataSet->deleteRecord()) return false;
  }
  for (const std::int32_t n : nummern) {
    thumbnailZeilenLoeschen(ThumbsDataSet, n);
    thumbnailZeilenLoeschen(ThumbsBigDataSet, n);
  }
  return !nummern.empty();
}

// Changes one column in the first row that matches, not in all of them. An empty filter is
// refused, since it would hit an arbitrary row.
void cDaten::FeldAendern(const Filter& f, std::string_view spalte, Wert wert) {
  if (!zugriff::Offen(DataSet) || f.leer()) return;
  zugriff::FilterSetzen(*DataSet, f);
  if (DataSet->recordCount() == 0) return;
  DataSet->first();
  // Remembered before the edit: if DatenID itself is changed, the thumbnails can still be found
  // only under the old number.
  const std::int32_t alteNummer = zugriff::WertOder(DataSet->asInteger("DatenID"), 0);
  // Name is stored HTML-encoded, as in Speichern, and Laden decodes it. The comparison ignores
  // case, so "name" is encoded as well.
  if (strcasecmp(std::string(spalte).c_str(), "Name") == 0) wert = Wert{TextInHtml(WertText(wert))};
  if (!DataSet->edit() || !DataSet->setValue(spalte, wert) || !DataSet->post()) {
    DataSet->cancel();
    return;
  }
  if (strcasecmp(std::string(spalte).c_str(), "DatenID") == 0) {
    // The thumbnails follow a renumbered item.
    for (TabellenDaten* t : {ThumbsDataSet, ThumbsBigDataSet}) {
      if (!zugriff::Offen(t)) continue;
      zugriff::FilterSetzen(*t, Filter::gleich("DatenID", alteNummer));
      if (t->recordCount() == 0) continue;
      t->first();
      if (!t->edit() || !t->setValue("DatenID", wert) || !t->post()) t->cancel();
    }
  }
}

void cDaten::FeldAendernDatenID(std::int32_t nummer, std::string_view spalte, Wert wert) {
  // 0 stands for no item, as in Laden and Speichern.
  if (nummer == 0) return;
  FeldAendern(Filter::gleich("DatenID", nummer), spalte, std::move(wert));
}

bool cDaten::FelderPruefen() const { return zugriff::FelderPassen(DataSet, Tabelle::Daten); }

// ----------------------------------------------------------- cDatenBlock

cDatenBlock::cDatenBlock() {
  // The cDaten constructor has already attached the content and thumbnail tables; only the block
  // table is added here.
  DatenBlockDataSet = zugriff::FormTabelle(Tabelle::DatenBlock);
  if (DatenBlockDataSet) DatenBlockDataSet->setFilter({});
  blockLeeren();
}

// Clears the block side only: DatenID, the filter and the item's content stay. Neu becomes false,
// unlike in inhaltLeeren, so a caller who wants a new row must set it explicitly.
void cDatenBlock::blockLeeren() {
  Neu = false;
  DatenBlockID = Zeile = ZeitBlock = BlockID = 0;
  Dauer = Anzahl = 0;
  ZeileFlag = false;
  LogoNr = 0;
  DatenBlockAlle.clear();
}

// Sets the block table, not the content table that cDaten::SetDataSet would set.
bool cDatenBlock::SetDataSet(TabellenDaten* d) {
  blockLeeren();
  DatenBlockDataSet = d;
  if (d) d->setFilter({});
  return true;
}

void cDatenBlock::Leeren() { blockLeeren(); }

void cDatenBlock::SetFilter(Filter f) {
  // The numbers are zeroed so that the filter alone decides; AlleLaden would otherwise replace it
  // with one on BlockID.
  DatenBlockID = BlockID = DatenID = 0;
  filter = std::move(f);
}

// Selects by filter, then by DatenBlockID, then by DatenID and BlockID together. In the last case
// a number that is not set is matched as 0, not ignored.
bool cDatenBlock::Laden() {
  if (!zugriff::Offen(DatenBlockDataSet)) return false;
  if (DatenID == 0 && BlockID == 0 && DatenBlockID == 0 && filter.leer()) return false;
  TabellenDaten& d = *DatenBlockDataSet;
  Filter f = filter;
  if (f.leer()) {
    f = DatenBlockID != 0 ? Filter::gleich("DatenBlockID", DatenBlockID)
                          : Filter::gleich("DatenID", DatenID) && Filter::gleich("BlockID", BlockID);
  }
  zugriff::FilterSetzen(d, f);
  if (d.recordCount() == 0) {
    blockLeeren();
    return false;
  }
  d.first();
  BlockID = zugriff::WertOder(d.asInteger("BlockID"), 0);
  DatenBlockID = zugriff::WertOder(d.asInteger("DatenBlockID"), 0);
  DatenID = zugriff::WertOder(d.asInteger("DatenID"), 0);
  const std::int32_t zeile = zugriff::WertOder(d.asInteger("Zeile"), 0);
  ZeileFlag = false;
  Zeile = zeile;
  // Larger values are packed as "1", five digits of row number and the flag: 1000121 is odd, so
  // ZeileFlag is set, and digits 2 to 6, "00012", give row 12. Values up to 999999 are taken as a
  // plain row number without a flag.
  if (zeile > 999999) {
    ZeileFlag = zeile % 2 != 0;
    const std::string ziffern = std::to_string(zeile);
    if (auto v = Ziffern(ziffern, 2, ziffern.size() - 1)) Zeile = *v;
  }
  ZeitBlock = zugriff::WertOder(d.asInteger("Zeit"), 0);
  LogoNr = 0;
  if (auto e = d.asString("Eigenschaften")) {
    if (auto v = Ziffern(e.value(), 2, 3)) LogoNr = static_cast<std::uint8_t>(*v);
  }
  Neu = false;
  if (zugriff::Offen(DataSet)) {
    // The content item is found by its number alone: the item-in-block
    // filter names columns the content table does not have.
    const Filter gemerkt = filter;
    const std::int32_t nummer = DatenID;
    filter = {};
    cDaten::Laden();
    // cDaten::Laden sets DatenID to 0 when the item does not exist; the block row still refers to
    // that number.
    DatenID = nummer;
    filter = gemerkt;
  }
  // Needed again, because a missing content item makes cDaten::Laden set Neu although the block
  // row exists.
  Neu = false;
  return true;
}

bool cDatenBlock::LadenDatenID(std::int32_t nummer) {
  DatenID = nummer;
  filter = {};
  return Laden();
}

bool cDatenBlock::LadenDatenIDBlockID(std::int32_t nummer, std::int32_t block) {
  DatenID = nummer;
  BlockID = block;
  // Must be 0, or Laden would select by it and ignore the pair.
  DatenBlockID = 0;
  filter = {};
  return Laden();
}

bool cDatenBlock::LadenDatenBlockID(std::int32_t nummer) {
  DatenBlockID = nummer;
  filter = {};
  return Laden();
}

void cDatenBlock::AlleLaden() {
  if (!zugriff::Offen(DatenBlockDataSet)) return;
  TabellenDaten& d = *DatenBlockDataSet;
  // The filter is kept in the member on purpose: DauerErmitteln at the end selects the same rows
  // with it.
  if (BlockID != 0) filter = Filter::gleich("BlockID", BlockID);
  zugriff::FilterSetzen(d, filter);
  Anzahl = d.recordCount();
  Dauer = 0;
  // Collected first for the same reason as in cDaten::AlleLaden: each entry's load refilters this
  // shared table.
  std::vector<std::int32_t> nummern;
  for (d.first(); !d.eof(); d.next()) nummern.push_back(zugriff::WertOder(d.asInteger("DatenBlockID"), 0));
  DatenBlockAlle.clear();
  for (const std::int32_t n : nummern) {
    auto e = std::make_unique<cDatenBlock>();
    e->DatenBlockDataSet = DatenBlockDataSet;
    e->DataSet = DataSet;
    e->ThumbsDataSet = ThumbsDataSet;
    e->ThumbsBigDataSet = ThumbsBigDataSet;
    e->LadenDatenBlockID(n);
    DatenBlockAlle.push_back(std::move(e));
  }
  // Sets the block filter again, which the entries' loads have replaced, and refreshes Anzahl as
  // well.
  Dauer = DauerErmitteln();
}

void cDatenBlock::AlleLadenBlockID(std::int32_t block) {
  BlockID = block;
  AlleLaden();
}

// Returns 1 when the row was written and 0 otherwise. Unlike cDaten::Speichern, an update that
// finds no row is not turned into an insert.
int cDatenBlock::DatenDesBlocksSpeichern() {
  if (!zugriff::Offen(DatenBlockDataSet)) return 0;
  TabellenDaten& d = *DatenBlockDataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  if (Neu) {
    zugriff::FilterSetzen(d, {});
  } else {
    Filter f = !filter.leer() ? filter : (DatenBlockID != 0 ? Filter::gleich("DatenBlockID", DatenBlockID) : Filter{});
    if (f.leer()) return 0;
    zugriff::FilterSetzen(d, f);
    if (d.recordCount() == 0) return 0;
  }
  // A row without a block would belong nowhere, so it is logged and refused before the table
  // enters insert or edit state.
  if (BlockID == 0) {
    DatenLogSchreiben("DatenDesBlocksSpeichern with BlockID = 0 (save canceled while \"" + BlockName + "\")");
    return 0;
  }
  if (Neu) {
    if (!d.insert()) return 0;
  } else {
    d.first();
    if (!d.edit()) return 0;
  }
  (void)d.setValue("DatenID", Wert{DatenID});
  (void)d.setValue("Zeile", Wert{"1" + zugriff::Ziffernfolge("%.5lld", Zeile) + (ZeileFlag ? "1" : "0")});
  (void)d.setValue("Eigenschaften", Wert{"1" + zugriff::Ziffernfolge("%.2lld", LogoNr)});
  (void)d.setValue("BlockID", Wert{BlockID});
  (void)d.setValue("Zeit", Wert{ZeitBlock});
  if (!d.post()) {
    d.cancel();
    return 0;
  }
  // For a new row this fetches the number held by the table, so that later saves and deletes can
  // find it.
  DatenBlockID = zugriff::WertOder(d.asInteger("DatenBlockID"), DatenBlockID);
  Neu = false;
  return 1;
}

// Deletes the row with DatenBlockID or, if that is 0, all rows matching the filter. With neither
// set it returns without touching the members; otherwise they are cleared even if no row matched.
void cDatenBlock::DatenDesBlocksLoeschen() {
  if (!zugriff::Offen(DatenBlockDataSet)) return;
  TabellenDaten& d = *DatenBlockDataSet;
  const Filter f = DatenBlockID != 0 ? Filter::gleich("DatenBlockID", DatenBlockID) : filter;
  if (f.leer()) return;
  zugriff::FilterSetzen(d, f);
  if (d.recordCount() > 0) {
    DatenLogSchreiben("cDatenBlock.DatenDesBlocksLoeschen Filter = " + f.text());
    d.setLogChanges(false);
    d.mergeChangeLog();
    while (d.recordCount() > 0) {
      d.first();
      // The table's BeforeDelete: every item row that goes is logged with
      // its block.
      const auto block = d.asInteger("BlockID");
      DatenLogSchreiben(block ? "dSetDatenBlockBeforeDelete BlockID = " + std::to_string(block.value())
                              : "Error: " + block.error().text);
      if (!d.deleteRecord()) break;
    }
  }
  blockLeeren();
}

// Sums the rows matching the current filter, with -1 for an open-ended block. An empty filter
// would add up the whole table.
std::int32_t cDatenBlock::DauerErmitteln() {
  if (!zugriff::Offen(DatenBlockDataSet)) return 0;
  TabellenDaten& d = *DatenBlockDataSet;
  zugriff::FilterSetzen(d, filter);
  Dauer = 0;
  for (d.first(); !d.eof(); d.next()) ZeileZurDauer(d, Dauer);
  Anzahl = d.recordCount();
  return Dauer;
}

void cDatenBlock::ZeileZurDauer(TabellenDaten& d, std::int32_t& dauer) {
  // -1 has to stick: with 100, an open end and then 50 plan frames, adding on would give 49
  // instead of -1.
  if (dauer == -1) return;
  const std::int32_t nummer = zugriff::WertOder(d.asInteger("DatenID"), 0);
  const std::int32_t zeit = zugriff::WertOder(d.asInteger("Zeit"), 0);
  if (nummer >= ErsteSonderNr && zeit == 0) {
    // A special item without an end: the block is open-ended.
    dauer = -1;
    return;
  }
  // Each item's length is converted from its own frame rate, derived from its number, so that
  // items of different rates can be added.
  dauer += FramesInPlanFrames(zeit, DatenAusBildNr(nummer).FrameRateCode);
}

// Gets all durations in one pass instead of one filtered pass per block. A block's sum starts at 0
// with its first row, so blocks without rows are absent from the map. The table is left
// unfiltered.
std::map<std::int32_t, std::int32_t> cDatenBlock::DauernAllerBloecke() {
  std::map<std::int32_t, std::int32_t> dauern;
  if (!zugriff::Offen(DatenBlockDataSet)) return dauern;
  TabellenDaten& d = *DatenBlockDataSet;
  zugriff::FilterSetzen(d, {});
  for (d.first(); !d.eof(); d.next()) ZeileZurDauer(d, dauern[zugriff::WertOder(d.asInteger("BlockID"), 0)]);
  return dauern;
}

std::int32_t cDatenBlock::DauerErmittelnBlockID(std::int32_t block) {
  if (!zugriff::Offen(DatenBlockDataSet)) return 0;
  BlockID = block;
  // BlockID and filter stay changed after the call, so a following Laden or AlleLaden works on
  // this block.
  filter = Filter::gleich("BlockID", block);
  return DauerErmitteln();
}

// Uses sort members separate from those of cDaten, so the content table keeps its own order.
void cDatenBlock::SetSortierung(std::string spalten, bool absteigend) {
  SortFeldBlock = std::move(spalten);
  SortAbsteigendBlock = absteigend;
  Sortieren();
}

void cDatenBlock::Sortieren() {
  if (DatenBlockDataSet) (void)DataSetSortieren(*DatenBlockDataSet, SortFeldBlock, SortAbsteigendBlock);
}

bool cDatenBlock::FelderPruefen() const { return zugriff::FelderPassen(DatenBlockDataSet, Tabelle::DatenBlock); }

}  // namespace kavro::common
