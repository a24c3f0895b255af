/*
 * Empties an archive's data folder of everything that belongs to a plan, then puts the device's
 * new INI there and logs the result. A file that cannot be deleted or written is logged and the
 * remaining steps still run, so the caller gets no error back.
 */
#include "planner/settings/ArchivNachInitialisierung.h"

#include <string>
#include <string_view>
#include <system_error>

#include "common/Log.h"
#include "common/Tabellen.h"
#include "exchange/PlanBehalten.h"
#include "exchange/SendeJournal.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {

namespace fs = std::filesystem;

void ArchivNachInitialisierung(const fs::path& archivData, const std::string& iniName, const std::string& iniInhalt) {
  std::error_code ec;
  // The paths below are all built under archivData, so an empty or missing folder ends the call
  // before anything is deleted or logged.
  if (archivData.empty() || !fs::is_directory(archivData, ec)) return;
  auto weg = [&](std::string_view datei) {
    const std::string name(datei);
    std::error_code f;
    // remove returns false without an error for a file that was not there, so an absent file
    // passes silently and only a real failure is logged.
    if (fs::remove(archivData / name, f) || !f) return;
    common::LogSchreiben("The archive's " + name + " could not be removed after the device was initialised: " +
                         f.message());
  };
  for (const common::Tabelle t : common::AlleTabellen) weg(common::Schema(t).datei);
  weg("PlaySCR.dat");
  for (int n = 2; n <= 4; ++n) weg("PlaySCR_" + std::to_string(n) + ".dat");
  exchange::SendeJournalLoeschen(archivData);
  const fs::path archivIni = archivData / "Archiv.ini";
  if (fs::exists(archivIni, ec)) (void)platform::IniFile(archivIni).deleteKey("Archiv", exchange::kNichtGesendetSchluessel);
  // The bytes the device took, not the session's copy of its INI: a connect
  // after the initialising may have put an older copy in the copy's place.
  if (!iniName.empty() && !iniInhalt.empty()) {
    if (auto r = platform::writeFileAtomic(archivData / iniName, iniInhalt); !r)
      common::LogSchreiben("The device INI could not be written into the archive " + archivData.string() + ": " +
                           r.error().text);
  }
  common::LogSchreiben("The device was initialised: its archive " + archivData.string() + " holds no plan now");
}

}  // namespace kavro::planner::settings
