/*
 * Builds the starting record; 0xFFFF matches no real PID, which has 13 bits.
 */
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

TsAnalysis DefaultTsAnalysis()
{
    TsAnalysis a;
    a.video_pid = 0xFFFF;
    a.audio_pid = {0xFFFF, 0xFFFF};
    a.pic_struct = -1;
    a.frame_mbs_only_flag = 1;
    return a;
}

}  // namespace kavro::mux
