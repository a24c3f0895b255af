#pragma once
// The block timer's watch over the next minutes of the plan: the plan entry
// due within the send lead time (plus a minute) is compared with what the
// device's play script holds for it, and a changed entry - or a script line
// whose plan entry was deleted since the last send - is sent at once, noted
// as the due block, or warned about, as the device's settings say.
//
// NaheAenderungPruefen decides; BlockTakt::NaheAenderungen carries the
// decision out through its hooks (connection check, send, warning box) with
// a busy flag, so that a tick that comes while the warning box is open does
// not check a second time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "common/ScriptNummer.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/TransferDienste.h"

namespace kavro::planner::weekplan {

// From this play-script version on, a start line's number is the entry's
// ScriptID (before it, the entry's ID).
using common::kScriptIDSchwelle;

// One start line of today's play script with its items (as today's script
// reader fills the record).
using SkriptBlockZeile = common::RSendeListeAbJetzt;

// A plan entry as the check reads it.
struct FaelligerEintrag {
  std::int32_t ID = 0;
  std::int32_t ScriptID = 0;
  std::int32_t Zeit = 0;
};

struct NaheAenderungEingabe {
  std::int32_t Jetzt = 0;   // device time of day, frames (whole seconds)
  std::int32_t Heute = 1;   // 1 Monday .. 7 Sunday
  std::int32_t SenderID = 0;
  std::int32_t SendeDauer = 750;  // send lead time, frames
  std::int32_t ScriptVersion = 0;
  bool WarnungOffen = false;  // the warning box is shown
  bool AutomatischSenden = false;
  bool SendenIgnorieren = false;
  bool SitzungIgnoriert = false;  // "Ignorieren" was chosen in this session
  std::vector<SkriptBlockZeile> Skript;
  // The next day's start lines: late in the day the window runs past
  // midnight into the next day's first minutes.
  std::vector<SkriptBlockZeile> SkriptMorgen;
};

// What the check reads from the plan tables and the script writer.
struct NaheAenderungQuellen {
  // The main entry of the week plan with Farbe 0 on weekday tag whose start
  // lies in [von, bis], the latest of them.
  std::function<std::optional<FaelligerEintrag>(std::int32_t senderID, std::int32_t tag, std::int32_t von,
                                                std::int32_t bis)>
      Faellig;
  // The lines the script writer writes for the entry now: its start line,
  // then its item lines.
  std::function<std::vector<std::string>(std::int32_t id)> SchreiberZeilen;
  // A plan entry carries the number (its ID, or with nachScriptID its
  // ScriptID at that start).
  std::function<bool(std::int32_t nr, bool nachScriptID, std::int32_t zeit)> EintragDa;
};

enum class NaheAktion {
  Nichts,    // nothing due, or up to date
  KanalPlan, // a channel's EPG plan is never checked: the playing block is ended and today's block renewed
  Senden,    // send everything pending (after the connection check)
  Anstehend, // note the entry as the due block
  Warnen,    // show the warning box
};

struct NaheAenderungErgebnis {
  NaheAktion Aktion = NaheAktion::Nichts;
  bool Geaendert = false;       // the due entry differs from the script (or has no line)
  bool Geloescht = false;       // about a script line whose plan entry is gone
  std::int32_t EintragID = 0;   // the due entry
  std::int32_t Beginn = 0;      // its start (or the deleted line's), time of day
  std::int32_t Tag = 0;         // the weekday of that start (tomorrow's past midnight)
  std::string WarnText;         // "Blockstart: hh:nn:ss" + line break + text 834
  std::string WarnZeile2;       // text 737, or 850 for a deleted block
  std::int32_t RestSekunden = 0;
};

// Joins item lines as the script reader does: each followed by "," unless it
// ends with one, the last "," dropped.
std::string PostenVerbinden(const std::vector<std::string>& zeilen);

// The script line of a due entry: by ID before kScriptIDSchwelle, else by
// ScriptID and start. nullptr for none.
const SkriptBlockZeile* SkriptZeileSuchen(const std::vector<SkriptBlockZeile>& skript, const FaelligerEintrag& e,
                                          std::int32_t scriptVersion);

// The decision of one check; a changed due entry also marks the play script
// outdated with reason 1215 (when it was not already).
NaheAenderungErgebnis NaheAenderungPruefen(const NaheAenderungEingabe& e, const NaheAenderungQuellen& q,
                                           exchange::PlanZustand& plan);

// Carries a check out. The window wires the hooks.
class BlockTakt {
 public:
  NaheAenderungQuellen Quellen;
  // The connection check before an automatic send; true: connected.
  std::function<bool()> VerbindungPruefen;
  // Sends everything pending: the transfer window's send button.
  std::function<void()> AllesSenden = [] { exchange::Rufen(Transfer().AllesSenden, "TransferDienste.AllesSenden"); };
  // The warning box, modal: 1 "Abarbeiten" (send), 5 ignored, else closed.
  std::function<int(const NaheAenderungErgebnis&)> Warnung;
  // The playing block ends and today's current block is renewed (channel plans).
  std::function<void()> KanalPlanBeenden;
  // Today's day grid redrawn and a grid repaint asked for (a noted due block).
  std::function<void()> HeuteNeuZeichnen;

  bool SitzungIgnoriert = false;  // cleared when another device is chosen

  // One check unless one is running; the decision it carried out.
  NaheAenderungErgebnis NaheAenderungen(NaheAenderungEingabe e, exchange::PlanZustand& plan);
  bool Beschaeftigt() const { return beschaeftigt_; }

 private:
  bool beschaeftigt_ = false;
};

}  // namespace kavro::planner::weekplan
