/*
 * Creates a placeholder row for a device number or deletes the row of one; both paths log and
 * return false for numbers of 0 or less before any data object is touched, and the deletion itself
 * is handed to DatenLoeschen.
 */
#include "exchange/KatalogAbgleich.h"

#include "common/DataSets.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "exchange/InhaltEntfernen.h"

#include <vector>

namespace kavro::exchange {

bool BlindDatenAnlegen(std::int32_t nr, const std::string& name) {
  if (nr <= 0) {
    common::LogSchreiben("Blind item refused: number " + std::to_string(nr));
    return false;
  }
  common::cDaten daten;
  if (!daten.DataSet || !daten.DataSet->active()) return false;
  const common::DatenArray eintrag = common::DatenAusBildNr(nr);
  common::cDaten vorhanden;
  // The lookup runs in a second object, so nothing it loads can mix with the fields filled into
  // daten below.
  const bool da = vorhanden.LadenDatenID(nr);
  daten.Leeren();
  daten.Neu = !da;  // an item of that number is replaced, never doubled
  daten.Blind = true;
  daten.DatenID = nr;
  daten.Name = name;
  daten.BildNr = std::to_string(nr);
  daten.Grafik = eintrag.Grafik;
  daten.Video = !eintrag.Grafik;
  daten.Zeit = eintrag.Frames;
  daten.Format = eintrag.GrafikFormat;
  daten.SubNr = eintrag.SubNr;
  daten.FrameRateCode = eintrag.FrameRateCode;
  daten.Speichern();
  // Success is judged by reading the number back after the save, so false means it could not be
  // loaded.
  return daten.LadenDatenID(nr);
}

bool DatenNachNrLoeschen(std::int32_t nr, bool& imPlan) {
  imPlan = false;
  if (nr <= 0) {
    common::LogSchreiben("Item deletion refused: number " + std::to_string(nr));
    return false;
  }
  std::vector<std::int32_t> bloecke;
  std::vector<std::int32_t> ordner;
  return DatenLoeschen(nr, imPlan, bloecke, ordner);
}

}  // namespace kavro::exchange
