#pragma once
// The content formats: the format value of a content number (code x 256, bits
// 8-12) with its display text (a UI text by number), its resolution and its
// kind (still picture or video).
//
//   code  value  text (nr)               resolution  kind
//   0x01   256   MPEG2 SD 4:3 MP2 (2479)  SD 4:3      picture
//   0x02   512   MPEG2 SD 16:9 MP2 (2478) SD 16:9     picture
//   0x03   768   MPEG2 HD MP2 (2463)      HD          picture
//   0x04..0x0C   MPEG-2 and H.264 videos   (2481 2480 2482 2493 2494 2492 2490 2491 2489)
//   0x0D  3328   MPEG2 HD 1080i MP2 (2495) HD         picture
//   0x0F..0x10   H.264 1080i videos (2497, 2498)
//   0x11..0x16   H.264 pictures (2497 2498 2580 2582 2579 2581)
//   0x17  5888   Audio MP2 (2472)          -          video
//   0x1D  7424   H.265 UHD (681)           HD         picture
//   0x1E  7680   H.265 UHD (684)           -          video
//   0x1F  7936   PMT (fixed text)          PMT        video
// Any other value: text 2204, no resolution, kind video; 0 has no kind.
#include <cstdint>
#include <string>

namespace kavro::common {

// Kind text + " " + display text.
std::string FormatInString(std::int32_t formatWert);
// PVariablen.Grafik (838) for pictures, PVariablen.Video (2510) for the
// others, empty for 0.
std::string Format_Art_InString(std::int32_t formatWert);
std::string Format_Aufloesung_InString(std::int32_t formatWert);
std::string Format_Format_InString(std::int32_t formatWert);
// The format value is a still picture of the table.
bool FormatIstGrafik(std::int32_t formatWert);
// Every listed code but the MPEG-2 ones (0x01-0x06, 0x0D).
bool IstNichtMPEG2Format(std::int32_t formatWert);

// The still-picture format for the current device and its first player:
// GrafikFormat (HD becomes SD 4:3 on controller kind 12), mapped to the
// H.264 pictures for player types 2 and 3, H.265 UHD for type 4.
std::int32_t GrafikFormatFuerPlayer();

}  // namespace kavro::common
