/*
 * Brings the stored manual starts into line with what the device is playing and describes the
 * running one in plan.ManuellerBlock. Entries of other weekdays are deleted first. If the device
 * plays a manual start, the matching entry is picked and its end worked out; if not, the remaining
 * manual entries are deleted and the skipped week-plan entries are reset. The sign of Farbe tells
 * the kinds apart: negative for a manual start, positive for a skipped entry.
 */
#include "planner/weekplan/ManuelleStarts.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "common/DatenFilter.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/EPG.h"
#include "exchange/PlanEintraege.h"

namespace kavro::planner::weekplan {

namespace {

using common::Filter;
using V = Filter::Vergleich;

// Midnight in frames: 24 * 3600 * 25. NaechsterHeute returns one more than this for an entry on
// another day.
constexpr std::int32_t kTagesEnde = 2160000;

struct Handstart {
  std::int32_t ID = 0;
  std::int32_t BlockID = 0;
  std::int32_t Tag = 0;
  std::int32_t Zeit = 0;
  bool Wiederholt = false;
  bool Zufall = false;
  bool StartNachher = false;  // after clip end or after block end
  std::int32_t Audio = 0;
  std::int32_t Dauer = 0;  // of its item copy; -1 unknown (an endless item)
};

std::vector<Handstart> Laden(const Filter& f) {
  common::cBlockZeiten zeiten;
  zeiten.SetFilter(f);
  zeiten.AlleLaden();
  std::vector<Handstart> alle;
  for (const auto& z : zeiten.BlockZeiten) {
    Handstart h{z->ID, z->BlockID, z->Tag, z->Zeit, z->Wiederholen == -1, z->Zufall,
                z->StartClipende || z->StartBlockende, z->Audiokanal, 0};
    common::cDatenBlock kopie;
    // The copy is stored under a negative block number derived from the entry's ID: entry 7 has
    // block -8.
    h.Dauer = kopie.DauerErmittelnBlockID(-(z->ID + 1));
    alle.push_back(h);
  }
  // Sorted by start, because the search for the running start goes backwards and the shortening
  // looks at the following entry. Equal starts keep their loaded order.
  std::stable_sort(alle.begin(), alle.end(), [](const Handstart& a, const Handstart& b) { return a.Zeit < b.Zeit; });
  return alle;
}

// The start of the week plan's next entry after zeit when it lies on today.
std::optional<std::int32_t> NaechsterHeute(std::int32_t heute, std::int32_t zeit, std::int32_t senderID) {
  const auto datum = std::chrono::floor<std::chrono::days>(common::Zustand().GeraeteZeit);
  const auto n = exchange::BlockZeitenAbfragen(heute, zeit, senderID, datum);
  // No next entry at all is kept apart from one on another day, since the end of a repeating start
  // differs between the two.
  if (!n) return std::nullopt;
  if (n->Tag == heute && n->Zeit > zeit) return n->Zeit;
  return kTagesEnde + 1;  // on another day
}

// A repeating or endless start has no end of its own here. Otherwise both ends count: start 1000
// with length 500 runs from 1000 up to and including 1500.
bool Laeuft(const Handstart& h, std::int32_t jetzt) {
  if (h.Wiederholt) return jetzt >= h.Zeit;
  if (h.Dauer < 0) return jetzt >= h.Zeit;
  return h.Zeit <= jetzt && jetzt <= h.Zeit + h.Dauer;
}

void Kuerzen(exchange::PlanZustand& plan, std::int32_t ende) {
  if (ende < plan.AktuellerBlock.Ende) plan.AktuellerBlock.Ende = ende;
}

}  // namespace

ManuelleStartsErgebnis ManuelleStartsAbgleichen(const ManuelleStartsEingabe& e, exchange::PlanZustand& plan) {
  ManuelleStartsErgebnis r;
  // A copy, because m below refers to the same block and overwrites it; the change of ScriptNr is
  // judged against this at the end.
  const common::TAktuellerBlock vorher = plan.ManuellerBlock;
  common::TAktuellerBlock& m = plan.ManuellerBlock;
  const bool handstart = plan.LaufenderBlock.ScriptNr == exchange::PlanZustand::HandstartScriptNr;
  const Filter handstarts = Filter::bedingung("Farbe", V::Kleiner, common::Wert{0});
  const Filter woche = Filter::gleich("SenderID", e.SenderID);

  // Manual starts of earlier days have ended.
  for (const std::int32_t id : exchange::EintragsIDs(handstarts && Filter::bedingung("Tag", V::Ungleich, common::Wert{e.Heute}))) {
    // The filter names no SenderID, so entries of other weekdays go for every SenderID.
    exchange::EintragMitKopieLoeschen(id);
    r.Gefunden = true;
  }

  std::vector<Handstart> eintraege = Laden(handstarts && Filter::gleich("Tag", e.Heute) && woche);
  m.Beginn = m.Ende = kTagesEnde;
  m.Dauer = 0;
  plan.ManuellerBlockTag = 0;

  if (handstart) {
    m.ScriptNr = 0;
    // Backwards, so of several starts that could be running the latest one wins.
    for (auto it = eintraege.rbegin(); it != eintraege.rend(); ++it) {
      if (!Laeuft(*it, e.Jetzt)) continue;
      m.ScriptNr = it->ID;
      plan.ManuellerBlockTag = it->Tag;
      break;
    }
    if (m.ScriptNr == 0 && e.IniEnde != 0) {
      // A start from the catalogue that left no plan entry.
      m.ScriptNr = -1;
      m.Beginn = e.Jetzt;
      if (e.IniEnde < 0) {
        // A negative IniEnde means an open end: it lasts until the next entry of today, or until
        // midnight when there is none or it lies on another day.
        const auto n = NaechsterHeute(e.Heute, e.Jetzt, e.SenderID);
        m.Ende = n && *n <= kTagesEnde ? *n : kTagesEnde;
        m.Wiederholen = true;
      } else {
        m.Ende = e.IniEnde;
        m.Wiederholen = false;
      }
      m.Dauer = m.Ende - m.Beginn;
      plan.ManuellerBlockTag = e.Heute;
    }
    r.Gefunden = r.Gefunden || m.ScriptNr != 0;
  } else {
    // The device plays something else: the manual start has ended and the
    // week-plan entries it had skipped count again.
    m.ScriptNr = 0;
    common::cBlockZeiten zeiten;
    zeiten.SetFilter(woche && Filter::bedingung("Farbe", V::Groesser, common::Wert{0}));
    zeiten.AlleLaden();
    // The IDs are collected first, and each entry is then loaded and saved through an object of
    // its own.
    std::vector<std::int32_t> ids;
    for (const auto& z : zeiten.BlockZeiten) ids.push_back(z->ID);
    for (const std::int32_t id : ids) {
      common::cBlockZeiten z;
      z.LadenID(id);
      z.Farbe = 0;
      z.Speichern();
      r.Gefunden = true;
    }
    // Loaded again without the weekday filter. ScriptNr is 0 in this branch, so the loop below
    // deletes everything in this list.
    eintraege = Laden(handstarts && woche);
  }

  for (std::size_t i = 0; i < eintraege.size(); ++i) {
    const Handstart& h = eintraege[i];
    if (m.ScriptNr == 0 || h.ID != m.ScriptNr) {
      // While a manual start is playing, the other manual entries of the day stay in place.
      if (!handstart) {
        exchange::EintragMitKopieLoeschen(h.ID);
        r.Gefunden = true;
      }
      continue;
    }
    if (h.StartNachher) {
      // It runs already: a start kind would hold it back once more.
      common::cBlockZeiten z;
      z.LadenID(h.ID);
      z.StartClipende = z.StartBlockende = false;
      z.Speichern();
    }
    m.BlockID = h.BlockID;
    m.Beginn = h.Zeit;
    m.Dauer = h.Dauer;
    m.Ende = h.Zeit + h.Dauer;
    m.AudioNr = h.Audio;
    m.Zufall = h.Zufall;
    if (h.Wiederholt || h.Dauer < 0) {
      m.Wiederholen = true;
      // Start 1000, length 500, next entry at 5000: the end becomes 5000, and Dauer stays 500 for
      // a repeating start but becomes 4000 for an endless one.
      const auto n = NaechsterHeute(e.Heute, h.Zeit, e.SenderID);
      if (!n) m.Ende = kTagesEnde;
      else if (*n <= kTagesEnde) m.Ende = *n;
      else m.Ende = h.Dauer < 0 ? kTagesEnde : h.Zeit + h.Dauer;
      if (h.Dauer < 0) m.Dauer = m.Ende - m.Beginn;
    } else {
      m.Wiederholen = false;
    }
    if (handstart) {
      // The current block's end is only ever moved forward in time to an earlier frame, first to
      // this start's end and then to that of the following entry, if its length is known.
      Kuerzen(plan, m.Ende);
      if (i + 1 < eintraege.size() && eintraege[i + 1].Dauer >= 0)
        Kuerzen(plan, eintraege[i + 1].Zeit + eintraege[i + 1].Dauer);
    }
  }
  r.Gewechselt = m.ScriptNr != vorher.ScriptNr;
  return r;
}

// Ende, Dauer and the repeat and random marks keep their values; without a blockID so does
// BlockID.
void ManuellerStartSetzen(exchange::PlanZustand& plan, std::int32_t id, std::int32_t audio, std::int32_t beginn,
                          std::int32_t datum, std::optional<std::int32_t> blockID) {
  common::TAktuellerBlock& m = plan.ManuellerBlock;
  m.ScriptNr = id;
  if (blockID) m.BlockID = *blockID;
  m.AudioNr = audio;
  m.Beginn = beginn;
  const std::chrono::year_month_day tag = common::DatumZahlInDatum(datum);
  // 30 December 1899 is day zero of the date number and counts as no date, like an invalid one;
  // the weekday is then 0. Otherwise it runs from 1 for Monday to 7 for Sunday.
  const bool gelesen = tag.ok() && tag != std::chrono::year_month_day{std::chrono::year{1899} / 12 / 30};
  plan.ManuellerBlockTag =
      gelesen ? static_cast<std::int32_t>(std::chrono::weekday{std::chrono::sys_days{tag}}.iso_encoding()) : 0;
}

}  // namespace kavro::planner::weekplan
