#include "planner/weekplan/StatusAnzeige.h"

#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kLaufendVor = 446;   // " -"
constexpr int kLaufendNach = 1308; // "-"
constexpr int kFolgendVor = 1309;  // " -"
constexpr int kFolgendNach = 1310; // "-"
// How long after a start line the tick keeps asking until the device reports
// the line's block, and how far the clock may seem to go back between two
// whole-second readings before it counts as set back.
constexpr std::int32_t kStartNachlauf = 5 * 25;
constexpr std::int32_t kUhrSpiel = 2 * 25;

}  // namespace

std::optional<std::size_t> LaufendeZeile(const TPlaylist& liste, std::int32_t jetzt) {
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const PlaylistZeile& z = liste[i];
    if (z.Zeit <= jetzt && jetzt <= z.Zeit + z.AktivLaenge) return i;
  }
  return std::nullopt;
}

std::string ClipText(const std::string& clipWort, const PlaylistZeile& zeile, std::int32_t jetzt) {
  return clipWort + " " + std::to_string(zeile.BildNr) + " \"" + zeile.Name + "\" " +
         common::FramesInZeitFormat(std::max(0, jetzt - zeile.Zeit), 25, "hh:nn:ss");
}

std::vector<StatusGridZeile> StatusGridZeilen(const TPlaylist& liste, std::size_t laufend, bool zeitZeigen) {
  std::vector<StatusGridZeile> zeilen;
  for (std::size_t i = laufend; i < liste.size(); ++i) {
    const PlaylistZeile& z = liste[i];
    const bool erste = i == laufend;
    StatusGridZeile g;
    g.BildNr = z.BildNr;
    g.Index = i;
    g.Grafik = z.Grafik;
    if (zeitZeigen || (!erste && z.IstMarke())) g.Text = z.Startzeit;
    g.Text += texts::GetTextSprache(erste ? kLaufendVor : kFolgendVor) + std::to_string(z.BildNr) +
              texts::GetTextSprache(erste ? kLaufendNach : kFolgendNach) + z.Name;
    // Row 0 of the grid and the rows before this one: the following rows
    // alternate, the second colour when the count so far is odd.
    const std::size_t bisher = 1 + zeilen.size();
    g.ZweiteFarbe = !erste && bisher % 2 == 1;
    zeilen.push_back(std::move(g));
  }
  return zeilen;
}

std::string AnstehendText(const TPlaylist& liste, std::size_t laufend) {
  std::string s;
  // A marker row (the next block, the block's end) names its block; its
  // number is the list's own and means nothing to the operator.
  for (std::size_t i = laufend + 1; i < liste.size(); ++i)
    s += liste[i].Startzeit + (liste[i].IstMarke() ? std::string() : " Nr. " + std::to_string(liste[i].BildNr)) +
         " \"" + liste[i].Name + "\"\n";
  return s;
}

StatusPopup StatusPopupFreigaben(int zeile, bool grafik, bool zwischenablageVoll) {
  StatusPopup p;
  const bool posten = zeile > (grafik ? 2 : 1);
  p.Kopieren = p.Ausschneiden = p.Loeschen = posten;
  p.Einfuegen = zwischenablageVoll;
  return p;
}

bool SkriptStartFaellig(const std::vector<common::RSendeListeAbJetzt>& skript, std::int32_t pollZeit,
                        std::int32_t jetzt, std::int32_t laufendeScriptNr) {
  if (jetzt + kUhrSpiel < pollZeit) return true;
  // The latest start line at or before now: the block the device plays now.
  const common::RSendeListeAbJetzt* letzte = nullptr;
  for (const common::RSendeListeAbJetzt& z : skript)
    if (z.ScriptNr != 0 && z.Zeitmarke <= jetzt && (!letzte || z.Zeitmarke >= letzte->Zeitmarke)) letzte = &z;
  if (!letzte) return false;
  if (letzte->Zeitmarke > pollZeit) return true;
  return letzte->Zeitmarke + kStartNachlauf > jetzt && letzte->ScriptNr != laufendeScriptNr;
}

bool StatusWeichtAb(const devicelink::RPlayStatus& status, std::int32_t laufendeScriptNr, bool standBy) {
  if (static_cast<std::int32_t>(status.ScriptID) != laufendeScriptNr) return true;
  return StandByGemeldet(status) != standBy;
}

}  // namespace kavro::planner::weekplan
