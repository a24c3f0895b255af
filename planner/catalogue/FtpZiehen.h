#pragma once
// A file dragged from the FTP panel onto the file or block grid: what the
// drag carries (the connection number, the folder below the login folder and
// the file's name; never a password) and what its drop does: one FTP job in
// the transfer list, which the device later fetches itself. The job reads
// the connection's host, port, user and stored scrambled password through
// the catalogue hook KatalogFtpVerbindung, answered by FtpDropVerbindung.
#include <cstdint>
#include <optional>
#include <string>

#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"

namespace kavro::planner::catalogue {

inline constexpr const char* kFtpMimeTyp = "application/x-kavro-ftp-datei";

struct FtpZiehDaten {
  std::int32_t KontoNr = 0;
  std::string FTPPfad;  // parts joined with "/", empty: the login folder
  std::string Name;
};

// "<nr>\n<path>\n<name>"; Decode refuses anything a listing could not have
// given (no number, unsafe names in the path or the name).
std::string FtpZiehenKodieren(const FtpZiehDaten& d);
std::optional<FtpZiehDaten> FtpZiehenDekodieren(const std::string& bytes);

// The row under the drop point: its row object's blockid (folder or block)
// and BildNr; nothing over no row.
struct FtpDropZeile {
  std::int32_t blockid = 0;
  std::int32_t BildNr = 0;
};

// The file grid takes an FTP file always, the block grid only while the
// device has a week plan.
bool FtpDropErlaubt(bool blockGrid, bool wochenplanVorhanden);

// Queues the dropped file as one FTP job: onto the file grid with the row's
// folder as target and its number (folder -1 and number 0 over no row); onto
// the block grid into the row's block (none over no row). The grid row of the
// job, 0 when nothing was queued.
std::int32_t FtpDropEinreihen(exchange::Auftragsliste& liste, const FtpZiehDaten& d, bool blockGrid,
                              const std::optional<FtpDropZeile>& zeile);

// What KatalogFtpVerbindung answers: the connection and folder of the file
// being queued, the password in its stored scrambled form.
exchange::KatalogFtp FtpDropVerbindung();

}  // namespace kavro::planner::catalogue
