/*
 * Builds the audio choices in two ways: a quick list from controller kind and memory class alone,
 * and a full one that asks which inputs are on. Both start with number 0, and text must be set.
 */
#include "planner/weekplan/AudioListe.h"

#include "common/SonderInhalte.h"

namespace kavro::planner::weekplan {

std::vector<AudioEintrag> AudioListeVorbelegen(std::int32_t controlerArt, std::int64_t speicherklasse,
                                               const std::function<std::string(int)>& text) {
  std::vector<AudioEintrag> liste{{text(1332), 0}};
  if (controlerArt == 12 && speicherklasse == 16) {
    liste.push_back({text(1333) + " " + common::SonderNrInText(common::ErsteEncoderNr), 1});
  } else if (controlerArt == 14) {
    for (std::int32_t k = 0; k < 4; ++k)
      liste.push_back({text(1333) + " " + common::SonderNrInText(common::ErsteEncoderNr + k), k + 1});
  }
  return liste;
}

std::vector<AudioEintrag> AudioListeLaden(const AudioListeEingabe& e) {
  std::vector<AudioEintrag> liste{{e.text(1332), 0}};
  if (!e.encoderAudio) return liste;
  // 0 stands for no chosen plan, so no player is left out.
  const std::int32_t eigener = e.senderID ? common::ErstePlayerNr + *e.senderID : 0;
  std::vector<std::int32_t> kandidaten;
  for (std::int32_t c = 0; c < 4; ++c) kandidaten.push_back(common::ErsteEncoderNr + c);
  for (std::int32_t c = 0; c < 4; ++c) kandidaten.push_back(common::ErstePlayerNr + c);
  std::size_t anzahl = kandidaten.size();
  // Kind 12 gets the first encoder or nothing, never a player.
  if (e.ControlerArt == 12) anzahl = e.Speicherklasse == 16 ? 1 : 0;
  for (std::size_t k = 0; k < anzahl; ++k) {
    const std::int32_t code = kandidaten[k];
    if (code == eigener || !e.eingeschaltet || !e.eingeschaltet(code)) continue;
    std::optional<std::string> name = e.katalogName ? e.katalogName(code) : std::nullopt;
    std::string text = common::SonderNrInText(code);
    if (name) text += " - " + *name;
    // The number comes from the candidate's position, not the list's length: encoders are 1 to 4,
    // players 5 to 8, and skipped ones leave gaps.
    liste.push_back({text, static_cast<std::int32_t>(k) + 1});
  }
  return liste;
}

}  // namespace kavro::planner::weekplan
