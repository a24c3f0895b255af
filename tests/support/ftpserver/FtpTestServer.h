#pragma once
// Starts the local FTP server script for one test: one user and a root
// folder on 127.0.0.1 at a free port. The server stops with the object (its
// standard input closes) or with Stoppen().
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kavro::test {

class FtpTestServer {
 public:
  FtpTestServer() = default;
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;
  ~FtpTestServer() { Stoppen(); }

  // false when the server could not be started (the reason in Fehler()).
  bool Starten(const std::filesystem::path& wurzel, const std::string& benutzer, const std::string& passwort,
               int port = 0);
  // Ends the server and waits for it.
  void Stoppen();
  int Port() const { return port_; }
  // Set before Starten: the server process ends as soon as an upload (STOR)
  // begins, as a server lost in the middle of it.
  bool StirbtBeimHochladen = false;
  // Set before Starten: the first this many logins are refused (530) whatever
  // their password, as a server that refuses and then lets in.
  int VerweigerteAnmeldungen = 0;
  // Set before Starten: the server's disk holds only this many more bytes
  // (negative: no limit). An upload past them fails as on a full disk: the
  // file is created, the write fails, and the server answers the transfer
  // with its "No space left on device" reply.
  long long FreieBytes = -1;
  const std::string& Fehler() const { return fehler_; }

 private:
  pid_t pid_ = -1;
  int eingabe_ = -1;
  int port_ = 0;
  std::string fehler_;
};

}  // namespace kavro::test
