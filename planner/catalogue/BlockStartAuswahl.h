#pragma once
// The choices of the manual-start dialog without a window: its audio list
// (each entry carries its own audio number, so the number sent is the one
// of the entry chosen) and the start mode of its radio buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::catalogue {

struct AudioEintrag {
  std::string Text;
  std::int32_t Nr = 0;  // 0 the block's own audio, 1..3 the channels A..C
};

// "Audio intern", then the audio channels A, B and C (only A on controller
// kind 12) whose content row exists with a file number other than "0":
// letter, " - " and the content's name.
std::vector<AudioEintrag> BlockStartAudioListe();

// The dialog offers the audio choice: firmware with audio switches, or a
// virtual device.
bool BlockStartAudioAngeboten();

// The index of the entry with the audio number; 0 when none has it.
int AudioIndex(const std::vector<AudioEintrag>& liste, std::int32_t nr);

common::TBlockStart BlockStartModus(bool sofort, bool clipende, bool blockende);

}  // namespace kavro::planner::catalogue
