/*
 * Works out the main window's choices at start-up and closing: its place and state, the device to
 * select, the language, the warning texts and whether it may close. The functions keep no state
 * and write nothing themselves; they take what was saved or observed and hand back a decision or a
 * text. The caller applies the answer and passes in the lookup that turns text numbers into
 * messages.
 */
#include "planner/weekplan/SendelisteStart.h"

#include <algorithm>
#include <cctype>

#include "common/FensterHelfer.h"

namespace kavro::planner::weekplan {

// Case matters; any other text gives nothing, and FensterBestimmen then keeps the design state.
std::optional<Fensterzustand> FensterzustandAusText(std::string_view text) {
  if (text == "Normal") return Fensterzustand::Normal;
  if (text == "Min") return Fensterzustand::Min;
  if (text == "Max") return Fensterzustand::Max;
  return std::nullopt;
}

std::string FensterzustandText(Fensterzustand zustand) {
  switch (zustand) {
    case Fensterzustand::Min: return "Min";
    case Fensterzustand::Max: return "Max";
    case Fensterzustand::Normal: break;
  }
  return "Normal";
}

FensterWahl FensterBestimmen(const exchange::BenutzerEinstellungen& ini, Fensterzustand designZustand,
                             const exchange::FensterRechteck& design, const std::vector<common::Rechteck>& monitore,
                             const common::Rechteck& frei) {
  FensterWahl wahl;
  wahl.zustand = FensterzustandAusText(ini.lesen(exchange::ini::WindowState)).value_or(designZustand);
  wahl.platz = design;
  const exchange::FensterRechteck gespeichert = ini.Fenster(exchange::ini::SendeplanSektion, design);
  wahl.platz.Left = gespeichert.Left;
  wahl.platz.Top = gespeichert.Top;
  if (!frei.leer()) {
    // The restored size never exceeds the screen either.
    wahl.platz.Width = std::min(wahl.platz.Width, frei.rechts - frei.links);
    wahl.platz.Height = std::min(wahl.platz.Height, frei.unten - frei.oben);
  }
  // A minimized or maximized window keeps the design size, cut to the free area. For a normal one
  // the saved size must be complete and fit: with 1920 x 1040 free, a saved 2560 x 1400 opens the
  // window maximized instead. With frei empty there is no limit to check against.
  if (wahl.zustand == Fensterzustand::Normal) {
    const bool groesseGespeichert = ini.enthaelt(exchange::ini::SendeplanSektion, "Width") &&
                                    ini.enthaelt(exchange::ini::SendeplanSektion, "Height") &&
                                    gespeichert.Width > 0 && gespeichert.Height > 0;
    const bool passt = frei.leer() || (gespeichert.Width <= frei.rechts - frei.links &&
                                       gespeichert.Height <= frei.unten - frei.oben);
    if (groesseGespeichert && passt) {
      wahl.platz.Width = gespeichert.Width;
      wahl.platz.Height = gespeichert.Height;
    } else if (!frei.leer()) {
      wahl.zustand = Fensterzustand::Max;
    }
  }
  // Comes last because the check needs the final width and height.
  if (!monitore.empty())
    common::FensterPositionPruefen(monitore, wahl.platz.Width, wahl.platz.Height, wahl.platz.Left, wahl.platz.Top);
  return wahl;
}

GeraeteWahl GeraetWaehlen(std::int32_t gespeichert, const std::vector<std::int32_t>& nummern) {
  const auto anzahl = static_cast<std::int32_t>(nummern.size());
  if (gespeichert >= 0 && gespeichert < anzahl) return {gespeichert, nummern[static_cast<std::size_t>(gespeichert)]};
  return {anzahl > 0 ? 0 : -1, 0};
}

std::string LabelOhneKennung(std::string_view label) {
  const std::size_t start = label.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  label.remove_prefix(start);
  // At most one mark is taken off, so "M-S-Nord" becomes "S-Nord".
  for (std::string_view kennung : {"M-", "V-", "S-"}) {
    if (label.substr(0, kennung.size()) == kennung) {
      label.remove_prefix(kennung.size());
      break;
    }
  }
  return std::string(label);
}

GeraeteWahl GeraetWaehlen(std::int32_t gespeichert, const std::vector<std::int32_t>& nummern,
                          std::string_view gespeichertesLabel, const std::vector<std::string>& labels) {
  const std::string gesucht = LabelOhneKennung(gespeichertesLabel);
  // A unique label wins over the index, so a device that moved in the list is still found: saved
  // index 2 with "M-Studio" picks entry 0 of "S-Studio", "V-Nord". No match or several leave it to
  // the index. The sizes must agree because treffer also indexes nummern.
  if (!gesucht.empty() && labels.size() == nummern.size()) {
    int treffer = -1;
    int anzahl = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (LabelOhneKennung(labels[i]) != gesucht) continue;
      treffer = static_cast<int>(i);
      ++anzahl;
    }
    if (anzahl == 1) return {treffer, nummern[static_cast<std::size_t>(treffer)]};
  }
  return GeraetWaehlen(gespeichert, nummern);
}

int SprachOffsetAusLocale(std::string_view locale) {
  std::string text = "xx";
  for (char c : locale) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Looks for "de" anywhere in the lowered text: "de_DE.UTF-8" gives 0, "en_US" and an empty
  // locale give 10000.
  return text.find("de") != std::string::npos ? 0 : 10000;
}

SprachWahl SpracheBestimmen(std::string_view gespeichert, std::string_view locale) {
  SprachWahl wahl;
  std::string wert(gespeichert);
  if (wert.empty()) {
    wert = SprachOffsetAusLocale(locale) == 0 ? "Deutsch" : "Englisch";
    // Set only when nothing was saved, so a saved value is not replaced; an unknown one matches
    // neither line below and leaves offset as it started.
    wahl.zuSchreiben = wert;
  }
  if (wert == "Deutsch") wahl.offset = 0;
  if (wert == "Englisch") wahl.offset = 10000;
  return wahl;
}

std::string RootNichtSchreibbarText(const TextNachNummer& text) { return text(1948) + "\r\n" + text(1949); }

std::string SchreibrechteText(const TextNachNummer& text, std::string_view programmOrdner) {
  return text(1539) + "\r\n" + text(1540) + " " + std::string(programmOrdner) + " " + text(1541);
}

bool ProgrammOrdnerWarnen(const std::filesystem::path& programmOrdner, const std::filesystem::path& programme,
                          bool abgeschaltet) {
  // An empty programme has no folders to compare and would otherwise count as holding every path.
  if (abgeschaltet || programme.empty()) return false;
  // Compared folder by folder, so "/optional" does not lie in "/opt".
  const auto pfad = programmOrdner.lexically_normal();
  const auto wurzel = programme.lexically_normal();
  auto p = pfad.begin();
  for (auto w = wurzel.begin(); w != wurzel.end(); ++w, ++p) {
    if (w->empty()) continue;  // a trailing "/"
    if (p == pfad.end() || *p != *w) return false;
  }
  return true;
}

std::optional<std::string> InstallationsStempelNeu(std::string_view gespeichert, std::string_view dateiStempel) {
  if (dateiStempel.empty() || dateiStempel == gespeichert) return std::nullopt;
  return std::string(dateiStempel);
}

// The order decides: an end already settled is allowed even while connected, and a connection
// refuses closing before the plan is looked at.
SchliessenSchritt SchliessenEntscheiden(const SchliessenLage& lage) {
  if (lage.schonBeendet) return SchliessenSchritt::Erlauben;
  if (lage.verbunden) return SchliessenSchritt::Verweigern;
  if (lage.planOffen) return lage.datenDa ? SchliessenSchritt::AuftraegePruefen : SchliessenSchritt::DatenFehltFragen;
  return SchliessenSchritt::Erlauben;
}

std::string DatenFehltText(const TextNachNummer& text, std::string_view datenOrdner) {
  return text(747) + " \"" + std::string(datenOrdner) + "\" " + text(748) + "\r\n" + text(754) + "\r\n" + text(755);
}

// Zoom 1 gives 28, zoom 2 gives 57; 0 and below count as 1.
int StundenZeilenHoehe(std::int32_t zoom) { return 29 * std::max<std::int32_t>(zoom, 1) - 1; }

// Gives the indices 0 to 7 once each, beginning with today's: day 3 gives 2, 3, 4, 5, 6, 7, 0, 1.
// A day outside 1 to 7 is pulled to the nearer end.
std::vector<int> TageskopfReihenfolge(int wochentagHeute) {
  std::vector<int> reihe;
  int index = std::clamp(wochentagHeute, 1, 7) - 1;
  for (int i = 0; i < 8; ++i) {
    reihe.push_back(index);
    index = index == 7 ? 0 : index + 1;
  }
  return reihe;
}

}  // namespace kavro::planner::weekplan
