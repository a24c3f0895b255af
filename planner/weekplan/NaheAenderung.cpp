/*
 * Checks whether the plan entry due in the next minutes still matches what the device's script
 * holds, and acts on the answer. NaheAenderungPruefen searches today's window and, near midnight,
 * the next day's, first for a changed entry and then for a script line without an entry.
 * BlockTakt::NaheAenderungen runs that decision through its hooks, and a busy flag turns away
 * calls made while a hook is still working. An answer of 5 in the warning box is kept in
 * SitzungIgnoriert and feeds into later checks.
 */
#include "planner/weekplan/NaheAenderung.h"

#include "common/texts/Sprache.h"

namespace kavro::planner::weekplan {

namespace {

constexpr std::int32_t kFramesProMinute = 1500;
constexpr std::int32_t kFramesProTag = 24 * 60 * kFramesProMinute;
constexpr int kTextBlockstart = 833;        // "Blockstart:"
constexpr int kTextNichtGesendet = 834;     // "Daten wurden geändert und nicht gesendet."
constexpr int kTextNaechsteWoche = 737;     // ignored changes take effect next week
constexpr int kTextWirdAusgespielt = 850;   // an ignored deleted block is played
constexpr int kTextAnstehendGeaendert = 1215;

// 25 frames make a second and the division drops the remainder, so 900010 frames give 36000 s and
// "10:00:00".
std::string Uhrzeit(std::int32_t frames) {
  const std::int32_t s = frames / 25;
  const auto zwei = [](std::int32_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return zwei(s / 3600) + ":" + zwei((s / 60) % 60) + ":" + zwei(s % 60);
}

std::string Warntext(std::int32_t beginn) {
  return texts::GetTextSprache(kTextBlockstart) + " " + Uhrzeit(beginn) + "\n" +
         texts::GetTextSprache(kTextNichtGesendet);
}

}  // namespace

// An empty line still adds its comma, and at most one comma is dropped at the end: "a", "b,"
// becomes "a,b", while "a", "" becomes "a,". NaheAenderungPruefen compares the result as text, so
// a single comma more or less makes an entry count as changed.
std::string PostenVerbinden(const std::vector<std::string>& zeilen) {
  std::string posten;
  for (const std::string& z : zeilen) {
    posten += z;
    if (z.empty() || z.back() != ',') posten += ',';
  }
  if (!posten.empty() && posten.back() == ',') posten.pop_back();
  return posten;
}

// The result points into skript and is valid as long as that vector is unchanged. Where numbers
// are ScriptIDs the start must match too, so an entry moved to another time finds no line and
// counts as changed.
const SkriptBlockZeile* SkriptZeileSuchen(const std::vector<SkriptBlockZeile>& skript, const FaelligerEintrag& e,
                                          std::int32_t scriptVersion) {
  for (const SkriptBlockZeile& z : skript) {
    if (z.ScriptNr != common::ScriptNummer(e.ID, e.ScriptID, scriptVersion)) continue;
    if (!common::ScriptNummerNachScriptID(scriptVersion) || z.Zeitmarke == e.Zeit) return &z;
  }
  return nullptr;
}

NaheAenderungErgebnis NaheAenderungPruefen(const NaheAenderungEingabe& e, const NaheAenderungQuellen& q,
                                           exchange::PlanZustand& plan) {
  NaheAenderungErgebnis r;
  const std::int32_t von = e.Jetzt;
  const std::int32_t bis = e.Jetzt + e.SendeDauer + kFramesProMinute;
  const bool ignoriert = e.SendenIgnorieren || e.SitzungIgnoriert;

  // Today's part of the window and, when it runs past midnight, the next
  // day's first minutes: a block at 00:00 is due before the day changes.
  // Times of day are wall-clock times, so the next day starts at 24:00 also
  // on a day of 23 or 25 hours.
  struct Teil {
    std::int32_t Tag, Von, Bis, Versatz;  // Versatz: frames from today's midnight to the part's
    const std::vector<SkriptBlockZeile>* Skript;
  };
  std::vector<Teil> teile{{e.Heute, von, bis, 0, &e.Skript}};
  // At 23:59:00 (2158500) with a lead of 750 the window ends at 2160750, so the second part covers
  // 0 to 750 of the next day; Sunday gives 7 % 7 + 1 = 1, Monday.
  if (bis >= kFramesProTag)
    teile.push_back({e.Heute % 7 + 1, 0, bis - kFramesProTag, kFramesProTag, &e.SkriptMorgen});

  // versatz puts a start after midnight on today's scale: at 2158500 a block at 0 of the next day
  // gives (0 + 2160000 - 2158500) / 25 = 60 seconds.
  const auto warnen = [&](std::int32_t beginn, std::int32_t versatz, int zeile2) {
    r.Aktion = NaheAktion::Warnen;
    r.WarnText = Warntext(beginn);
    r.WarnZeile2 = texts::GetTextSprache(zeile2);
    r.RestSekunden = (beginn + versatz - e.Jetzt) / 25;
  };

  if (!e.WarnungOffen) {
    if (exchange::IstKanalPlan(e.SenderID)) {
      r.Aktion = NaheAktion::KanalPlan;
      return r;
    }
    for (const Teil& t : teile) {
      const std::optional<FaelligerEintrag> faellig =
          q.Faellig ? q.Faellig(e.SenderID, t.Tag, t.Von, t.Bis) : std::nullopt;
      if (!faellig) continue;
      const SkriptBlockZeile* zeile = SkriptZeileSuchen(*t.Skript, *faellig, e.ScriptVersion);
      bool aktuell = false;
      // aktuell stays false when the entry has no script line or the writer yields nothing, so
      // both count as changed; the outdated mark is set just where a line exists.
      if (zeile) {
        const std::vector<std::string> neu =
            q.SchreiberZeilen ? q.SchreiberZeilen(faellig->ID) : std::vector<std::string>{};
        if (!neu.empty()) {
          const std::string schreiber = neu.front() + PostenVerbinden({neu.begin() + 1, neu.end()});
          aktuell = schreiber == zeile->Startzeile + zeile->Dateien;
        }
        if (!aktuell && !plan.bPlaySCRVeraltet)
          plan.PlaySCRVeraltetSetzen(texts::GetTextSprache(kTextAnstehendGeaendert));
      }
      if (aktuell) continue;
      r.Geaendert = true;
      r.EintragID = faellig->ID;
      r.Beginn = faellig->Zeit;
      r.Tag = t.Tag;
      if (e.AutomatischSenden)
        r.Aktion = NaheAktion::Senden;
      else if (ignoriert)
        r.Aktion = NaheAktion::Anstehend;
      else
        warnen(faellig->Zeit, t.Versatz, kTextNaechsteWoche);
      return r;
    }
  }

  // A line of the script whose plan entry was deleted after the last send.
  if (e.WarnungOffen || ignoriert) return r;
  const bool nachScriptID = common::ScriptNummerNachScriptID(e.ScriptVersion);
  for (const Teil& t : teile) {
    for (const SkriptBlockZeile& z : *t.Skript) {
      if (z.ScriptNr < 1 || z.Zeitmarke < t.Von || z.Zeitmarke > t.Bis) continue;
      if (q.EintragDa && q.EintragDa(z.ScriptNr, nachScriptID, z.Zeitmarke)) return r;
      r.Geloescht = true;
      r.Beginn = z.Zeitmarke;
      r.Tag = t.Tag;
      if (e.AutomatischSenden)
        r.Aktion = NaheAktion::Senden;
      else
        warnen(z.Zeitmarke, t.Versatz, kTextWirdAusgespielt);
      return r;
    }
  }
  return r;
}

NaheAenderungErgebnis BlockTakt::NaheAenderungen(NaheAenderungEingabe e, exchange::PlanZustand& plan) {
  if (beschaeftigt_) return {};
  beschaeftigt_ = true;
  e.SitzungIgnoriert = e.SitzungIgnoriert || SitzungIgnoriert;
  const NaheAenderungErgebnis r = NaheAenderungPruefen(e, Quellen, plan);
  switch (r.Aktion) {
    case NaheAktion::Nichts:
      break;
    case NaheAktion::KanalPlan:
      plan.LaufenderBlock = {};
      if (KanalPlanBeenden) KanalPlanBeenden();
      break;
    case NaheAktion::Senden:
      // A failing check skips the send; the entry stays due and unsent.
      if (VerbindungPruefen && VerbindungPruefen() && AllesSenden) AllesSenden();
      break;
    case NaheAktion::Anstehend:
      plan.AnstehenderBlock.Beginn = r.Beginn;
      if (r.EintragID != plan.AnstehenderBlock.ScriptNr) plan.AnstehenderBlock.ScriptNr = r.EintragID;
      if (HeuteNeuZeichnen) HeuteNeuZeichnen();
      break;
    case NaheAktion::Warnen: {
      // Without a hook the answer is 0, like a closed box: nothing is stored, and the next check
      // warns again if the entry is still due.
      const int antwort = Warnung ? Warnung(r) : 0;
      if (antwort == 1) {
        if (AllesSenden) AllesSenden();
      } else if (antwort == 5) {
        // From here on a changed entry is noted as the due block instead of warned about, unless
        // automatic sending is on, and deleted lines are passed over.
        SitzungIgnoriert = true;
      }
      break;
    }
  }
  beschaeftigt_ = false;
  return r;
}

}  // namespace kavro::planner::weekplan
