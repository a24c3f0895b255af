/*
 * Keeps a table's rows in insertion order in zeilen_ and shows them through sicht_, a list of row
 * numbers that the filter has passed and the active index has sorted. The cursor counts positions
 * in sicht_, not rows, so a change of rows, filter or order has to go through sichtAufbauen before
 * a cell is read again. Edits run in the sequence insert or edit, setValue, post: they collect in
 * puffer_, and post moves that buffer into the rows, while cancel drops it. Changes of rows draw a
 * new stamp first, which lets readers tell what to read again.
 */
#include "common/DataSet.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <strings.h>

#include "common/DatenFehler.h"
#include "common/Textfunktionen.h"
#include "platform/Files.h"

namespace kavro::common {
namespace {

// Cuts UTF-8 text after the given number of characters.
std::string zeichenKappen(std::string text, int zeichen) {
  int gezaehlt = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) do not count, so the cut falls in front of a lead byte and
    // never splits a character. With a limit of 1, the bytes C3 A4 62 count one character at C3,
    // skip A4 and are cut at 62, leaving the two bytes of the first character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (gezaehlt == zeichen) {
      text.resize(i);
      break;
    }
    ++gezaehlt;
  }
  return text;
}

platform::Result<std::string> dateiLesen(const std::filesystem::path& datei) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(datei, ec)) {
    return DatenFehler(FehlerDateiFehlt, datei.string() + ": the file does not exist");
  }
  auto bytes = platform::readFile(datei);
  if (!bytes) return DatenFehler(FehlerLesen, datei.string() + ": the file could not be read");
  return bytes;
}

// A cell as an integer: empty 0, a Boolean 0/1, a text only when it is a
// whole number.
std::optional<std::int32_t> WertAlsZahl(const Wert& v) {
  // The other alternatives return before the std::get below, which would throw on anything but a
  // text.
  if (std::holds_alternative<std::monostate>(v)) return 0;
  if (const auto* z = std::get_if<std::int32_t>(&v)) return *z;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  const std::string& s = std::get<std::string>(v);
  std::int32_t zahl = 0;
  const auto [ende, e] = std::from_chars(s.data(), s.data() + s.size(), zahl);
  // The number must use up the whole text: "12a", " 12" and values beyond 32 bits give nullopt. An
  // empty text does too, unlike an empty cell, which reads as 0.
  if (s.empty() || e != std::errc{} || ende != s.data() + s.size()) return std::nullopt;
  return zahl;
}

}  // namespace

DataSet::DataSet(std::string name, std::vector<FeldDef> definition)
    : name_(std::move(name)), definition_(std::move(definition)) {}

std::optional<std::size_t> DataSet::spaltenIndex(std::string_view spalte) const {
  for (std::size_t i = 0; i < felder_.size(); ++i) {
    if (GleichOhneGross(felder_[i].name, spalte)) return i;
  }
  return std::nullopt;
}

void DataSet::neuerStand() {
  // One counter for every table: a stamp never repeats, not even in a
  // dataset made later in the same place.
  static std::atomic<std::uint64_t> zaehler{0};
  // The first stamp handed out is 1, which leaves 0 free for zeilenStand to mean that there is no
  // current row.
  stand_ = ++zaehler;
}

// Makes the parsed or empty content the table's rows, all under one new stamp, and leaves the
// table open, unchanged and on its first visible row. Cells are addressed by column position, so
// each row needs a cell for each column.
void DataSet::inhaltUebernehmen(DatenpaketInhalt inhalt) {
  neuerStand();
  felder_ = std::move(inhalt.felder);
  zeilen_ = std::move(inhalt.zeilen);
  zeilenStand_.assign(zeilen_.size(), stand_);
  params_.clear();
  autoinc_ = 1;
  for (auto& [name, wert] : inhalt.params) {
    // The tables keep no change log, so its parameters are not kept either.
    if (name == "CHANGE_LOG" || name == "DATASET_DELTA") continue;
    // The counter has to be positive and a whole number, otherwise it stays at 1 and the pass over
    // the rows below decides.
    if (name == "AUTOINCVALUE") {
      std::int32_t zahl = 0;
      const auto [ende, e] = std::from_chars(wert.data(), wert.data() + wert.size(), zahl);
      if (e == std::errc{} && ende == wert.data() + wert.size() && zahl > 0) autoinc_ = zahl;
    }
    params_.emplace_back(std::move(name), std::move(wert));
  }
  // Raises the counter above the IDs in use, since a stored value may be missing or too low:
  // AUTOINCVALUE 5 with a highest ID of 9 gives 10 for the next row.
  for (std::size_t s = 0; s < felder_.size(); ++s) {
    if (felder_[s].typ != FeldTyp::AutoInc) continue;
    for (const Zeile& z : zeilen_) {
      if (const auto* v = std::get_if<std::int32_t>(&z[s]); v && *v >= autoinc_) autoinc_ = *v + 1;
    }
  }
  aktiv_ = true;
  geaendert_ = false;
  zustand_ = Zustand::Lesen;
  puffer_.clear();
  sichtAufbauen(std::nullopt);
  cursor_ = 0;
}

// The parameter read at load still holds the old counter, so its text is replaced here by the
// current one, or added if the file had none. Without an autoinc column the parameters pass
// through as they were.
DatenpaketInhalt DataSet::inhalt() const {
  DatenpaketInhalt aus;
  aus.felder = felder_;
  aus.zeilen = zeilen_;
  aus.params = params_;
  const bool mitAutoinc =
      std::any_of(felder_.begin(), felder_.end(), [](const FeldDef& f) { return f.typ == FeldTyp::AutoInc; });
  auto it = std::find_if(aus.params.begin(), aus.params.end(), [](const auto& p) { return p.first == "AUTOINCVALUE"; });
  if (mitAutoinc) {
    if (it == aus.params.end()) {
      aus.params.emplace_back("AUTOINCVALUE", std::to_string(autoinc_));
    } else {
      it->second = std::to_string(autoinc_);
    }
  }
  return aus;
}

DataSet::Zeilenstand DataSet::zeilenKopieren() const {
  Zeilenstand k;
  // A closed table has no rows, so its copy takes the defined columns, not those left over from
  // the last file.
  k.felder = aktiv_ ? felder_ : definition_;
  k.zeilen = zeilen_;
  k.params = params_;
  k.autoinc = autoinc_;
  return k;
}

void DataSet::zeilenWiederherstellen(const Zeilenstand& stand) {
  // An open edit refers to a row number and a column layout that the restore is about to replace.
  if (zustand_ != Zustand::Lesen) cancel();
  neuerStand();
  felder_ = stand.felder;
  zeilen_ = stand.zeilen;
  zeilenStand_.assign(zeilen_.size(), stand_);
  params_ = stand.params;
  // A restored older state must not hand out IDs that a later state used:
  // entries made after an undo get numbers never seen before.
  autoinc_ = std::max(autoinc_, stand.autoinc);
  aktiv_ = true;
  geaendert_ = true;
  puffer_.clear();
  if (!indexName_.empty() && !hatIndex(indexName_)) indexName_.clear();
  sichtAufbauen(std::nullopt);
  cursor_ = 0;
}

void DataSet::createDataSet() {
  DatenpaketInhalt leer;
  leer.felder = definition_;
  inhaltUebernehmen(std::move(leer));
}

platform::Result<void> DataSet::loadFromFile(const std::filesystem::path& datei) {
  auto bytes = dateiLesen(datei);
  if (!bytes) return bytes.error();
  // Reading and parsing finish before anything is replaced, which is why a failure leaves the old
  // content in place.
  auto gelesen = DatenpaketLesen(bytes.value(), datei.string());
  if (!gelesen) return gelesen.error();
  inhaltUebernehmen(std::move(gelesen.value()));
  if (!indexName_.empty() && !hatIndex(indexName_)) indexName_.clear();
  sichtAufbauen(std::nullopt);
  return {};
}

platform::Result<void> DataSet::saveToFile(const std::filesystem::path& datei) {
  if (!aktiv_) return DatenFehler(FehlerDatensatz, name_ + ": the dataset is closed");
  // Through a temporary file, so a crash leaves the old or the new table.
  auto ergebnis = platform::writeFileAtomic(datei, DatenpaketSchreiben(inhalt()));
  if (!ergebnis) return DatenFehler(FehlerSchreiben, datei.string() + ": the file could not be written");
  geaendert_ = false;
  return {};
}

platform::Result<void> DataSet::open() {
  if (aktiv_) return {};
  if (datei_.empty()) {
    createDataSet();
    return {};
  }
  return loadFromFile(datei_);
}

platform::Result<void> DataSet::close() {
  if (!aktiv_) return {};
  // An edit not yet posted is dropped here and does not reach the file.
  if (zustand_ != Zustand::Lesen) cancel();
  std::error_code ec;
  // A table whose file is missing is written too, so that opening it again
  // finds what it held.
  if (!datei_.empty() && (geaendert_ || !std::filesystem::exists(datei_, ec))) {
    // If this save fails, the table stays open with its rows and its changed mark, so the caller
    // can try again.
    auto ergebnis = saveToFile(datei_);
    if (!ergebnis) return ergebnis;
  }
  aktiv_ = false;
  geaendert_ = false;
  // Columns, filter and index name outlive the close; the next open builds its view with the same
  // filter and order.
  zeilen_.clear();
  zeilenStand_.clear();
  neuerStand();
  sicht_.clear();
  cursor_ = 0;
  return {};
}

// The filter is kept even while filtering is off and takes effect once setFiltered(true) is
// called.
void DataSet::setFilter(Filter filter) {
  filter_ = std::move(filter);
  sichtAufbauen(std::nullopt);
  cursor_ = 0;
}

void DataSet::setFiltered(bool an) {
  gefiltert_ = an;
  sichtAufbauen(std::nullopt);
  cursor_ = 0;
}

// Replaces a definition of the same name. The view is not sorted again here; a new definition of
// the active index shows at the next rebuild.
void DataSet::addIndex(IndexDef index) {
  indexe_.erase(std::remove_if(indexe_.begin(), indexe_.end(), [&](const IndexDef& i) { return i.name == index.name; }),
                indexe_.end());
  indexe_.push_back(std::move(index));
}

bool DataSet::hatIndex(std::string_view name) const {
  return std::any_of(indexe_.begin(), indexe_.end(), [&](const IndexDef& i) { return GleichOhneGross(i.name, name); });
}

platform::Result<void> DataSet::setIndexName(std::string_view name) {
  if (!name.empty() && !hatIndex(name)) {
    return DatenFehler(FehlerSpalte, name_ + ": there is no index " + std::string(name));
  }
  // The rows stay, their order changes: readers in that order read again.
  if (indexName_ != name) neuerStand();
  indexName_ = std::string(name);
  sichtAufbauen(std::nullopt);
  cursor_ = 0;
  return {};
}

// Filters, sorts, then places the cursor: on row aufZeile if that row is visible, otherwise at its
// old position, limited to the end. With five rows and the cursor on position 4, deleting that row
// leaves four, and position 4 is then eof.
void DataSet::sichtAufbauen(std::optional<std::size_t> aufZeile) {
  const std::size_t alterCursor = cursor_;
  sicht_.clear();
  if (!aktiv_) return;
  // Gives the filter access to one row's cells by column name; a column the table lacks yields a
  // null pointer.
  auto zelle = [this](const Zeile& z) {
    return [this, &z](std::string_view spalte) -> const Wert* {
      const auto s = spaltenIndex(spalte);
      return s ? &z[*s] : nullptr;
    };
  };
  for (std::size_t i = 0; i < zeilen_.size(); ++i) {
    if (!gefiltert_ || filter_.passt(zelle(zeilen_[i]))) sicht_.push_back(i);
  }
  const auto index = std::find_if(indexe_.begin(), indexe_.end(),
                                  [&](const IndexDef& i) { return GleichOhneGross(i.name, indexName_); });
  if (!indexName_.empty() && index != indexe_.end()) {
    std::vector<std::optional<std::size_t>> spalten;
    // Names are resolved once before the sort. A column the table does not have stays as nullopt
    // and is passed over in the comparison.
    for (const std::string& s : index->spalten) spalten.push_back(spaltenIndex(s));
    // Rows with equal keys keep insertion order. Negating the result for a descending index, in
    // place of reversing the list, keeps this true there as well.
    std::stable_sort(sicht_.begin(), sicht_.end(), [&](std::size_t a, std::size_t b) {
      for (const auto& s : spalten) {
        if (!s) continue;
        int c = WerteVergleichen(zeilen_[a][*s], zeilen_[b][*s], index->ohneGrossKlein);
        if (index->absteigend) c = -c;
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
  cursor_ = std::min(alterCursor, sicht_.size());
  if (aufZeile) {
    const auto it = std::find(sicht_.begin(), sicht_.end(), *aufZeile);
    // A posted row that the filter hides is not found, and the cursor keeps the limited old
    // position.
    if (it != sicht_.end()) cursor_ = static_cast<std::size_t>(it - sicht_.begin());
  }
}

void DataSet::first() {
  if (zustand_ != Zustand::Lesen) cancel();
  cursor_ = 0;
}

void DataSet::next() {
  if (zustand_ != Zustand::Lesen) cancel();
  // Stops one past the last row, which is what eof tests; further calls change nothing.
  if (cursor_ < sicht_.size()) ++cursor_;
}

// During an insert or edit the buffer stands in for the current row, so the getters see values set
// but not yet posted. The pointer holds only until the rows or the buffer change.
const Zeile* DataSet::aktuelleZeile() const {
  if (zustand_ != Zustand::Lesen) return &puffer_;
  if (!aktiv_ || cursor_ >= sicht_.size()) return nullptr;
  return &zeilen_[sicht_[cursor_]];
}

std::uint64_t DataSet::zeilenStand() const {
  if (zustand_ != Zustand::Lesen || !aktiv_ || cursor_ >= sicht_.size()) return 0;
  const std::size_t zeile = sicht_[cursor_];
  return zeile < zeilenStand_.size() ? zeilenStand_[zeile] : 0;
}

std::optional<std::int32_t> DataSet::zahlAn(std::size_t spalte) const {
  const Zeile* z = aktuelleZeile();
  if (!z || spalte >= z->size()) return std::nullopt;
  return WertAlsZahl((*z)[spalte]);
}

std::optional<std::string> DataSet::textAn(std::size_t spalte) const {
  const Zeile* z = aktuelleZeile();
  if (!z || spalte >= z->size()) return std::nullopt;
  return WertText((*z)[spalte]);
}

platform::Result<Wert> DataSet::wert(std::string_view spalte) const {
  const auto s = spaltenIndex(spalte);
  if (!s) return DatenFehler(FehlerSpalte, name_ + ": there is no column " + std::string(spalte));
  const Zeile* zeile = aktuelleZeile();
  if (!zeile) return DatenFehler(FehlerDatensatz, name_ + ": there is no current row");
  return (*zeile)[*s];
}

platform::Result<std::int32_t> DataSet::asInteger(std::string_view spalte) const {
  auto w = wert(spalte);
  if (!w) return w.error();
  // Only a text can fail the conversion, so the std::get in the error message below cannot meet
  // another type.
  if (const auto zahl = WertAlsZahl(w.value())) return *zahl;
  return DatenFehler(FehlerWert, name_ + ": '" + std::get<std::string>(w.value()) + "' of column " +
                                     std::string(spalte) + " is not an integer");
}

platform::Result<std::string> DataSet::asString(std::string_view spalte) const {
  auto w = wert(spalte);
  if (!w) return w.error();
  return WertText(w.value());
}

platform::Result<bool> DataSet::asBoolean(std::string_view spalte) const {
  auto w = wert(spalte);
  if (!w) return w.error();
  const Wert& v = w.value();
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* z = std::get_if<std::int32_t>(&v)) return *z != 0;
  if (std::holds_alternative<std::monostate>(v)) return false;
  // Of the texts only TRUE, FALSE and the empty one are accepted; "1" is an error although the
  // number 1 is true.
  const std::string& s = std::get<std::string>(v);
  if (GleichOhneGross(s, "TRUE")) return true;
  if (GleichOhneGross(s, "FALSE") || s.empty()) return false;
  return DatenFehler(FehlerWert, name_ + ": '" + s + "' of column " + std::string(spalte) + " is not a Boolean");
}

platform::Result<void> DataSet::insert() {
  if (!aktiv_) return DatenFehler(FehlerDatensatz, name_ + ": the dataset is closed");
  if (zustand_ != Zustand::Lesen) cancel();
  // The new row lives only in the buffer until post, so cancel leaves no trace in the table.
  puffer_.assign(felder_.size(), Wert{});
  zustand_ = Zustand::Einfuegen;
  return {};
}

platform::Result<void> DataSet::edit() {
  // A second call keeps the buffer, including the values already set and a row begun with insert.
  if (zustand_ != Zustand::Lesen) return {};
  if (!aktiv_ || cursor_ >= sicht_.size()) {
    // Editing without a current row makes a new one.
    return insert();
  }
  // Remembers the row number and not the view position, so post still writes the right row if a
  // filter or index rebuilt the view meanwhile.
  bearbeitet_ = sicht_[cursor_];
  puffer_ = zeilen_[bearbeitet_];
  zustand_ = Zustand::Bearbeiten;
  return {};
}

void DataSet::setTextGrenze(std::string_view spalte, int zeichen) {
  textGrenzen_.emplace_back(std::string(spalte), zeichen);
}

platform::Result<void> DataSet::setValue(std::string_view spalte, Wert neu) {
  const auto s = spaltenIndex(spalte);
  if (!s) return DatenFehler(FehlerSpalte, name_ + ": there is no column " + std::string(spalte));
  if (zustand_ == Zustand::Lesen) return DatenFehler(FehlerDatensatz, name_ + ": the dataset is not in edit mode");
  const FeldDef& feld = felder_[*s];
  if (feld.nurLesen) return DatenFehler(FehlerWert, name_ + ": column " + feld.name + " cannot be modified");
  // Reads neu by reference, so it may only be called before neu is moved from.
  auto falsch = [&] {
    return DatenFehler(FehlerWert, name_ + ": '" + WertText(neu) + "' does not fit column " + feld.name);
  };
  // Stays empty unless a case below assigns it. An empty value therefore clears a cell of any
  // type, and so does an empty text for a number or Boolean column.
  Wert wert;
  if (!std::holds_alternative<std::monostate>(neu)) {
    switch (feld.typ) {
      case FeldTyp::I4:
      case FeldTyp::I2:
      case FeldTyp::AutoInc: {
        std::int32_t zahl = 0;
        if (const auto* z = std::get_if<std::int32_t>(&neu)) {
          zahl = *z;
        } else if (const auto* t = std::get_if<std::string>(&neu)) {
          if (t->empty()) break;
          const auto [ende, e] = std::from_chars(t->data(), t->data() + t->size(), zahl);
          if (e != std::errc{} || ende != t->data() + t->size()) return falsch();
        } else {
          return falsch();
        }
        if (feld.typ == FeldTyp::I2 && (zahl < -32768 || zahl > 32767)) return falsch();
        wert = zahl;
        break;
      }
      case FeldTyp::Boolean:
        if (const auto* b = std::get_if<bool>(&neu)) {
          wert = *b;
        } else if (const auto* z = std::get_if<std::int32_t>(&neu)) {
          wert = *z != 0;
        } else if (GleichOhneGross(std::get<std::string>(neu), "TRUE")) {
          wert = true;
        } else if (GleichOhneGross(std::get<std::string>(neu), "FALSE")) {
          wert = false;
        } else if (!std::get<std::string>(neu).empty()) {
          return falsch();
        }
        break;
      case FeldTyp::String: {
        int grenze = feld.breite;
        // The smallest limit wins: a width of 40 with a limit of 30 cuts at 30, while a limit of
        // 50 changes nothing.
        for (const auto& [name, zeichen] : textGrenzen_) {
          if (GleichOhneGross(name, feld.name)) grenze = std::min(grenze, zeichen);
        }
        wert = zeichenKappen(WertText(neu), grenze);
        break;
      }
      case FeldTyp::Memo:
      case FeldTyp::Blob:
        if (!std::holds_alternative<std::string>(neu)) return falsch();
        wert = std::move(neu);
        break;
    }
  }
  puffer_[*s] = std::move(wert);
  return {};
}

platform::Result<void> DataSet::post() {
  if (zustand_ == Zustand::Lesen) return {};
  std::size_t zeile = 0;
  if (zustand_ == Zustand::Einfuegen) {
    for (std::size_t s = 0; s < felder_.size(); ++s) {
      if (felder_[s].typ != FeldTyp::AutoInc) continue;
      // An empty autoinc cell takes the next number. A number set by the caller is kept and moves
      // the counter past it: 20 with the counter at 7 makes 21 the next one.
      if (std::holds_alternative<std::monostate>(puffer_[s])) {
        puffer_[s] = autoinc_++;
      } else if (const auto* v = std::get_if<std::int32_t>(&puffer_[s]); v && *v >= autoinc_) {
        autoinc_ = *v + 1;
      }
    }
    zeilen_.push_back(std::move(puffer_));
    zeile = zeilen_.size() - 1;
  } else {
    zeile = bearbeitet_;
    zeilen_[zeile] = std::move(puffer_);
  }
  puffer_.clear();
  zustand_ = Zustand::Lesen;
  geaendert_ = true;
  neuerStand();
  // Gives a new row its entry; after an edit the size already fits, and the line below renews the
  // stamp of that row alone.
  zeilenStand_.resize(zeilen_.size(), stand_);
  zeilenStand_[zeile] = stand_;
  sichtAufbauen(zeile);
  // Runs last, when the state is back to reading and the view is rebuilt, so the hook can read the
  // table or start another edit.
  if (afterPost) afterPost(*this);
  return {};
}

void DataSet::cancel() {
  puffer_.clear();
  zustand_ = Zustand::Lesen;
}

platform::Result<void> DataSet::deleteRecord() {
  if (zustand_ != Zustand::Lesen) cancel();
  if (!aktiv_ || cursor_ >= sicht_.size()) return DatenFehler(FehlerDatensatz, name_ + ": there is no current row");
  // Row and stamp share one position and must be removed together, before the rebuild changes what
  // sicht_[cursor_] refers to.
  if (sicht_[cursor_] < zeilenStand_.size())
    zeilenStand_.erase(zeilenStand_.begin() + static_cast<std::ptrdiff_t>(sicht_[cursor_]));
  zeilen_.erase(zeilen_.begin() + static_cast<std::ptrdiff_t>(sicht_[cursor_]));
  geaendert_ = true;
  neuerStand();
  // The cursor keeps its position, so the following visible row becomes current without a call to
  // next.
  sichtAufbauen(std::nullopt);
  if (afterDelete) afterDelete(*this);
  return {};
}

}  // namespace kavro::common
