#include "exchange/EPGPlanForm.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "common/PlanZeitRechnung.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/EPG.h"
#include "exchange/EPGDaten.h"
#include "exchange/NaechsteBlockZeit.h"

namespace kavro::exchange {

namespace {

using namespace std::chrono;

constexpr std::int32_t kTag = static_cast<std::int32_t>(common::FramesProTag);
constexpr std::int32_t kMinute = 1500;

// One plan entry as the EPG reads it.
using PlanEintrag = PlanTermin;

// Every entry of the week plan, ordered by day and time (table order within).
std::vector<PlanEintrag> AlleEintraege() {
  std::vector<PlanEintrag> liste;
  common::cBlockZeiten zeiten;
  if (!common::zugriff::Offen(zeiten.DataSet)) return liste;
  zeiten.SetFilter({});
  zeiten.AlleLaden();
  for (const auto& b : zeiten.BlockZeiten)
    liste.push_back({b->ID, b->BlockID, b->Tag, b->Zeit, b->Farbe, b->HauptBlockID, b->SenderID, b->Wiederholen == -1});
  std::stable_sort(liste.begin(), liste.end(),
                   [](const PlanEintrag& a, const PlanEintrag& b) { return std::tie(a.Tag, a.Zeit) < std::tie(b.Tag, b.Zeit); });
  return liste;
}

std::unique_ptr<common::cBlockZeiten> Objekt(std::int32_t id) {
  auto objekt = std::make_unique<common::cBlockZeiten>();
  objekt->LadenID(id);
  if (objekt->ID != id) return nullptr;
  return objekt;
}

std::int32_t NaechsterTag(std::int32_t tag) { return tag >= 7 ? 1 : tag + 1; }
std::int32_t IsoTag(local_days d) { return static_cast<std::int32_t>(weekday{d}.iso_encoding()); }

// The block an entry plays: a negative BlockID is a player's autostart block.
std::int32_t BlockAufloesen(std::int32_t blockID) {
  if (blockID >= 0) return blockID;
  common::cBlock b;
  return b.AutostartBlockSuchen(-blockID);
}

std::int32_t BlockDauer(std::int32_t blockID) {
  common::cDatenBlock daten;
  return daten.DauerErmittelnBlockID(BlockAufloesen(blockID));
}

// The lookups over a loaded plan: the entry found, or none.
std::optional<PlanEintrag> NaechsterEintrag(const std::vector<PlanEintrag>& alle, std::int32_t tag, std::int32_t start,
                                            std::int32_t senderNr, local_days datum) {
  if (common::Zustand().oKavro.Clustergroesse == 1) return std::nullopt;
  return NaechsteBlockZeit(alle, tag, start, senderNr, datum);
}

std::optional<PlanEintrag> LetzterEintragDavor(const std::vector<PlanEintrag>& alle, std::int32_t tag,
                                               std::int32_t senderNr) {
  if (common::Zustand().oKavro.Clustergroesse == 1) return std::nullopt;
  std::int32_t d = tag;
  for (int i = 0; i < 7; ++i) {
    d = d <= 1 ? 7 : d - 1;
    // The latest entry of that day: the list is in time order.
    for (auto it = alle.rbegin(); it != alle.rend(); ++it)
      if (it->Farbe >= 0 && it->SenderID == senderNr && it->Tag == d) return *it;
  }
  return std::nullopt;
}

}  // namespace

std::string EPGAutostartTexte(std::int32_t n) {
  common::cBlock b;
  b.AutostartBlockSuchen(n);
  return EPGDaten(&b);
}

std::string EPGBlockTexte(std::int32_t blockID) {
  if (blockID < 0) return EPGAutostartTexte(-blockID);
  common::cBlock b;
  b.LadenBlockID(blockID);
  return EPGDaten(&b);
}

std::unique_ptr<common::cBlockZeiten> BlockZeitenAbfragen(std::int32_t tag, std::int32_t start,
                                                          std::int32_t senderNr, local_days datum) {
  const auto e = NaechsterEintrag(AlleEintraege(), tag, start, senderNr, datum);
  return e ? Objekt(e->ID) : nullptr;
}

std::unique_ptr<common::cBlockZeiten> LetzteBlockZeitDavor(std::int32_t tag, std::int32_t senderNr) {
  const auto e = LetzterEintragDavor(AlleEintraege(), tag, senderNr);
  return e ? Objekt(e->ID) : nullptr;
}

namespace {

// Writes the events of one plan; one object per run.
class PlanForm {
 public:
  PlanForm(std::int32_t p, local_days heute, std::int32_t heuteTag)
      : alle_(AlleEintraege()), p_(p), heute_(heute), heuteTag_(heuteTag), luecke_(EPGAutostartTexte(p + 1)) {}

  std::vector<EPGEreignis> Ereignisse() {
    const std::vector<PlanEintrag> gewaehlt = Gewaehlt();
    for (std::size_t i = 0; i < gewaehlt.size(); ++i) {
      const PlanEintrag& e = gewaehlt[i];
      const PlanEintrag* n = i + 1 < gewaehlt.size() ? &gewaehlt[i + 1] : nullptr;
      if (i == 0) Fuellen(e);
      Eintrag(e, n);
    }
    if (ereignisse_.empty()) {
      // No entry: the static form, from the autostart block of a player's plan.
      const std::string texte = p_ + 1 <= 20000 ? EPGAutostartTexte(p_ + 1) : std::string("\"\",\"\",\"\"");
      for (int k = 0; k < 7; ++k) Zeile(heute_ + days{k}, 4 * 90000, kTag, texte);
    }
    return std::move(ereignisse_);
  }

 private:
  // The plan's main entries in use, from today's weekday on, then the days
  // before it (next week's).
  std::vector<PlanEintrag> Gewaehlt() const {
    std::vector<PlanEintrag> gewaehlt;
    for (const PlanEintrag& e : alle_) {
      if (e.HauptBlockID != e.ID && e.HauptBlockID != 0) continue;
      if (e.Tag <= 0 || e.BlockID == 0 || e.SenderID != p_ || e.Farbe < 0) continue;
      gewaehlt.push_back(e);
    }
    std::stable_partition(gewaehlt.begin(), gewaehlt.end(), [&](const PlanEintrag& e) { return e.Tag >= heuteTag_; });
    return gewaehlt;
  }

  local_days DatumVon(const PlanEintrag& e) const {
    return heute_ - days{heuteTag_} + days{e.Tag} + days{e.Tag < heuteTag_ ? 7 : 0};
  }

  void Zeile(local_days d, std::int32_t start, std::int32_t dauer, const std::string& texte) {
    ereignisse_.push_back({DatumAlsZahl(d), start, dauer, texte});
  }

  // From today 00:00 up to the first entry: what still runs from before
  // (a repeating last entry), else the autostart block.
  void Fuellen(const PlanEintrag& erster) {
    const std::int32_t w = erster.Zeit - erster.Zeit % kMinute;
    const auto davor = LetzterEintragDavor(alle_, heuteTag_, p_);
    const std::string texte = davor && davor->Wiederholen ? EPGBlockTexte(davor->BlockID) : luecke_;
    for (int k = 0; k <= 7; ++k) {
      const local_days tag = heute_ + days{k};
      if (IsoTag(tag) == erster.Tag) {
        if (w > 0) Zeile(tag, 0, w, texte);
        return;
      }
      Zeile(tag, 0, kTag, texte);
    }
  }

  void Eintrag(const PlanEintrag& e, const PlanEintrag* n) {
    const std::int32_t w = e.Zeit - e.Zeit % kMinute;
    const local_days datum = DatumVon(e);
    const std::string texte = EPGBlockTexte(e.BlockID);
    // The entry's block and the blocks chained below it.
    const std::int32_t eigeneDauer = BlockDauer(e.BlockID);
    bool offen = e.Wiederholen || eigeneDauer == -1;
    std::int32_t summe = eigeneDauer;
    for (const PlanEintrag& k : alle_) {
      if (k.HauptBlockID != e.ID || k.ID == e.ID) continue;
      const std::int32_t d = BlockDauer(k.BlockID);
      if (d == -1) offen = true;
      summe += d;
    }
    if (offen) {
      OffenesEnde(e, n, datum, w, texte);
      return;
    }
    std::int32_t dauer = 0;
    const bool gekuerzt = FesteLaenge(e, n, w, summe, dauer);
    Zeile(datum, w, dauer, texte);
    if (!gekuerzt) Luecke(e, n, datum, w, dauer);
  }

  // Runs until the next entry; over several days when it is more than a day.
  void OffenesEnde(const PlanEintrag& e, const PlanEintrag* n, local_days datum, std::int32_t w,
                   const std::string& texte) {
    if (!n) {
      const auto ziel = NaechsterEintrag(alle_, e.Tag, w, e.SenderID, datum);
      Mehrtaegig(e, datum, w, texte, ziel ? ziel->Tag : e.Tag, ziel ? ziel->Zeit : w);
      return;
    }
    const bool gleicherTag = n->Tag == e.Tag;
    const std::int32_t dauer = gleicherTag ? n->Zeit - w
                                           : kTag - w + n->Zeit +
                                                 kTag * std::max(0, common::TageBisWochentag(e.Tag, n->Tag) - 1);
    if (gleicherTag || dauer <= kTag) {
      Zeile(datum, w, dauer, texte);
    } else {
      Mehrtaegig(e, datum, w, texte, n->Tag, n->Zeit);
    }
  }

  // To the end of this day, whole days, and the target day up to the target
  // start; never past the sixth day from today.
  void Mehrtaegig(const PlanEintrag& e, local_days datum, std::int32_t w, const std::string& texte,
                  std::int32_t zielTag, std::int32_t zielStart) {
    Zeile(datum, w, kTag - w, texte);
    std::int32_t tag = e.Tag;
    local_days d = datum;
    for (int k = 0; k < 8 && d < heute_ + days{6}; ++k) {
      tag = NaechsterTag(tag);
      d += days{1};
      if (tag == zielTag) {
        Zeile(d, 0, zielStart, texte);
        return;
      }
      Zeile(d, 0, kTag, texte);
    }
  }

  // The blocks' lengths, begun minutes counted whole, cut where the next
  // entry begins earlier. True when it was cut (no gap follows).
  static bool FesteLaenge(const PlanEintrag& e, const PlanEintrag* n, std::int32_t w, std::int32_t summe,
                          std::int32_t& dauer) {
    dauer = summe;
    if (dauer % kMinute != 0) dauer += kMinute;
    dauer = std::max(dauer, kMinute);
    bool gekuerzt = false;
    if (n && n->Tag == e.Tag) {
      if (n->Zeit < w + dauer) {
        dauer = n->Zeit - w;
        gekuerzt = true;
      }
    } else if (n) {
      const std::int32_t l = common::TageBisWochentag(e.Tag, n->Tag);
      if (w + dauer > kTag && w + dauer - l * kTag > n->Zeit) {
        dauer = l * kTag + n->Zeit - w;
        gekuerzt = true;
      }
    }
    dauer -= dauer % kMinute;
    return gekuerzt;
  }

  // The gap after a fixed-length entry plays the autostart block: up to the
  // next entry, or without one up to the entry the week plan plays next.
  void Luecke(const PlanEintrag& e, const PlanEintrag* n, local_days datum, std::int32_t w, std::int32_t dauer) {
    std::int32_t ende = w + dauer;
    std::int32_t tag = e.Tag;
    local_days d = datum;
    if (ende > kTag) {
      d += days{1};
      ende -= kTag - 1;
      tag = NaechsterTag(tag);
    }
    std::optional<PlanEintrag> gefunden;
    std::int32_t endTag = heuteTag_;
    if (!n) {
      gefunden = NaechsterEintrag(alle_, e.Tag, w, e.SenderID, datum);
      if (gefunden) endTag = gefunden->Tag;
    }
    for (int k = 0; k < 8 && d < heute_ + days{7}; ++k) {
      if (n) {
        if (tag == n->Tag) {
          if (n->Zeit - ende > 0) Zeile(d, ende, n->Zeit - ende, luecke_);
          return;
        }
        // A whole gap day reads 23:59 (its start counts as one frame).
        const std::int32_t rest = kTag - (ende == 0 ? 1 : ende);
        if (rest > 0) Zeile(d, ende, rest, luecke_);
      } else {
        // On the day of the entry found the gap lasts until that entry's start.
        if (tag == endTag && gefunden && gefunden->Zeit > ende) {
          Zeile(d, ende, gefunden->Zeit - ende, luecke_);
          return;
        }
        if (kTag - ende > 0) Zeile(d, ende, kTag - ende, luecke_);
        if (tag == endTag) return;
      }
      ende = 0;
      d += days{1};
      if (++tag > 7) {
        tag = 1;
        const auto montag = NaechsterEintrag(alle_, e.Tag, e.Zeit, e.SenderID, datum);
        if (montag && montag->Tag == 1) return;
      }
    }
  }

  const std::vector<PlanEintrag> alle_;
  const std::int32_t p_;
  const local_days heute_;
  const std::int32_t heuteTag_;
  const std::string luecke_;
  std::vector<EPGEreignis> ereignisse_;
};

}  // namespace

std::vector<EPGEreignis> EPGPlanEreignisse(std::int32_t p, local_days heute, std::int32_t heuteTag) {
  return PlanForm(p, heute, heuteTag).Ereignisse();
}

}  // namespace kavro::exchange
