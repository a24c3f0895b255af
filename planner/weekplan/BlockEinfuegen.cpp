/*
 * Writes new entries into the week plan table, from copied or cut cells or from one catalogue
 * block. A main entry carries its own day and start; a chained entry is written with day and start
 * 0, hangs on its main entry through HauptBlockID and is ordered by Zeile. Both insert paths first
 * put the computed starts to BlockEinfuegenErlaubt, then renumber the rows behind the insertion
 * point, then write through BlockzeitAnlegen, which notes the days to rebuild in the shared model.
 * Cut cells lose their old rows last. Times are frames, 25 to the second, so a shift of 1500 is
 * one minute.
 */
#include "planner/weekplan/BlockEinfuegen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/DatenFilter.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"

namespace kavro::planner::weekplan {

namespace {

using common::Filter;

constexpr int kTextBelegt = 916;             // "Zu dieser Zeit wurde bereits ein Block verplant."
constexpr int kTextNichtUm = 658;            // "Der Block kann nicht um"
constexpr int kTextEingefuegtWerden = 659;   // "eingefügt werden."
constexpr int kTextEineMinute = 660;         // "Soll der Block 1 Minute später ausgespielt werden?"
constexpr int kTextBlockEinfuegen = 661;     // "Block einfügen"
constexpr int kTextNichtEinfuegbar = 662;    // "Blöcke können nicht eingefügt werden."
constexpr int kTextTagesende = 663;          // "Tagesende erreicht."
constexpr int kTextEinfuegenUnmoeglich = 664;  // "Block/Blöcke einfügen nicht möglich"
constexpr int kTextKetteBelegt = 665;        // "Blöcke können nicht eingefügt werden."
constexpr int kTextNichtAnhaengen = 694;     // "An dem Block kann nichts angehangen werden."
constexpr int kTextWirdAusgespielt = 701;    // "Dieser oder ein zugehöriger Block werden aktuell ausgespielt."
constexpr int kTextGesperrt = 702;           // "... Dieser fällt in den gesperrten Bereich."
constexpr int kTextBlockNicht = 704;         // "Der Block kann nicht eingefügt werden."
constexpr int kTextBlockLeer = 8994;         // "Der Block ist leer ... nicht in den Sendeplan eingefügt."

const std::string kZeilenwechsel = "\r\n";

std::string T(int nr) { return texts::GetTextSprache(nr); }

// Block end wins when a cell carries both marks. BlockzeitAnlegen turns the number back into the
// two flags.
std::int32_t StartTyp(const TTabellenObject& o) { return o.bNachBlockende ? 2 : o.bNachClipende ? 1 : 0; }

bool Hauptzeile(const TTabellenObject& o) { return !o.bUnterblock; }

// The entry's own repeat flag from its row; the cell's when the row is gone.
std::int32_t Wiederholung(const TTabellenObject& o) {
  // Whether the row was found is judged by the ID afterwards; the test for 0 keeps a cell without
  // an entry from matching an empty record.
  common::cBlockZeiten z;
  z.LadenID(o.ID);
  if (z.ID == o.ID && o.ID != 0) return z.Wiederholen == -1 ? -1 : 0;
  return o.iWiederholen == -1 && !o.bEndlos ? -1 : 0;
}

// The rows of a chain behind a given Zeile. The vector is moved out of the local record, so the
// rows live on with the caller. The main entry carries its own ID as HauptBlockID, which is why
// callers skip it by ID.
std::vector<std::unique_ptr<common::cBlockZeiten>> KetteLaden(std::int32_t haupt, std::int32_t nachZeile) {
  common::cBlockZeiten z;
  z.SetFilter(Filter::gleich("HauptBlockID", haupt) &&
              Filter::bedingung("Zeile", Filter::Vergleich::Groesser, common::Wert{nachZeile}));
  z.AlleLaden();
  return std::move(z.BlockZeiten);
}

}  // namespace

bool BlockEinfuegenErlaubt(std::int32_t tag, std::int32_t zeit, std::string& grund, std::int32_t senderID) {
  const common::KavroZustand& zustand = common::Zustand();
  if (zustand.oKavro.Clustergroesse == 1) return true;
  common::cBlockZeiten z;
  // Chained entries are stored with Tag 0, so the day filter leaves them out and a clash is found
  // between main entries of the same week plan.
  z.SetFilter(Filter::bedingung("HauptBlockID", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
              Filter::gleich("Tag", tag) && Filter::gleich("Zeit", zeit) && Filter::gleich("SenderID", senderID));
  if (z.Anzahl() > 0) {
    grund = T(kTextBelegt);
    return false;
  }
  if (tag != common::WochentagHeute()) return true;
  // Now by the device clock to the second; the lead time from the device.
  const std::int32_t jetzt = common::DatumZeitInFrames(common::JetztAmGeraet()) / 25 * 25;
  const std::int32_t vorlauf = zustand.oKavro.SendeDauer;
  // Both ends are blocked: with jetzt 1000000 and a lead of 250, the starts 1000000 to 1000250 are
  // refused and 1000251 passes. A start earlier today passes too.
  if (jetzt <= zeit && zeit <= jetzt + vorlauf) {
    grund.clear();
    return false;
  }
  return true;
}

std::int32_t BlockzeitAnlegen(const NeueBlockzeit& neu, Wochenplan& modell) {
  common::cBlockZeiten z;
  z.Neu = true;
  z.BlockID = neu.BlockID;
  z.Tag = neu.Tag;
  z.Zeit = neu.Zeit;
  z.SenderID = neu.SenderID;
  z.HauptBlockID = neu.HauptBlockID;
  z.Zeile = neu.Zeile;
  z.Wiederholen = neu.Wiederholen;
  z.Zufall = neu.Zufall;
  z.StartClipende = neu.StartTyp == 1;
  z.StartBlockende = neu.StartTyp == 2;
  z.AudioGesetzt = neu.AudioAn;
  z.Audiokanal = neu.Audiokanal;
  z.Farbe = 0;
  z.Speichern();
  // An ID still 0 after saving means no row was written, so the model must not learn of it.
  if (z.ID == 0) return 0;
  modell.EingefuegteBlockzeiten.push_back({neu.Tag, neu.SenderID, z.ID});
  if (neu.Tag > 0) {
    modell.BlockArrayAdd(neu.Tag, neu.SenderID);
  } else {
    // A chained entry has no day of its own; the day to rebuild comes from its main entry, which
    // therefore has to be stored first.
    common::cBlockZeiten haupt;
    haupt.LadenID(neu.HauptBlockID);
    if (haupt.ID != 0) modell.BlockArrayAdd(haupt.Tag, haupt.SenderID);
  }
  return z.ID;
}

// The rows are sorted by their old Zeile before they get new numbers, so their order holds and
// gaps close. With von 3 and erste 6, rows 3, 4 and 7 become 6, 7 and 8. The pointers in kette
// belong to z, which has to live until the last row is saved.
void ZeilenVerschieben(std::int32_t haupt, std::int32_t von, std::int32_t erste) {
  common::cBlockZeiten z;
  z.SetFilter(Filter::gleich("HauptBlockID", haupt));
  z.AlleLaden();
  std::vector<common::cBlockZeiten*> kette;
  for (const auto& e : z.BlockZeiten)
    if (e->ID != haupt && e->Zeile >= von) kette.push_back(e.get());
  std::stable_sort(kette.begin(), kette.end(), [](const auto* a, const auto* b) { return a->Zeile < b->Zeile; });
  std::int32_t nr = erste;
  for (common::cBlockZeiten* e : kette) {
    e->Zeile = nr++;
    e->Speichern();
  }
}

// Keeps references to the selection and its model, so both must outlive this object.
BlockEinfuegen::BlockEinfuegen(PlanSelektion& selektion, EinfuegenQuellen q)
    : sel_(selektion), m_(selektion.Modell()), q_(std::move(q)) {}

std::int32_t BlockEinfuegen::sender() const { return q_.SenderID ? q_.SenderID() : 0; }

bool BlockEinfuegen::Erlaubt(std::int32_t tag, std::int32_t zeit, std::string& grund) const {
  return BlockEinfuegenErlaubt(tag, zeit, grund, sender());
}

void BlockEinfuegen::zugVerstecken() {
  if (q_.ZugVerstecken) q_.ZugVerstecken();
}

bool BlockEinfuegen::BloeckeEinfuegen(std::int32_t zielZeit, std::int32_t zielTag, std::int32_t zielHaupt,
                                      std::int32_t zeileBeginn) {
  sel_.SelektionOrdnen();
  if (q_.Sanduhr) q_.Sanduhr(true);
  // The days of the previous insertion are noted once more before its list is emptied for this
  // one.
  for (const PBlockArray& b : m_.EingefuegteBlockzeiten) m_.BlockArrayAdd(b.Tag, b.SenderID);
  m_.EingefuegteBlockzeiten.clear();
  const bool verschieben = !m_.AusgeschnitteneObjekte.empty();
  // The cut cells also become the copied ones: the cut list is emptied at the end of a move, and a
  // further paste then works as a copy of the same cells.
  if (verschieben) m_.KopierteObjekte = m_.AusgeschnitteneObjekte;
  std::vector<TabellenObjekt> L;
  for (const TabellenObjekt& o : verschieben ? m_.AusgeschnitteneObjekte : m_.KopierteObjekte)
    if (o) L.push_back(o);
  const std::size_t n = L.size();
  std::vector<bool> nicht(n, false);         // left out
  std::vector<std::int32_t> neueZeit(n, 0);  // start after one-minute shifts
  std::vector<bool> eingefuegt(n, false);
  bool ergebnis = true;
  const std::int32_t senderID = sender();
  std::string grund;

  // The source days are noted up front, while the cells still hold their old Tag; a move changes
  // some of them further down.
  for (const TabellenObjekt& o : L) m_.BlockArrayAdd(o->Tag, o->SenderID);
  // An empty L counts as layout without L[0] being read, since all_of then never runs its test.
  // The branches below check n for that reason.
  const bool layout =
      zielHaupt == 0 && std::all_of(L.begin(), L.end(), [&](const TabellenObjekt& o) { return o->Tag == L[0]->Tag; });

  if (n > 0 && layout) {
    // The order matters to both passes: a main entry is placed by its distance from the main entry
    // before it, and a chained one goes to the main entry written last.
    ObjekteNachSortierung(L, static_cast<int>(n) - 1);
    // First pass, which asks and writes nothing. s and e are the start and end of the current
    // entry at the target, z is the source start of the last main entry and s0 its target start.
    // Main entries at 15000 and 45000 pasted at 90000 give 90000 and 90000 + 30000 = 120000; a
    // chained entry starts at the end of the one before it.
    std::int32_t s = 0, e = 0, z = 0, s0 = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const TTabellenObject& o = *L[i];
      if (i == 0) {
        s = zielZeit;
        z = o.Zeit;
        s0 = s;
      } else if (Hauptzeile(o)) {
        s = s0 + (o.Zeit - z);
        z = o.Zeit;
        s0 = s;
      } else {
        s = e;
      }
      e = s + std::max(o.iDauerOriginal, 0);
      // An entry that already stands at the target day and time is not put to the check.
      if (nicht[i] || (o.Tag == zielTag && o.Zeit == zielZeit)) continue;
      bool abbrechen = false;
      // The check runs again after each yes, until a start is free or the operator gives another
      // answer.
      while (!Erlaubt(zielTag, s, grund)) {
        const std::string frage = T(kTextNichtUm) + " " + common::FramesInZeit(s, 25) + " " +
                                  T(kTextEingefuegtWerden) + kZeilenwechsel + grund + kZeilenwechsel +
                                  T(kTextEineMinute);
        const int antwort =
            texts::MsgBox(frage, T(kTextBlockEinfuegen), texts::kMbYesNoCancel | texts::kMbIconQuestion);
        if (antwort == texts::kIdYes) {
          s += 1500;
          e += 1500;
          neueZeit[i] = s;
          // Moving s0 carries the shift on to the later main entries: if 90000 becomes 91500, the
          // one 30000 frames behind it is tried at 121500 instead of 120000. For the first entry
          // zielZeit moves too, because the second pass starts from it.
          if (Hauptzeile(o)) s0 = s;
          if (i == 0) zielZeit = s;
          continue;
        }
        if (antwort == texts::kIdNo) {
          // No drops this entry together with its whole chain, including members that passed the
          // check earlier in the loop, so that no chain is written in part. The pass then goes on
          // with the next entry.
          for (std::size_t k = 0; k < n; ++k)
            if (k == i || L[k]->HauptBlockID == o.HauptBlockID) nicht[k] = true;
          break;
        }
        // Cancel drops this entry and the ones after it; what was accepted before is still
        // inserted.
        for (std::size_t k = i; k < n; ++k) nicht[k] = true;
        abbrechen = true;
        break;
      }
      if (abbrechen) break;
    }

    // Second pass, which writes. M is the main entry that chained rows are hung on, nr the next
    // Zeile in its chain and letzte the last ID written.
    std::int32_t M = 0, nr = 1, letzte = 0;
    z = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const TTabellenObject& o = *L[i];
      if (i == 0) {
        bool audio = o.bAudio;
        std::int32_t spur = o.iAudio;
        // The first cell may be a chained entry whose main entry was not copied. It becomes a main
        // entry here, and as chained rows are written without audio settings, it takes them from
        // its block.
        if (!Hauptzeile(o)) {
          common::cBlock b;
          audio = b.LadenBlockID(o.BlockID) && b.AudioGesetzt;
          spur = audio ? b.Audiokanal : 0;
        }
        // Set even when the first entry is left out, because the next main entry measures its
        // distance from here.
        z = o.Zeit;
        if (!nicht[i]) {
          M = letzte = BlockzeitAnlegen({o.BlockID, zielTag, zielZeit, senderID, 0, 0, Wiederholung(o), o.bZufall,
                                         StartTyp(o), audio, spur},
                                        m_);
          eingefuegt[i] = M != 0;
          nr = 1;
        }
      } else if (!nicht[i] && !Hauptzeile(o)) {
        // Without a written main entry there is nothing to hang the row on, so it is passed over
        // and stays unmarked in eingefuegt.
        if (M != 0) {
          letzte = BlockzeitAnlegen({o.BlockID, 0, 0, 0, M, nr, 0, false, 0, false, 0}, m_);
          eingefuegt[i] = letzte != 0;
          ++nr;
        }
      } else if (!nicht[i]) {
        // A start the operator shifted is taken as it is, otherwise the source distance is added.
        // A main entry that was left out changes neither zielZeit nor z, so the next one still
        // lands at its full distance: sources 0, 30000 and 60000 without the middle one give
        // zielZeit + 60000.
        zielZeit = neueZeit[i] != 0 ? neueZeit[i] : zielZeit + (o.Zeit - z);
        // A start at or past the day's end stops the paste. Entries written so far stay, and the
        // box counts the rest, this one included.
        if (zielZeit >= kFramesProTag) {
          texts::MsgBox(std::to_string(n - i) + " " + T(kTextNichtEinfuegbar) + kZeilenwechsel + T(kTextTagesende),
                        T(kTextEinfuegenUnmoeglich), texts::kMbOk | texts::kMbIconInformation);
          ergebnis = false;
          break;
        }
        z = o.Zeit;
        M = letzte = BlockzeitAnlegen(
            {o.BlockID, zielTag, zielZeit, senderID, 0, 0, Wiederholung(o), o.bZufall, StartTyp(o), o.bAudio, o.iAudio},
            m_);
        eingefuegt[i] = M != 0;
        nr = 1;
      }
      m_.BlockzeitTageMerken(o.ID);
      if (letzte != 0) m_.BlockzeitTageMerken(letzte);
    }
  } else if (n > 0) {
    // Stacked: the first becomes a main entry at the target time (or the
    // list goes behind the target), all others chained in list order.
    std::int32_t s = zielZeit;
    std::int32_t d = zielTag;
    if (zielHaupt != 0 && sel_.ZielObjekt) {
      // Behind a target the list starts where the target ends; a negative duration counts as 0
      // here and in the sums below.
      s = sel_.ZielObjekt->Zeit + std::max(sel_.ZielObjekt->iDauerOriginal, 0);
      d = sel_.ZielObjekt->Tag;
    }
    const std::int32_t s1 = s;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t e = s + std::max(L[i]->iDauerOriginal, 0);
      // One refused start rules out the whole list, without a question. Durations of 3000 and 4500
      // pasted at 90000 are checked at 90000 and 93000.
      if (!Erlaubt(d, s, grund)) std::fill(nicht.begin(), nicht.end(), true);
      s = e;
    }
    std::int32_t M = zielHaupt;
    if (M != 0 && !nicht[0]) {
      // The chain behind the insertion point moves back by the pasted
      // entries; each of its starts must stay free.
      std::int32_t p = s1;
      // p becomes the start of the first follower after the paste: from s1 100000, pasted
      // durations 3000 and 4500 give 107500. Each further follower adds the duration of the block
      // before it.
      for (const TabellenObjekt& o : L) p += std::max(o->iDauerOriginal, 0);
      common::cDatenBlock dauern;
      const auto kette = KetteLaden(M, zeileBeginn);
      for (const auto& k : kette) {
        if (k->ID == M) continue;
        // A refusal returns before a row has been changed, and the cut list stays filled, so the
        // move can be tried again. The busy cursor must be switched off here because the common
        // ending is skipped.
        if (!Erlaubt(d, p, grund)) {
          texts::MsgBox(T(kTextKetteBelegt) + kZeilenwechsel + grund);
          if (q_.Sanduhr) q_.Sanduhr(false);
          return false;
        }
        p += std::max(dauern.DauerErmittelnBlockID(k->BlockID), 0);
      }
      // Opens a gap of n numbers. With zeileBeginn 2 and three pasted entries, the old rows 3 and
      // 4 become 6 and 7, and the loop below fills 3, 4 and 5.
      ZeilenVerschieben(M, zeileBeginn + 1, zeileBeginn + 1 + static_cast<std::int32_t>(n));
    }
    std::int32_t nr = zeileBeginn;
    for (std::size_t i = 0; i < n; ++i) {
      const TTabellenObject& o = *L[i];
      if (nicht[i]) break;
      std::int32_t id = 0;
      // Without a target the first entry written becomes the main entry. If writing it fails, M
      // stays 0 and the next entry takes that part.
      if (M == 0) {
        id = M = BlockzeitAnlegen({o.BlockID, zielTag, zielZeit, senderID, 0, 0, Wiederholung(o), o.bZufall,
                                   StartTyp(o), o.bAudio, o.iAudio},
                                  m_);
      } else {
        id = BlockzeitAnlegen({o.BlockID, 0, 0, 0, M, nr + 1, 0, false, 0, false, 0}, m_);
        ++nr;
      }
      eingefuegt[i] = id != 0;
      if (id != 0) m_.BlockzeitTageMerken(id);
    }
  }

  // A move: what was inserted leaves its old place; a main entry's chain
  // stays in the plan under its first entry as the new main entry.
  if (verschieben) {
    for (std::size_t i = 0; i < n; ++i) {
      // An entry that was left out or could not be written keeps its old row, so a move that stops
      // halfway loses nothing.
      if (!eingefuegt[i]) continue;
      TTabellenObject& o = *L[i];
      if (Hauptzeile(o)) {
        common::cBlockZeiten alt;
        alt.LadenID(o.ID);
        common::cBlockZeiten k;
        k.SetFilter(Filter::gleich("HauptBlockID", o.ID) &&
                    Filter::bedingung("ID", Filter::Vergleich::Ungleich, common::Wert{o.ID}));
        k.AlleLaden();
        std::vector<common::cBlockZeiten*> kette;
        for (const auto& e : k.BlockZeiten) kette.push_back(e.get());
        std::stable_sort(kette.begin(), kette.end(), [](const auto* a, const auto* b) { return a->Zeile < b->Zeile; });
        // The first chained row takes over the day, start and playing settings of the old main
        // entry, since chained rows have none of their own. If the old row is gone there is
        // nothing to hand over, and the chain stays as it is.
        if (!kette.empty() && alt.ID != 0) {
          common::cBlockZeiten* erster = kette.front();
          erster->Tag = alt.Tag;
          erster->Zeit = alt.Zeit;
          erster->ZeitText.clear();
          erster->SenderID = alt.SenderID;
          erster->StartClipende = alt.StartClipende;
          erster->StartBlockende = alt.StartBlockende;
          erster->Zufall = alt.Zufall;
          erster->Wiederholen = alt.Wiederholen;
          erster->AudioGesetzt = alt.AudioGesetzt;
          erster->Audiokanal = alt.Audiokanal;
          // The promoted entry may itself be waiting in L. Its cell must then count as a main
          // entry, so that its own turn hands the chain on again: with chain A, B, C and A and B
          // moved, B takes over from A and then C from B.
          for (std::size_t j = i + 1; j < n; ++j)
            if (L[j]->ID == erster->ID) {
              L[j]->bUnterblock = false;
              L[j]->HauptBlockID = L[j]->ID;
              L[j]->Tag = alt.Tag;
              L[j]->Zeit = alt.Zeit;
            }
          // The new main entry gets Zeile 0 and its own ID as HauptBlockID, the others follow from
          // 1. They are saved before the old row is deleted, so they do not point to an entry that
          // no longer exists.
          std::int32_t zeile = 0;
          for (common::cBlockZeiten* e : kette) {
            e->Zeile = zeile++;
            e->HauptBlockID = erster->ID;
            e->Speichern();
          }
          m_.BlockArrayAdd(alt.Tag, alt.SenderID);
        }
      }
      HauptfensterDienste& h = Hauptfenster();
      // The main window's delete service is preferred; without one the row is deleted directly.
      if (h.BlockzeitLoeschen) {
        h.BlockzeitLoeschen(o.ID);
      } else {
        common::cBlockZeiten weg;
        weg.LoeschenID(o.ID);
      }
      // The guide line list also holds cells by pointer, so the deleted entry has to leave it as
      // well.
      std::erase_if(m_.HilfslinienObjekte, [&](const TabellenObjekt& x) { return !x || x->ID == o.ID; });
      // A block running over midnight also shows on the neighbouring day. The week wraps round:
      // the day after 7 is 1, and the day before 1 is 7.
      if (o.bFolgetag) m_.BlockArrayAdd(o.Tag % 7 + 1, o.SenderID);
      if (o.bFortsetzung) m_.BlockArrayAdd(o.Tag == 1 ? 7 : o.Tag - 1, o.SenderID);
    }
    m_.AusgeschnitteneObjekte.clear();
  }

  // Each block is listed once, however many of its entries were pasted, so its catalogue row is
  // refreshed a single time.
  std::vector<std::int32_t> bloecke;
  for (const TabellenObjekt& o : L)
    if (std::find(bloecke.begin(), bloecke.end(), o->BlockID) == bloecke.end()) bloecke.push_back(o->BlockID);
  for (const std::int32_t b : bloecke)
    if (q_.KatalogZeile) q_.KatalogZeile(b);
  m_.SelektierteObjekte.clear();
  if (q_.Status) q_.Status(0, "");
  if (q_.UndoAdd) q_.UndoAdd();
  if (q_.Sanduhr) q_.Sanduhr(false);
  return ergebnis;
}

bool BlockEinfuegen::LeererKatalogblock(std::int32_t iBlock) {
  // A negative number names an autostart block and is not looked up here.
  if (iBlock <= 0) return false;
  common::cDatenBlock zeilen;
  zeilen.AlleLadenBlockID(iBlock);
  if (!zeilen.DatenBlockAlle.empty()) return false;
  texts::MsgBox(T(kTextBlockLeer), T(kTextBlockEinfuegen), texts::kMbOk | texts::kMbIconInformation);
  zugVerstecken();
  return true;
}

// Two ways in: behind a target cell the block joins that cell's chain and d stays 0; otherwise it
// becomes a main entry at the mouse position. Questions and refusals come before the first write,
// so a no leaves the plan unchanged.
std::int32_t BlockEinfuegen::BlockAusKatalogEinfuegen(std::int32_t iBlock, std::int32_t dauer) {
  const std::int32_t senderID = sender();
  std::string grund;
  const auto nachfragen = [&](std::int32_t text) {
    return texts::MsgBox(T(text) + kZeilenwechsel + grund + kZeilenwechsel + T(kTextEineMinute),
                         T(kTextBlockEinfuegen), texts::kMbYesNo | texts::kMbIconQuestion) == texts::kIdYes;
  };
  std::int32_t d = 0, s = 0, haupt = 0, zeile = 0, typ = 0;
  bool audio = false;
  std::int32_t spur = 0;
  const TabellenObjekt ziel = sel_.ZielObjekt;
  if (ziel && ziel->BlockID != 0) {
    if (ziel->bLaeuft) {
      texts::MsgBox(T(kTextNichtAnhaengen) + kZeilenwechsel + T(kTextWirdAusgespielt));
      zugVerstecken();
      return 0;
    }
    const std::int32_t zielEnde = ziel->Zeit + std::max(ziel->iDauerOriginal, 0);
    if (!Erlaubt(ziel->Tag, zielEnde, grund)) {
      texts::MsgBox(T(kTextGesperrt));
      zugVerstecken();
      return 0;
    }
    // The first follower's start once the new block is in: a target at 90000 lasting 3000 and a
    // dauer of 4500 put the new block at 93000 and the follower at 97500.
    std::int32_t p = zielEnde + std::max(dauer, 0);
    common::cDatenBlock dauern;
    for (const auto& k : KetteLaden(ziel->HauptBlockID, ziel->Zeile)) {
      if (k->ID == ziel->HauptBlockID) continue;
      while (!Erlaubt(ziel->Tag, p, grund)) {
        if (!nachfragen(kTextBlockNicht)) {
          zugVerstecken();
          return 0;
        }
        p += 1500;
      }
      p += std::max(dauern.DauerErmittelnBlockID(k->BlockID), 0);
    }
    // Frees one number: behind a target with Zeile 2, the rows 3 and 4 become 4 and 5, and the new
    // entry gets 3.
    ZeilenVerschieben(ziel->HauptBlockID, ziel->Zeile + 1, ziel->Zeile + 2);
    haupt = ziel->HauptBlockID;
    zeile = ziel->Zeile + 1;
  } else {
    d = sel_.MausTag;
    s = sel_.MausZeit;
    while (!Erlaubt(d, s, grund)) {
      if (!nachfragen(kTextBlockNicht)) {
        zugVerstecken();
        return 0;
      }
      s += 1500;
    }
    // Checked after the questions, because the minute shifts can carry the start past the day's
    // end.
    if (s >= kFramesProTag) {
      texts::MsgBox("1 " + T(kTextNichtEinfuegbar) + kZeilenwechsel + T(kTextTagesende), T(kTextEinfuegenUnmoeglich),
                    texts::kMbOk | texts::kMbIconInformation);
      zugVerstecken();
      return 0;
    }
    common::cBlock b;
    // A negative iBlock is looked up as an autostart block by its positive number. The audio
    // settings are read for a main entry; a chained one keeps them off.
    const bool geladen = iBlock < 0 ? b.AutostartBlockSuchen(-iBlock) != 0 : b.LadenBlockID(iBlock);
    if (geladen && b.AudioGesetzt) {
      audio = true;
      spur = b.Audiokanal;
    }
    // Plans with a SenderID above 100000 get start type 0 whatever the default says; above 200000
    // the entry is also written with Wiederholen -1.
    typ = senderID <= 100000 && q_.StartStandard ? q_.StartStandard() : 0;
  }

  sel_.SelektionAufheben();
  m_.BlockzeitTageMerken(0);
  const std::int32_t id =
      BlockzeitAnlegen({iBlock, d, s, d != 0 ? senderID : 0, haupt, zeile, senderID > 200000 ? -1 : 0, false, typ,
                        audio, spur},
                       m_);
  if (id == 0) {
    zugVerstecken();
    return 0;
  }
  if (d != 0) m_.BlockArrayAdd(d, senderID);
  m_.BlockzeitTageMerken(id);
  // The loop below finds the new entry by its ID in the grid rows, so the drawing has to come
  // first.
  m_.BlockArrayZeichnen();
  // The new entry's rows come up marked; its runs over midnight too.
  for (const auto& g : m_.Grids) {
    // With a current grid set, the other grids are passed over. One matching row per grid is
    // enough, hence the break.
    if (!g || (sel_.AktuellesGrid && g != sel_.AktuellesGrid)) continue;
    for (const GridZeile& z : g->Zeilen)
      if (z.Objekt && z.Objekt->ID == id) {
        sel_.BlockSelektieren(id, g, false, true, z.Objekt);
        break;
      }
  }
  if (q_.UndoAdd) q_.UndoAdd();
  zugVerstecken();
  if (q_.KatalogZeile) q_.KatalogZeile(iBlock);
  sel_.KatalogDrop = false;
  return id;
}

}  // namespace kavro::planner::weekplan
