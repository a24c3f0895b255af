#pragma once
// The scrambled form of stored passwords (FTP accounts in the per-PC settings,
// the transfer dialogs): each byte (Windows-1252) plus the key byte of its
// position, wrapped by 255, as two upper-case hexadecimal digits. Key
// positions run 0..13, position 13 being the key text's terminating zero,
// so every fourteenth byte is stored as it is. This hides a password from a
// glance; it is no encryption, so files holding such passwords are kept
// readable by their owner only (PasswortDateiSchuetzen).
#include "platform/IniFile.h"
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kavro::common {

// The key that stored passwords were scrambled with, unless the settings
// name another: [Passwort] "Schluessel" of the per-PC settings.
inline constexpr std::string_view kStandardSchluessel = "tiv836247quon";
inline constexpr const char* kSchluesselSektion = "Passwort";
inline constexpr const char* kSchluesselName = "Schluessel";

std::string ScramblerSchluessel(const platform::IniFile& einstellungen);

// UTF-8 password -> hexadecimal text. A character outside Windows-1252 is an
// error (the stored form holds single bytes).
platform::Result<std::string> PasswortVerschluesseln(std::string_view passwort,
                                                     std::string_view schluessel = kStandardSchluessel);

// Hexadecimal text -> UTF-8 password. A byte 0xFF comes back whole (its
// scrambled value equals that of a zero byte, which no password holds).
// Odd length or a non-hexadecimal pair is an error.
platform::Result<std::string> PasswortEntschluesseln(std::string_view verschluesselt,
                                                     std::string_view schluessel = kStandardSchluessel);

// Mode 0600 for a file that holds scrambled passwords.
platform::Result<void> PasswortDateiSchuetzen(const std::filesystem::path& datei);

}  // namespace kavro::common
