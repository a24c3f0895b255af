/*
 * Builds the quoted text fragment that EPGZeile puts at the end of a line.
 */
#include "exchange/EPGDaten.h"

#include "common/ZahlenTexte.h"
#include "common/cBlock.h"
#include "teletext/ZtDef.h"

namespace kavro::exchange {

std::string EPGDaten(const common::cBlock* block) {
  if (!block) return {};
  const auto feld = [block](const std::string& text) {
    // The name stands in before cleaning, so it is cleaned like the others.
    return "\"" + common::TextZeichenErsetzen(text.empty() ? block->Name : text, teletext::SeitenCodePage()) + "\"";
  };
  return feld(block->EPGTitel) + "," + feld(block->EPGUntertitel) + "," + feld(block->EPGBeschreibung);
}

}  // namespace kavro::exchange
