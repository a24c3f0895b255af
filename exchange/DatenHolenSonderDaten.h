#pragma once
// The catalogue items a device brings by itself: its encoder inputs "A".."D"
// and "S0"/"S1", the logo base and one item per player, and the switches
// that say whether the device shows logos and banners.
//
// The device INI's [Encoder] keys hold which special items the plan uses
// ("A"=1 ...) and whether their logos are on ("ALogo", "PlayerLogo").
namespace kavro::exchange {

// leererPlan: the plan tables were made new (they could not be loaded);
// then the [Encoder] keys stay as they are. Otherwise a special item's key
// is true exactly when its catalogue item is in use (BildNr = its number).
// Needs the open plan tables and device INI; writes PlanZustand's
// LogosVerfuegbar and BannerVerfuegbar.
void SonderDatenAnlegen(bool leererPlan);

}  // namespace kavro::exchange
