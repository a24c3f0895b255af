#pragma once
// The keys saving a device writes into its section [Geraet<n>] of the device
// list "KavroDeck.ini", in the order they are written, and the writer that
// puts them into the file only when every value can stand in it.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Records.h"
#include "planner/settings/GeraeteEingaben.h"
#include "planner/settings/GeraeteTabZustand.h"
#include "platform/IniFile.h"
#include "platform/Result.h"

namespace kavro::planner::settings {

struct IniWert {
  std::string Schluessel;
  std::string Wert;
  bool operator==(const IniWert&) const = default;
};

// A device that reported no teletext (page count "-1" with its choice
// disabled) cannot have teletext editing.
bool VideotextMoeglich(const GeraeteEingaben& e);

// Nr, Name, IP, TimeOut, IPAuto, Port, SendeDauer (seconds x 25),
// IndexUserIni (new devices), ZeitVariable ("1" for a new device left empty),
// ZeitAuto, OfflineArbeiten, Duplikatpfad, the two exchange switches, Master,
// Slave, MasterDevice (slaves), SendeplanBearbeiten, VideotextBearbeiten.
// The fields must have passed the checks.
std::vector<IniWert> GeraeteSchluessel(const GeraeteEingaben& e, bool neu, std::int32_t indexUserIni);

// A virtual device's type keys: what was chosen, and for an existing device
// whose record has no controller kind or cluster size 12 and 1.
std::vector<IniWert> TypSchluessel(const GewaehlterTyp& typ, bool neu, const common::RGeraet& bisher);

// Writes the keys into the section. The values are first applied to a copy
// of the file in memory: when one cannot be stored (a character the code
// page lacks, a line break) nothing is written and that error returns.
platform::Result<void> SchluesselSchreiben(platform::IniFile& ini, const std::string& sektion,
                                           const std::vector<IniWert>& werte);

}  // namespace kavro::planner::settings
