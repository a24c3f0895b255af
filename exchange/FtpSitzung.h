#pragma once
// A browsing session on one FTP server for the catalogue's FTP panel: one
// libcurl handle for the whole session, so the control connection of the
// login is reused for every folder listed; QUIT when it ends. The calls
// block their thread (the panel's GUI thread waits, bounded by the FTP
// time-outs of the settings).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "exchange/FtpListe.h"
#include "exchange/FtpVerbindung.h"
#include "platform/Result.h"

namespace kavro::exchange {

class FtpSitzung {
 public:
  FtpSitzung();
  ~FtpSitzung();
  FtpSitzung(const FtpSitzung&) = delete;
  FtpSitzung& operator=(const FtpSitzung&) = delete;

  // Connects and logs in at the login folder (zugang.Ordner is ignored). A
  // port of 0 or less is refused before any connection is tried.
  platform::Result<void> Verbinden(const FtpZugang& zugang, const FtpZeiten& zeiten);
  bool Verbunden() const;
  // The detailed listing of the folder `pfad` below the login folder (its
  // parts joined with "/"; empty: the login folder). Unsafe names are left
  // out and logged. An error leaves the session connected as far as the
  // server still talks to it.
  platform::Result<FtpListe> Listen(const std::string& pfad);
  // Sends QUIT and closes the connection; a session not connected stays so.
  void Trennen();

  // The clock that dates Unix listings without a year (tests set it).
  std::function<std::chrono::sys_seconds()> Jetzt;

 private:
  struct Handle;
  std::unique_ptr<Handle> h_;
  FtpZugang zugang_;
};

}  // namespace kavro::exchange
