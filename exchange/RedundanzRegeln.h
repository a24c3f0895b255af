#pragma once
// The plain rules of redundant devices (a master and slaves that take the
// master's content from its archive): what a slave's play status says about
// it, whether a slave counts as empty, what its operating mode and archive
// date allow, the play-script version alignment, how a slave reconcile's exit
// code reads, and the small texts of the redundancy lists. No device, no
// files: the slave check and the reconcile threads call these.
#include "common/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

// Error codes of the slave check (texts through GetError).
inline constexpr int kSlaveAbgleichLaeuft = 1008;
inline constexpr int kSlaveNieAbgeglichen = 1009;
inline constexpr int kSlaveAnderesArchiv = 1010;
inline constexpr int kSlaveAndereControllerArt = 1011;
inline constexpr int kSlaveIstMaster = 1012;
inline constexpr int kSlaveAndereGeraeteArt = 1013;
inline constexpr int kSlaveZuWenigSeiten = 1014;
inline constexpr int kSlaveKeineVerbindung = 1016;
inline constexpr int kSlaveVirtuell = 1018;
inline constexpr int kSlaveFalscheBetriebsart = 1021;
inline constexpr int kSlaveNichtKonfiguriert = 1022;
inline constexpr int kSlaveStandardbildNull = 1024;
inline constexpr int kSlaveVideotextAus = 2001;

// "Betriebsart" of a slave's INI ([KavroDeck]).
inline constexpr int kBetriebsartNeu = 0;
inline constexpr int kBetriebsartNichtZugeordnet = 1;
inline constexpr int kBetriebsartAbgeglichen = 2;

// The page count word when the device runs no teletext.
inline constexpr std::uint16_t kVideotextAus = 0xFFFF;
// [EDITOR] "PgCnt" when the INI has none.
inline constexpr int kStandardSeitenAnzahl = 200;

// The three words of the first player's play-status block the check uses.
struct SlaveStatusWoerter {
  std::uint16_t StandardBild = 0;      // offset 88; 0 means number 1
  std::uint16_t SpeicherExponent = 0;  // offset 90
  std::uint16_t Seiten = 0;            // offset 94; 0xFFFF teletext off, 0 unknown
};
// Nothing when the answer holds no first block.
std::optional<SlaveStatusWoerter> StatusWoerterLesen(const std::vector<std::uint8_t>& antwort);

// (1 << (exponent & 31)) / 1 MiB, toward zero; a result of 0 counts as 16.
std::int32_t Speicherklasse(std::uint16_t exponent);

// A slave is empty when its memory list is empty or holds exactly its
// standard picture (number 1 when the word is 0).
bool SlaveIstLeer(const common::PDatenArray& speicher, std::uint16_t standardBildWort);

// What the operating mode and archive date of a slave allow before the
// requirements are checked.
struct BetriebsartEntscheidung {
  int code = 0;               // 1021 or 1024 when the slave is occupied; else 0
  bool uebernehmen = false;   // write the master date and "Betriebsart" = 2, upload
};
BetriebsartEntscheidung BetriebsartPruefen(int betriebsart, const std::string& slaveDatum,
                                           const std::string& masterDatum, bool leer, std::size_t eintraege,
                                           std::uint16_t standardBildWort);

// The archive date once the requirements hold: an empty slave without a date
// takes the master date; a slave with content refuses with 1010 (it has a
// date) or 1009 (none).
struct ArchivDatumEntscheidung {
  int code = 0;
  bool datumSchreiben = false;
};
ArchivDatumEntscheidung ArchivDatumPruefen(const std::string& slaveDatum, const std::string& masterDatum, bool leer);

// The version text of a play script: from the 8th character of the line that
// holds "VERS = ", else of the line that holds "#VERS: ".
std::optional<std::string> PlaySCRVersionsText(std::string_view skript);
// The parts of a version text split at ":"; a part counts only when a ":"
// follows it ("8:0:5:1" gives 8, 0, 5).
std::vector<std::string> VersionsTeile(std::string_view text);

enum class VersionsAbgleich {
  Stopp,          // not a version 8.0.x with x >= 3: nothing more to do
  ArchivKopieren, // "MasterArchiv" goes into "ArchivErstellt"
  Nichts,         // a newer script that needs no copy
};
VersionsAbgleich VersionsAbgleichBestimmen(const std::vector<std::string>& teile);

// How a slave reconcile ended.
struct AbgleichErgebnis {
  bool fehlgeschlagen = false;
  std::string text;
};
// The code's error text (failed), else for 1-2999 text 1369 + " (code)"
// (failed), else text 1623.
AbgleichErgebnis SlaveAbgleichErgebnis(int exitCode);
// Why a KavroSync run could not write or start, from its standard error:
// its "KavroSync: " lines without that prefix, joined by CR LF (the exit
// code trailer and anything else left out); empty when there is none.
std::string KavroSyncGruende(std::string_view stderrText);
// The result with the reasons behind it; a run that had reasons failed
// (text 1369 in place of 1623).
AbgleichErgebnis MitGruenden(AbgleichErgebnis ergebnis, const std::string& gruende);

// The first part of a text split at "." (TextTeilen: outside double quotes a
// blank separates as well); the whole text without a separator.
std::string TextVorPunkt(std::string_view text);

// One entry of a master's [Redundanzgeraete] "Liste": number + "(1)"/"(0)".
std::string ListenEintrag(std::string_view nr, bool autoSenden);
// The whole "Liste": the entries joined by ",".
std::string RedundanzListeText(const common::PRedundanzGeraete& geraete);

}  // namespace kavro::exchange
