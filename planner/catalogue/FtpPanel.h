#pragma once
// The FTP panel of the workstation panel without its widget: the grid's rows
// (the saved FTP connections, or after a connection the current server
// folder), its context menu rules, connecting, browsing, sorting and
// filtering, and what a file row's drag carries. The widget
// (planner/catalogue/ui/FtpPanelAnsicht) draws the rows and forwards input.
//
// Each row knows its kind as a value (connection, new connection, parent
// entry, folder, file), not by the text of its hidden kind column, so the
// language shown does not change what a row does.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/FtpListe.h"
#include "exchange/FtpSitzung.h"
#include "exchange/FtpVerbindung.h"
#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/FtpZiehen.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::platform {
class IniFile;
}

namespace kavro::planner::catalogue {

// The program switch `FTPVerfuegbar`: the catalogue's workstation panel
// offers its FTP connections (views menu "FTP") only while it is on. It is
// the key "FTPVerfuegbar" of section [Einstellungen] in the per-PC settings
// file, off when the key or the file is missing.
bool FtpVerfuegbarEinstellung(const platform::IniFile* benutzer);

enum class FtpZeilenArt { Titel, Verbindung, NeueVerbindung, Eltern, Ordner, Datei };

struct FtpGridZeile {
  std::array<std::string, 5> Zellen;  // columns 0..4 (3 used on the connection list)
  FtpZeilenArt Art = FtpZeilenArt::Titel;
};

// Which entries of PopupFTP are shown.
struct FtpMenue {
  bool Bearbeiten = false;  // 565
  bool Loeschen = false;    // 567
  bool Verbinden = false;   // 571
  bool Trennen = false;     // 573
};

enum class FtpAktion {
  Nichts,
  DialogOeffnen,  // the account dialog for this number (0: a new connection)
  Verbunden,      // the listing is shown
  Fehlgeschlagen  // the connection list is shown
};

class FtpPanel {
 public:
  FtpPanel();

  // --- State.
  bool FTPVerbunden = false;
  std::string FTPPfad;
  std::int32_t VerbindungsNr = 0;  // the connection in use while connected
  std::vector<exchange::FtpEintrag> ftpinhaltordner;
  std::vector<exchange::FtpEintrag> FTPInhaltDateien;
  // Title-row sort objects of columns 1..3 (index 0 unused).
  std::array<TSortieren, 4> Sortierung;
  // The grid: row 0 the title row; column widths (0: hidden).
  std::vector<FtpGridZeile> Zeilen;
  std::vector<int> Breiten;
  int Row = 1;  // the current row
  // The workstation panel's filter choice (cmbFilter: index, text).
  int FilterIndex = 10;
  std::string FilterText = "*.*";
  // The last status text for panel 0 of the status bar (empty: none).
  std::string StatusText;

  // Local date and time text of a listed time (the PC's locale).
  std::function<std::string(std::chrono::sys_seconds)> DatumText;
  // The FTP time-outs ([FTP] of the per-PC settings unless set).
  std::function<exchange::FtpZeiten()> Zeiten;
  exchange::FtpSitzung Sitzung;

  // --- Rows.
  int Spalten() const { return static_cast<int>(Breiten.size()); }
  // The connection number in column 0 of the row; 0 when it holds none.
  std::int32_t ZeilenNr(int zeile) const;
  FtpZeilenArt Art(int zeile) const;

  // grdFTPDrawCell of the title row: colour 2, bold; the sort mark of the
  // active column only while connected (the connection list has none).
  Zellbild TitelZelle(int spalte, const KatalogFarben& farben) const;

  // --- Routines.
  // The connection list from the device list's sections "FTP" + n.
  void FTPLIsteLaden();
  FtpMenue PopupFTPPopup(int zeile) const;
  // popFTPEDitClick: the number the dialog edits (0: new).
  std::int32_t BearbeitenNr(int zeile) const { return ZeilenNr(zeile); }
  // popFTPDeleteClick after the Yes answer: erases section "FTP" + n; the
  // row stays until the list is read again. false when the row has no number.
  bool VerbindungLoeschen(int zeile);
  // popFTPConnectClick.
  FtpAktion Verbinden(int zeile);
  // Reads the current server folder and shows it; on an error the panel
  // disconnects, shows the connection list and a status text (false).
  bool FTPInhaltLaden();
  void FTPInhaltSortierenFiltern();
  // popFTPTrennenClick.
  void Trennen();
  // grdFTPDblClick on the row.
  FtpAktion Doppelklick(int zeile);
  // The folder-up button: row 1 and a double click, while connected.
  FtpAktion OrdnerHoch();
  // A click on a title cell: true when it sorted (only while connected).
  bool TitelKlick(int spalte);
  // grdFTPMouseDown on a row: what a drag carries, nothing when no drag
  // starts (no plan open, not connected, not a file, or a name the link
  // script cannot carry: then StatusText says why).
  std::optional<FtpZiehDaten> ZiehDaten(int zeile, bool planOffen);
  // After a language switch: the title cells and the texts the panel wrote
  // itself (the new-connection row, " KB", the kinds) in the language now
  // set; the rows, the sort order and the current row stay.
  void SpracheNeu();

 private:
  void listingKopf();
  void listingTitel();
};

// The extensions the FTP listing shows for the workstation filter (lower
// case with their dot); empty: every file.
std::vector<std::string> FtpFilterEndungen(int index, const std::string& text);

}  // namespace kavro::planner::catalogue
