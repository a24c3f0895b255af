#pragma once
// The master reconcile: a master device is brought into step with its
// archive folder. Every clip or picture of the archive's memory list that
// the device lacks or holds in another version is sent again from the
// archive (after its tag was checked against the number it must carry),
// every logo of the archive's file list that the device lacks is sent. The
// same pass runs as a check that lists the actions in the master grid (the
// operator carries them out with btnMasterabgleich) or as a count whose
// result is the exit code. Check and count connect read-only and write
// nothing: no tag, no device INI, no "Files.txt", no editorial data.
#include "apps/KavroSync/AbgleichAktion.h"
#include "apps/KavroSync/AbgleichAktionen.h"
#include "apps/KavroSync/AbgleichPhasen.h"
#include "apps/KavroSync/MasterDienste.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavro::common {
class TDataSets;
}

namespace kavro::kavrosync {

// The key of the device INI's [Archiv] section that registers archive stamp
// s: nothing when a key beginning with "Archiv" holds it already, else
// "Archiv" + (the highest number behind "Archiv" among those keys, a
// non-number counting 0) + 1.
std::optional<std::string> ArchivSchluessel(const std::vector<std::pair<std::string, std::string>>& eintraege,
                                            const std::string& s);

class MasterAbgleich {
 public:
  explicit MasterAbgleich(MasterDienste dienste = StandardMasterDienste());
  ~MasterAbgleich();
  MasterAbgleich(const MasterAbgleich&) = delete;
  MasterAbgleich& operator=(const MasterAbgleich&) = delete;

  bool MasterAbgleichen(AbgleichenLauf& lauf, TMasterAbgleichWas iWas, std::int32_t& iExitCode);
  std::int32_t MasterAbgleichPruefen(AbgleichenLauf& lauf);
  // Carries out the listed rows, then checks again.
  void btnMasterabgleichClick(AbgleichenLauf& lauf);

  AbgleichGrid& Grid() { return grid_; }
  // The two master phases and the button, wired to this object.
  void Verdrahten(AbgleichPhasen& phasen);

 private:
  struct Pass;
  bool GeraetSetzen(AbgleichenLauf& lauf, int fehlerText, std::string& meldung);
  bool DatenLaden(AbgleichenLauf& lauf);
  // An untagged archive clip gets its expected code as tag; the tag read after.
  std::int64_t TagSicherstellen(const std::filesystem::path& datei, std::int64_t erwartet);
  // False when the device INI could not be written whole, uploaded or
  // copied into the archive (a write failure has its run line).
  bool ArchivRegistrieren(AbgleichenLauf& lauf);
  // 13. to 15. of a carry-out: the tables, the device INI and "Files.txt"
  // go to the device; the pass's code, or the failure code of an upload
  // that failed (1020 when the device no longer answers), or 1026 when the
  // run was stopped meanwhile.
  std::int32_t Hochladen(AbgleichenLauf& lauf, std::int32_t code, bool virtuell);
  void Beenden(AbgleichenLauf& lauf);

  MasterDienste dienste_;
  AbgleichGrid grid_;
  std::unique_ptr<common::TDataSets> form_;
  std::string dataUserBasis_;
};

}  // namespace kavro::kavrosync
