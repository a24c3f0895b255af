#pragma once
// The checks a device passes before the device tab writes it into the
// device list, in the order the operator meets them: number, name, address,
// time-out, lead time, the port of the number choice, then the archive
// folder. Each failed check gives the box's title and text numbers, the text
// as shown and the field to focus; nothing is written on the way.
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "common/Records.h"
#include "planner/settings/GeraeteEingaben.h"

namespace kavro::planner::settings {

struct PruefFehler {
  int Titel = 0;
  std::vector<int> Texte;  // the message's text numbers, in order
  std::string Text;        // the message in the current language
  GeraeteFeld Feld = GeraeteFeld::Keins;
};

// Seconds of the lead time are stored as frames.
inline constexpr int kFramesJeSekunde = 25;

// The checks of the fields alone (no disk): nothing when all pass.
// A device address: a host name or address, optionally with ":port" (1-65535).
bool AdresseGueltig(std::string_view adresse);

std::optional<PruefFehler> EingabenPruefen(const GeraeteEingaben& e);

// The archive folder's text of a device that names none (an empty field, a
// new device): "./Data/Archiv/" and the device number, written with '/' as
// every path the program writes.
std::string StandardArchiv(std::int32_t nr);

// The archive folder as a native path without a trailing "/"; empty when the
// text names no folder of this machine (a drive letter without a mapping).
std::string ArchivOrdner(const std::string& archiv);

// The archive check, after EingabenPruefen passed: an empty field gets the
// standard folder (written back into `e`), the folder is created when
// missing, it and the device INI copy in its "Data" folder must be writable,
// and it must lie outside the program's App folder and not be the data folder.
std::optional<PruefFehler> ArchivPruefen(GeraeteEingaben& e, const common::RPfad& pfad);

}  // namespace kavro::planner::settings
