#include "exchange/SlaveProtokoll.h"

#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

namespace {

// Line breaks of the window: the protocols' CR LF and the reasons' CR LF alike.
std::string Zeilen(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

}  // namespace

std::string FehlendesProtokollText(const std::filesystem::path& protokoll, const std::string& gruende, int exitCode,
                                   const std::filesystem::path& letztes) {
  const bool englisch = texts::SprachOffset() == texts::kOffsetEnglisch;
  std::string text = englisch ? "The slave reconcile wrote no protocol: " + protokoll.string() + " does not exist."
                              : "Der Slave-Abgleich hat kein Protokoll geschrieben: " + protokoll.string() +
                                    " gibt es nicht.";
  const std::string grund = gruende.empty() ? texts::GetError(exitCode) : gruende;
  if (!grund.empty()) text += "\n" + Zeilen(grund);
  // The protocols are written in Windows-1252.
  const auto frueher = platform::readFile(letztes);
  if (frueher && !frueher->empty()) {
    text += englisch ? "\n\nThe last whole protocol of this slave, " + letztes.string() + ", of an earlier run:\n\n"
                     : "\n\nDas letzte vollst\xC3\xA4ndige Protokoll dieses Slaves, " + letztes.string() +
                           ", von einem fr\xC3\xBChreren Lauf:\n\n";
    text += Zeilen(platform::decodeToUtf8(*frueher, platform::CodePage::Cp1252));
  } else {
    text += englisch ? "\n\nThere is no whole protocol of an earlier run of this slave."
                     : "\n\nEin vollst\xC3\xA4ndiges Protokoll eines fr\xC3\xBChreren Laufs dieses Slaves gibt es nicht.";
  }
  return text;
}

}  // namespace kavro::exchange
