#pragma once
// The clip-send mode: the planning program hands the upload of one clip to
// this program and reads the result file named by "TimeStamp=" afterwards.
// Every outcome after the first checks is exactly one line in that file:
// "ClipSend:OK" with "Size=" and "Frames=", or the reason (German texts).
#include "apps/KavroSync/AbgleichenSenke.h"
#include "apps/KavroSync/SyncParameter.h"
#include "apps/KavroSync/SyncZeilen.h"
#include "exchange/ClipName.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kavro::kavrosync {

// The name a clip is stored under on the device (shared with the planning
// program's content send).
using exchange::ClipName;

// "Fehler beim Senden von "<path>" <message> ErrorCode=<code> (0x<HH>)".
std::string SendeFehlerText(const std::string& pfad, const std::string& meldung, std::uint8_t code);

class ClipSenden {
 public:
  // daten: the installation's data folder. beendet: whether the run is to
  // end (its window was closed); the send then does not start.
  ClipSenden(ClipSendeParameter parameter, AbgleichenSenke& senke, const SyncZeilen& zeilen, std::filesystem::path daten,
             std::function<bool()> beendet = {});

  // True when it reached the end of a send attempt.
  bool funcClipSenden();

 private:
  void Ergebnis(const std::string& text) const;
  bool Senden(const std::string& name);

  ClipSendeParameter c_;
  AbgleichenSenke& senke_;
  const SyncZeilen& zeilen_;
  std::filesystem::path daten_;
  std::function<bool()> beendet_;
};

}  // namespace kavro::kavrosync
