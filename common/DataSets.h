#pragma once
// The data form: the eight tables of the open plan, their files in the
// per-PC working folder, loading them from the device or the archive with
// the fallbacks and error counts the plan opening relies on, emptying them,
// upgrading older files, the Blockzeit date repair, and the marks of changed
// tables. While a plan is open each table file is held locked; every read or
// rewrite of a file releases its lock first and takes it again afterwards.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/DataSet.h"
#include "common/Tabellen.h"

namespace kavro::common {

// What loading needs of the device session: whether a device is connected,
// the lines of its file directory (list 255), and fetching one file.
class GeraeteDateien {
 public:
  virtual ~GeraeteDateien() = default;
  virtual bool verbunden() const = 0;
  virtual std::vector<std::string> verzeichnisZeilen() const = 0;
  virtual bool dateiHolen(std::string_view geraeteDatei, const std::filesystem::path& ziel) = 0;
};

// Services of the program that the data form calls; by default the
// program's file holder (DateiSperren) and changed-tables list.
struct DataSetsDienste {
  // Holds (true) or releases (false) an existing file; an error when another
  // program holds it (a refused hold fails a load). Empty: DateiSperren.
  std::function<platform::Result<void>(const std::filesystem::path&, bool)> dateiSperren;
  // Marks a table as changed since the last save.
  std::function<void(std::string_view)> geaendertSetzen;
  // Shows a message to the operator.
  std::function<void(std::string_view)> meldung;
  GeraeteDateien* geraet = nullptr;
};

class TDataSets {
 public:
  // File names below the data folder.
  explicit TDataSets(const std::filesystem::path& data);

  DataSet& dSet(Tabelle tabelle) { return *sets_[static_cast<std::size_t>(tabelle)]; }
  DataSet& dSetThumbs() { return dSet(Tabelle::Thumbs); }
  DataSet& dSetVerzeichnis() { return dSet(Tabelle::Verzeichnis); }
  DataSet& dSetDaten() { return dSet(Tabelle::Daten); }
  DataSet& dSetBlock() { return dSet(Tabelle::Block); }
  DataSet& dSetDatenBlock() { return dSet(Tabelle::DatenBlock); }
  DataSet& dSetBlockZeit() { return dSet(Tabelle::Blockzeit); }
  DataSet& dSetDatenVerzeichnis() { return dSet(Tabelle::DatenVerzeichnis); }
  DataSet& dSetThumbsBig() { return dSet(Tabelle::ThumbsBig); }

  // The eight file names below the folder.
  void DataSetDateinamenSetzen(const std::filesystem::path& ordner);
  // Fetches the play scripts, then loads every table; false at the first failure.
  bool DataSetLaden(bool ausArchiv);
  // Brings one table's file into place and loads it. fehler: unchanged when
  // loaded, -1 when the file is missing on the device or in the archive, +1
  // when a fetch failed.
  bool DataSetLadenEinzeln(DataSet& d, int& fehler, bool ausArchiv);
  // Empties the table and its file (left unlocked) and marks it changed.
  void DataSetNeuEinzeln(DataSet& d);
  void DataSetsNeu();
  // True when the access class of the file's table accepts the columns.
  static bool DataSetStrukturPruefen(const DataSet& geladen);

  // Releases or takes the lock of a table's file.
  platform::Result<void> sperren(const DataSet& d, bool halten);
  // Writes a table to its file now (its lock released for the write and
  // taken again); a failure is logged with `wer`. Nothing for a table
  // without a file.
  void Schreiben(DataSet& d, std::string_view wer);

  DataSetsDienste dienste;

 private:
  void blockzeitDatenReparieren(DataSet& d);
  std::array<std::unique_ptr<DataSet>, 8> sets_;
};

// The data form of the program (none until one is set); the access classes
// bind its tables unless given others.
TDataSets* DatenForm();
void DatenFormSetzen(TDataSets* form);

// Whether a Farbe date is in the old day-month-year form.
bool DatumAlteForm(std::int32_t farbe);

}  // namespace kavro::common
