/*
 * Packs a dragged FTP file into text, unpacks it again and queues its drop as a transfer job.
 * FtpDropEinreihen fills the list's request, puts the drag data into a static slot and calls
 * DateienLaden. FtpDropVerbindung answers from that slot, so it gives the right connection just
 * during this call, and the slot is emptied afterwards.
 */
#include "planner/catalogue/FtpZiehen.h"

#include "exchange/FtpKonten.h"
#include "exchange/FtpListe.h"

namespace kavro::planner::catalogue {

namespace {

// The file being queued, for the hook that DateienLaden asks.
FtpZiehDaten& laufenderDrop() {
  static FtpZiehDaten d;
  return d;
}

bool pfadSicher(const std::string& pfad) {
  std::size_t anfang = 0;
  while (anfang < pfad.size()) {
    std::size_t ende = pfad.find('/', anfang);
    if (ende == std::string::npos) ende = pfad.size();
    if (!exchange::FtpNameSicher(std::string_view(pfad).substr(anfang, ende - anfang))) return false;
    anfang = ende + 1;
  }
  // The loop stops before the empty part behind a trailing slash, so "a/" is refused here. An
  // empty path passes as the login folder.
  return pfad.empty() || pfad.back() != '/';
}

}  // namespace

std::string FtpZiehenKodieren(const FtpZiehDaten& d) {
  return std::to_string(d.KontoNr) + "\n" + d.FTPPfad + "\n" + d.Name;
}

std::optional<FtpZiehDaten> FtpZiehenDekodieren(const std::string& bytes) {
  const std::size_t a = bytes.find('\n');
  if (a == std::string::npos) return std::nullopt;
  const std::size_t b = bytes.find('\n', a + 1);
  if (b == std::string::npos) return std::nullopt;
  FtpZiehDaten d;
  const std::string nr = bytes.substr(0, a);
  // Nine digits at most keep std::stoi within 32 bits, and the digit check rules out signs and
  // blanks. Zero passes here and is refused below.
  if (nr.empty() || nr.size() > 9 || nr.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  d.KontoNr = std::stoi(nr);
  d.FTPPfad = bytes.substr(a + 1, b - a - 1);
  d.Name = bytes.substr(b + 1);
  if (d.KontoNr <= 0 || !pfadSicher(d.FTPPfad) || !exchange::FtpNameSicher(d.Name)) return std::nullopt;
  return d;
}

bool FtpDropErlaubt(bool blockGrid, bool wochenplanVorhanden) { return !blockGrid || wochenplanVorhanden; }

std::int32_t FtpDropEinreihen(exchange::Auftragsliste& liste, const FtpZiehDaten& d, bool blockGrid,
                              const std::optional<FtpDropZeile>& zeile) {
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.DateiListe = {d.Name};
  liste.Anfrage.FtpAuftrag = true;
  std::int32_t nr = 0;
  // The target depends on the grid: a block drop without a block must not ask for a block entry,
  // so BlockErstellen follows BlockID.
  if (blockGrid) {
    liste.Anfrage.BlockID = zeile ? zeile->blockid : 0;
    liste.Anfrage.BlockErstellen = liste.Anfrage.BlockID != 0;
    liste.Anfrage.VerzeichnisID = 0;
  } else {
    liste.Anfrage.BlockID = 0;
    liste.Anfrage.VerzeichnisID = zeile ? zeile->blockid : -1;
    nr = zeile ? zeile->BildNr : 0;
  }
  laufenderDrop() = d;
  const std::int32_t ersteZeile = liste.DateienLaden(nr, false);
  laufenderDrop() = {};
  return ersteZeile;
}

exchange::KatalogFtp FtpDropVerbindung() {
  const FtpZiehDaten& d = laufenderDrop();
  return exchange::FtpVerbindungFuerAuftrag(d.KontoNr, d.FTPPfad);
}

}  // namespace kavro::planner::catalogue
