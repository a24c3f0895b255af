#pragma once
// Applying the device memory comparison's entries of
// GeraeteSpeicherAbgleichListe: the operator sees them in the dialog
// "Gerätespeicher abgleichen" (planner/settings/ui) and chooses an action per
// row; OK applies them all at once. Files only on the device are taken into
// the catalogue or deleted from the device, renamed or changed files rebuild
// their catalogue record and their block times, items only in the catalogue
// are removed. This engine keeps the dialog's working table as data and has
// no widgets.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::settings {

// The proposed or chosen action of an entry.
enum class AbgleichAktion : std::uint8_t { Keine = 0, Uebernehmen = 1, Loeschen = 2, Durchsuchen = 3 };

// The action's name in the current language (texts 965, 963, 964, 1622).
std::string AktionsName(std::uint8_t aktion);
// The action of a name of AktionsName; any other text is "no action".
std::uint8_t AktionAusName(const std::string& name);

// The working table: 14 columns, one row per entry below the header row.
inline constexpr int AbgleichSpaltenAnzahl = 14;
using AbgleichZeile = std::array<std::string, AbgleichSpaltenAnzahl>;
inline constexpr std::array<int, AbgleichSpaltenAnzahl> AbgleichSpaltenBreiten{0,  200, 30, 60, 30, 60, 200,
                                                                               30, 60,  30, 60, 300, 80, 50};
inline constexpr int SpalteAktion = 12;

// The actions the dialog offers for an entry, the proposed one first:
// taking over is offered only where there is a device file to take and the
// comparison allows it; "no action" always.
std::vector<std::uint8_t> AngeboteneAktionen(const common::RGeraeteSpeicherAbgleichen& eintrag);

// One table row of an entry (zero numbers stay empty).
AbgleichZeile AbgleichZeileAusEintrag(const common::RGeraeteSpeicherAbgleichen& eintrag);

// Who pressed OK: the dialog's own button (the operator's choices) or
// anybody else (the proposals, unattended). Both apply the table's actions.
enum class AbgleichAbsender { btnOK, Fremd };

// What a run did.
struct AbgleichErgebnis {
  bool Gelaufen = false;       // rows were processed
  bool Geaendert = false;      // the catalogue changed
  bool PlanBetroffen = false;  // a changed item is used by the plan
  bool Abgebrochen = false;    // the operator stopped the run (or a device deletion)
  int FehlerZeile = -1;        // the table row of a failure; -1 none
  std::string Fehlermeldung;   // text 1921 + the row, shown to the operator
  std::vector<std::int32_t> Bloecke;  // blocks that held deleted items, renumbered
};

class GeraeteSpeicherAbgleich {
 public:
  // The open device's blind default: rebuilt items take it.
  bool BlindVorgabe = false;
  // Asked after each row with the rows done and their number; false stops
  // the run there (the rows done stay done). Unset, the run goes through.
  std::function<bool(int erledigt, int gesamt)> Fortschritt;

  // Prepares a run from the list. With an empty list it only closes (false).
  bool FormShow();
  // Sets the action of a table row (1 = the first entry); an action the
  // row does not offer is refused (false).
  bool AktionWaehlen(int zeile, std::uint8_t aktion);
  // Applies every entry with the action its row holds; each entry of the
  // list then holds the action done with it ("no action" for rows a stop
  // left undone), which the opening's catalogue check keeps to.
  AbgleichErgebnis btnOKClick(AbgleichAbsender absender);
  // The operator left without a run: every entry is marked "no action"
  // (the list stays for the opening's catalogue check).
  void Verworfen();
  // Empties the list and the working table.
  void FormClose();

  // Sets the display time of the item in every block that holds it (one log
  // line each); true when the item is in the plan.
  static bool Zeitanpassen(std::int32_t datenID, std::int32_t frames);

  // --- The working state, readable by the callers and tests.
  std::vector<AbgleichZeile> Zeilen;  // header row first
  std::string Statuszeile;            // row count + " " + text 612
  std::vector<std::string> Verzeichnisse;   // the folder choice for new files
  std::vector<std::string> Verzeichnisse2;  // the folder choice for changed files
  int VerzeichnisIndex = -1;
  int VerzeichnisIndex2 = -1;
  bool Offen = false;   // between FormShow and FormClose
  bool OKFrei = true;   // the OK button is enabled (off while a run works)

 private:
  struct Lauf;
  void zeileAnwenden(Lauf& lauf, common::RGeraeteSpeicherAbgleichen& eintrag, int zeile);
};

// The program's one reconciliation table (made at the first call).
GeraeteSpeicherAbgleich& GeraeteSpeicherAbgleichForm();
// The run without the operator: FormShow, and when the list is not empty
// every proposal applied. The list stays until the next comparison.
AbgleichErgebnis GeraeteSpeicherAbgleichAusfuehren();

}  // namespace kavro::planner::settings
