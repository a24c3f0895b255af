/*
 * Builds the look-ups the play list works with for one week plan. The function members capture
 * nothing and load into a fresh local object on each call, so they stay usable after the return
 * and read the tables as they are then. The picture, script version, audio switch and texts are
 * copied once, so a language change shows only in a newly built object.
 */
#include "planner/catalogue/AbspielTabellen.h"

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue {

namespace {

std::optional<AbspielBlock> BlockAus(common::cBlock& b) {
  return AbspielBlock{b.BlockID, common::HtmlInText(b.Name), b.Farbe};
}

}  // namespace

AbspielNachschlag AbspielNachschlagAusTabellen(std::int32_t senderID) {
  AbspielNachschlag n;
  n.Inhalt = [](std::int32_t id) -> std::optional<AbspielInhalt> {
    common::cDaten d;
    if (!d.LadenDatenID(id)) return std::nullopt;
    return AbspielInhalt{d.Name, d.Zeit};
  };
  n.FramesAusBildNr = [](std::int32_t nr) { return nr == 0 ? 1 : common::FramesAusBildNR(nr); };
  n.GeraeteFrames = [](std::int32_t nr) { return common::DatenAusBildNr(nr).Frames; };
  n.EintragNachID = [](std::int32_t id) -> std::optional<AbspielEintrag> {
    common::cBlockZeiten z;
    z.LadenID(id);
    // The loaded ID is compared to tell a hit from a miss. 0 is refused separately, because an
    // entry left at ID 0 would otherwise pass as found.
    if (z.ID != id || id == 0) return std::nullopt;
    return AbspielEintrag{z.BlockID};
  };
  n.EintragNachScriptID = [](std::int32_t sid) -> std::optional<AbspielEintrag> {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("ScriptID", sid));
    z.AlleLaden();
    // When several entries carry the same ScriptID, the first one loaded decides.
    if (z.BlockZeiten.empty()) return std::nullopt;
    return AbspielEintrag{z.BlockZeiten.front()->BlockID};
  };
  n.Block = [](std::int32_t id) -> std::optional<AbspielBlock> {
    common::cBlock b;
    if (!b.LadenBlockID(id)) return std::nullopt;
    return BlockAus(b);
  };
  n.AutostartBlock = [](std::int32_t player) -> std::optional<AbspielBlock> {
    common::cBlock b;
    const std::int32_t id = b.AutostartBlockSuchen(player);
    if (id == 0 || !b.LadenBlockID(id)) return std::nullopt;
    return BlockAus(b);
  };
  n.SchriftFarbe = [](std::int32_t farbe) {
    return static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(farbe)));
  };
  common::KavroZustand& z = common::Zustand();
  // The player's standard picture (read, not made current: the device's
  // picture settings stay those of the player chosen elsewhere).
  const std::int32_t nr = senderID >= 0 && senderID < 4 ? senderID + 1 : 1;
  // The value from oKavro stays when no player has the number nr. A senderID of 2 looks for player
  // 3, while -1 or 7 looks for player 1.
  n.Standardbild = z.oKavro.Standardbild;
  for (const common::RPlayer& p : z.Player)
    if (p.Nr == nr) n.Standardbild = p.Standardbild;
  // Must run before PlaySCRVersion is copied below, so that the copy holds what this call leaves
  // there.
  common::PlaySCRStatusLesen();
  n.ScriptVersion = z.oKavro.PlaySCRVersion;
  n.AudioSchalter = common::GeraetHatAudioOption();
  // Day 0 has its text after the other six: tag 0 takes 940, tag 1 takes 934 and tag 6 takes 939.
  for (int tag = 0; tag < 7; ++tag)
    n.Tagesnamen[static_cast<std::size_t>(tag)] = texts::GetTextSprache(tag == 0 ? 940 : 933 + tag);
  n.AutostartName = texts::GetTextSprache(890);
  n.GeloeschterBlock = texts::GetTextSprache(966);
  n.Zufallszeichen = texts::GetTextSprache(931);
  return n;
}

}  // namespace kavro::planner::catalogue
