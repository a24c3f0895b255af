#pragma once
// What the transfer window's timers write while a run works on a row: the
// status cell of the current row (copying, checking, making the picture,
// sending, each with its percentage or running dots) and the clip length in
// the time cell. Pure functions over a snapshot of the run's state, so the
// window's timer only gathers the figures and writes what comes back.
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::exchange {

// The state the status-cell timer looks at, taken once per tick.
struct LaufAnzeigeLage {
  bool kopiert = false;              // the archive copy of the file is being written
  bool konvertierung = false;        // a clip conversion thread exists
  bool konvertierungFertig = false;  // ... and has finished
  std::int64_t eingabeGroesse = -1;  // bytes of the conversion's input; -1: the file is missing
  std::int64_t ausgabeGroesse = 0;   // bytes of its output so far (0 while absent)
  bool bildKonvertierung = false;    // a picture conversion thread is unfinished
  bool sendet = false;               // the send routine talks to the device
  bool clipUebergabe = false;        // ... hands the clip to the reconciliation tool
  std::int64_t gaugePosition = 0;
  std::int64_t gaugeMaximum = 0;
};

// Percentage of a conversion by its output size: trunc(out / in x 100),
// capped at 100; -1 when the conversion has finished or the input is missing.
int KonvertierProzent(const LaufAnzeigeLage& lage);

// text followed by running dots: one more dot than the cell held after text
// at the last tick, from 1 to 6 and then 1 again.
std::string MitPunkten(const std::string& text, const std::string& zelleVorher);

// The status cell's new text, or none when the cell stays as it is (no
// activity). zelleVorher: the cell as the last tick left it.
std::optional<std::string> StatusZellText(const LaufAnzeigeLage& lage, const std::string& zelleVorher);

// The clip length the send routine reported, for the time cell at the job's
// frame-rate code (25 or k x 8192); none while it equals the one last shown
// (letzteFrames), which is then updated.
std::optional<std::string> ClipLaengeText(std::int32_t frames, std::int32_t frameRateCode,
                                          std::int32_t& letzteFrames);

// The time cell as the send reads it: blanks as "0", "hh:mm:ss:ff" at 25
// frames per second, then, when the number cell holds a number, rounded to a
// multiple of that item's length in the device memory list (25 frames when
// the list lacks it; never to 0). Without a number the frames stay. 0 for a
// cell that is no time.
std::int32_t ZeitZelleFrames(const std::string& zelle, std::int32_t nummer);

}  // namespace kavro::exchange
