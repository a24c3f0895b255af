#pragma once
// What the device tab's fields hold when a device is saved: the texts as
// typed and the choices as set. The dialog fills it from its controls; the
// check and the writer read it and never touch a widget.
#include <cstdint>
#include <string>

namespace kavro::planner::settings {

// The fields a failed check puts the focus on.
enum class GeraeteFeld { Keins, Nr, Name, IP, TimeOut, Port, SendeDauer, Archiv };

struct GeraeteEingaben {
  std::string Nr;    // device number (edtNr)
  std::string Name;  // edtName
  bool IPAuto = true;  // optIPAuto; false = optIP, the fixed address below
  std::string IP;      // edtIP
  std::string TimeOut = "20";
  std::int32_t Port = 0;        // cmbPort: 0 = 8339, 1 = 8338, 2 = the device number
  std::string SendeDauer = "30";  // lead time in seconds
  bool ZeitAuto = false;
  std::string ZeitVariable;
  bool Virtuell = false;  // "Virtuelles Gerät"
  std::string Archiv;     // edtArchiv, as typed (".\Data\Archiv\12")
  bool Master = true;
  bool Slave = false;
  std::int32_t MasterDevice = -1;  // section number of the chosen master; -1 = the first item "-"
  bool SendeplanBearbeiten = true;
  bool VideotextBearbeiten = true;
  // The teletext page count field and whether its choice is enabled: "-1"
  // with the choice disabled means the device reported no teletext.
  std::string TafelAnzahl;
  bool TafelAnzahlAktiv = true;
};

}  // namespace kavro::planner::settings
