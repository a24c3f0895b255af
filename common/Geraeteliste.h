#pragma once
// The device list "KavroDeck.ini": its [Geraet<n>] sections read into the
// array of all devices (with the defaults and the migration of old per-PC
// keys), sorted by "Name,Nr", and the display order of the device choice:
// masters ("M-", "V-" when virtual) each followed by their slaves ("   S-"),
// then the slaves without a master ("S-"). Also making a device current and
// loading its switches and per-player picture settings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Records.h"

namespace kavro::common {

// Reads Zustand().iniKavroDeck (and migrates from iniBenutzer); true when at
// least one device was read.
bool GeraeteLaden();
// key: "Name", "Name,Nr" or "Nr"; texts compare byte by byte (so number 12
// comes before 3).
void GeraeteSortieren(std::vector<RGeraet>& geraete, std::string_view schluessel, bool aufsteigend);
// Makes the device current. iIndexKavroDeckIni >= 0 selects by section;
// below 0 a given archive must match the device's archive folder. meldung
// gets text 1951 when the device is not configured.
bool oKavroSetzenPublic(std::int32_t iKundenNr, std::int32_t iIndexKavroDeckIni, std::string* meldung,
                        bool bMeldungAnzeigen, std::string_view sArchiv);
void GeraetEinstellungenLaden(std::int32_t sektion);
void GrafikEinstellungenLaden(std::int32_t sektion, std::int32_t player);
std::string GeraeteNameHolen(std::int32_t nummer, bool slave);
std::int32_t FreierUserIniIndex();
std::int32_t FreieGeraeteSektion();

// Key suffix of a player's settings: "_" + number for players above 1.
std::string PlayerSuffix(std::int32_t playerNummer);
// A path stored by the settings (".\Data\Archiv\4711") as a native path
// below the program folder; the text itself when it cannot be mapped.
std::string GespeicherterPfad(std::string_view gespeichert);

}  // namespace kavro::common
