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

namespace kavro::exchange {

namespace {

using namespace std::chrono;

constexpr std::int32_t kTag = static_cast<std::int32_t>(common::FramesProTag);
constexpr std::int32_t kMinute = 1500;

// One plan entry as the EPG reads it.
struct PlanEintrag {
  std::int32_t ID = 0, BlockID = 0, Tag = 0, Zeit = 0, Farbe = 0, HauptBlockID = 0, SenderID = 0;
  bool Wiederholen = false;
};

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

std::int32_t DatumZahl(local_days d) {
  const year_month_day t{d};
  return static_cast<std::int32_t>(t.year()) * 10000 + static_cast<std::int32_t>(static_cast<unsigned>(t.month())) * 100 +
         static_cast<std::int32_t>(static_cast<unsigned>(t.day()));
}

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
  std::optional<std::int32_t> ausgelassen;  // the entries skipped on that date carry it as their colour
  if (tag == 0) {
    ausgelassen = DatumZahl(datum);
    tag = IsoTag(datum);
  }
  const auto erster = [&](auto passt) -> std::optional<PlanEintrag> {
    for (const PlanEintrag& e : alle) {
      if (e.Farbe < 0 || e.HauptBlockID < 0 || e.SenderID != senderNr) continue;
      if (ausgelassen && e.Farbe == *ausgelassen) continue;
      if (passt(e)) return e;
    }
    return std::nullopt;
  };
  if (auto e = erster([&](const PlanEintrag& x) { return x.Tag == tag && x.Zeit > start; })) return e;
  std::int32_t d = tag;
  for (int i = 0; i < 6; ++i) {
    d = NaechsterTag(d);
    if (auto e = erster([&](const PlanEintrag& x) { return x.Tag == d; })) return e;
  }
  return erster([&](const PlanEintrag& x) { return x.Tag == tag && x.Zeit <= start; });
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

std::vector<EPGEreignis> EPGPlanEreignisse(std::int32_t p, local_days heute, std::int32_t heuteTag) {
  const std::vector<PlanEintrag> alle = AlleEintraege();
  std::vector<PlanEintrag> gewaehlt;
  for (const PlanEintrag& e : alle) {
    if (e.HauptBlockID != e.ID && e.HauptBlockID != 0) continue;
    if (e.Tag <= 0 || e.BlockID == 0 || e.SenderID != p || e.Farbe < 0) continue;
    gewaehlt.push_back(e);
  }
  // This week from today first, then the days before today (next week's).
  std::stable_partition(gewaehlt.begin(), gewaehlt.end(), [&](const PlanEintrag& e) { return e.Tag >= heuteTag; });
  const auto datumVon = [&](const PlanEintrag& e) {
    return heute - days{heuteTag} + days{e.Tag} + days{e.Tag < heuteTag ? 7 : 0};
  };

  std::vector<EPGEreignis> ereignisse;
  const auto zeile = [&](local_days d, std::int32_t start, std::int32_t dauer, const std::string& texte) {
    ereignisse.push_back({DatumZahl(d), start, dauer, texte});
  };
  const std::string luecke = EPGAutostartTexte(p + 1);

  for (std::size_t i = 0; i < gewaehlt.size(); ++i) {
    const PlanEintrag& e = gewaehlt[i];
    const PlanEintrag* n = i + 1 < gewaehlt.size() ? &gewaehlt[i + 1] : nullptr;
    const std::int32_t w = e.Zeit - e.Zeit % kMinute;
    const local_days datum = datumVon(e);

    if (i == 0) {
      // From today 00:00 up to the first entry: what still runs from before.
      const auto davor = LetzterEintragDavor(alle, heuteTag, p);
      const std::string fuellung =
          davor && davor->Wiederholen ? EPGBlockTexte(davor->BlockID) : EPGAutostartTexte(p + 1);
      for (int k = 0; k <= 7; ++k) {
        const local_days tag = heute + days{k};
        if (IsoTag(tag) == e.Tag) {
          if (w > 0) zeile(tag, 0, w, fuellung);
          break;
        }
        zeile(tag, 0, kTag, fuellung);
      }
    }

    const std::string texte = EPGBlockTexte(e.BlockID);
    std::vector<std::int32_t> kette;
    for (const PlanEintrag& k : alle)
      if (k.HauptBlockID == e.ID && k.ID != e.ID) kette.push_back(k.BlockID);
    const std::int32_t eigeneDauer = BlockDauer(e.BlockID);
    bool offen = e.Wiederholen || eigeneDauer == -1;
    std::int32_t summe = eigeneDauer;
    for (const std::int32_t k : kette) {
      const std::int32_t d = BlockDauer(k);
      if (d == -1) offen = true;
      summe += d;
    }

    // An open end over several days: to the end of this day, whole days, and
    // the target day up to the target start.
    const auto mehrtaegig = [&](std::int32_t zielTag, std::int32_t zielStart) {
      zeile(datum, w, kTag - w, texte);
      std::int32_t tag = e.Tag;
      local_days d = datum;
      for (int k = 0; k < 8 && d < heute + days{6}; ++k) {
        tag = NaechsterTag(tag);
        d += days{1};
        if (tag == zielTag) {
          zeile(d, 0, zielStart, texte);
          break;
        }
        zeile(d, 0, kTag, texte);
      }
    };

    if (offen) {
      if (n) {
        const bool gleicherTag = n->Tag == e.Tag;
        const std::int32_t dauer =
            gleicherTag ? n->Zeit - w
                        : kTag - w + n->Zeit + kTag * std::max(0, common::TageBisWochentag(e.Tag, n->Tag) - 1);
        if (gleicherTag || dauer <= kTag) {
          zeile(datum, w, dauer, texte);
        } else {
          mehrtaegig(n->Tag, n->Zeit);
        }
      } else {
        const auto ziel = NaechsterEintrag(alle, e.Tag, w, e.SenderID, datum);
        mehrtaegig(ziel ? ziel->Tag : e.Tag, ziel ? ziel->Zeit : w);
      }
      continue;
    }

    // A fixed length: the blocks' lengths, begun minutes counted whole.
    std::int32_t dauer = summe;
    if (dauer % kMinute != 0) dauer += kMinute;
    dauer = std::max(dauer, kMinute);
    bool gekuerzt = false;
    if (n) {
      if (n->Tag == e.Tag) {
        if (n->Zeit < w + dauer) {
          dauer = n->Zeit - w;
          gekuerzt = true;
        }
      } else {
        const std::int32_t l = common::TageBisWochentag(e.Tag, n->Tag);
        if (w + dauer > kTag && w + dauer - l * kTag > n->Zeit) {
          dauer = l * kTag + n->Zeit - w;
          gekuerzt = true;
        }
      }
    }
    dauer -= dauer % kMinute;
    zeile(datum, w, dauer, texte);
    if (gekuerzt) continue;

    // The gap up to the next entry plays the autostart block.
    std::int32_t ende = w + dauer;
    std::int32_t tag = e.Tag;
    local_days d = datum;
    if (ende > kTag) {
      d += days{1};
      ende -= kTag - 1;
      tag = NaechsterTag(tag);
    }
    std::optional<PlanEintrag> gefunden;
    std::int32_t endTag = heuteTag;
    if (!n) {
      gefunden = NaechsterEintrag(alle, e.Tag, w, e.SenderID, datum);
      if (gefunden) endTag = gefunden->Tag;
    }
    for (int k = 0; k < 8 && d < heute + days{7}; ++k) {
      if (n) {
        if (tag == n->Tag) {
          if (n->Zeit - ende > 0) zeile(d, ende, n->Zeit - ende, luecke);
          break;
        }
        // A whole gap day reads 23:59 (its start counts as one frame).
        const std::int32_t rest = kTag - (ende == 0 ? 1 : ende);
        if (rest > 0) zeile(d, ende, rest, luecke);
      } else {
        if (tag == endTag && gefunden && gefunden->Zeit > ende) {
          zeile(d, ende, gefunden->Zeit - ende, luecke);
          break;
        }
        if (kTag - ende > 0) zeile(d, ende, kTag - ende, luecke);
        if (tag == endTag) break;
      }
      ende = 0;
      d += days{1};
      tag += 1;
      if (tag > 7) {
        tag = 1;
        const auto montag = NaechsterEintrag(alle, e.Tag, e.Zeit, e.SenderID, datum);
        if (montag && montag->Tag == 1) break;
      }
    }
  }

  if (ereignisse.empty()) {
    const std::string texte = p + 1 <= 20000 ? EPGAutostartTexte(p + 1) : std::string("\"\",\"\",\"\"");
    for (int k = 0; k < 7; ++k) zeile(heute + days{k}, 4 * 90000, kTag, texte);
  }
  return ereignisse;
}

}  // namespace kavro::exchange
