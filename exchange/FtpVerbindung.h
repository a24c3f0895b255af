#pragma once
// A small FTP client over libcurl: the test login of the FTP account dialog,
// the name listing and the upload of the link script, and the catalogue's FTP
// panel. Every call opens its own control connection and closes it again.
//
// Passive mode unless the account says otherwise (active mode lets the
// server connect back to any local port). TLS is used when the server offers
// it, with its certificate verified; a server without TLS is served in
// clear. libcurl's verbose output stays off: it would echo the password.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Result.h"

namespace kavro::exchange {

// One account as the client needs it; the password in clear, held only in
// memory for the time of a call.
struct FtpZugang {
  std::string Host;
  std::string Benutzer;
  std::string Passwort;
  std::int32_t Port = 21;
  bool Passiv = true;
  // The remote folder the calls work in; empty: the login folder.
  std::string Ordner;
};

struct FtpZeiten {
  std::chrono::seconds Verbinden{15};
  std::chrono::seconds Uebertragen{120};
};

// [FTP] "VerbindenTimeout" and "UebertragenTimeout" (seconds) of the per-PC
// settings; the defaults for a missing or non-positive value.
FtpZeiten FtpZeitenAusEinstellungen(const platform::IniFile* einstellungen);

// Error codes of the client: the libcurl code plus this base.
inline constexpr int kFtpFehlerBasis = 9000;

class FtpVerbindung {
 public:
  explicit FtpVerbindung(FtpZugang zugang, FtpZeiten zeiten = {});

  // Connects and logs in; the server's login reply (the "230" lines, without
  // line ends) on success.
  platform::Result<std::string> Anmelden() const;
  // The names in the remote folder (files and folders alike).
  platform::Result<std::vector<std::string>> NamenListen() const;
  // Stores the local file as `name` in the remote folder. A refusal is named
  // by the server's reply ("452 ..."); a server that refuses an upload may
  // have kept what arrived of it under that name.
  platform::Result<void> Hochladen(const std::filesystem::path& datei, const std::string& name) const;
  // Deletes the file `name` of the remote folder (DELE).
  platform::Result<void> Loeschen(const std::string& name) const;

 private:
  std::string url(const std::string& name) const;

  FtpZugang zugang_;
  FtpZeiten zeiten_;
};

}  // namespace kavro::exchange
