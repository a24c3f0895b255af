#pragma once
// A slave's own INI ("<number>.ini" on the slave, [KavroDeck] "Betriebsart"
// and "ArchivErstellt", [Redundanzgeraete] "Master", "MasterArchiv" and
// "Liste", [EDITOR] "PgCnt"): fetched from the connected slave into the data
// folder, changed there and sent back under the same name. It is kept apart
// from the per-device INI of the open session (Zustand().iniGeraeteNr), which
// belongs to the master while slaves are checked and assigned.
#include "platform/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

class SlaveIni {
 public:
  // The copy in the data folder, as it is (empty when missing).
  explicit SlaveIni(std::int32_t nummer);

  // Fetches the slave's INI by its bare name "<number>.ini" from the
  // connected device; nothing when it did not arrive (no file is left then).
  static std::optional<SlaveIni> Holen(std::int32_t nummer, devicelink::LinkView* anzeige = nullptr);
  // Sends the copy back under "<number>.ini"; true when the device took it.
  bool Hochladen(devicelink::LinkView* anzeige = nullptr) const;

  int Betriebsart() const;
  std::string ArchivErstellt() const;
  std::string MasterArchiv() const;
  bool IstMaster() const;
  int SeitenAnzahl() const;  // [EDITOR] "PgCnt", 200 when missing
  std::string Liste() const;

  // Adopted by a master: its archive date and "Betriebsart" = 2.
  bool Uebernehmen(const std::string& masterDatum);
  bool ArchivErstelltSetzen(const std::string& datum);
  // Assigned to a master: "Liste" = master + "(1)"/"(0)", "Master" = false.
  bool MasterZuordnen(std::int32_t master, bool autoSenden);
  // The whole [Redundanzgeraete] section goes (removal, or it was a master).
  bool RedundanzEntfernen();

  const std::filesystem::path& Datei() const { return datei_; }

 private:
  std::int32_t nummer_;
  std::filesystem::path datei_;
  platform::IniFile ini_;
};

}  // namespace kavro::exchange
