/*
 * Works out which block today's script schedules at a given time, then updates the temporary rows
 * according to the script number of LaufenderBlock. With no running script it only clears out
 * leftover item copies, and for a manual start it lists the items of ManuellerBlock. For a
 * scheduled script it either reuses the existing copies or replaces the chained copy and removes
 * the item copies. Times and lengths are in frames, and the state is shared through
 * exchange::Plan().
 */
#include "planner/weekplan/AktuellerBlock.h"

#include <algorithm>
#include <memory>

#include "common/DatenFilter.h"
#include "common/GeaenderteTabellen.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanEintraege.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/Playlist.h"
#include "planner/weekplan/Sendestatus.h"

namespace kavro::planner::weekplan {

namespace {

using common::Filter;
using common::Wert;

constexpr int kSenderegister = 967;
constexpr int kGeloeschterBlock = 966;
constexpr std::int32_t kHandstart = exchange::PlanZustand::HandstartScriptNr;

// wert is written only on success. The catch covers text that passes IstZahl but does not fit an
// int, for which stoi throws.
bool Zahl(const std::string& text, std::int32_t& wert) {
  if (!common::IstZahl(text)) return false;
  try {
    wert = std::stoi(text);
    return true;
  } catch (...) {
    return false;
  }
}

// The rows are moved out of the local loader, so the caller owns them. The stable sort keeps the
// loaded order among rows with the same Zeile.
std::vector<std::unique_ptr<common::cDatenBlock>> KopieZeilen(std::int32_t blockID) {
  common::cDatenBlock zeilen;
  zeilen.AlleLadenBlockID(blockID);
  auto liste = std::move(zeilen.DatenBlockAlle);
  std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a->Zeile < b->Zeile; });
  return liste;
}

// A length set on the row wins over the item's own time; an item that cannot be loaded or has a
// negative time counts as 0 frames.
std::int32_t ZeileFrames(const common::cDatenBlock& z) {
  if (z.ZeitBlock > 0) return z.ZeitBlock;
  common::cDaten d;
  return d.LadenDatenID(z.DatenID) ? std::max(d.Zeit, 0) : 0;
}

// The rows laid end to end from beginn; the list's end.
std::int32_t DatenFuellen(common::TAktuellerBlock& b, const std::vector<std::unique_ptr<common::cDatenBlock>>& zeilen,
                          std::int32_t beginn) {
  // Rows of 250 and 100 frames from 1000 become 1000 to 1250 and 1250 to 1350, and 1350 is
  // returned. Entries are appended, so b.Daten must be cleared beforehand.
  std::int32_t t = beginn;
  for (const auto& z : zeilen) {
    common::DatenArray d;
    d.Nr = z->DatenID;
    d.DatenBlockID = z->DatenBlockID;
    d.Beginn = t;
    t += ZeileFrames(*z);
    d.Ende = t;
    b.Daten.push_back(d);
  }
  return t;
}

void ItemKopienLoeschen(const Filter& f) {
  common::cDatenBlock weg;
  weg.SetFilter(f);
  weg.DatenDesBlocksLoeschen();
}

}  // namespace

// "12-3" with 50 frames for picture 12 gives 150. Text that is no number, or a callback that is
// not set, gives 0 and so adds nothing to a sum.
std::int32_t SkriptPostenFrames(const std::string& posten, const std::function<std::int32_t(std::int32_t)>& bildFrames,
                                const std::function<std::int32_t(std::int32_t)>& datenZeit) {
  std::int32_t nr = 0;
  const auto strich = posten.find('-');
  if (strich != std::string::npos) {
    std::int32_t mal = 0;
    if (!Zahl(posten.substr(0, strich), nr) || !Zahl(posten.substr(strich + 1), mal)) return 0;
    return bildFrames ? mal * bildFrames(nr) : 0;
  }
  if (!Zahl(posten, nr)) return 0;
  return datenZeit ? datenZeit(nr) : 0;
}

// Searches from the back, so the list must be in ascending order of Zeitmarke; of equal starts the
// last wins. With starts 0, 1500 and 3000, jetzt 2000 gives index 1.
std::optional<std::size_t> GeplanterEintrag(const std::vector<common::RSendeListeAbJetzt>& liste, std::int32_t jetzt) {
  for (std::size_t i = liste.size(); i-- > 0;)
    if (liste[i].Zeitmarke <= jetzt) return i;
  return std::nullopt;
}

bool AktuellerBlockAktualisieren(std::int32_t jetzt, std::string* kopf) {
  // Integer division rounds down to a multiple of 25 frames: 1037 becomes 1025.
  if (jetzt == 0) jetzt = common::GeraeteZeitInFrames() / 25 * 25;
  if (!common::Zustand().oKavro.SendeplanBearbeiten) return false;
  exchange::PlanZustand& plan = exchange::Plan();
  common::TAktuellerBlock& a = plan.AktuellerBlock;
  common::TAktuellerBlock& laufend = plan.LaufenderBlock;

  const auto& liste = common::Zustand().SendeListeAbJetzt;
  if (const auto i = GeplanterEintrag(liste, jetzt)) {
    const common::RSendeListeAbJetzt& e = liste[*i];
    const LaufenderEintrag l = EintragZurScriptNr(e.ScriptNr);
    a.Name = l.mitBlock ? l.BlockName : texts::GetTextSprache(kGeloeschterBlock);
    a.BlockID = l.BlockID;
    a.ScriptNr = e.ScriptNr;
    a.Beginn = e.Zeitmarke;
    a.Wiederholen = e.Startzeile.find("/R") != std::string::npos;
    std::int32_t summe = 0;
    std::size_t pos = 0;
    // Adds up the comma-separated items: "7,12-3" is the time of item 7 plus three times the
    // frames of picture 12. A trailing comma yields one empty item, which counts 0.
    while (pos <= e.Dateien.size() && !e.Dateien.empty()) {
      const auto komma = e.Dateien.find(',', pos);
      const std::string posten = e.Dateien.substr(pos, komma == std::string::npos ? std::string::npos : komma - pos);
      summe += SkriptPostenFrames(posten, common::FramesAusBildNR, [](std::int32_t nr) {
        common::cDaten d;
        return d.LadenDatenID(nr) ? d.Zeit : 0;
      });
      if (komma == std::string::npos) break;
      pos = komma + 1;
    }
    a.Ende = a.Beginn + summe;
  }
  a.Daten.clear();
  const std::int32_t heute = common::WochentagHeute();

  const std::int32_t nr = laufend.ScriptNr;
  if (nr == 0) {
    // Item copies belonging to today's entries with a negative Farbe are spared: an entry with ID
    // 41 excludes BlockID -42 from the deletion.
    Filter f = Filter::bedingung("BlockID", Filter::Vergleich::Kleiner, Wert{std::int32_t{-1}});
    const Filter heutige = Filter::bedingung("Farbe", Filter::Vergleich::Kleiner, Wert{std::int32_t{0}}) &&
                           Filter::gleich("Tag", heute);
    for (const std::int32_t id : exchange::EintragsIDs(heutige))
      f = f && Filter::bedingung("BlockID", Filter::Vergleich::Ungleich, Wert{-(id + 1)});
    ItemKopienLoeschen(f);
  } else if (nr == kHandstart) {
    const common::TAktuellerBlock& m = plan.ManuellerBlock;
    // Here the ScriptNr of ManuellerBlock takes the place of the entry ID in the key: 9 reads the
    // rows under BlockID -10.
    DatenFuellen(a, KopieZeilen(-(m.ScriptNr + 1)), m.Beginn);
  } else if (a.ScriptNr != 0) {
    plan.ManuellerBlock.ScriptNr = 0;
    const LaufenderEintrag l = EintragZurScriptNr(nr);
    // The key is negative for every ID from 0 up, which keeps copies apart from rows with ordinary
    // positive IDs.
    const std::int32_t kopie = -(l.ID + 1);
    const auto zeilen = l.gefunden ? KopieZeilen(kopie) : decltype(KopieZeilen(0)){};
    if (!zeilen.empty()) {
      common::cBlockZeiten kette;
      // The chained copy supplies the flags of the running entry; Wiederholen is stored as -1 for
      // true. They also go to laufend when it has the same script number.
      kette.SetFilter(Filter::gleich("HauptBlockID", kopie));
      if (kette.Anzahl() > 0) {
        kette.Laden();
        a.Zufall = kette.Zufall;
        a.Wiederholen = kette.Wiederholen == -1;
        a.AudioNr = kette.AudioGesetzt ? kette.Audiokanal : 0;
        if (laufend.ScriptNr == a.ScriptNr) {
          laufend.Zufall = a.Zufall;
          laufend.Wiederholen = a.Wiederholen;
          laufend.AudioNr = a.AudioNr;
        }
      }
      const LaufenderEintrag eigener = EintragZurScriptNr(a.ScriptNr);
      // True only when the scheduled entry is the running one, as the rows were loaded under the
      // running entry's key.
      if (eigener.gefunden && zeilen.front()->BlockID == -(eigener.ID + 1)) {
        // The open items are laid end to end from the block's start.
        const std::int32_t ende = DatenFuellen(a, zeilen, a.Beginn);
        a.Dauer = ende - a.Beginn;
        // The end is only ever shortened, and a repeating block keeps its end.
        if (!a.Wiederholen && a.Ende > ende) a.Ende = ende;
        return false;
      }
    }
    // The copies below are the status's own: they mark no table to be sent
    // (the marks name the tables by their data set).
    const std::string_view zeitenSet = common::Schema(common::Tabelle::Blockzeit).dataSetName;
    const std::string_view zeilenSet = common::Schema(common::Tabelle::DatenBlock).dataSetName;
    // The marks are noted before the rows are touched, so that only marks caused here are removed
    // below and changes already waiting to be sent keep theirs.
    const bool zeitenGeaendert = common::XMLGeaendert(zeitenSet);
    const bool zeilenGeaendert = common::XMLGeaendert(zeilenSet);
    common::cBlockZeiten alte;
    // Chained copies of every entry go, so at most the one saved next remains.
    alte.SetFilter(Filter::bedingung("HauptBlockID", Filter::Vergleich::Kleiner, Wert{std::int32_t{0}}));
    if (alte.Anzahl() > 0) alte.Loeschen();
    if (l.gefunden && l.mitBlock) {
      common::cBlockZeiten e;
      e.LadenID(l.ID);
      common::cBlockZeiten neu;
      neu.Neu = true;
      neu.BlockID = e.BlockID;
      neu.Tag = e.Tag;
      neu.Zeit = e.Zeit;
      neu.SenderID = e.SenderID;
      neu.Wiederholen = e.Wiederholen;
      neu.Zufall = e.Zufall;
      neu.StartClipende = e.StartClipende;
      neu.StartBlockende = e.StartBlockende;
      neu.HauptBlockID = kopie;
      neu.Speichern();
    }
    ItemKopienLoeschen(Filter::bedingung("BlockID", Filter::Vergleich::Kleiner, Wert{std::int32_t{-1}}));
    // Without item rows the length is taken as the rest of the day from the block's start.
    a.Dauer = kTagesEnde - a.Beginn;
    if (!a.Wiederholen && a.Ende > kTagesEnde) a.Ende = kTagesEnde;
    if (!zeitenGeaendert) common::XMLGeaendertEntfernen(zeitenSet);
    if (!zeilenGeaendert) common::XMLGeaendertEntfernen(zeilenSet);
  }
  // The header names the running block, which may differ from the scheduled one in a.
  if (kopf) *kopf = texts::GetTextSprache(kSenderegister) + ": " + laufend.Name;
  return true;
}

}  // namespace kavro::planner::weekplan
