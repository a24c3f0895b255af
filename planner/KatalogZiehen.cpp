/*
 * Turns the header of a catalogue drag into text lines and back, and computes the height of the
 * move box. Writer and reader share one fixed layout: the kKennung line, ten decimal numbers, then
 * the name. A field added, dropped or moved on one side must change on the other too, along with
 * kZahlen.
 */
#include "planner/KatalogZiehen.h"

#include <charconv>
#include <vector>

namespace kavro::planner {

namespace {

constexpr std::string_view kKennung = "KAVRO-KATALOG 2";
constexpr std::int32_t kBoxMindestHoehe = 15;

// The whole text must be one number: "12x", an empty line or a value beyond 32 bits gives false.
bool zahl(std::string_view s, std::int32_t& wert) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), wert);
  return ec == std::errc{} && p == s.data() + s.size();
}

}  // namespace

std::string KatalogZiehenKodieren(const KatalogZiehDaten& d) {
  // One number a line, the name last: it may hold any character.
  std::string s(kKennung);
  for (const std::int32_t w : {static_cast<std::int32_t>(d.Quelle), static_cast<std::int32_t>(d.Koepfe), d.Knopf,
                               d.BlockID, d.Dauer, d.Farbe, d.SchriftFarbe, d.BoxBreite, d.BoxHoehe,
                               static_cast<std::int32_t>(d.Alt)})
    s += "\n" + std::to_string(w);
  s += "\n" + d.Name;
  return s;
}

std::optional<KatalogZiehDaten> KatalogZiehenLesen(std::string_view bytes) {
  std::vector<std::string_view> teile;
  std::size_t start = 0;
  constexpr std::size_t kZahlen = 10;
  // Only the ten numbers and the kKennung line are split off. The rest stays unsearched, so a name
  // with line breaks survives and an empty one is accepted.
  while (teile.size() < kZahlen + 1) {
    const std::size_t ende = bytes.find('\n', start);
    if (ende == std::string_view::npos) return std::nullopt;
    teile.push_back(bytes.substr(start, ende - start));
    start = ende + 1;
  }
  if (teile[0] != kKennung) return std::nullopt;
  std::int32_t w[kZahlen];
  for (std::size_t i = 0; i < kZahlen; ++i)
    if (!zahl(teile[i + 1], w[i])) return std::nullopt;
  // Checked before the cast, so Quelle holds only the two declared values.
  if (w[0] != 0 && w[0] != 1) return std::nullopt;
  KatalogZiehDaten d;
  d.Quelle = static_cast<KatalogQuelle>(w[0]);
  d.Koepfe = w[1] != 0;
  d.Knopf = w[2];
  d.BlockID = w[3];
  d.Dauer = w[4];
  d.Farbe = w[5];
  d.SchriftFarbe = w[6];
  d.BoxBreite = w[7];
  d.BoxHoehe = w[8];
  d.Alt = w[9] != 0;
  d.Name = std::string(bytes.substr(start));
  return d;
}

std::int32_t VerschiebeBoxHoehe(std::int32_t stundenPixel, std::int32_t zeitFrames) {
  // A duration of -1 (endless) ends here.
  if (zeitFrames <= 0 || stundenPixel <= 0) return kBoxMindestHoehe;
  // hour px / 60 x (frames / 60 / 25), in integers: exact up to the cut.
  const long long h = static_cast<long long>(stundenPixel) * zeitFrames / (60LL * 60 * 25);
  return h < kBoxMindestHoehe ? kBoxMindestHoehe : static_cast<std::int32_t>(h);
}

}  // namespace kavro::planner
