// Moving a placement, placing a block once and placing it as a series.
#include "planner/catalogue/Zeitmarke.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::catalogue {

using common::Filter;

namespace {

// If both flags are set, the clip end wins.
std::int32_t StartTypVon(const common::cBlockZeiten& z) { return z.StartClipende ? 1 : z.StartBlockende ? 2 : 0; }
// An unset audio channel counts as 0, the same code the dialog's choice uses, so the two can be
// compared directly.
std::int32_t AudioVon(const common::cBlockZeiten& z) { return z.AudioGesetzt ? z.Audiokanal : 0; }
// Sunday leads back to Monday: 7 % 7 + 1 = 1.
std::int32_t Folgetag(std::int32_t tag) { return tag % 7 + 1; }

void TagMerken(std::int32_t tag, std::int32_t sender) {
  if (tag >= 1 && tag <= 7)
    exchange::Rufen(Hauptfenster().BlockArrayAdd, "HauptfensterDienste.BlockArrayAdd", tag, sender);
}

void TageErreichtMerken(std::int32_t id) {
  exchange::Rufen(Hauptfenster().BlockzeitTageMerken, "HauptfensterDienste.BlockzeitTageMerken", 0, id);
}

// The count as typed in the three-digit field: blanks and the mask's
// placeholders do not count; nothing typed is 0.
int AnzahlLesen(const std::string& text) {
  // Digits are joined across gaps, so "1_2" reads as 12.
  int n = 0;
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

ZeitmarkeVorgabe Zeitmarke::Vorgabe() const {
  ZeitmarkeVorgabe v;
  v.Tag = iTag;
  v.Zeit = iZeit;
  common::cBlock block;
  // The block's own audio channel is only the first guess; a placement with audio set replaces it
  // below.
  if (iBlockID != 0 && block.LadenBlockID(iBlockID) && block.AudioGesetzt) v.Audiokanal = block.Audiokanal;
  if (iBlockZeitID != 0) {
    common::cBlockZeiten z;
    z.LadenID(iBlockZeitID);
    if (z.ID != 0) {
      v.Wiederholen = z.Wiederholen == -1;
      v.StartTyp = StartTypVon(z);
      if (z.AudioGesetzt) v.Audiokanal = z.Audiokanal;
    }
  } else {
    // An unknown device default falls back to 0, an immediate start.
    v.StartTyp = iStartStandard == 1 || iStartStandard == 2 ? iStartStandard : 0;
    v.Wiederholen = bWiederholen;
  }
  return v;
}

// Asks the main window whether the slot may be used. On a refusal with ersetzen set, it clears the
// placements at this exact start and answers true without asking again.
bool Zeitmarke::slotFrei(std::int32_t tag, std::int32_t zeit, bool ersetzen) {
  std::string grund;
  if (exchange::Rufen(Hauptfenster().BlockEinfuegenErlaubt, "HauptfensterDienste.BlockEinfuegenErlaubt", true, tag,
                      zeit, grund))
    return true;
  if (!ersetzen) return false;
  // The placements at exactly that weekday and start of this week plan go;
  // the main window deletes each with its chained entries, so none is left
  // behind without its main entry.
  common::cBlockZeiten belegt;
  belegt.SetFilter(Filter::gleich("Tag", tag) && Filter::gleich("Zeit", zeit) && Filter::gleich("SenderID", iSenderID));
  belegt.AlleLaden();
  std::vector<std::int32_t> ids;
  for (const auto& e : belegt.BlockZeiten) ids.push_back(e->ID);
  for (const std::int32_t id : ids)
    exchange::Rufen(Hauptfenster().BlockzeitLoeschen, "HauptfensterDienste.BlockzeitLoeschen", false, id);
  // Stays set through all passes of a series, so the plan is redrawn even if nothing new was
  // stored after a deletion.
  geloescht_ = geloescht_ || !ids.empty();
  return true;
}

// Checks the series choices, loads the placement to move if there is one, then runs one pass per
// start. A move or a single placement leaves the loop after its first pass. The plan is redrawn
// once at the end, not after each pass.
ZeitmarkeErgebnis Zeitmarke::Speichern(const ZeitmarkeWahl& wahl) {
  bSerieAbbrechen = false;
  gespeichert_ = 0;
  geloescht_ = false;
  int anzahl = 1;
  if (wahl.Serie) {
    int text = 0;
    if (wahl.Abstand <= 0)
      text = 2381;
    else if (!wahl.NachAnzahl && !wahl.NachEnde)
      text = 2382;
    else if (!wahl.NachAnzahl && wahl.EndeTag == 0)
      text = 2383;
    if (text != 0) {
      texts::MsgBox(texts::GetTextSprache(text));
      return ZeitmarkeErgebnis::Bleibt;
    }
    if (wahl.NachAnzahl) {
      anzahl = AnzahlLesen(wahl.Anzahl);
      if (anzahl == 0) return ZeitmarkeErgebnis::Bleibt;
    }
  }
  const bool nachEnde = wahl.Serie && !wahl.NachAnzahl;

  // The placement moved, with its chained entries; a series only creates
  // new placements.
  std::int32_t blockZeitID = iBlockZeitID;
  common::cBlockZeiten platz;
  bool warWiederholt = false;
  std::vector<std::unique_ptr<common::cBlockZeiten>> kette;
  if (blockZeitID != 0) {
    platz.LadenID(blockZeitID);
    if (platz.ID == 0) return ZeitmarkeErgebnis::Abbruch;  // gone meanwhile: nothing to move
    warWiederholt = platz.Wiederholen == -1;
    // The placement decides which block is used, whatever the caller had set.
    iBlockID = platz.BlockID;
    if (bMitUnterbloecken) {
      common::cBlockZeiten k;
      // The head entry itself is left out, since it is written separately and must not appear
      // again among its own chained entries.
      k.SetFilter(Filter::gleich("HauptBlockID", platz.ID) &&
                  Filter::bedingung("ID", Filter::Vergleich::Ungleich, common::Wert{platz.ID}));
      k.AlleLaden();
      kette = std::move(k.BlockZeiten);
      std::stable_sort(kette.begin(), kette.end(), [](const auto& a, const auto& b) { return a->Zeile < b->Zeile; });
    }
    // From here every pass creates a placement and the original stays where it is. This must
    // follow the loading above, because the new placements take their block and chain from it.
    if (wahl.Serie) blockZeitID = 0;
  }

  std::int32_t T = wahl.Zeit;
  std::int32_t D = wahl.Tag;
  const std::int32_t R = wahl.Wiederholen ? -1 : 0;
  const std::int32_t I = wahl.Abstand;
  // A series whose end lies on its start weekday before its start runs over
  // the whole week first.
  bool ueberWoche = nachEnde && wahl.EndeTag == D && wahl.EndeZeit < T;

  for (int durchlauf = 1;; ++durchlauf) {
    if (blockZeitID != 0) {
      // Compared with the start the caller set, not with the loaded record.
      const bool gleicheZeit = T == iZeit && D == iTag;
      if (gleicheZeit && R == platz.Wiederholen && wahl.StartTyp == StartTypVon(platz) &&
          wahl.Audiokanal == AudioVon(platz))
        return ZeitmarkeErgebnis::Abbruch;
      // An unchanged start skips the slot check: the placement occupies that slot itself, and with
      // Ersetzen the check could delete it.
      if (gleicheZeit || slotFrei(D, T, wahl.Ersetzen)) {
        // Called before the fields change and again after saving, so that both the old and the new
        // state are taken into account.
        TageErreichtMerken(platz.ID);
        const std::int32_t alterTag = platz.Tag;
        platz.Tag = D;
        platz.Zeit = T;
        platz.ZeitText.clear();
        platz.Wiederholen = R;
        platz.StartClipende = wahl.StartTyp == 1;
        platz.StartBlockende = wahl.StartTyp == 2;
        platz.AudioGesetzt = wahl.Audiokanal != 0;
        platz.Audiokanal = wahl.Audiokanal;
        platz.Speichern();
        ++gespeichert_;
        // The old weekday is reported only if the placement left it; the new one is reported in
        // either case. The following day is added if the placement repeats or did so before.
        if (alterTag != D) TagMerken(alterTag, platz.SenderID);
        TagMerken(D, platz.SenderID);
        if (R == -1 || warWiederholt) TagMerken(Folgetag(D), platz.SenderID);
        TageErreichtMerken(platz.ID);
      }
    } else {
      // The members follow the series, so afterwards they hold the last start tried, even if its
      // slot was refused.
      iZeit = T;
      iTag = D;
      // A refused slot skips only this pass; the series goes on with the next start.
      if (slotFrei(D, T, wahl.Ersetzen)) {
        NeueBlockzeit neu;
        neu.BlockID = iBlockID;
        neu.Tag = D;
        neu.Zeit = T;
        neu.SenderID = iSenderID;
        neu.Wiederholen = R;
        neu.StartTyp = wahl.StartTyp;
        neu.AudioAn = wahl.Audiokanal != 0;
        neu.Audiokanal = wahl.Audiokanal;
        const std::int32_t id =
            exchange::Rufen(Hauptfenster().BlockzeitAnlegen, "HauptfensterDienste.BlockzeitAnlegen", 0, neu);
        if (id != 0) {
          ++gespeichert_;
          std::int32_t zeile = 0;
          // The chain is rebuilt under the new head's ID, with Zeile renumbered from 1 in sorted
          // order, so gaps in the old numbering disappear.
          for (const auto& k : kette) {
            NeueBlockzeit glied;
            glied.BlockID = k->BlockID;
            glied.SenderID = iSenderID;
            glied.HauptBlockID = id;
            glied.Zeile = ++zeile;
            exchange::Rufen(Hauptfenster().BlockzeitAnlegen, "HauptfensterDienste.BlockzeitAnlegen", 0, glied);
          }
          TagMerken(D, iSenderID);
          if (R == -1) TagMerken(Folgetag(D), iSenderID);
          TageErreichtMerken(id);
        }
      }
    }

    if (!wahl.Serie) break;
    // Passes are counted, not stored placements, so refused slots use up the count too. By end
    // time, a series can overshoot after midnight: with a one-hour interval and an end on Tuesday
    // 00:10, Monday 23:30 is followed by Tuesday 00:30, which is still placed before the check
    // stops the loop.
    if (wahl.NachAnzahl) {
      if (durchlauf >= anzahl) break;
    } else if (D == wahl.EndeTag && !ueberWoche && wahl.EndeZeit < T + I) {
      // The last placement may lie up to one interval after the end time.
      break;
    }
    T += I;
    // One subtraction is enough only for intervals of up to 24 hours. Passing midnight also clears
    // ueberWoche, so the end weekday counts when it comes round again.
    if (T >= TagesendeFrames) {
      T -= TagesendeFrames;
      D = Folgetag(D);
      ueberWoche = false;
    }
    if (NachrichtenVerarbeiten) NachrichtenVerarbeiten();
    // Tested right after the callback, so a cancel prevents the next pass; placements already
    // written stay and are still redrawn below.
    if (bSerieAbbrechen) break;
  }

  if (gespeichert_ > 0 || geloescht_) {
    const HauptfensterDienste& h = Hauptfenster();
    exchange::Rufen(h.BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");
    exchange::Rufen(h.DataSetUndoAdd, "HauptfensterDienste.DataSetUndoAdd");
    if (BlockImPlanAktualisieren) BlockImPlanAktualisieren(iBlockID);
  }
  return ZeitmarkeErgebnis::Ok;
}

}  // namespace kavro::planner::catalogue
