#include "exchange/SlaveProtokoll.h"

#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

namespace {

constexpr int kTextKeinProtokoll = 8956;       // "Der Slave-Abgleich hat kein Protokoll geschrieben:"
constexpr int kTextGibtEsNicht = 8957;         // "gibt es nicht."
constexpr int kTextLetztesProtokoll = 8958;    // "Das letzte vollständige Protokoll dieses Slaves,"
constexpr int kTextFruehererLauf = 8979;       // "von einem früheren Lauf:"
constexpr int kTextKeinFrueheres = 8987;       // "Ein vollständiges Protokoll eines früheren Laufs ... gibt es nicht."

std::string text(int nr) { return texts::GetTextSprache(nr); }

// Line breaks of the window: the protocols' CR LF and the reasons' CR LF alike.
std::string Zeilen(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

}  // namespace

std::string FehlendesProtokollText(const std::filesystem::path& protokoll, const std::string& gruende, int exitCode,
                                   const std::filesystem::path& letztes) {
  std::string text = exchange::text(kTextKeinProtokoll) + " " + protokoll.string() + " " +
                     exchange::text(kTextGibtEsNicht);
  const std::string grund = gruende.empty() ? texts::GetError(exitCode) : gruende;
  if (!grund.empty()) text += "\n" + Zeilen(grund);
  // The protocols are written in Windows-1252.
  const auto frueher = platform::readFile(letztes);
  if (frueher && !frueher->empty()) {
    text += "\n\n" + exchange::text(kTextLetztesProtokoll) + " " + letztes.string() + ", " +
            exchange::text(kTextFruehererLauf) + "\n\n";
    text += Zeilen(platform::decodeToUtf8(*frueher, platform::CodePage::Cp1252));
  } else {
    text += "\n\n" + exchange::text(kTextKeinFrueheres);
  }
  return text;
}

}  // namespace kavro::exchange
