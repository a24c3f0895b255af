#pragma once
// FTP jobs of the transfer run: the device fetches a file from an FTP server
// itself. Pass 1 of the run sends a placeholder under the job's number; then
// the link script built here, one block of five commands per job, goes to
// the device's "XANT" FTP account, where an outside service carries it out.
//
// Script lines per job (CR LF). The URL and the user are the bytes the FTP
// server listed and is logged in with (UTF-8 on a UTF-8 server), so that the
// service asks the server for the file it holds; the item's name is
// Windows-1252, as the device reads it:
//   /G:"ftp://<host>:<port>/<path>",<device>,<user>,<scrambled password>,<name>,<number>
//   /M:<device>,<number>
//   /C:<device>,<network address>,<port mode>
//   /T:<number>,<next sub number 1..15>
//   /F
// The first line is not escaped by its reader, so a '"', ',', CR or LF in any
// of its fields would add commands: such a job is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Records.h"
#include "exchange/Auftragsliste.h"

namespace kavro::exchange {

// The current device as the script names it.
struct LinkScriptGeraet {
  std::int32_t Nr = 0;
  std::string Adresse;
  std::int32_t PortModus = 0;
};

struct LinkScript {
  std::string Bytes;  // the file's content
  int Bloecke = 0;    // jobs in it
  // Rows (1-based) refused, with the field that holds a forbidden character.
  std::vector<std::pair<int, std::string>> Abgelehnt;
  // Rows (1-based) whose block is in the script.
  std::vector<int> Zeilen;
};

// An FTP job takes part: active, and done (its placeholder went out) or
// selected.
bool FtpAuftragQualifiziert(const common::TObj& a);

// The text holds a character that cannot stand in a script line: '"', ',',
// CR or LF.
bool FtpTextUnzulaessig(const std::string& text);

// The first field of the row that cannot stand in a script line ('"', ',',
// CR or LF): "Adresse", "Pfad", "Benutzer", "Name" or "Nr"; nothing when the
// row is clean.
std::optional<std::string> FtpFeldUnzulaessig(const AuftragsZeile& zeile);
// The status text of a refused job, naming the field, in the UI language.
std::string FtpAbgelehntText(const std::string& feld);

// The sub number the next file under `nummer` gets on the device: that of
// its memory entry plus 1, and 1 after 15 (or without an entry: 1).
std::int32_t NaechsteSubNr(const common::PDatenArray& speicher, std::int32_t nummer);

// The script of the qualifying rows of the list; refused rows get no lines.
LinkScript LinkScriptErstellen(const Auftragsliste& liste, const LinkScriptGeraet& geraet,
                               const common::PDatenArray& speicher);

// The smallest number n from 0 that no name containing "LinkScript" carries
// in its characters 12-14 ("LinkScript.001" carries 1).
std::int32_t FreieLinkScriptNummer(const std::vector<std::string>& namen);

struct FtpUebertragenErgebnis {
  bool Geschrieben = false;   // there was a script to send
  bool Hochgeladen = false;
  std::string EntfernterName;  // "LinkScript.002"
  std::string Fehler;          // connect or upload error text
};

// Between the passes of a run: marks refused jobs in error, writes
// "LinkScript.dat" into the per-user data folder (mode 0600), uploads it to
// the [XANT] account of the per-device INI under the smallest free number
// and deletes it again, also after a failure. An unreachable server (or an
// upload that fails: the server's refusing reply, such as "452 ... No space
// left on device") shows text 1773 with the error text, and what the failed
// upload left under its name on the account is deleted; the run goes on,
// and every job of the script stays in the list in error with that text (its
// placeholder is on the device, its file is not): it is not done.
FtpUebertragenErgebnis FTPUebertragen(Auftragsliste& liste);

}  // namespace kavro::exchange
