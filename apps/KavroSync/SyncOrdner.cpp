/*
 * Derives the installation folder, names run folders by start time and deletes the old ones. The
 * clean-up relies on the name alone: the date is parsed back from its first eight characters, and
 * file times play no part.
 */
#include "apps/KavroSync/SyncOrdner.h"

#include "common/Log.h"
#include "common/Zeitfunktionen.h"

namespace kavro::kavrosync {

namespace fs = std::filesystem;

fs::path InstallationsOrdner(const fs::path& app) {
  fs::path ordner = app.lexically_normal();
  // "/opt/App/" has an empty last component; without dropping it, the final parent_path would
  // return App itself instead of "/opt".
  if (!ordner.has_filename()) ordner = ordner.parent_path();
  return ordner.parent_path() / "";
}

std::string LaufordnerName(std::chrono::local_seconds start) { return common::FormatDateTime("yyyymmdd hhnnss", start); }

bool OrdnerDatum(const std::string& name, std::chrono::year_month_day& datum) {
  if (name.size() < 8) return false;
  int zahl[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return false;
  }
  // The digit check above keeps stoi from throwing. "20240231 101500" gets this far, but ok()
  // rejects 31 February.
  zahl[0] = std::stoi(name.substr(0, 4));
  zahl[1] = std::stoi(name.substr(4, 2));
  zahl[2] = std::stoi(name.substr(6, 2));
  datum = std::chrono::year_month_day{std::chrono::year{zahl[0]}, std::chrono::month{static_cast<unsigned>(zahl[1])},
                                      std::chrono::day{static_cast<unsigned>(zahl[2])}};
  return datum.ok();
}

void AlteLaufordnerLoeschen(const fs::path& ordner, std::chrono::year_month_day heute) {
  // Counted in days, so it crosses month ends: on 15 March the limit is 8 March, which stays,
  // while 7 March goes.
  const std::chrono::sys_days grenze = std::chrono::sys_days{heute} - std::chrono::days{7};
  std::error_code ec;
  for (const fs::directory_entry& eintrag : fs::directory_iterator(ordner, ec)) {
    const std::string name = eintrag.path().filename().string();
    std::chrono::year_month_day datum;
    if (!OrdnerDatum(name, datum) || std::chrono::sys_days{datum} >= grenze) continue;
    std::error_code fehler;
    // remove_all takes a link away itself and never what it points to.
    fs::remove_all(eintrag.path(), fehler);
    if (fehler) common::LogSchreiben("Old run folder " + eintrag.path().string() + " not deleted: " + fehler.message());
  }
}

}  // namespace kavro::kavrosync
