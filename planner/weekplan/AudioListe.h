#pragma once
// The audio choices of the catalogue's manual start and the block dialog:
// "Audio intern" first, then the encoder inputs and players the device can
// take audio from, each with its audio number.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::planner::weekplan {

struct AudioEintrag {
  std::string Text;
  std::int32_t Nummer = 0;  // the audio number (iAudioArray)
  bool operator==(const AudioEintrag&) const = default;
};

// The list while a plan is being opened: by controller kind and memory class.
std::vector<AudioEintrag> AudioListeVorbelegen(std::int32_t controlerArt, std::int64_t speicherklasse,
                                               const std::function<std::string(int)>& text);

struct AudioListeEingabe {
  std::int32_t ControlerArt = 0;
  std::int64_t Speicherklasse = 1;
  bool encoderAudio = false;  // the firmware brings encoder audio, or the device is virtual
  // SenderID of the chosen week plan; nothing when none is chosen.
  std::optional<std::int32_t> senderID;
  // [Encoder] of the device INI: the input or player with this code is on.
  std::function<bool(std::int32_t code)> eingeschaltet;
  // The name of the catalogue item with this number, if there is one.
  std::function<std::optional<std::string>(std::int32_t code)> katalogName;
  std::function<std::string(int)> text;
};

// The chosen player's own code is 100000 + SenderID; it is never offered.
std::vector<AudioEintrag> AudioListeLaden(const AudioListeEingabe& e);

}  // namespace kavro::planner::weekplan
