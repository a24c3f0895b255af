#pragma once
// Moving and copying marked plan entries: the copy and cut lists for a
// later paste, the drag with the hover panel (its drag images' places, the
// target column, the append-or-move decision and the status texts), the
// routine that carries a drag out (BlockVerschieben), the commands of the
// block menu after a right-button drag, and which entries of that menu
// (popBlock) are shown and enabled. The insertion itself is
// BlockEinfuegen::BloeckeEinfuegen.
//
// Playing entries are never moved: a cut, a move and an append onto a
// playing block are refused with a message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "planner/weekplan/PlanBearbeitung.h"

namespace kavro::planner::weekplan {

// --- The block menu (popBlock) and when its entries show.

enum class PopBlockPunkt : std::size_t {
  popBlockbearbeiten,
  popDateiFenster,
  popBlockStart,
  popZeitmarke,
  popBlockHilfslinie,
  popBlockkopieren,
  popBlockausschneiden,
  popBlockEinfuegen,
  popBlockEinfuegenZeitmarke,
  popVerschiebenHierher,
  popKopierenHierher,
  popVerschiebenZeitmarke,
  popKopierenZeitmarke,
  popBlockloeschen,
  popEPGbearbeiten,
  popEigenschaften,
  popAbbrechen,
  Anzahl
};
inline constexpr std::size_t kPopBlockAnzahl = static_cast<std::size_t>(PopBlockPunkt::Anzahl);

// Object name and caption text of every entry, in menu order.
struct PopBlockEintrag {
  PopBlockPunkt punkt;
  const char* name;
  int text;
};
const std::array<PopBlockEintrag, kPopBlockAnzahl>& PopBlockEintraege();

// What the menu's OnPopup looks at.
struct PopBlockLage {
  bool BlockGezogen = false;  // opened by a right-button drag's release
  // After a drag: the block under the hover panel.
  bool ZielGesetzt = false;
  std::int32_t ZielID = 0;
  bool ZielInaktiv = false;
  bool ZielIstAktuellerBlock = false;  // the entry the play script schedules now
  bool ZielIstErsterMarkierter = false;
  bool ZielIstMarkiert = false;  // one of the dragged entries
  // A right click: the cell and the marked entries.
  bool ZelleLaeuft = false;
  bool ZelleUnterblock = false;
  std::int32_t ZelleDauerOriginal = 0;
  int AnzahlMarkiert = 0;
  bool MarkierteEineKette = false;  // all marked share one HauptBlockID
  bool MarkierteMitHaupt = false;   // at least one marked is a main entry
  bool ListenGefuellt = false;      // copied or cut entries wait for a paste
  // The device and the session.
  std::int32_t ReglerArt = 0;  // controller kind (14: EPG capable)
  bool EPGAn = false;
  bool Gehalten = false;  // play-out halted
  bool WiederherstellungLaeuft = false;
  bool Schreibgeschuetzt = false;
  int PlayerEintraege = 0;
  bool ManuellGesperrt = false;  // the device's manual-start lock
  std::int32_t SenderID = 0;     // the chosen week plan
};

struct PopBlockZustand {
  std::array<bool, kPopBlockAnzahl> Sichtbar{};
  std::array<bool, kPopBlockAnzahl> Frei{};
  bool sichtbar(PopBlockPunkt p) const { return Sichtbar[static_cast<std::size_t>(p)]; }
  bool frei(PopBlockPunkt p) const { return Frei[static_cast<std::size_t>(p)]; }
  bool Leer() const;  // no entry visible
};

// popBlockPopup: the entries shown and enabled for a situation. `vorher`
// is the menu's state before (entries keep what the rule does not touch).
PopBlockZustand PopBlockEntscheiden(const PopBlockLage& lage, const PopBlockZustand& vorher);
// A menu with every entry visible and enabled (as the form creates it,
// before the first opening).
PopBlockZustand PopBlockAnfang();

// Caption of popBlockloeschen under the "..." button: text 810 when the
// hovered entry is marked and more than one row object is marked, else 809.
int LoeschenCaptionText(bool aktuellMarkiert, int markierteZeilen);

// --- The drag.

// Buttons and keys of the last press on the hover panel.
struct Maustasten {
  bool Links = false;
  bool Rechts = false;
  bool Alt = false;
  bool Strg = false;
  bool Umschalt = false;
  bool Doppel = false;
};

// One drag image: its top and height in plan pixels; the one of the entry
// under the hover panel stays hidden (the panel stands for it).
struct ZiehBox {
  std::int32_t Oben = 0;
  std::int32_t Hoehe = 0;
  bool Sichtbar = true;
};

// The marked entries lie on different days or in different week plans: the
// images are stacked instead of keeping their time distances.
bool ZiehBoxenStapeln(const std::vector<TabellenObjekt>& liste);
// The order the images follow: the paste's own (by iSortierung) when the
// layout is kept, the list's order when stacked.
std::vector<TabellenObjekt> ZiehBoxenReihenfolge(const std::vector<TabellenObjekt>& liste);
// Places the images of `liste` (in that order) so that image k (the entry
// under the panel) stands at panOben. Kept layout: a main entry keeps its
// time distance from the previous main entry, a chained entry follows its
// predecessor; stacked: each follows the previous. Heights are the entries'
// durations on the plan's scale; k outside the list: from image 0.
std::vector<ZiehBox> ZiehBoxenLegen(const std::vector<TabellenObjekt>& liste, int k, std::int32_t panOben,
                                    std::int32_t zoom);

// The day column whose horizontal range holds x (plan coordinates); for a
// left-button drag, when none holds it, the first whose range widened by 10
// pixels on both sides does. links/breiten per column 1..8, invisible columns have width
// 0. 0: none.
struct SpaltenBereich {
  std::int32_t Links = 0;
  std::int32_t Breite = 0;
  bool Sichtbar = true;
};
int ZielSpalte(std::int32_t x, const std::vector<SpaltenBereich>& spalten, bool linkeTaste);

// Would a release append to ziel (else move to the time)? Left button: only
// with Alt, onto a block row that is neither playing, inactive nor one of
// the dragged entries (what imgBlockMouseUp does). Right button (the menu
// decides): onto a block row not in the dragged entry's chain, or with Alt
// onto one that is not playing; never onto an inactive one.
bool ZiehAnhaengen(const TTabellenObject* ziel, const TTabellenObject& gezogen, const Maustasten& tasten,
                   bool zielMarkiert);
// Status panel 0 while dragging n entries: texts 871/872 (one), 873/874 (n).
std::string ZiehStatusText(bool anhaengen, int anzahl, const std::string& zielName, std::int32_t minute);

// --- Copy, cut, drag commands and BlockVerschieben.

struct PlanZiehenQuellen {
  // BlockWirdAusgespielt: the entry is the block now playing or the running
  // manual start.
  std::function<bool(const TTabellenObject&)> WirdAusgespielt;
  // The entry the play script schedules now (0: none).
  std::function<std::int32_t()> AktuelleID;
  // A helper-line entry leaves the helper line (a moved one).
  std::function<void(std::int32_t id)> HilfslinieEintragEntfernen;
  // Status panel text; busy cursor on and off.
  std::function<void(int panel, const std::string& text)> Status;
  std::function<void(bool an)> Sanduhr;
  // The drag images hidden and dropped, the before/after lines and the
  // time panel hidden, the default cursor (the window's part of
  // ZiehenBeenden).
  std::function<void()> BoxenWeg;
};

class PlanZiehen {
 public:
  PlanZiehen(PlanBearbeitung& b, PlanZiehenQuellen q);
  void QuellenSetzen(PlanZiehenQuellen q) { q_ = std::move(q); }
  PlanBearbeitung& Bearbeitung() { return b_; }

  // "Kopieren": the marked entries become the copy list.
  void popBlockkopierenClick();
  // "Ausschneiden": the marked entries become the cut list; refused (731,
  // 732) while one of them plays. True when cut.
  bool popBlockausschneidenClick();

  // Carries out a drag or a drag menu command: copies (bKopieren) or moves
  // the marked entries onto ZielObjekt's chain or to MausTag / MausZeit.
  // linkeTaste: the drag was made with the left button.
  void BlockVerschieben(bool bKopieren, bool linkeTaste);
  void ZiehenBeenden();

  // The release of a drag with the left button (imgBlockMouseUp step 2):
  // nothing when it lands where it started; else BlockVerschieben. False
  // when nothing was done.
  bool LinksLoslassen();
  // A drop on one of the marked entries' own place (ZielObjekt is a marked
  // entry at MausTag / MausZeit).
  bool AmStart() const;
  // ZielObjekt is one of the marked entries.
  bool ZielMarkiert() const;

  // The drag menu's commands.
  void popVerschiebenHierherClick();
  void popKopierenHierherClick();
  void popKopierenZeitmarkeClick();
  void popVerschiebenZeitmarkeClick();
  void popAbbrechenClick();

  // The situation of the block menu from the editing state (the device's
  // part is the caller's).
  PopBlockLage MenueLage(PopBlockLage geraet) const;

  Maustasten Tasten;

 private:
  bool spielt(const TTabellenObject& o) const;
  bool einerSpielt() const;
  void status(int panel, const std::string& text) const;
  void sanduhr(bool an) const;

  PlanBearbeitung& b_;
  PlanZiehenQuellen q_;
};

}  // namespace kavro::planner::weekplan
