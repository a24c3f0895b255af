/*
 * Turns device memory entries into catalogue items. GeraeteEintrag classes an entry as picture or
 * clip by its frame count; DatenAusGeraetespeicherAnlegen relies on that flag for the item's time
 * and type, then saves the item and its folder link.
 */
#include "exchange/DatenAusGeraetespeicher.h"

#include <string>

#include "common/Log.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "exchange/ClipName.h"

namespace kavro::exchange {

std::int32_t DatenAusGeraetespeicherAnlegen(const common::RGeraeteSpeicherAbgleichen& eintrag) {
  if (eintrag.GeraetBildNr <= 0) {
    common::LogSchreiben("DatenAusGeraetespeicherAnlegen: device entry \"" + eintrag.GeraetName +
                         "\" without a file number, not taken over");
    return 0;
  }
  common::cDaten daten;
  daten.Neu = true;
  daten.BildNr = std::to_string(eintrag.GeraetBildNr);
  daten.Zeit = eintrag.IstBild ? common::Zustand().oKavro.GrafikStandzeit : eintrag.GeraetFrames;
  daten.Grafik = eintrag.IstBild;
  daten.Video = !eintrag.IstBild;
  daten.Format = eintrag.GeraetFormat;
  daten.SubNr = eintrag.GeraetSubNr;
  daten.Name = ClipName(eintrag.GeraetName);
  daten.DatenID = eintrag.GeraetBildNr;
  daten.Speichern();
  if (daten.Neu) return 0;  // the row was not written

  // The link comes second, as it carries the saved item's DatenID; a 0 from here can mean the item
  // exists without its link.
  common::cDatenVerzeichnis link;
  link.DatenID = daten.DatenID;
  link.VerzeichnisID = 0;
  return link.Speichern() == 1 ? daten.DatenID : 0;
}

common::RGeraeteSpeicherAbgleichen GeraeteEintrag(const common::DatenArray& g) {
  common::RGeraeteSpeicherAbgleichen e;
  e.GeraetName = g.Name;
  e.GeraetBildNr = g.Nr;
  e.GeraetFrames = g.Frames;
  e.GeraetFramerate = g.FrameRateCode;
  e.GeraetSubNr = g.SubNr;
  e.GeraetFormat = g.GrafikFormat;
  // 25 frames still make a picture, 26 a clip; 0 frames count as a picture too.
  e.IstBild = g.Frames <= kBildFramesHoechstens;
  return e;
}

}  // namespace kavro::exchange
