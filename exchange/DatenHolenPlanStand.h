#pragma once
// Which plan an opening may show and later send: the archive's tables
// against the plan the device last got (the stamp its INI carries), tables
// that cannot be read, and whether the session leaves the device exchanging
// its plan data.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::common {
struct KavroGeraet;
}

namespace kavro::exchange {

// The archive's tables against the device's plan: the device INI's
// [Archiv] "XMLChanged" is the date the archive's "Daten.xml" had when a
// plan was last sent to the device (by any PC).
enum class ArchivStand {
  Unbekannt,  // the device INI carries no stamp
  Gleich,     // the archive holds what the device got last
  Neuer,      // edited after that send (kept when a send failed): it is to be sent
  Aelter,     // the device got a later plan (another PC), or the archive has no tables
};

// Compares the stamp ("yyyymmdd hhnnss", empty: none) with the date of the
// archive's tables (same form, empty: the archive has none).
ArchivStand ArchivStandVergleichen(const std::string& geraeteStempel, const std::string& archivDatum);

// The date of archivData/Daten.xml as "yyyymmdd hhnnss"; empty without it.
std::string ArchivTabellenDatum(const std::filesystem::path& archivData);

// The stamp for tables just written to archivData, which the device is to
// carry next: the date of its "Daten.xml", moved on by a second when it is
// the device's present stamp. Stamps count whole seconds, and a plan written
// in the second of the last send (by this PC or another) would otherwise
// carry the stamp of the plan it replaces: a PC whose edit is based on that
// plan could not tell that the device's plan changed. Empty without tables.
std::string NeuerArchivStempel(const std::filesystem::path& archivData, const std::string& geraeteStempel);

// The file names of the tables a plan is read from (not the thumbnails,
// which start empty when missing).
std::vector<std::string> PlanTabellenNamen();

// The plan tables (not the thumbnails, which are made again) whose file in
// the folder exists but cannot be read as a table: cut, empty, not XML.
std::vector<std::string> UnlesbareTabellen(const std::filesystem::path& ordner);

// Where a load of the plan tables from the device stopped: they are fetched
// in the order of PlanTabellenNamen(), and the load ends at the first one the
// device lacks or that did not arrive. A send cut off between its renames
// leaves the device without one table while later ones are whole: that table
// is named, not the whole one after it. Empty when every table arrived.
std::string LadungAbgebrochenBei(const std::function<bool(const std::string&)>& aufGeraet,
                                 const std::function<bool(const std::string&)>& geholt);

// The plan tables whose file the folder lacks.
std::vector<std::string> FehlendeTabellen(const std::filesystem::path& ordner);

// The end of a writable session writes [KavroDeck] "Sendeplandatenaustausch"
// from plan editing: true when this session leaves the device exchanging its
// plan data (the next opening then reads the tables from the device).
bool DatenaustauschNachSitzung(const common::KavroGeraet& k);

}  // namespace kavro::exchange
