/*
 * Fetches the display's label texts by number from the language table.
 */
#include "exchange/SitzungsAnzeige.h"

#include "common/texts/Sprache.h"

namespace kavro::exchange {

std::string SitzungsAnzeige::uiText(int number) const { return texts::GetTextSprache(number); }

}  // namespace kavro::exchange
