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

namespace kavro::common {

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
// Session-end keys, then GeraeteNrIniSenden(false).
void GeraeteNrIniAktualisieren();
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
