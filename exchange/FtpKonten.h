#pragma once
// The FTP accounts and what the FTP account dialog (exchange/ui/TFTPClient)
// decides: the numbered connections of the catalogue's FTP panel, sections
// "FTP" + n of the device list, and the device's link-script account, section
// "XANT" of its per-device INI. Passwords are stored scrambled, in files only
// their owner can read.
#include <cstdint>
#include <optional>
#include <string>

#include "exchange/FtpVerbindung.h"
#include "exchange/PlanDienste.h"
#include "platform/Result.h"

namespace kavro::exchange {

inline constexpr const char* kXantKonto = "XANT";

// Which account the dialog edits.
struct FtpKontoWahl {
  bool Xant = false;
  std::int32_t Nr = 0;  // connection number; 0: a new connection
  static FtpKontoWahl XantKonto() { return {true, 0}; }
  static FtpKontoWahl Verbindung(std::int32_t nr) { return {false, nr}; }
};

// The dialog's fields as entered; the password in clear.
struct FtpKontoFelder {
  std::string Name;
  std::string Adresse;
  std::string User;
  std::string Pass;
  std::string Port = "21";
  bool Passiv = false;
  bool NameNurLesen = false;
};

enum class FtpKontoFeld { Name, Adresse, User, Pass, Port };
struct FtpKontoFehler {
  FtpKontoFeld Feld;
  int TextNr;
};

// The fields of the account: cleared (port "21", passive off), then what
// the store holds (password unscrambled, port default "21", passive default
// off). A connection without a section is a new one.
FtpKontoFelder FtpKontoLaden(const FtpKontoWahl& wahl);

// The first empty or invalid field in the order name, address, user,
// password, port (1824, 1825, 1853, 1855, 1868).
std::optional<FtpKontoFehler> FtpKontoPruefen(const FtpKontoFelder& f);

// The number a new connection gets: one above the highest n of the device
// list's sections "FTP" + n.
std::int32_t NeueFtpVerbindungsNr();

// Stores a checked account; the connection number (0 for "XANT"). A new
// connection takes NeueFtpVerbindungsNr().
platform::Result<std::int32_t> FtpKontoSpeichern(const FtpKontoWahl& wahl, const FtpKontoFelder& f);

// The number n of a section named "FTP" + n (n all digits); nothing for
// other sections ("FTPx", "FTP").
std::optional<std::int32_t> FtpVerbindungsNr(const std::string& sektion);

// Connection n as the catalogue's FTP panel connects with it: Adresse, User,
// Pass unscrambled, Port (0 when missing or no number: such a connection is
// refused before connecting), Passive (default on). Nothing when the device
// list has no section "FTP" + n.
std::optional<FtpZugang> FtpVerbindungZugang(std::int32_t nr);

// Connection n for an FTP job dropped from the panel: host, port, user and
// the password as stored (scrambled), and the remote folder.
KatalogFtp FtpVerbindungFuerAuftrag(std::int32_t nr, const std::string& ordner);

// A test login with the fields as entered (port 21 when the port is no
// number): text 1906 + CR LF + the server's login reply, or text 1907 + CR LF
// + the error text.
std::string FtpKontoTesten(const FtpKontoFelder& f);

}  // namespace kavro::exchange
