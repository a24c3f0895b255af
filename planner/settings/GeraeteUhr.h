#pragma once
// The clocks of the settings dialog's device tab without their widgets: the
// PC clock line, and the device clock, which the dialog keeps as an offset to
// the PC clock (read by the free-space button) together with the device it
// was read from. The tab's one-second timer asks here what to show.
#include <cstdint>
#include <optional>
#include <string>

#include "common/Records.h"

namespace kavro::planner::settings {

// "dd.mm.yyyy hh:nn:ss".
std::string UhrText(common::DatumZeit zeit);

class GeraeteUhr {
 public:
  // The device whose clock was read, an index into the device array; -1 none.
  std::int32_t GelesenerIndex() const { return index_; }
  // Device clock minus PC clock in seconds; nothing when no time was read.
  std::optional<std::int64_t> Versatz() const { return versatz_; }
  // The device's time of day in frames when it was read; -1 not read.
  std::int32_t TageszeitFrames() const { return frames_; }
  // The firmware text read with the clock.
  std::string Firmware;

  // The device date-time text the free-space button read from device
  // `index` at PC time `pcJetzt`. A text of the form "dd.mm.yyyy hh:nn:ss"
  // gives the offset and the time of day; any other clears them. Either way
  // the device is the one whose clock was read. True when the text was taken.
  bool ZeitUebernehmen(std::int32_t index, const std::string& text, common::DatumZeit pcJetzt);
  // Forgets the offset (the clock was set while no plan was open).
  void VersatzLoeschen();

  // What the device clock field shows for the selected entry `auswahl`:
  // nothing for another device than the one read; while a plan is open the
  // PC time plus the session's offset; nothing when no time was read; else
  // the PC time plus the offset read here.
  std::string Anzeige(std::int32_t auswahl, bool planOffen, std::int64_t sitzungsVersatz,
                      common::DatumZeit pcJetzt) const;

 private:
  std::int32_t index_ = -1;
  std::optional<std::int64_t> versatz_;
  std::int32_t frames_ = -1;
};

}  // namespace kavro::planner::settings
