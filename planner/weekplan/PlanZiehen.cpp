/*
 * Carries a drag of marked entries from the moving images to the paste, and decides which items of
 * the block menu show and are enabled. The free functions compute from the values handed to them,
 * while PlanZiehen works on the shared selection and model. Left release and the move and copy
 * commands check their own case and then end in BlockVerschieben, which fills the copied or the
 * cut list and calls BloeckeEinfuegen. ZielObjekt decides there between appending and placing at
 * MausZeit and MausTag, so it has to be kept or cleared before that call.
 */
#include "planner/weekplan/PlanZiehen.h"

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/Pixelmass.h"

namespace kavro::planner::weekplan {

namespace {

// Numbers of language texts, looked up by T(). The message boxes join two of them with
// kZeilenwechsel: first what is refused, then the reason.
constexpr int kTextNichtAnhaengen = 694;    // "An dem Block kann nichts angehangen werden."
constexpr int kTextZielSpielt = 695;        // "Dieser oder ein zugehöriger Block werden aktuell ausgespielt."
constexpr int kTextDerBlock = 696;          // "Der Block '"
constexpr int kTextNichtVerschiebbar = 697; // "' kann nicht verschoben werden."
constexpr int kTextWirdGespielt = 698;      // "Dieser wird momentan ausgespielt."
constexpr int kTextVerschiebenCaption = 699;  // "Block/Blöcke verschieben nicht möglich"
constexpr int kTextSchneidenNicht = 731;    // "Der Block / die Blöcke können nicht verschoben werden!"
constexpr int kTextSchneidenSpielt = 732;   // "Mindestens ein Block wird aktuell ausgespielt."
constexpr int kTextHierherNicht = 764;
constexpr int kTextHierherSpielt = 765;
constexpr int kTextZeitmarkeNicht = 766;
constexpr int kTextZeitmarkeSpielt = 767;
constexpr int kTextLoeschenEiner = 809;     // "Block l&öschen"
constexpr int kTextLoeschenViele = 810;     // "Blöcke löschen"
constexpr int kTextAnfuegen = 871;          // "Block anfügen an:"
constexpr int kTextVerschieben = 872;       // "Block verschieben nach Uhrzeit:"
constexpr int kTextAnfuegenViele = 873;     // "Blöcke anfügen an:"
constexpr int kTextVerschiebenViele = 874;  // "Blöcke verschieben nach Uhrzeit:"
constexpr int kTextKopieren = 878;          // "zum Kopieren"
constexpr int kTextKopierenViele = 879;     // "Blöcke zum Kopieren"
constexpr int kTextSchneiden = 880;         // "zum Ausschneiden"
constexpr int kTextSchneidenViele = 881;    // "Blöcke zum Ausschneiden"

const std::string kZeilenwechsel = "\r\n";

std::string T(int nr) { return texts::GetTextSprache(nr); }

bool Haupt(const TTabellenObject& o) { return !o.bUnterblock; }

// A row something can be appended to: it has a text and an entry ID, is not an empty slot and does
// not carry BlockID -2.
bool Blockzeile(const TTabellenObject& o) { return !o.Text.empty() && o.ID != 0 && !o.bLeer && o.BlockID != -2; }

using P = PopBlockPunkt;

}  // namespace

const std::array<PopBlockEintrag, kPopBlockAnzahl>& PopBlockEintraege() {
  static const std::array<PopBlockEintrag, kPopBlockAnzahl> e{{
      {P::popBlockbearbeiten, "popBlockbearbeiten", 269},
      {P::popDateiFenster, "popDateiFenster", 268},
      {P::popBlockStart, "popBlockStart", 264},
      {P::popZeitmarke, "popZeitmarke", 267},
      {P::popBlockHilfslinie, "popBlockHilfslinie", 286},
      {P::popBlockkopieren, "popBlockkopieren", 260},
      {P::popBlockausschneiden, "popBlockausschneiden", 259},
      {P::popBlockEinfuegen, "popBlockEinfuegen", 258},
      {P::popBlockEinfuegenZeitmarke, "popBlockEinfuegenZeitmarke", 257},
      {P::popVerschiebenHierher, "popVerschiebenHierher", 256},
      {P::popKopierenHierher, "popKopierenHierher", 263},
      {P::popVerschiebenZeitmarke, "popVerschiebenZeitmarke", 281},
      {P::popKopierenZeitmarke, "popKopierenZeitmarke", 288},
      {P::popBlockloeschen, "popBlockloeschen", 262},
      {P::popEPGbearbeiten, "popEPGbearbeiten", 1132},
      {P::popEigenschaften, "popEigenschaften", 1050},
      {P::popAbbrechen, "popAbbrechen", 284},
  }};
  return e;
}

// True after a click on a single running cell, where PopBlockEntscheiden hides every item.
bool PopBlockZustand::Leer() const { return std::none_of(Sichtbar.begin(), Sichtbar.end(), [](bool s) { return s; }); }

PopBlockZustand PopBlockAnfang() {
  PopBlockZustand z;
  z.Sichtbar.fill(true);
  z.Frei.fill(true);
  // The files entry stays hidden until the first right click shows all.
  z.Sichtbar[static_cast<std::size_t>(P::popDateiFenster)] = false;
  return z;
}

// Starts from the previous state. Visibility is refilled in both branches, but a Frei flag that
// the branch taken does not set keeps its value from the earlier call, so the caller has to pass
// the last result back in.
PopBlockZustand PopBlockEntscheiden(const PopBlockLage& l, const PopBlockZustand& vorher) {
  PopBlockZustand z = vorher;
  const auto zeigen = [&z](P p, bool an) { z.Sichtbar[static_cast<std::size_t>(p)] = an; };
  const auto frei = [&z](P p, bool an) { z.Frei[static_cast<std::size_t>(p)] = an; };

  zeigen(P::popBlockHilfslinie, false);
  frei(P::popEPGbearbeiten, false);
  frei(P::popZeitmarke, true);

  if (l.BlockGezogen) {
    z.Sichtbar.fill(false);
    // Moving here needs a real, active entry under the pointer. The item shows for such a target
    // but is disabled when that target is the current block or itself marked, since a block cannot
    // be appended to itself.
    if (l.ZielGesetzt && l.ZielID != 0 && !l.ZielInaktiv) {
      zeigen(P::popVerschiebenHierher, true);
      frei(P::popVerschiebenHierher, !l.ZielIstAktuellerBlock && !l.ZielIstErsterMarkierter && !l.ZielIstMarkiert);
    }
    for (P p : {P::popKopierenZeitmarke, P::popVerschiebenZeitmarke, P::popAbbrechen}) {
      zeigen(p, true);
      frei(p, true);
    }
    return z;
  }

  frei(P::popEPGbearbeiten, l.ReglerArt == 14 && l.EPGAn && !l.ZelleUnterblock);
  frei(P::popBlockHilfslinie, !l.Gehalten && !l.WiederherstellungLaeuft && !l.Schreibgeschuetzt &&
                                  l.PlayerEintraege == 1 && !l.ManuellGesperrt && l.SenderID < 10000);
  z.Sichtbar.fill(true);
  for (P p : {P::popKopierenHierher, P::popVerschiebenHierher, P::popAbbrechen, P::popVerschiebenZeitmarke,
              P::popKopierenZeitmarke})
    zeigen(p, false);
  // The start tolerates zero or one player entry, whereas the helper line above needs exactly one.
  // An original duration of 0 also disables it, which covers a missing cell, for which MenueLage
  // reports 0.
  frei(P::popBlockStart, l.ZelleDauerOriginal != 0 && !l.Gehalten && !l.Schreibgeschuetzt && l.PlayerEintraege <= 1 &&
                             l.SenderID <= 10000);
  if (l.AnzahlMarkiert <= 1) {
    if (l.ZelleLaeuft) {
      z.Sichtbar.fill(false);
      return z;
    }
    frei(P::popEigenschaften, true);
  } else {
    frei(P::popEigenschaften, !l.ZelleUnterblock);
    // With several marked, all must share one HauptBlockID and the main entry must be among them.
    // Three cells of chain 5 including its main entry enable the item; cells of chains 5 and 7 do
    // not.
    frei(P::popZeitmarke, l.MarkierteEineKette && l.MarkierteMitHaupt);
  }
  frei(P::popBlockEinfuegen, l.ListenGefuellt);
  frei(P::popBlockEinfuegenZeitmarke, l.ListenGefuellt);
  return z;
}

// The plural needs the clicked cell to be part of the marking: with three rows marked and a click
// on a fourth, the caption stays singular.
int LoeschenCaptionText(bool aktuellMarkiert, int markierteZeilen) {
  return aktuellMarkiert && markierteZeilen > 1 ? kTextLoeschenViele : kTextLoeschenEiner;
}

// True when a cell differs from the first in day or sender. Their times then share no common axis,
// so the images are stacked instead of spaced by time. An empty list or a null first cell gives
// false.
bool ZiehBoxenStapeln(const std::vector<TabellenObjekt>& liste) {
  if (liste.empty() || !liste.front()) return false;
  const TTabellenObject& a = *liste.front();
  return std::any_of(liste.begin(), liste.end(),
                     [&](const TabellenObjekt& o) { return o && (o->Tag != a.Tag || o->SenderID != a.SenderID); });
}

// Drops null cells, which ZiehBoxenLegen relies on because it dereferences each element. An empty
// list reaches the sort with hoch = -1.
std::vector<TabellenObjekt> ZiehBoxenReihenfolge(const std::vector<TabellenObjekt>& liste) {
  std::vector<TabellenObjekt> r;
  for (const TabellenObjekt& o : liste)
    if (o) r.push_back(o);
  // Kept layout: the first image is the entry the paste puts at the target
  // time, so the images stand where the entries will land.
  if (!ZiehBoxenStapeln(r)) ObjekteNachSortierung(r, static_cast<int>(r.size()) - 1);
  return r;
}

// Works in two passes: the boxes are laid out from 0 downwards, then all are shifted so that box k
// lies at panOben. Box k is invisible but still takes its room and serves as the anchor. With tops
// 0 and 40, k = 1 and panOben = 100, the shift is 60 and the tops become 60 and 100.
std::vector<ZiehBox> ZiehBoxenLegen(const std::vector<TabellenObjekt>& liste, int k, std::int32_t panOben,
                                    std::int32_t zoom) {
  const bool stapeln = ZiehBoxenStapeln(liste);
  std::vector<ZiehBox> boxen(liste.size());
  int letzteHaupt = -1;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const TTabellenObject& o = *liste[i];
    // A negative duration counts as 0, and at least 2 pixels remain so that a very short entry
    // still has a visible image.
    boxen[i].Hoehe = std::max(ZeitInPixel(std::max(o.iDauer, 0), zoom), 2);
    boxen[i].Sichtbar = static_cast<int>(i) != k;
    if (i == 0) {
      // A chained entry sits directly below its predecessor. A main entry is placed by its time
      // distance from the last main entry, which keeps the gaps between blocks; with no main entry
      // before it, it is stacked too.
      boxen[i].Oben = 0;
    } else if (stapeln || !Haupt(o) || letzteHaupt < 0) {
      boxen[i].Oben = boxen[i - 1].Oben + boxen[i - 1].Hoehe;
    } else {
      const TTabellenObject& m = *liste[static_cast<std::size_t>(letzteHaupt)];
      boxen[i].Oben = boxen[static_cast<std::size_t>(letzteHaupt)].Oben + ZeitInPixel(o.Zeit, zoom) -
                      ZeitInPixel(m.Zeit, zoom);
    }
    if (Haupt(o)) letzteHaupt = static_cast<int>(i);
  }
  // A k outside the list, such as -1, makes the first box the anchor, and then no box is hidden.
  const std::size_t anker = k >= 0 && static_cast<std::size_t>(k) < boxen.size() ? static_cast<std::size_t>(k) : 0;
  if (!boxen.empty()) {
    const std::int32_t verschiebung = panOben - boxen[anker].Oben;
    for (ZiehBox& b : boxen) b.Oben += verschiebung;
  }
  return boxen;
}

// Returns the column counted from 1, or 0 when x hits none. Only the left button gets a second
// pass with a margin of 10; for the right button that pass repeats the first.
int ZielSpalte(std::int32_t x, const std::vector<SpaltenBereich>& spalten, bool linkeTaste) {
  // The column that holds x itself comes first: the widened margins of
  // neighbouring columns overlap, and a panel standing exactly on a
  // column's left edge would otherwise land in the column before it.
  for (const std::int32_t rand : {0, linkeTaste ? 10 : 0}) {
    for (std::size_t c = 0; c < spalten.size(); ++c) {
      const SpaltenBereich& s = spalten[c];
      if (!s.Sichtbar || s.Breite <= 0) continue;
      // With columns at 0..99 and 100..199, x = 100 gives 2 in the pass without margin, though
      // column 1 widened by 10 would hold it too. x = 205 gives 2 with the left button and 0 with
      // the right.
      if (x >= s.Links - rand && x < s.Links + s.Breite + rand) return static_cast<int>(c) + 1;
    }
  }
  return 0;
}

// With the left button only Alt appends, and not to a running or marked target. With the right
// button a target of another chain is enough, while one of the dragged chain needs Alt and must
// not be running. Dragging ID 7 of chain 5 onto ID 9 of chain 6 therefore appends without Alt.
bool ZiehAnhaengen(const TTabellenObject* ziel, const TTabellenObject& gezogen, const Maustasten& tasten,
                   bool zielMarkiert) {
  if (!ziel || !Blockzeile(*ziel) || ziel->bInaktiv) return false;
  if (tasten.Links) return tasten.Alt && !ziel->bLaeuft && !zielMarkiert;
  const bool fremd = ziel->ID != gezogen.ID && ziel->HauptBlockID != gezogen.HauptBlockID;
  return fremd || (tasten.Alt && !ziel->bLaeuft);
}

// Three blocks over an entry give "3 Blöcke anfügen an: " and its name. A count of 0 or 1 uses the
// singular text without a number.
std::string ZiehStatusText(bool anhaengen, int anzahl, const std::string& zielName, std::int32_t minute) {
  const std::string wohin = anhaengen ? zielName : common::MinutenInZeit(minute);
  if (anzahl <= 1) return T(anhaengen ? kTextAnfuegen : kTextVerschieben) + " " + wohin;
  return std::to_string(anzahl) + " " + T(anhaengen ? kTextAnfuegenViele : kTextVerschiebenViele) + " " + wohin;
}

PlanZiehen::PlanZiehen(PlanBearbeitung& b, PlanZiehenQuellen q) : b_(b), q_(std::move(q)) {}

void PlanZiehen::status(int panel, const std::string& text) const {
  if (q_.Status) q_.Status(panel, text);
}

void PlanZiehen::sanduhr(bool an) const {
  if (q_.Sanduhr) q_.Sanduhr(an);
}

// The row's own flag is enough; otherwise the callback decides. With no callback set, only the
// flag counts.
bool PlanZiehen::spielt(const TTabellenObject& o) const {
  if (o.bLaeuft) return true;
  return q_.WirdAusgespielt && q_.WirdAusgespielt(o);
}

bool PlanZiehen::einerSpielt() const {
  const auto& liste = b_.Modell.SelektierteObjekte;
  return std::any_of(liste.begin(), liste.end(), [this](const TabellenObjekt& o) { return o && spielt(*o); });
}

// The marking is ordered before it is copied, so that chained entries follow their main entry in
// the list the paste reads.
void PlanZiehen::popBlockkopierenClick() {
  sanduhr(true);
  b_.Selektion.SelektionOrdnen();
  Wochenplan& m = b_.Modell;
  m.KopierteObjekte = m.SelektierteObjekte;
  const auto n = m.KopierteObjekte.size();
  const TabellenObjekt& akt = b_.Selektion.AktuellesObjekt;
  status(0, n == 1 ? (akt ? akt->Text : m.KopierteObjekte.front()->Text) + " " + T(kTextKopieren)
                   : std::to_string(n) + " " + T(kTextKopierenViele));
  // At most one of the two lists is filled after a copy or a cut; clearing the other keeps a later
  // paste from finding both.
  m.AusgeschnitteneObjekte.clear();
  sanduhr(false);
}

// Only notes the entries for a later paste; the plan stays as it is. One playing entry refuses the
// whole cut before either list is touched.
bool PlanZiehen::popBlockausschneidenClick() {
  if (einerSpielt()) {
    texts::MsgBox(T(kTextSchneidenNicht) + kZeilenwechsel + T(kTextSchneidenSpielt));
    ZiehenBeenden();
    return false;
  }
  sanduhr(true);
  Wochenplan& m = b_.Modell;
  m.AusgeschnitteneObjekte = m.SelektierteObjekte;
  const auto n = m.AusgeschnitteneObjekte.size();
  const TabellenObjekt& akt = b_.Selektion.AktuellesObjekt;
  status(0, n == 1 ? (akt ? akt->Text : m.AusgeschnitteneObjekte.front()->Text) + " " + T(kTextSchneiden)
                   : std::to_string(n) + " " + T(kTextSchneidenViele));
  m.KopierteObjekte.clear();
  sanduhr(false);
  return true;
}

// Only the images go. BlockGezogen and ZielObjekt are left to the caller.
void PlanZiehen::ZiehenBeenden() {
  if (q_.BoxenWeg) q_.BoxenWeg();
}

// Refuses a playing target first, then a move of playing entries, and only after that changes the
// lists, pastes and redraws the affected columns. A message box therefore means that nothing was
// pasted.
void PlanZiehen::BlockVerschieben(bool bKopieren, bool linkeTaste) {
  PlanSelektion& sel = b_.Selektion;
  Wochenplan& m = b_.Modell;
  sel.BlockGezogen = false;
  // An inactive target counts as none, so the blocks go to the time under the pointer.
  if (sel.ZielObjekt && sel.ZielObjekt->bInaktiv) sel.ZielObjekt = nullptr;
  if (sel.ZielObjekt && sel.ZielObjekt->ID != 0 && spielt(*sel.ZielObjekt)) {
    texts::MsgBox(T(kTextNichtAnhaengen) + kZeilenwechsel + T(kTextZielSpielt));
    ZiehenBeenden();
    sel.ZielObjekt = nullptr;
    return;
  }
  sel.SelektionOrdnen();
  // Copies rather than references: the source and target of this drag are still needed after the
  // paste, whatever happens to the shared fields.
  const TabellenObjekt gezogen = sel.AktuellesObjekt;
  const TabellenObjekt ziel = sel.ZielObjekt;
  if (!m.SelektierteObjekte.empty()) {
    // Only a move is refused for a playing entry; a copy leaves the original where it is.
    if (!bKopieren) {
      for (const TabellenObjekt& o : m.SelektierteObjekte) {
        if (!o || !spielt(*o)) continue;
        texts::MsgBox(T(kTextDerBlock) + o->Name + T(kTextNichtVerschiebbar) + kZeilenwechsel + T(kTextWirdGespielt),
                      T(kTextVerschiebenCaption), texts::kMbOk | texts::kMbIconError);
        ZiehenBeenden();
        return;
      }
    }
    sanduhr(true);
    m.KopierteObjekte.clear();
    m.AusgeschnitteneObjekte.clear();
    (bKopieren ? m.KopierteObjekte : m.AusgeschnitteneObjekte) = m.SelektierteObjekte;
    const TTabellenObject& erster = *m.SelektierteObjekte.front();
    // Without a target this is false and the time decides. With one, the right button or Alt
    // appends; a plain left drag does so only when the first entry is chained, as that entry
    // cannot stand at a time of its own.
    const bool anhaengen =
        ziel && !ziel->Text.empty() && (Tasten.Alt || (linkeTaste && !Haupt(erster)) || !linkeTaste);
    if (anhaengen)
      b_.Einfuegen.BloeckeEinfuegen(0, 0, ziel->HauptBlockID, ziel->Zeile);
    else
      b_.Einfuegen.BloeckeEinfuegen(sel.MausZeit, sel.MausTag, 0, 0);
  }
  ZiehenBeenden();
  if (gezogen) {
    // Source and target columns are collected here and drawn together by BlockArrayZeichnen below.
    // A move from day 2 to day 4 adds both; within day 2 only one is added.
    m.BlockArrayAdd(gezogen->Tag, gezogen->SenderID);
    const std::int32_t zielTag = ziel ? ziel->Tag : sel.MausTag;
    if (zielTag != gezogen->Tag) m.BlockArrayAdd(zielTag, gezogen->SenderID);
    if (!bKopieren && gezogen->bHilfslinienObjekt && q_.HilfslinieEintragEntfernen)
      q_.HilfslinieEintragEntfernen(gezogen->ID);
  }
  sel.ZielObjekt = nullptr;
  m.BlockArrayZeichnen();
  m.EingefuegteBlockzeiten.clear();
  sanduhr(false);
}

// Compares IDs and not cells, because one entry can show in several cells. ID 0 is no entry and
// never matches.
bool PlanZiehen::ZielMarkiert() const {
  const TabellenObjekt& ziel = b_.Selektion.ZielObjekt;
  if (!ziel || ziel->ID == 0) return false;
  const auto& liste = b_.Modell.SelektierteObjekte;
  return std::any_of(liste.begin(), liste.end(), [&](const TabellenObjekt& o) { return o && o->ID == ziel->ID; });
}

// True when the pointer is back on a marked entry at exactly its own start. For an entry with Zeit
// 600 on day 3, MausZeit 600 on that day gives true, while 605 gives false and counts as a small
// move.
bool PlanZiehen::AmStart() const {
  const PlanSelektion& sel = b_.Selektion;
  if (!sel.ZielObjekt || sel.ZielObjekt->ID == 0) return false;
  for (const TabellenObjekt& o : b_.Modell.SelektierteObjekte)
    if (o && o->ID == sel.ZielObjekt->ID) return o->Zeit == sel.MausZeit && o->Tag == sel.MausTag;
  return false;
}

// Returns false when the blocks were dropped where they started, and true once BlockVerschieben
// was called, even if that refused the move.
bool PlanZiehen::LinksLoslassen() {
  PlanSelektion& sel = b_.Selektion;
  // Has to run before ZielObjekt may be cleared below, since AmStart finds the entry through it.
  if (AmStart()) {
    ZiehenBeenden();
    sel.BlockGezogen = false;
    return false;
  }
  const TabellenObjekt& ziel = sel.ZielObjekt;
  // Without Alt the target is dropped and the time decides. With Alt the same happens for a
  // playing, marked or inactive target, so the message about a playing target does not appear on
  // this path.
  if (!Tasten.Alt || (ziel && (spielt(*ziel) || ZielMarkiert() || ziel->bInaktiv))) sel.ZielObjekt = nullptr;
  BlockVerschieben(false, true);
  return true;
}

// Leaves ZielObjekt set and passes false for the left button, so BlockVerschieben appends to any
// target that has a text.
void PlanZiehen::popVerschiebenHierherClick() {
  if (einerSpielt()) {
    texts::MsgBox(T(kTextHierherNicht) + kZeilenwechsel + T(kTextHierherSpielt));
    ZiehenBeenden();
    return;
  }
  BlockVerschieben(false, false);
}

void PlanZiehen::popKopierenHierherClick() { BlockVerschieben(true, false); }

// Ends the drag without a message when a marked entry already starts at the chosen time and day,
// as the copy would land on its original.
void PlanZiehen::popKopierenZeitmarkeClick() {
  PlanSelektion& sel = b_.Selektion;
  for (const TabellenObjekt& o : b_.Modell.SelektierteObjekte)
    if (o && o->Zeit == sel.MausZeit && o->Tag == sel.MausTag) {
      ZiehenBeenden();
      return;
    }
  // With no target BlockVerschieben cannot append, so MausZeit and MausTag decide.
  sel.ZielObjekt = nullptr;
  BlockVerschieben(true, true);
}

// One pass makes both checks for each entry in list order: a start equal to the chosen time ends
// the drag silently, a playing entry ends it with a message. Whichever comes first decides.
void PlanZiehen::popVerschiebenZeitmarkeClick() {
  PlanSelektion& sel = b_.Selektion;
  for (const TabellenObjekt& o : b_.Modell.SelektierteObjekte) {
    if (!o) continue;
    if (o->Zeit == sel.MausZeit && o->Tag == sel.MausTag) {
      ZiehenBeenden();
      return;
    }
    if (spielt(*o)) {
      texts::MsgBox(T(kTextZeitmarkeNicht) + kZeilenwechsel + T(kTextZeitmarkeSpielt));
      ZiehenBeenden();
      return;
    }
  }
  sel.ZielObjekt = nullptr;
  BlockVerschieben(false, true);
}

// Resetting BlockGezogen matters for the next menu: MenueLage passes it on, and
// PopBlockEntscheiden would otherwise offer the drag items again.
void PlanZiehen::popAbbrechenClick() {
  ZiehenBeenden();
  b_.Selektion.BlockGezogen = false;
}

// Takes the caller's state by value and fills in what selection and lists know. Fields not set
// here, such as ReglerArt, Gehalten or PlayerEintraege, pass through unchanged to
// PopBlockEntscheiden.
PopBlockLage PlanZiehen::MenueLage(PopBlockLage l) const {
  const PlanSelektion& sel = b_.Selektion;
  const auto& liste = b_.Modell.SelektierteObjekte;
  l.BlockGezogen = sel.BlockGezogen;
  const TabellenObjekt& ziel = sel.ZielObjekt;
  l.ZielGesetzt = ziel != nullptr;
  l.ZielID = ziel ? ziel->ID : 0;
  l.ZielInaktiv = ziel && ziel->bInaktiv;
  // Without a callback the ID is 0, which the next test excludes, so no target counts as the
  // current block.
  const std::int32_t aktuell = q_.AktuelleID ? q_.AktuelleID() : 0;
  l.ZielIstAktuellerBlock = ziel && aktuell != 0 && ziel->ID == aktuell;
  l.ZielIstErsterMarkierter = ziel && !liste.empty() && liste.front() && liste.front()->ID == ziel->ID;
  l.ZielIstMarkiert = ZielMarkiert();
  const TabellenObjekt& zelle = sel.AktuellesObjekt;
  l.ZelleLaeuft = zelle && spielt(*zelle);
  l.ZelleUnterblock = zelle && zelle->bUnterblock;
  l.ZelleDauerOriginal = zelle ? zelle->iDauerOriginal : 0;
  l.AnzahlMarkiert = static_cast<int>(liste.size());
  // The test for an empty list is needed because all_of is true on an empty range. A null cell
  // makes the result false.
  l.MarkierteEineKette =
      !liste.empty() && std::all_of(liste.begin(), liste.end(), [&](const TabellenObjekt& o) {
        return o && o->HauptBlockID == liste.front()->HauptBlockID;
      });
  l.MarkierteMitHaupt = std::any_of(liste.begin(), liste.end(), [](const TabellenObjekt& o) { return o && Haupt(*o); });
  l.ListenGefuellt = !b_.Modell.KopierteObjekte.empty() || !b_.Modell.AusgeschnitteneObjekte.empty();
  return l;
}

}  // namespace kavro::planner::weekplan
