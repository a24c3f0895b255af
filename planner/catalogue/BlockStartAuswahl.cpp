/*
 * Supplies the manual-start dialog's audio entries, tells whether audio is offered, and turns
 * three flags into one start mode. Channels without usable content are left out of the list, so an
 * entry's place and its audio number can differ; AudioIndex therefore searches by number.
 */
#include "planner/catalogue/BlockStartAuswahl.h"

#include "common/FirmwareGrenzen.h"
#include "common/SonderInhalte.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue {

std::vector<AudioEintrag> BlockStartAudioListe() {
  std::vector<AudioEintrag> liste{{texts::GetTextSprache(1332), 0}};
  const bool nurA = common::Zustand().oKavro.ControlerArt == 12;
  const char* kanaele[] = {"A", "B", "C"};
  for (std::int32_t i = 0; i < (nurA ? 1 : 3); ++i) {
    const std::int32_t nr = common::SonderNrAusKennung(kanaele[i]);
    common::cDaten d;
    if (!d.LadenDatenID(nr) || d.BildNr == "0") continue;
    // With B left out the numbers are 0, 1, 3: C keeps 3 although it sits at index 2.
    liste.push_back({common::SonderNrInText(nr) + " - " + d.Name, i + 1});
  }
  return liste;
}

bool BlockStartAudioAngeboten() {
  return common::GeraetHatAudioOption();
}

int AudioIndex(const std::vector<AudioEintrag>& liste, std::int32_t nr) {
  for (std::size_t i = 0; i < liste.size(); ++i)
    if (liste[i].Nr == nr) return static_cast<int>(i);
  return 0;
}

// Sofort wins over the other flags and is also the answer when none is set.
common::TBlockStart BlockStartModus(bool sofort, bool clipende, bool blockende) {
  if (sofort) return common::TBlockStart::Sofort;
  if (clipende) return common::TBlockStart::Clipende;
  if (blockende) return common::TBlockStart::Blockende;
  return common::TBlockStart::Sofort;
}

}  // namespace kavro::planner::catalogue
