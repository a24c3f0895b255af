#pragma once
// Writes to the two per-device INI files open while a device is open
// (Zustand().iniGeraeteNr: Data/<number>.ini; iniGeraeteNrKavroPage: the page
// editor's copy in the device folder). Every write is tried up to three times
// with a pause after each failure and is logged when it fails; nothing is
// raised to the caller. Values of secret keys (passwords) never reach the log.
// Also: the archive flags kept equal in the per-device INI and "Archiv.ini",
// the keys written when a session ends, the upload and archive copy of the
// per-device INI, and the play-script state read from the working folder.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace kavro::platform {
class IniFile;
}

namespace kavro::common {

struct RPlayer;

// The pause after a failed try (1 s; tests set 0).
void IniWiederholPauseSetzen(std::chrono::milliseconds pause);

void GEraetNrIniWritestring(std::string_view sektion, std::string_view schluessel, std::string_view wert);
void GEraetNrIniWriteBool(std::string_view sektion, std::string_view schluessel, bool wert);
void GEraetNrIniWriteInteger(std::string_view sektion, std::string_view schluessel, std::int32_t wert);
void GeraeteNrIniDeleteKey(std::string_view sektion, std::string_view schluessel);
void GeraeteNrIniEraseSection(std::string_view sektion);
void GEraetNrKavroPageIniWritestring(std::string_view sektion, std::string_view schluessel, std::string_view wert);
void GEraetNrKavroPageIniWriteBool(std::string_view sektion, std::string_view schluessel, bool wert);
void GEraetNrKavroPageIniWriteInteger(std::string_view sektion, std::string_view schluessel, std::int32_t wert);
void GeraeteNrKavroPageIniDeleteKey(std::string_view sektion, std::string_view schluessel);
void GeraeteNrKavroPageIniEraseSection(std::string_view sektion);

// Archive flag ("ArchivGeändert", "ArchivErstellt", "logoupdated", any case)
// into the per-device INI and [Archiv] of Duplikat_Data/"Archiv.ini".
void ArchivIniWriteString(std::string_view schluessel, std::string_view wert);
// While one lives, archive flags are held back and each key is written once,
// with its last value, when the outermost one ends: a run over thousands of
// files (the device memory reconciliation) rewrites both INI files once, not
// once per file.
class ArchivIniSammlung {
 public:
  ArchivIniSammlung();
  ~ArchivIniSammlung();
  ArchivIniSammlung(const ArchivIniSammlung&) = delete;
  ArchivIniSammlung& operator=(const ArchivIniSammlung&) = delete;

 private:
  bool aussen_ = false;
};
// Keys of the archive's "Archiv.ini" alone (the device INI does not mirror
// them), written in one write. While an ArchivIniSammlung lives they wait
// and go into that one write of "Archiv.ini" at its end (true then); else
// they are written now, false when that failed.
bool ArchivIniEintraegeSchreiben(const std::filesystem::path& archivIni,
                                 const std::vector<platform::IniFile::Wert>& werte);
// A player's settings in [KavroDeck] of a device INI (key suffix "_" + the
// player number above player 1), and what a missing key stands for: bit
// rate 0, default block start 1 (after the clip end), standard picture 0.
inline constexpr std::int32_t kBitrateVorgabe = 0;
inline constexpr std::int32_t kBlockStartVorgabe = 1;
inline constexpr std::int32_t kStandardbildVorgabe = 0;
// Reads the player's bit rate, default block start and standard picture.
void PlayerEinstellungenLesen(const platform::IniFile& ini, RPlayer& p);
// Each player's standard picture, bit rate and default block start into the
// device INI (the latter two as GeraeteNrIniAktualisieren writes them).
void PlayerWerteSchreiben(const std::vector<RPlayer>& player);
// Session-end keys, then GeraeteNrIniSenden(false). A player's bit rate and
// default block start are written where the INI holds them already or where
// they differ from what their missing key stands for: a device INI made
// anew (an initialised device) keeps only its standard pictures.
void GeraeteNrIniAktualisieren();
// The end of a connect that took no lock (within an open plan: the play
// status poll, a transfer run, a deletion): the device's INI is not this
// session's to mark, so only what the session itself changed in its copy
// (the players' values among it) goes back, without the session-end keys;
// a copy the session did not change sends nothing and copies nothing into
// the archive.
void GeraeteNrIniAenderungenSenden();
// Upload of the per-device INI and its copy into the archive. False when the
// upload was due and did not reach the device (no link, no INI, a refused
// send); true when it did or when nothing was to be sent (read-only session).
bool GeraeteNrIniSenden(bool erzwingen);
// Play-script version of the first player and the paused flags.
void PlaySCRStatusLesen();
// Whether the archive's copy of the device INI has a slot mode.
bool SlotModusAktiv(const std::filesystem::path& archiv, std::int32_t nummer);
// Removes an empty folder.
bool VerzeichnisEntfernen(const std::filesystem::path& ordner);

// Whether a key holds a secret (its value is not logged).
bool IstGeheimerSchluessel(std::string_view schluessel);

}  // namespace kavro::common
