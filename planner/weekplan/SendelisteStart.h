#pragma once
// The decisions of the main window's start-up and close, apart from any
// widget: zoom, window state and place, device index, language, the write
// tests, the installation stamp, the program-files warning and whether the
// program may close. The window (ui/TfSendeliste) asks these and applies
// what they say.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/FensterHelfer.h"
#include "exchange/BenutzerEinstellungen.h"

namespace kavro::planner::weekplan {

using TextNachNummer = std::function<std::string(int)>;

// --- Window settings of [Sendeplan].
enum class Fensterzustand { Normal, Min, Max };
// "Normal", "Min", "Max"; any other text: nothing (the state is left).
std::optional<Fensterzustand> FensterzustandAusText(std::string_view text);
std::string FensterzustandText(Fensterzustand zustand);

struct FensterWahl {
  Fensterzustand zustand = Fensterzustand::Normal;
  exchange::FensterRechteck platz;
};
// The stored state (or the design state) and place: Left and Top always,
// Width and Height only in the normal state; the position is then kept on
// the monitors for the window's size. A normal window opens at its stored
// size only when one is stored and fits the screen's free area (`frei`, the
// screen less its panels; empty: unknown, every size fits); otherwise (a
// first start, or a size stored on a larger screen) it opens maximised,
// filling that area, and the design place is its size when it is restored.
FensterWahl FensterBestimmen(const exchange::BenutzerEinstellungen& ini, Fensterzustand designZustand,
                             const exchange::FensterRechteck& design, const std::vector<common::Rechteck>& monitore,
                             const common::Rechteck& frei = {});

// The entry of the device choice for the stored index [Sendeplan] Geraet,
// and the current customer number: the stored entry and its device's number
// when it lies in the list; otherwise the first entry (none in an empty
// list) with customer number 0.
struct GeraeteWahl {
  int index = -1;
  std::int32_t kundenNr = 0;
};
GeraeteWahl GeraetWaehlen(std::int32_t gespeichert, const std::vector<std::int32_t>& nummern);
// The same, the stored entry found by the label stored at the last close
// ([Sendeplan] GeraeteNr) first: the entry whose label without its prefix
// ("M-", "V-", "   S-", "S-") is the stored label's, when exactly one is;
// so a device keeps being chosen when its prefix or place in the list
// changed since (a label stored by an older version). Else by the index.
GeraeteWahl GeraetWaehlen(std::int32_t gespeichert, const std::vector<std::int32_t>& nummern,
                          std::string_view gespeichertesLabel, const std::vector<std::string>& labels);
// A device label without its list prefix: "   S-Beta Nr.: 4712" -> "Beta Nr.: 4712".
std::string LabelOhneKennung(std::string_view label);

// --- Language.
// The offset for a locale: German when "xx" + the lower-case locale holds
// "de", else English.
int SprachOffsetAusLocale(std::string_view locale);
struct SprachWahl {
  std::optional<int> offset;  // nothing: the language stays as it is
  std::string zuSchreiben;    // the value to store when the setting was empty
};
SprachWahl SpracheBestimmen(std::string_view gespeichert, std::string_view locale);

// --- The checks that stop a start.
// Text 1948 + line break + text 1949 (caption 1950): no write access to the program folder.
std::string RootNichtSchreibbarText(const TextNachNummer& text);
// Text 1539 + line break + 1540 + " " + folder + " " + 1541 (caption 1542).
std::string SchreibrechteText(const TextNachNummer& text, std::string_view programmOrdner);
// Whether Pfad lies in the system's program folder (and the warning is on).
bool ProgrammOrdnerWarnen(const std::filesystem::path& programmOrdner, const std::filesystem::path& programme,
                          bool abgeschaltet);

// --- The installation stamp of "KavroDeck.ini": the file's last-write time
// as "yyyymmdd hhnnss"; the new stamp to write when it differs from the
// stored one (nothing when it is empty or the same).
std::optional<std::string> InstallationsStempelNeu(std::string_view gespeichert, std::string_view dateiStempel);

// --- May the program close?
enum class SchliessenSchritt {
  Erlauben,          // close now
  Verweigern,        // a device transfer is connected: refuse silently
  AuftraegePruefen,  // a plan is open: ask the closing check (jobs, closing send)
  DatenFehltFragen,  // a plan is open but the data folder is gone: ask Yes/No
};
struct SchliessenLage {
  bool schonBeendet = false;  // bProgrammBeenden was already set
  bool verbunden = false;     // a device transfer is connected
  bool planOffen = false;     // a plan is open or a restore runs
  bool datenDa = true;        // the data folder exists
};
SchliessenSchritt SchliessenEntscheiden(const SchliessenLage& lage);
// 747 + " \"" + folder + "\" " + 748 + CR LF + 754 + CR LF + 755 (caption 756).
std::string DatenFehltText(const TextNachNummer& text, std::string_view datenOrdner);

// --- Plan area.
// One hour of the plan is 29 x zoom pixels; a row is one less.
int StundenZeilenHoehe(std::int32_t zoom);
// The order of the eight day headers from the left: today's weekday first
// (1 Monday .. 7 Sunday gives index 0 .. 6), the indexes upwards, wrapping
// from 7 (the eighth column) to 0.
std::vector<int> TageskopfReihenfolge(int wochentagHeute);

}  // namespace kavro::planner::weekplan
