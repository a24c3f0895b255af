/*
 * Runs the FTP server script as a child process tied to this object by two pipes. Starten turns
 * the public settings into arguments, forks, and reads the port from the first line the child
 * prints. The write end of the child's input stays open as its sign of life; Stoppen closes it and
 * collects the process.
 */
#include "ftpserver/FtpTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace kavro::test {

bool FtpTestServer::Starten(const std::filesystem::path& wurzel, const std::string& benutzer,
                            const std::string& passwort, int port) {
  Stoppen();
  int ein[2];
  int aus[2];
  // Close-on-exec keeps the parent's pipe ends out of the server; if it held the write end of its
  // own input, it would never see that input end. The copies dup2 makes on 0 and 1 stay open.
  if (::pipe2(ein, O_CLOEXEC) != 0 || ::pipe2(aus, O_CLOEXEC) != 0) {
    fehler_ = "pipe failed";
    return false;
  }
  const std::string p = std::to_string(port);
  std::vector<std::string> argumente = {KAVRO_FTP_PYTHON, KAVRO_FTP_SKRIPT, "--root", wurzel.string(), "--user",
                                        benutzer,         "--password",     passwort, "--port", p};
  if (StirbtBeimHochladen) argumente.push_back("--die-on-stor");
  if (FreieBytes >= 0) {
    argumente.push_back("--free-bytes");
    argumente.push_back(std::to_string(FreieBytes));
  }
  if (VerweigerteAnmeldungen > 0) {
    argumente.push_back("--refuse-logins");
    argumente.push_back(std::to_string(VerweigerteAnmeldungen));
  }
  std::vector<char*> argv;
  for (auto& a : argumente) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(ein[0], 0);
    ::dup2(aus[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ein[0]);
  ::close(aus[1]);
  eingabe_ = ein[1];
  if (pid_ < 0) {
    ::close(aus[0]);
    fehler_ = "fork failed";
    return false;
  }
  // The first line is the port.
  std::string zeile;
  char c = 0;
  while (true) {
    const ssize_t n = ::read(aus[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A child that exits before printing a line closes the pipe, so read returns 0 and the empty
    // text leads to port 0 below.
    if (n <= 0 || c == '\n') break;
    zeile += c;
  }
  ::close(aus[0]);
  try {
    port_ = std::stoi(zeile);
  } catch (...) {
    port_ = 0;
  }
  if (port_ <= 0) {
    fehler_ = "the FTP server did not start (python3-pyftpdlib missing?)";
    Stoppen();
    return false;
  }
  return true;
}

void FtpTestServer::Stoppen() {
  if (eingabe_ >= 0) {
    ::close(eingabe_);
    eingabe_ = -1;
  }
  if (pid_ > 0) {
    // Closing its input lets it stop on its own; a server that hangs is ended.
    int status = 0;
    // Waits up to 50 * 100 ms, about five seconds, before the kill.
    for (int i = 0; i < 50; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      ::usleep(100 * 1000);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  pid_ = -1;
  port_ = 0;
}

}  // namespace kavro::test
