/*
 * Builds the type text from left to right, each part adding its own separator only when something
 * stands before it. The model comes from modell, the player from playerName, and both return an
 * empty text for values they do not know, which drops that part.
 */
#include "planner/settings/GeraeteTypText.h"

#include "common/texts/Sprache.h"
#include "planner/settings/EinstellungsTexte.h"

namespace kavro::planner::settings {
namespace {

using texts::GetTextSprache;

// A known device code wins over the controller kind: 205 with kind 14 gives the text for 205.
// Other codes, such as 1 or -1, leave the decision to the kind.
std::string modell(std::int32_t controlerArt, std::int32_t devCode) {
  switch (devCode) {
    case 205: return GetTextSprache(kTextQuna4);
    // The two texts are joined without a blank, so any separator must be part of the second.
    case 209: return GetTextSprache(kTextQuna4) + GetTextSprache(kTextQuna4C);
    case 211: return GetTextSprache(kTextZuvaro);
    case 225: return "B5QRM";
    case 229: return "MX-SDI";
    default: break;
  }
  if (controlerArt == 12) return GetTextSprache(kTextQuna);
  if (controlerArt == 14) return GetTextSprache(kTextQunaHdtv);
  return {};
}

std::string playerName(common::TPlayerTyp player) {
  switch (player) {
    case common::TPlayerTyp::P_MPEG2: return GetTextSprache(kTextPlayerMpeg2);
    case common::TPlayerTyp::P_H264_MPEG1: return GetTextSprache(kTextPlayerH264Mp2);
    case common::TPlayerTyp::P_H264_AC3: return GetTextSprache(kTextPlayerH264Ac3);
    case common::TPlayerTyp::P_H265: return GetTextSprache(kTextPlayerH265);
    case common::TPlayerTyp::P_PMT: return "PMT";
    case common::TPlayerTyp::P_None: break;
  }
  return {};
}

}  // namespace

std::string GeraeteTypText(std::int32_t controlerArt, std::int32_t clustergroesse, std::int32_t devCode,
                           bool virtuell, common::TPlayerTyp player) {
  std::string text = modell(controlerArt, devCode);
  // The size word follows the model after a blank (the blank also when the
  // size is unknown, as the dialog has always shown it).
  if (!text.empty()) text += " ";
  if (clustergroesse == 1) text += GetTextSprache(kTextMini);
  if (clustergroesse == 16) text += GetTextSprache(kTextProfi);
  if (virtuell) {
    if (!text.empty()) text += " ";
    text += "(Virtuell)";
  }
  const std::string name = playerName(player);
  // "(Virtuell)" alone is enough to let the player follow.
  if (!name.empty() && !text.empty()) text += " " + GetTextSprache(kTextPlayer) + ": " + name;
  return text;
}

}  // namespace kavro::planner::settings
