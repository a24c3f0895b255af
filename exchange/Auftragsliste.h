#pragma once
// The job list of the transfer window ("Auftragsliste"): everything that goes
// to the current device in the next transfer run, outside the plan. Plain
// data and decisions, no widgets; the window (exchange/ui/TDateienTabelle)
// shows and edits it, the run works it off.
//
// How another part queues jobs:
//   auto& liste = ...;                      // the window's list
//   liste.UebertragungZuruecksetzen();      // a clean request
//   liste.Anfrage.DateiListe = {pfad1, pfad2};
//   liste.Anfrage.VerzeichnisID = ...;      // and the kind flags it needs
//   const int zeile = liste.DateienLaden(0, false);  // 0: nothing queued
//
// Rows are numbered as in the grid: row 0 is the header, jobs are rows
// 1 .. Anzahl(). Every row holds its job record and the texts of the ten
// columns (Spalte below).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

// The columns of the grid.
namespace Spalte {
inline constexpr int Objekt = 0;       // hidden; carries the job record
inline constexpr int Zustand = 1;      // state picture
inline constexpr int Nr = 2;           // file number; empty: the device assigns one
inline constexpr int Vorschau = 3;     // thumbnail
inline constexpr int Name = 4;         // file name without extension (data files: with)
inline constexpr int Zeit = 5;         // display time "hh:mm:ss:ff"
inline constexpr int Verzeichnis = 6;  // catalogue folder
inline constexpr int Block = 7;        // block
inline constexpr int Status = 8;       // status or error text
inline constexpr int Quelle = 9;       // source path, FTP address, page folder or job title
inline constexpr int Anzahl = 10;
}  // namespace Spalte
inline constexpr std::array<int, Spalte::Anzahl> SpaltenBreiten = {0, 20, 50, 70, 150, 70, 110, 110, 200, 250};
// The grid's default row height; a row with a thumbnail takes its height.
inline constexpr std::int32_t StandardZeilenhoehe = 24;

struct AuftragsZeile {
  common::TObj Auftrag;
  std::array<std::string, Spalte::Anzahl> Zellen;
};

// The request that DateienLaden queues; callers reset it with
// UebertragungZuruecksetzen and set what they need.
struct AuftragsAnfrage {
  std::vector<std::string> DateiListe;  // source paths, or job titles of jobs without a file
  std::int32_t VerzeichnisID = 0;       // 0 "Gerätespeicher", -2 logos, -3 banners
  std::int32_t BlockID = 0;             // 0 none, -1 "Autostart"
  std::int32_t ZeileInBlock = 0;        // for the first entry; kept by a reset
  bool BlockErstellen = false;          // ask the catalogue for a new block when BlockID is 0
  bool MitEndung = false;               // data files sent as they are
  bool FtpAuftrag = false;              // the device fetches the files from the catalogue's FTP connection
  bool LogoAuftrag = false;
  bool KanalbildAuftrag = false;
  bool GeraeteDatenAuftrag = false;     // device update (with ArchivAbgleichAuftrag: archive reconcile)
  bool ArchivAbgleichAuftrag = false;
  bool SlaveAbgleichAuftrag = false;
  common::RGeraet SlaveGeraet;          // the slave of a slave reconcile
};

// What the status line shows.
struct StatusZeile {
  std::string Text;          // lblStatus: "2 von 3 anstehend"
  std::string FehlerText;    // lblStatusFehler (red): "(1 fehlerhaft)"
  bool FehlerSichtbar = false;
  bool AbbrechenAktiv = false;  // the cancel panel and picture: while the list has rows
};

// What a run left in the status line, kept as its counts so that a language
// switch says it again: the files it transferred and the rows that failed,
// or (OhneVerbindung) that it found no connection, with the link's reason.
struct LaufErgebnis {
  bool OhneVerbindung = false;
  int Erledigt = 0;
  int Fehler = 0;
  std::string Grund;  // the link's own message

  static LaufErgebnis Uebertragen(int erledigt, int fehler) { return {false, erledigt, fehler, {}}; }
  static LaufErgebnis KeineVerbindung(int fehler, std::string grund) { return {true, 0, fehler, std::move(grund)}; }
};

class Auftragsliste {
 public:
  AuftragsAnfrage Anfrage;
  // A transfer run is active, and the row it works on (0: none).
  bool UebertragungLaeuft = false;
  std::int32_t AktuelleZeile = 0;
  // The run was asked to stop.
  bool Abbrechen = false;
  // Replace numbers without asking (chkBildNrERsetzen): numbers of the
  // device memory list and of other rows are accepted.
  bool BildNrErsetzen = false;
  // Number and name last reported by the send routine; a reset forgets them.
  std::int32_t GemeldeteNr = 0;
  std::string GemeldeterName;
  StatusZeile Status;

  // Notices for the window. Rows added or removed: the grid lays out again.
  std::function<void()> ZeilenGeaendert;
  // Cells or marks of one row changed.
  std::function<void(int zeile)> ZeileGeaendert;
  // Jobs were queued: the window enables its cancel controls, resets the run
  // bar unless a run is active, forgets the clicked cell and, when a number
  // was given, jumps to the last row.
  std::function<void(int ersteZeile, bool nrGegeben)> Geladen;
  // The list was emptied: the window resets its buttons, bars and labels.
  std::function<void()> Geleert;
  // The status line changed.
  std::function<void()> StatusGeaendert;

  int Anzahl() const { return static_cast<int>(zeilen_.size()); }
  bool Leer() const { return zeilen_.empty(); }
  bool GueltigeZeile(int zeile) const { return zeile >= 1 && zeile <= Anzahl(); }
  AuftragsZeile& Zeile(int zeile) { return *zeilen_.at(static_cast<std::size_t>(zeile - 1)); }
  const AuftragsZeile& Zeile(int zeile) const { return *zeilen_.at(static_cast<std::size_t>(zeile - 1)); }
  // A row keeps its record while it is held, wherever rows are queued or
  // removed around it (and after it left the list): the run holds the row it
  // works on across every wait in which the window may change the list.
  std::shared_ptr<AuftragsZeile> ZeileHalten(int zeile) const;
  // The grid row of a row record now; 0 when it left the list.
  int ZeilenNr(const AuftragsZeile& zeile) const;
  // Removes one row with its record.
  void ZeileLoeschen(int zeile);
  // Tells the window that a row's cells or marks changed.
  void ZeileMelden(int zeile) const;
  // The same for a row record, wherever it stands now (nothing when it left).
  void ZeileMelden(const AuftragsZeile& zeile) const;

  // Queues one job per entry of Anfrage.DateiListe. iNrErsetzen: the number
  // of the first job (0: none; above 0 a job of the same logo kind with that
  // number is replaced). Returns the grid row of the first job added, 0 when
  // nothing was queued (write-protected device, restore mode without a
  // session, clip limit, archive reconcile refused, channel picture already
  // queued).
  std::int32_t DateienLaden(std::int32_t iNrErsetzen, bool bolStandardBildUebertragen);
  // Clears the request (ZeileInBlock stays) and the reported number and name.
  void UebertragungZuruecksetzen();
  // Empties the list and the request fields VerzeichnisID .. BlockErstellen,
  // clears the cancel flag, the FTP request and the plan's data-changed flags.
  void ListeLeeren();

  // Checks a number cell of a row: empty is valid; else 946 not a number,
  // 952 above 7999, 947 below 1; with BildNrErsetzen valid; else 951 when the
  // device memory list holds it (not for logos) or another active, not done
  // row of the same logo kind holds it. sError gets the text.
  bool BildNrGueltig(const std::string& sBildNr, int iZeile, std::string& sError) const;
  // The number counts as used (ticking a row's box): above 7999, in another
  // row's number cell, or a catalogue item with that DatenID.
  bool NrInBenutzung(std::int32_t nr, int zeile) const;
  // An FTP job whose link script did not reach the device's account keeps
  // its placeholder on the device (its number in DatenID): that number is
  // the job's own, and a new run replaces the placeholder under it.
  static bool EigenerPlatzhalter(const common::TObj& a, std::int32_t nr) {
    return a.FtpAuftrag && nr > 0 && a.DatenID == nr;
  }
  // Checks a selected row before its transfer; other rows pass. Writes the
  // status cell and the error marks; false when the row is in error.
  bool ZeilePruefen(int zeile);
  // Not done, and any of the four error marks set.
  static bool ZeileFehlerhaft(const common::TObj& auftrag);
  // Checks the numbers of every active, not busy, not done, selected job
  // that is not a channel picture again.
  void BildNrnPruefen();
  // The device's clip limit would be passed by the jobs that become new
  // clips: shows text 161 + limit + 163 and answers true.
  bool MaxAnzClipsErreicht();
  // Rewrites the status line: the jobs pending and failed.
  void StatusAktualisieren();
  // The status line says a run's result, in the current language.
  void StatusNachLauf(const LaufErgebnis& ergebnis);
  // The language changed: the status line is said again in it (a run's
  // own line waits for the run's next row).
  void StatusSpracheNeu();

  // For opening a plan: source paths of the jobs still to send (active, not
  // done, with a file).
  std::vector<std::string> AnstehendeDateien() const;

 private:
  std::string ordnerName(bool ohneDatei) const;

  std::vector<std::shared_ptr<AuftragsZeile>> zeilen_;
  // The run's result the status line shows; none when it shows the pending jobs.
  std::optional<LaufErgebnis> laufErgebnis_;
};

// The job kinds.
inline bool IstGeraeteUpdate(const common::TObj& a) { return a.GeraeteDatenAuftrag && !a.ArchivAbgleich; }
inline bool IstOhneDatei(const common::TObj& a) { return a.GeraeteDatenAuftrag || a.ArchivAbgleich || a.SlaveAbgleich; }
// A new reconcile job of the slave (section) replaces the slave's row only
// while that row merely waits: a row whose reconcile runs keeps it (its result
// comes back into it), and a failed row keeps showing its failure and log.
inline bool SlaveZeileWeicht(const common::TObj& a, std::int32_t slaveSektion) {
  return a.SlaveAbgleich && a.SlaveIndex == slaveSektion && !a.Erledigt && !a.InArbeit && !a.Fehler;
}

// The one job list of this process: the transfer window shows it, the main
// window, the catalogue, the settings and opening a plan queue into it.
// Opening a plan also asks what is still to send (AnstehendeDateien) and
// the space that needs on the device (common::PlatzbedarfBerechnen of it).
Auftragsliste& Auftraege();

// The number of a number cell (blanks around it ignored); none when the
// cell is empty or no integer.
std::optional<std::int32_t> NrAusZelle(const std::string& zelle);

// The device-list section of the device chosen in the main window.
std::string GewaehlteGeraeteSektion();

}  // namespace kavro::exchange
