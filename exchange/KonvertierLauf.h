#pragma once
// One run of a console converter (KavroConv, KavroMux) for a conversion:
// looked up in the App folder ("bin", then the folder, then PATH), started
// with an argument vector in the private work folder, waited for with the
// caller's pump, ended early by the caller's cancel flag or by
// `ProzessBeenden` with its process id.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

// How a long conversion waits: the pump keeps a window alive (a no-op in
// console programs and tests); the cancel flag, when set, ends the running
// converter and its children. So does the end flag (the program was told to
// end: a picture being prepared is given up at once).
struct KonvertierWarten {
  std::function<void()> pump;
  const std::atomic<bool>* abbruch = nullptr;
  const std::atomic<bool>* ende = nullptr;

  bool abgebrochen() const {
    return (abbruch != nullptr && abbruch->load()) || (ende != nullptr && ende->load());
  }
};

struct WerkzeugErgebnis {
  bool gestartet = false;  // false: program missing (exit code 1023) or not startable
  int exitCode = 0;        // the full code (the "ExitCode=" trailer read)
  bool abgebrochen = false;
  std::string ausgabe;
  std::string fehler;
};

// Runs the program and waits for its end. When `prozessId` is given it gets
// the child's id while it runs; the shared `common::KonvertierProzessId`
// records it when a caller set that to -1 before the run.
WerkzeugErgebnis WerkzeugAusfuehren(const std::filesystem::path& app, std::string_view programm,
                                    const std::vector<std::string>& argumente, const KonvertierWarten& warten,
                                    std::atomic<int>* prozessId = nullptr);

// Ends a converter run of this program by the id of its child (the whole
// process group of that run goes). Any other id, a run that has ended, a
// foreign process or a negative id is left alone: false.
bool ProzessBeenden(int prozessId);

}  // namespace kavro::exchange
