/*
 * Builds the texts shown in the status and time cells while a run works, and reads a time cell
 * back into frames. Nothing is remembered here between ticks: the running dots are derived from
 * the cell's previous text, and the last clip length is held by the caller.
 */
#include "exchange/AuftragsLaufTexte.h"

#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

#include <algorithm>

namespace kavro::exchange {

namespace {

constexpr int kTextKopiert = 2475;
constexpr int kTextGeprueft = 2476;
constexpr int kTextBildErzeugung = 687;
constexpr int kTextGesendet = 2477;
constexpr std::size_t kMaxPunkte = 6;

std::string text(int nr) { return texts::GetTextSprache(nr); }

}  // namespace

int KonvertierProzent(const LaufAnzeigeLage& lage) {
  if (lage.konvertierungFertig || lage.eingabeGroesse < 0) return -1;
  if (lage.eingabeGroesse == 0) return 100;  // an empty input is done as soon as it starts
  // Multiplies before dividing, since the integer division would otherwise give 0 until the end: 3
  // of 8 bytes give 300 / 8 = 37.
  const std::int64_t prozent = lage.ausgabeGroesse * 100 / lage.eingabeGroesse;
  return static_cast<int>(std::min<std::int64_t>(prozent, 100));
}

std::string MitPunkten(const std::string& basis, const std::string& zelleVorher) {
  std::size_t punkte = 1;
  if (zelleVorher.size() > basis.size() && zelleVorher.compare(0, basis.size(), basis) == 0) {
    // Counts the characters after the base text: "ab.." gives k = 2 and so three dots, "ab......"
    // gives k = 6 and starts again at one.
    const std::size_t k = zelleVorher.size() - basis.size();
    if (k < kMaxPunkte) punkte = k + 1;
  }
  return basis + std::string(punkte, '.');
}

std::optional<std::string> StatusZellText(const LaufAnzeigeLage& lage, const std::string& zelleVorher) {
  if (lage.kopiert) return MitPunkten(text(kTextKopiert) + " ", zelleVorher);
  // Later activities overwrite earlier ones, so sending wins over the picture and the picture over
  // the checking.
  std::optional<std::string> neu;
  if (lage.konvertierung) neu = text(kTextGeprueft) + " " + std::to_string(KonvertierProzent(lage)) + " %";
  if (lage.bildKonvertierung) neu = MitPunkten(text(kTextBildErzeugung) + " ", zelleVorher);
  if (lage.sendet) {
    if (lage.clipUebergabe) {
      neu = MitPunkten(text(kTextGesendet), zelleVorher);
    } else {
      const std::int64_t prozent =
          lage.gaugeMaximum > 0 ? lage.gaugePosition * 100 / lage.gaugeMaximum : 0;
      neu = text(kTextGesendet) + " " + std::to_string(prozent) + " %";
    }
  }
  return neu;
}

std::optional<std::string> ClipLaengeText(std::int32_t frames, std::int32_t frameRateCode,
                                          std::int32_t& letzteFrames) {
  // Only the frame count is compared; a new rate code alone writes nothing.
  if (frames == letzteFrames) return std::nullopt;
  letzteFrames = frames;
  return common::FramesInZeit(frames, frameRateCode);
}

std::int32_t ZeitZelleFrames(const std::string& zelle, std::int32_t nummer) {
  std::string t = zelle;
  std::replace(t.begin(), t.end(), ' ', '0');
  const auto gelesen = common::ZeitInFrames(t);
  if (!gelesen) return 0;
  std::int32_t frames = gelesen.value();
  if (nummer != 0) common::FramesRunden(nummer, frames, 0);
  return frames;
}

}  // namespace kavro::exchange
