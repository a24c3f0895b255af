/*
 * Settles the folder first, searching by name and creating it only when none was configured or
 * found, and then checks the block independently of how that went.
 */
#include "planner/weekplan/KanalbildZiel.h"

#include <string>

#include "common/DatenFilter.h"
#include "common/Log.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/DatenHolenSonderDaten.h"

namespace kavro::planner::weekplan {

KanalbildZiel KanalbildZielErmitteln(std::int32_t verzeichnis, std::int32_t block) {
  KanalbildZiel ziel;
  ziel.VerzeichnisID = verzeichnis;
  if (ziel.VerzeichnisID == 0) {
    const std::string name = exchange::KanalbildOrdnerName(texts::SprachOffset());
    common::cVerzeichnis v;
    v.SetFilter(common::Filter::gleich("Name", common::TextInHtml(name)));
    ziel.VerzeichnisID = v.Laden();
    if (ziel.VerzeichnisID <= 0) {
      common::cVerzeichnis neu;
      neu.Neu = true;
      neu.Name = name;
      // Both the result and a positive ID are required; otherwise the folder stays 0, which tells
      // the caller there is none.
      if (neu.Speichern() == 1 && neu.VerzeichnisID > 0) {
        ziel.VerzeichnisID = neu.VerzeichnisID;
        ziel.VerzeichnisNeu = true;
      } else {
        common::LogSchreiben("The channel-picture folder \"" + name + "\" could not be made");
        ziel.VerzeichnisID = 0;
      }
    }
  }
  if (block != 0) {
    common::cBlock b;
    // LadenBlockID serves only as an existence test here; nothing else of the block is used.
    ziel.BlockID = b.LadenBlockID(block) ? block : 0;
  }
  return ziel;
}

}  // namespace kavro::planner::weekplan
