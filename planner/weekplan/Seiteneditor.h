#pragma once
// The teletext page editor KavroPage started from the main window, and the
// watch over the device's page files while the operator works in it.
//
// The editor gets one argument "/I:<ini>": the open device's own INI (the
// customer number + ".ini" in the device folder) after [EDITOR] Language was
// written into it and, for a slave, [Transmit] Senden set to the page files
// to send; without a plan "KavroPage.ini" of the page folder; during a
// restore the restored device INI. A slave's old mixing formula is written
// back once the editor process has ended (the editor reads the INI at its
// own pace, so writing it back right after the start would race that read).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::platform {
class IniFile;
}

namespace kavro::planner::weekplan {

// The name of the editor program in the App folder.
inline constexpr const char* kSeiteneditorProgramm = "KavroPage";
// A page file's stamp when the file is missing (date 0).
inline constexpr const char* kStempelOhneDatei = "18991230 000000";

// Page names that may stand for a file in the page folder: not empty, no
// folder parts. Others are logged once per use and skipped.
bool SeitenNameBrauchbar(const std::string& name);

// The page names of the list that are plain names, in list order.
std::vector<std::string> BrauchbareSeitenNamen(const std::vector<common::ZTWDatei>& dateien);

// What btnVideoTextClick decides before the start.
struct SeiteneditorEingaben {
  bool planOffen = false;
  bool wiederherstellung = false;  // a restore is running
  std::string wiederhergestellteIni;  // the restored device INI (restore only)
  int sprachIndex = 0;                // 0 German, 1 English
};

class Seiteneditor {
 public:
  // Prepares the INI and starts the editor; false (and a log line) when it
  // could not be started. The page-file watch timer goes on either way.
  bool btnVideoTextClick(const SeiteneditorEingaben& e);
  // The 1-s tick and the program's close (schliessen): once the editor has
  // ended, or at closing, a slave's old mixing formula goes back.
  void FormelZurueckPruefen(bool schliessen = false);
  // An old formula waits for the editor's end.
  bool FormelAusstehend() const { return m_alteFormel.has_value(); }
  // The last start's argument vector (empty: none given).
  const std::vector<std::string>& Argumente() const { return m_argumente; }
  int ProzessId() const { return m_pid; }
  // Collects every editor started here that has ended (so none is left as a
  // zombie until this program ends); true when one ended since the last call.
  bool BeendeteAbholen();
  // An editor started here still runs.
  bool EditorLaeuft() const { return !m_laufende.empty(); }

 private:
  void formelZurueck();
  int m_pid = 0;
  // Every editor started and not yet seen ending.
  std::vector<int> m_laufende;
  std::optional<std::string> m_alteFormel;
  // The device INI the formula belongs to: once another device's plan is
  // open (or none) it is not written into that one.
  std::weak_ptr<platform::IniFile> m_formelIni;
  std::vector<std::string> m_argumente;
};

// The first page file whose stamp differs from the one kept at its last
// send, as "<name>.ztw"; files are found in the page folder without regard to
// case. With no list entry differing, the device's own page file
// (eigeneDatei: its name without extension and kept stamp) is checked; a
// change of it gives an empty name. Nothing when every file is unchanged.
std::optional<std::string> GeaenderteSeitendatei(const std::vector<common::ZTWDatei>& dateien,
                                                 const std::filesystem::path& seitenOrdner,
                                                 const std::optional<common::ZTWDatei>& eigeneDatei);

// The device's own page file as the record keeps it (its name is the
// customer number); nothing when the device has none.
std::optional<common::ZTWDatei> EigeneSeitendatei();

// What the activation check did.
enum class VideotextPruefung {
  Nichts,      // not checked, or nothing changed
  TimerAus,    // a change is pending already: the watch timer goes off
  Geaendert,   // a page file changed: the plan is marked, the send controls go on
};

// The activation check (application or window activated, watch timer):
// with a change pending only the timer goes off; otherwise, while a plan is
// open and beschaeftigt() answers false (a batch send or slave reconcile,
// a device operation of the settings dialog), the page files are compared and
// a change sets bVideotextGeaendert with its reason.
VideotextPruefung ApplicationEvents1Activate(const std::function<bool()>& beschaeftigt,
                                             const std::optional<common::ZTWDatei>& eigeneDatei = std::nullopt);

}  // namespace kavro::planner::weekplan
