/*
 * Judges by file dates whether the archive or the device holds the later plan, and finds plan
 * tables that are missing, unreadable or not delivered. The date of "Daten.xml" stands for the
 * whole set of tables. The table checks all walk PlanTabellenNamen(), so they agree on which
 * tables count and in which order.
 */
#include "exchange/DatenHolenPlanStand.h"

#include <chrono>
#include <system_error>

#include "common/DataSet.h"
#include "common/DateiFunktionen.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Zeitfunktionen.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

// The device code whose sessions never exchange plan data.
constexpr std::int32_t kOhneDatenaustausch = 211;

template <typename F>
void PlanTabellen(F&& f) {
  for (const std::string& name : PlanTabellenNamen()) f(name);
}

}  // namespace

std::vector<std::string> PlanTabellenNamen() {
  std::vector<std::string> namen;
  for (const common::Tabelle t : common::AlleTabellen) {
    if (t == common::Tabelle::Thumbs || t == common::Tabelle::ThumbsBig) continue;
    namen.emplace_back(common::Schema(t).datei);
  }
  return namen;
}

// The device stamp is tested first: without it the answer is Unbekannt even when the archive has
// no tables either. With both present, archive "20240105 101501" against device "20240105 101500"
// gives Neuer.
ArchivStand ArchivStandVergleichen(const std::string& geraeteStempel, const std::string& archivDatum) {
  if (geraeteStempel.empty()) return ArchivStand::Unbekannt;
  if (archivDatum.empty()) return ArchivStand::Aelter;
  if (archivDatum == geraeteStempel) return ArchivStand::Gleich;
  // "yyyymmdd hhnnss" sorts as it counts.
  return archivDatum > geraeteStempel ? ArchivStand::Neuer : ArchivStand::Aelter;
}

std::string ArchivTabellenDatum(const fs::path& archivData) {
  if (archivData.empty()) return {};
  const auto datum = common::DateiDatumLokal(archivData / "Daten.xml");
  return datum ? common::FormatDateTime("yyyymmdd hhnnss", *datum) : std::string();
}

// Call it after the tables are written, since a later write changes the date again. If both stamps
// end in 101500, the file's own time moves to 101501, so that later readings of the archive give
// the same stamp. When the time cannot be read or set, the unchanged stamp is returned.
std::string NeuerArchivStempel(const fs::path& archivData, const std::string& geraeteStempel) {
  std::string stempel = ArchivTabellenDatum(archivData);
  if (stempel.empty() || stempel != geraeteStempel) return stempel;
  const fs::path daten = archivData / "Daten.xml";
  std::error_code ec;
  const auto zeit = fs::last_write_time(daten, ec);
  if (ec) return stempel;
  fs::last_write_time(daten, zeit + std::chrono::seconds(1), ec);
  return ec ? stempel : ArchivTabellenDatum(archivData);
}

std::vector<std::string> UnlesbareTabellen(const fs::path& ordner) {
  std::vector<std::string> namen;
  PlanTabellen([&](const std::string& name) {
    std::error_code ec;
    const fs::path datei = ordner / name;
    // A missing table is not unreadable; FehlendeTabellen reports it.
    if (!fs::exists(datei, ec)) return;
    common::DataSet probe("", {});
    if (!probe.loadFromFile(datei)) namen.push_back(name);
  });
  return namen;
}

std::string LadungAbgebrochenBei(const std::function<bool(const std::string&)>& aufGeraet,
                                 const std::function<bool(const std::string&)>& geholt) {
  for (const std::string& name : PlanTabellenNamen())
    if (!aufGeraet(name) || !geholt(name)) return name;
  return {};
}

std::vector<std::string> FehlendeTabellen(const fs::path& ordner) {
  std::vector<std::string> namen;
  PlanTabellen([&](const std::string& name) {
    std::error_code ec;
    // A path that cannot be examined counts as missing too, as exists then answers false.
    if (!fs::exists(ordner / name, ec)) namen.push_back(name);
  });
  return namen;
}

bool DatenaustauschNachSitzung(const common::KavroGeraet& k) {
  return k.SendeplanBearbeiten && !k.Schreibschutz && !k.Offline && !k.Slave && k.DevCode != kOhneDatenaustausch;
}

}  // namespace kavro::exchange
