#pragma once
// An in-memory table with typed columns: rows in insertion order, a filter
// and an active named index that give the visible rows, a cursor over them,
// insert/edit/post/delete with an autoinc counter and hooks after post and
// delete. It loads and saves its datapacket XML file (Datenpaket.h). Like the
// client datasets it replaces, a dataset with a file name writes itself to
// that file when it is closed with changes not yet saved. There is no change
// log: every post is final.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/DatenFilter.h"
#include "common/Datenpaket.h"
#include "platform/Result.h"

namespace kavro::common {

struct IndexDef {
  std::string name;
  std::vector<std::string> spalten;
  bool absteigend = false;
  bool ohneGrossKlein = false;
};

class DataSet {
 public:
  DataSet(std::string name, std::vector<FeldDef> definition);

  const std::string& name() const { return name_; }
  // Columns of the open data (from the file when loaded), and the column
  // definitions from which an empty table is made.
  const std::vector<FeldDef>& felder() const { return felder_; }
  const std::vector<FeldDef>& definition() const { return definition_; }
  bool hatSpalte(std::string_view spalte) const { return spaltenIndex(spalte).has_value(); }

  void setFileName(std::filesystem::path datei) { datei_ = std::move(datei); }
  const std::filesystem::path& fileName() const { return datei_; }

  bool active() const { return aktiv_; }
  // Empty table from the column definitions, opened.
  void createDataSet();
  // Replaces the content by the file's; the dataset stays as it was on error.
  platform::Result<void> loadFromFile(const std::filesystem::path& datei);
  platform::Result<void> loadFromFile() { return loadFromFile(datei_); }
  platform::Result<void> saveToFile(const std::filesystem::path& datei);
  platform::Result<void> saveToFile() { return saveToFile(datei_); }
  // Opens from the file name (or empty from the definitions without one).
  platform::Result<void> open();
  // Writes unsaved changes (or the whole table when its file is missing) to
  // the file name first, then closes.
  platform::Result<void> close();
  // True when rows changed since the last load or save.
  bool geaendert() const { return geaendert_; }
  // A stamp that changes with every change of the rows (create, load, post,
  // delete, close) and is unique in the process: a reader that keeps data
  // derived from the rows compares it to know whether to read them again.
  std::uint64_t stand() const { return stand_; }
  // The stamp of the change that last wrote the current row (its load, or
  // the post that made or edited it); 0 without a current row. A reader
  // that kept the rows in view order reads again only the newer ones.
  std::uint64_t zeilenStand() const;

  void setFilter(Filter filter);
  const Filter& filter() const { return filter_; }
  void setFiltered(bool an);
  bool filtered() const { return gefiltert_; }

  void addIndex(IndexDef index);
  bool hatIndex(std::string_view name) const;
  const std::vector<IndexDef>& indexe() const { return indexe_; }
  // Empty name = insertion order.
  platform::Result<void> setIndexName(std::string_view name);
  const std::string& indexName() const { return indexName_; }

  // Visible rows (after the filter, in index order).
  int recordCount() const { return static_cast<int>(sicht_.size()); }
  bool isEmpty() const { return sicht_.empty(); }
  void first();
  void next();
  bool eof() const { return cursor_ >= sicht_.size(); }
  // Total rows, filter ignored.
  std::size_t anzahlAlle() const { return zeilen_.size(); }

  // Cells of the current row (or of the edit buffer while editing).
  platform::Result<Wert> wert(std::string_view spalte) const;
  platform::Result<std::int32_t> asInteger(std::string_view spalte) const;
  platform::Result<std::string> asString(std::string_view spalte) const;
  platform::Result<bool> asBoolean(std::string_view spalte) const;
  // For passes over many rows: a column's index (without case) once, then
  // the current row's cells by that index, read as asInteger and asString
  // read them (nullopt where those give an error).
  std::optional<std::size_t> spalte(std::string_view name) const { return spaltenIndex(name); }
  std::optional<std::int32_t> zahlAn(std::size_t spalte) const;
  std::optional<std::string> textAn(std::size_t spalte) const;

  platform::Result<void> insert();
  platform::Result<void> edit();
  // Sets a cell of the edit buffer; texts are cut to a string column's width
  // (or to a shorter limit set for the column); integer columns take numbers
  // or numeric texts.
  platform::Result<void> setValue(std::string_view spalte, Wert wert);
  platform::Result<void> post();
  void cancel();
  bool editiert() const { return zustand_ != Zustand::Lesen; }
  platform::Result<void> deleteRecord();

  // A shorter length for texts of one column than its file width.
  void setTextGrenze(std::string_view spalte, int zeichen);

  // No change log is kept; these are here for the callers' sequence.
  void setLogChanges(bool) {}
  void mergeChangeLog() {}

  std::function<void(DataSet&)> afterPost;
  std::function<void(DataSet&)> afterDelete;

  std::int32_t autoincWert() const { return autoinc_; }

  // A copy of the rows (with their columns and the autoinc counter) taken in
  // memory, and its restore: the restore keeps file name, filter, indexes
  // and cursor position rules, rebuilds the view, and marks the table
  // changed so that the next save writes what was restored. Restoring into
  // a closed dataset opens it. The undo stack of the week plan keeps these.
  struct Zeilenstand {
    std::vector<FeldDef> felder;
    std::vector<Zeile> zeilen;
    std::vector<std::pair<std::string, std::string>> params;
    std::int32_t autoinc = 1;
  };
  Zeilenstand zeilenKopieren() const;
  void zeilenWiederherstellen(const Zeilenstand& stand);

 private:
  enum class Zustand { Lesen, Bearbeiten, Einfuegen };

  std::optional<std::size_t> spaltenIndex(std::string_view spalte) const;
  void sichtAufbauen(std::optional<std::size_t> aufZeile);
  void inhaltUebernehmen(DatenpaketInhalt inhalt);
  DatenpaketInhalt inhalt() const;
  const Zeile* aktuelleZeile() const;
  void neuerStand();

  std::string name_;
  std::vector<FeldDef> definition_;
  std::vector<FeldDef> felder_;
  std::vector<std::pair<std::string, int>> textGrenzen_;
  std::filesystem::path datei_;
  bool aktiv_ = false;
  bool geaendert_ = false;
  std::uint64_t stand_ = 0;
  std::vector<Zeile> zeilen_;
  std::vector<std::uint64_t> zeilenStand_;  // per row, as zeilen_
  std::vector<std::pair<std::string, std::string>> params_;
  std::int32_t autoinc_ = 1;
  Filter filter_;
  bool gefiltert_ = false;
  std::vector<IndexDef> indexe_;
  std::string indexName_;
  std::vector<std::size_t> sicht_;
  std::size_t cursor_ = 0;
  Zustand zustand_ = Zustand::Lesen;
  Zeile puffer_;
  std::size_t bearbeitet_ = 0;  // row being edited
};

}  // namespace kavro::common
