#pragma once
// The decisions of the batch send ("Stapel-Senden"): the masters remembered
// in the device list ("AutoAbgleichen"), each followed by the slaves of its
// [Redundanzgeraete] "Liste"; check marks with their hit zones; removing a
// master from the batch; and "Senden", which starts one slave reconcile of
// everything (TSlaveThread) per checked slave of a checked master, 2 s
// apart. The results come back through the slave dialog's timer. The window
// (exchange/ui/TStapelsenden) only draws the rows and forwards clicks.
#include "exchange/SlaveThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::exchange {

// Grid: row 0 the header, entry i in row i + 1.
inline constexpr int kStapelErsteZeile = 1;
inline constexpr int kStapelSpalten = 9;
inline constexpr int kStapelSpalteName = 1;
inline constexpr int kStapelSpalteStatus = 6;
// Column widths; -1 hides a column.
inline constexpr int kStapelSpaltenBreiten[kStapelSpalten] = {-1, 200, -1, -1, -1, -1, 300, 30, -1};
// The check picture's hit zone from the cell's left edge.
inline constexpr int kStapelHakenMaster = 15;
inline constexpr int kStapelHakenSlave = 30;

struct StapelZeile {
  std::int32_t Nr = 0;
  std::string Text;    // name, a blank and the number
  std::string Name;
  bool Haken = true;
  bool Master = false;
  std::string Archiv;  // master rows: the archive folder
  std::string Status;
  std::int32_t Sektion = -1;
};

class StapelSenden {
 public:
  struct Umgebung {
    // The wait after each started run; default: sleep.
    std::function<void(std::chrono::milliseconds)> pause;
    // Makes the master current with its archive and connects quietly, so
    // that the session opens the master's INI; default: the device list and
    // a session with the device-in-use lock, which trennen gives back.
    std::function<bool(std::int32_t nr, std::int32_t sektion, const std::string& archiv)> verbinden;
    // The connected master's [Redundanzgeraete]: "Liste" when "Master" is
    // set, nothing otherwise; default: the open per-device INI.
    std::function<std::optional<std::string>()> masterListe;
    // Ends the device session; default: TrennenPublic.
    std::function<void()> trennen;
    // Starts the slave dialog's polling timer when it is stopped.
    std::function<void()> timerStarten;
    // A status cell changed (row, column, text).
    std::function<void(int zeile, int spalte, const std::string& text)> zelleSetzen;
  };

  explicit StapelSenden(Umgebung umgebung);

  // FormShow: one master (with its slaves) per device marked "AutoAbgleichen".
  void Anzeigen();
  // Appends the master of device geraeteIndex (index into the device choice)
  // and its slaves; a master that cannot be used is left unchecked.
  void GeraetHinzufuegen(std::int32_t geraeteIndex, std::int32_t sektion);

  const std::vector<StapelZeile>& Zeilen() const { return zeilen_; }

  // A click into column 1 of grid row `zeile` at x px from the cell's left
  // edge; true when it hit a check picture.
  bool Klicken(int zeile, int x);
  // The check box of grid row `zeile` (a master's state goes to its slaves).
  void HakenSetzen(int zeile, bool an);

  // "Entfernen" is possible on grid row `zeile` (a master row).
  bool EntfernenMoeglich(int zeile) const;
  // Asks (1873-1875); Yes: "AutoAbgleichen" = 0 and the master's rows go.
  bool Entfernen(int zeile);

  // "Senden": the number of runs started.
  int Senden();

 private:
  StapelZeile* zeile(int gitterZeile);
  void setzen(std::size_t i, bool an);

  Umgebung u_;
  std::vector<StapelZeile> zeilen_;
};

}  // namespace kavro::exchange
