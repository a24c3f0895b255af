#include "planner/settings/ArchivNachInitialisierung.h"

#include <string>
#include <string_view>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Tabellen.h"
#include "exchange/PlanBehalten.h"
#include "exchange/SendeJournal.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {

namespace fs = std::filesystem;

void ArchivNachInitialisierung(const fs::path& archivData, const fs::path& geraeteIni) {
  std::error_code ec;
  if (archivData.empty() || !fs::is_directory(archivData, ec)) return;
  auto weg = [&](std::string_view datei) {
    const std::string name(datei);
    std::error_code f;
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
  if (!geraeteIni.empty() && fs::exists(geraeteIni, ec) &&
      !common::DateiKopieren(geraeteIni, archivData / geraeteIni.filename()))
    common::LogSchreiben("The device INI could not be copied into the archive " + archivData.string());
  common::LogSchreiben("The device was initialised: its archive " + archivData.string() + " holds no plan now");
}

}  // namespace kavro::planner::settings
