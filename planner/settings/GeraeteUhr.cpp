/*
 * Keeps a device clock running from a single reading: ZeitUebernehmen stores the difference to the
 * PC clock, and Anzeige adds it to the current PC time.
 */
#include "planner/settings/GeraeteUhr.h"

#include <chrono>

#include "common/GeraeteZeitText.h"
#include "common/Zeitfunktionen.h"

namespace kavro::planner::settings {

std::string UhrText(common::DatumZeit zeit) { return common::FormatDateTime("dd.mm.yyyy hh:nn:ss", zeit); }

bool GeraeteUhr::ZeitUebernehmen(std::int32_t index, const std::string& text, common::DatumZeit pcJetzt) {
  index_ = index;
  const std::optional<common::DatumZeit> zeit = common::GeraeteZeitLesen(text);
  if (!zeit) {
    VersatzLoeschen();
    return false;
  }
  // A device at 12:00:10 against a PC at 12:00:00 gives +10.
  versatz_ = (*zeit - pcJetzt).count();
  frames_ = common::DatumZeitInFrames(*zeit);
  return true;
}

void GeraeteUhr::VersatzLoeschen() {
  versatz_.reset();
  frames_ = -1;
}

std::string GeraeteUhr::Anzeige(std::int32_t auswahl, bool planOffen, std::int64_t sitzungsVersatz,
                                common::DatumZeit pcJetzt) const {
  // The negative test is needed because index_ starts at -1 and would otherwise match an empty
  // selection.
  if (auswahl < 0 || auswahl != index_) return {};
  if (planOffen) return UhrText(pcJetzt + std::chrono::seconds{sitzungsVersatz});
  if (!versatz_) return {};
  return UhrText(pcJetzt + std::chrono::seconds{*versatz_});
}

}  // namespace kavro::planner::settings
