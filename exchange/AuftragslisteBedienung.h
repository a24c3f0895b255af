#pragma once
// What the transfer window's grid shows and what its input does, as plain
// decisions over the job list: the state picture of a job, the cells a job
// cannot use, which editor opens where, the Tab order, the folder and block
// choices and what a choice writes, the time input, and the settings strip.
// The window (exchange/ui/TDateienTabelle) only draws and forwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"

namespace kavro::exchange {

// The picture of the state column.
enum class Zustandsbild { Loeschen, Haken, Erledigt, Leer };
Zustandsbild ZustandsbildFuer(const common::TObj& a);

// The job cannot use this cell (painted cl3DLight).
bool ZelleUnbenutzt(const common::TObj& a, int spalte);

// What brought the editors up.
enum class Ausloeser { Klick, Enter, Doppelklick, Tab, Aktivierung };
// What opens in a cell.
enum class Editor {
  Keiner,
  Auswahl,    // the state column: select or deselect the job
  Text,       // name and number: the line editor
  Zeit,       // the time editor "99:99:99:99"
  Protokoll,  // the status column of a job in error: its log opens
};
Editor EditorFuer(const common::TObj& a, int spalte, Ausloeser ausloeser);

struct Zelle {
  int zeile = 1;
  int spalte = 1;
  bool operator==(const Zelle&) const = default;
};
// Tab: the next column, wrapping to column 1 of the next row and from the
// last row to row 1.
Zelle NaechsteZelle(Zelle z, int anzahlZeilen);

// A click into the state column: deselects a selected job unless it is in
// error; selects an unselected one unless its number is in use (without
// replace-numbers) or it has a number or name error. A slave job writes the
// choice to "checkslaveabgleich" of its device-list section. Then the status
// line.
// Del in the list, or "Entfernen" of its menu: the job leaves the list with
// its record. Not during a run, nor for a row the run works on; true when
// the row went.
bool AuftragEntfernen(Auftragsliste& liste, int zeile);
void AuswahlUmschalten(Auftragsliste& liste, int zeile);

// Only content jobs get the folder and block choices.
bool HatAuswahlListen(const common::TObj& a);
// The choice of a row is enabled while the job is neither done nor busy.
inline bool AuswahlAktiv(const common::TObj& a) { return !a.Erledigt && !a.InArbeit; }

// The items of a choice and which is selected; ids[i] belongs to texte[i].
struct AuswahlListe {
  std::vector<std::string> texte;
  std::vector<std::int32_t> ids;
  int gewaehlt = 0;
};
// Every folder by name, then "Gerätespeicher" (id 0); selected: the job's
// folder, else the last item.
AuswahlListe VerzeichnisAuswahl(const std::vector<KatalogVerzeichnis>& ordner, const common::TObj& a);
// "<Kein Block>" (id 0), then every block whose player is one of players
// (1-based numbers); selected: the job's block, else the first item.
AuswahlListe BlockAuswahl(const std::vector<KatalogBlock>& bloecke, const std::vector<std::int32_t>& player,
                          const common::TObj& a);
// A choice writes the cell and the job and is remembered in the device list
// ("VerzeichnisFuerDatei"/"BlockFuerDatei", or "...FuerKanalbild").
void VerzeichnisWaehlen(Auftragsliste& liste, int zeile, const AuswahlListe& auswahl, int index);
void BlockWaehlen(Auftragsliste& liste, int zeile, const AuswahlListe& auswahl, int index);

// An edit of the name or number cell: writes the cell and the marks, then
// the status line.
void TextZelleAendern(Auftragsliste& liste, int zeile, int spalte, const std::string& text);

// A typed time ("hh:mm:ss:ff", blanks read as 0) in frames; none below 1
// frame or when the text is no time.
std::optional<std::int32_t> ZeitEingabeInFrames(const std::string& text);
// Applies a typed time to a row's time cell; a channel-picture job hands the
// time to the settings. False when the input was ignored.
bool ZeitZelleAendern(Auftragsliste& liste, int zeile, const std::string& text);

// btnStandzeit: applies the device's picture display time to every active,
// not busy, not done picture job. Below 1 s the time becomes 1 s and the
// box of texts 527/528 (caption 529) is shown; false then, and
// eingabeText gets what the settings entry shows: "00:00:01:00".
bool StandzeitFuerAlle(Auftragsliste& liste, std::string& eingabeText);

// The channel-picture standing time changed in the settings: every
// channel-picture job's time cell shows it ("hh:mm:ss:ff" at 25 frames).
void KanalbildZeitenSetzen(Auftragsliste& liste, std::int32_t frames);

// chkBildNrERsetzen.
void BildNrErsetzenSetzen(Auftragsliste& liste, bool ein);
// chkCheckIgnore: "CheckIgnore" in the current device's section of the device list.
bool CheckIgnoreSchreiben(bool ein);
bool CheckIgnoreLesen();

}  // namespace kavro::exchange
