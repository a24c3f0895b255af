#pragma once
// The catalogue items a device brings by itself: its encoder inputs "A".."D"
// and "S0"/"S1", the logo base and one item per player, and the switches
// that say whether the device shows logos and banners.
//
// The device INI's [Encoder] keys hold which special items the plan uses
// ("A"=1 ...) and whether their logos are on ("ALogo", "PlayerLogo").
#include <string>

namespace kavro::exchange {

// leererPlan: the plan tables were made new (they could not be loaded);
// then the [Encoder] keys stay as they are. Otherwise a special item's key
// is true exactly when its catalogue item is in use (BildNr = its number).
// Needs the open plan tables and device INI; writes PlanZustand's
// LogosVerfuegbar and BannerVerfuegbar.
void SonderDatenAnlegen(bool leererPlan);

// The special items still named as the program named them, in either
// language ("Standard-Bild" / "Standard picture", "Encoder A" ...), take
// the name of the language now chosen; a name the operator gave stays.
// So does the catalogue folder the program made for the channel pictures.
// Called when the items are made sure of and after a change of language.
// Needs the open plan tables; does nothing without them.
void SonderNamenSprachePruefen();

// The name of the catalogue folder the program makes for the channel
// pictures ("Kanalbild" / "Channel picture") in a language.
std::string KanalbildOrdnerName(int sprachOffset);

}  // namespace kavro::exchange
