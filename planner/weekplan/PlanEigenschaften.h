#pragma once
// A placement's own settings changed from the plan: the block dialog on its
// properties page, the time-mark dialog (both store their changes
// themselves), and the one-minute shift of a main entry's start with the
// arrow keys on the block panel. Playing entries keep their time.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "planner/Fensterfabrik.h"
#include "planner/weekplan/BlockEinfuegen.h"
#include "planner/weekplan/PlanSelektion.h"

namespace kavro::planner::weekplan {

struct EigenschaftenQuellen {
  // The catalogue's dialogs; unset: through Fensterfabrik.
  std::function<void(const Fensterfabrik::BlockDialogDaten&)> BlockDialog;
  std::function<int(const Fensterfabrik::ZeitmarkeDaten&)> Zeitmarke;
  // The audio choice of the chosen week plan (text and code per entry).
  std::function<Fensterfabrik::AudioEintraege()> Audio;
  // The device's default start of a new placement (0, 1, 2).
  std::function<std::int32_t()> StartStandard;
  // Today's weekday 1..7 (the day a helper-line object hands the dialog).
  std::function<std::int32_t()> HeuteTag;
  // The files window's timer stopped and the window hidden.
  std::function<void()> DateienVerbergen;
  // The block panel hidden.
  std::function<void()> PanBlockVerstecken;
  std::function<void()> UndoAdd;
  std::function<void(int panel, const std::string& text)> Status;
};

// What the one-minute shift did.
enum class Verschiebung {
  Nichts,     // no entry, not a main entry of a weekday, or the start would leave the day
  Laeuft,     // the entry plays: texts 757/758
  Abgelehnt,  // the start is not allowed there: text 759 and the reason
  Verschoben,
};

class PlanEigenschaften {
 public:
  PlanEigenschaften(PlanSelektion& selektion, EigenschaftenQuellen q);
  void QuellenSetzen(EigenschaftenQuellen q) { q_ = std::move(q); }

  // "Eigenschaften" (block pop-up, F2): the block dialog on its properties
  // page for PopupObjekt; nothing without one.
  void popEigenschaftenClick();
  // "Zeitmarke setzen...": the time-mark dialog for PopupObjekt, or with
  // several marked entries for the first marked main entry, which then
  // takes its chained entries along. The dialog's modal result (0 when it
  // was not shown).
  int popZeitmarkeClick();
  // Shifts AktuellesObjekt's start one minute later (bolVor) or earlier
  // where a main entry of its week plan may start; the days it shows on,
  // before and after, are rebuilt.
  Verschiebung BlockVorNach1Minute(bool bolVor);

 private:
  std::int32_t heute() const;
  // The day and start the dialogs get for a cell: a helper-line object's
  // day is today; the cell of a main entry running in from the day before
  // gives its entry's own day and start.
  std::pair<std::int32_t, std::int32_t> lage(const TTabellenObject& o) const;

  PlanSelektion& sel_;
  EigenschaftenQuellen q_;
};

}  // namespace kavro::planner::weekplan
