/*
 * Opens the device list so that the program's own writes leave its file time alone, and moves that
 * time to now after an edit.
 */
#include "common/GeraetelisteStempel.h"

#include <system_error>

#include "common/Log.h"
#include "common/Records.h"
#include "platform/IniFile.h"

namespace kavro::common {

std::shared_ptr<platform::IniFile> GeraetelisteOeffnen(const std::filesystem::path& datei) {
  auto ini = std::make_shared<platform::IniFile>(datei);
  ini->keepModificationTime(true);
  return ini;
}

void GeraetelisteBearbeitet() {
  const auto& deck = Zustand().iniKavroDeck;
  if (!deck) return;
  // A failed time change is logged and does not throw, so the caller carries on.
  std::error_code ec;
  std::filesystem::last_write_time(deck->path(), std::filesystem::file_time_type::clock::now(), ec);
  if (ec) LogSchreiben("The time of " + deck->path().string() + " could not be set: " + ec.message());
}

}  // namespace kavro::common
