#pragma once
// The check of the backup folder at start: when it is missing or cannot be
// written, the operator is told (or the caller gets the message when boxes
// are off) and the backup folder falls back to the program's "ztSave".
#include "common/Records.h"
#include "platform/IniFile.h"

#include <functional>
#include <string>

namespace kavro::common {

using TextNachNummer = std::function<std::string(int)>;
using MeldungZeigen = std::function<void(const std::string&)>;

// Empty when `pfad.ztsave` exists and can be written. Otherwise the message
//   <1275|1271> "<folder>" <1276|1272>
//   <1277|1273>
//   "<program folder><ztSave as it is on disk>"
// (texts for "not writable" | "missing"). With boxes allowed it is shown and
// the backup folder becomes that folder; otherwise it is returned and the
// folder kept. Either way [Sicherung] Pfad of the device list becomes ".\"
// and that folder's name as the box shows it, and a missing backup folder is
// created.
std::string SicherungsPfadPruefen(RPfad& pfad, platform::IniFile& geraeteListe, const TextNachNummer& text,
                                  bool meldungenErlaubt, const MeldungZeigen& zeigen);

}  // namespace kavro::common
