/*
 * Answers questions about a format value from one constant table, and picks the still-picture
 * format for the current device. Text, resolution and kind all rest on the same search; a value
 * without a row gives a null pointer, which each caller turns into its own fallback. The choice
 * for the player reads the shared program state and returns fixed values without a search.
 */
#include "common/Inhaltsformate.h"

#include <array>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"

namespace kavro::common {

namespace {

enum class Art { Grafik, Video };

struct Format {
  std::int32_t code;
  int textNr;  // 0: the fixed text "PMT"
  const char* aufloesung;
  Art art;
};

// The count must equal the number of rows. If it were larger, the zeroed rows left over would
// match format value 0 and hand a null resolution to std::string.
constexpr std::array<Format, 25> kFormate{{
    {0x01, 2479, "SD 4:3", Art::Grafik},  {0x02, 2478, "SD 16:9", Art::Grafik},
    {0x03, 2463, "HD", Art::Grafik},      {0x04, 2481, "SD 16:9", Art::Video},
    {0x05, 2480, "HD", Art::Video},       {0x06, 2482, "SD 4:3", Art::Video},
    {0x07, 2493, "SD 16:9", Art::Video},  {0x08, 2494, "HD", Art::Video},
    {0x09, 2492, "SD 4:3", Art::Video},   {0x0A, 2490, "SD 16:9", Art::Video},
    {0x0B, 2491, "HD", Art::Video},       {0x0C, 2489, "SD 4:3", Art::Video},
    {0x0D, 2495, "HD", Art::Grafik},      {0x0F, 2497, "HD", Art::Video},
    {0x10, 2498, "", Art::Video},         {0x11, 2497, "HD", Art::Grafik},
    {0x12, 2498, "HD", Art::Grafik},      {0x13, 2580, "SD 4:3", Art::Grafik},
    {0x14, 2582, "SD 4:3", Art::Grafik},  {0x15, 2579, "SD 16:9", Art::Grafik},
    {0x16, 2581, "SD 16:9", Art::Grafik}, {0x17, 2472, "", Art::Video},
    {0x1D, 681, "HD", Art::Grafik},       {0x1E, 684, "", Art::Video},
    {0x1F, 0, "PMT", Art::Video},
}};

const Format* FormatSuchen(std::int32_t formatWert) {
  // The whole value is compared, so it must hold the format bits alone: 768 finds code 0x03, but
  // 769, with a sub number in it, finds nothing.
  for (const Format& f : kFormate)
    if (f.code * 256 == formatWert) return &f;
  return nullptr;
}

}  // namespace

std::string Format_Format_InString(std::int32_t formatWert) {
  const Format* f = FormatSuchen(formatWert);
  if (!f) return texts::GetTextSprache(2204);
  return f->textNr == 0 ? std::string("PMT") : texts::GetTextSprache(f->textNr);
}

std::string Format_Aufloesung_InString(std::int32_t formatWert) {
  const Format* f = FormatSuchen(formatWert);
  return f ? f->aufloesung : "";
}

bool FormatIstGrafik(std::int32_t formatWert) {
  const Format* f = FormatSuchen(formatWert);
  return f && f->art == Art::Grafik;
}

std::string Format_Art_InString(std::int32_t formatWert) {
  // Without this return 0 would get the video text, since it is no picture of the table.
  if (formatWert == 0) return {};
  return FormatIstGrafik(formatWert) ? texts::PVariablen.Grafik : texts::PVariablen.Video;
}

std::string FormatInString(std::int32_t formatWert) {
  // For 0 the kind is empty, so the result starts with the space.
  return Format_Art_InString(formatWert) + " " + Format_Format_InString(formatWert);
}

bool IstNichtMPEG2Format(std::int32_t formatWert) {
  const Format* f = FormatSuchen(formatWert);
  // False also covers unknown values, so it does not prove MPEG-2.
  if (!f) return false;
  return !((f->code >= 0x01 && f->code <= 0x06) || f->code == 0x0D);
}

std::int32_t GrafikFormatFuerPlayer() {
  const KavroGeraet& g = Zustand().oKavro;
  std::int32_t format = g.GrafikFormat;
  if (g.ControlerArt == 12 && format == 768) format = 256;
  switch (g.PlayerTyp) {
    case TPlayerTyp::P_H264_MPEG1:
      // The resolution is kept: 256 becomes 4864 (0x13 x 256, SD 4:3), 512 becomes 5376 (0x15, SD
      // 16:9) and 768 becomes 4352 (0x11, HD).
      if (g.GrafikFormat == 256) return 4864;
      if (g.GrafikFormat == 512) return 5376;
      if (g.GrafikFormat == 768) return 4352;
      return format;
    case TPlayerTyp::P_H264_AC3:
      if (g.GrafikFormat == 256) return 5120;
      if (g.GrafikFormat == 512) return 5632;
      if (g.GrafikFormat == 768) return 4608;
      return format;
    case TPlayerTyp::P_H265:
      // The stored format plays no part for this player type.
      return 7424;
    default:
      return format;
  }
}

}  // namespace kavro::common
