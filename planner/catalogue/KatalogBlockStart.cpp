// The catalogue's door to the manual block start: the chosen week plan
// gives the player, the block grid shows the result.
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/ManuellerStart.h"

namespace kavro::planner::catalogue {

// The player comes from the array only if the index lies inside it and the entry is at least 1.
// With Index -1, or an entry of 0, the start goes to player 1.
std::int32_t GewaehlterPlayer(const Wochenplanwahl& w) {
  if (w.Index >= 0 && w.Index < static_cast<std::int32_t>(w.iPlayerArray.size()) && w.iPlayerArray[w.Index] >= 1)
    return w.iPlayerArray[w.Index];
  return 1;
}

void Katalog::BlockStartenPublic(std::int32_t iBlock, common::TBlockStart Para, bool bRepeat, bool bShuffle,
                                 std::int32_t Audio) {
  BlockStartAuftrag a;
  a.iBlock = iBlock;
  a.Para = Para;
  a.bRepeat = bRepeat;
  a.bShuffle = bShuffle;
  a.Audio = Audio;
  a.Player = GewaehlterPlayer(wahl());
  const BlockStartErgebnis e = BlockStarten(a);
  // The other results leave the grid as it was drawn.
  if (e == BlockStartErgebnis::Gestartet || e == BlockStartErgebnis::NichtGesendet) grdBlock.Neuzeichnen();
}

bool Katalog::StartKnopfSetzen(bool an) {
  StartKnopfFrei = false;
  if (!an) return false;
  // The search starts below the title row 0. A marked item row doesn't free the button; it takes a
  // marked heading with a name, and the first one settles it.
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    const common::TTabObjekt* o = grdBlock.Objekt(r);
    if (o && o->block && !o->Name.empty() && o->Markiert) {
      StartKnopfFrei = true;
      break;
    }
  }
  return StartKnopfFrei;
}

}  // namespace kavro::planner::catalogue
