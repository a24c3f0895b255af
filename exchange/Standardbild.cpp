#include "exchange/Standardbild.h"

#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"

namespace kavro::exchange {

std::string StandardbildName(std::int32_t player) {
  return texts::GetTextSprache(2005) + " (" + texts::GetTextSprache(679) + " " + std::to_string(player) + ")";
}

std::int32_t SpielerStandardbildSenden(std::int32_t player, const std::string& datei, std::int32_t clipNr) {
  common::KavroZustand& z = common::Zustand();
  common::GrafikEinstellungenLaden(z.oKavro.oGeraet.Sektion, player);
  for (const common::RPlayer& p : z.Player)
    if (p.Nr == player) z.oKavro.PlayerTyp = p.Typ;
  return Rufen(Dienste().StandardbildSenden, "StandardbildSenden", std::int32_t{0}, datei,
               StandardbildName(player), clipNr);
}

}  // namespace kavro::exchange
