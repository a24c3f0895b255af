#include "exchange/Uhr.h"

namespace kavro::exchange {

// The one settable clock lives beside the PC clock in common, so that every
// reader of common::PcZeitJetzt (and WochentagHeute) sees the set time too.
common::DatumZeit UhrJetzt() { return common::PcZeitJetzt(); }

void UhrSetzen(std::optional<common::DatumZeit> zeit) { common::PcZeitFestlegen(zeit); }

}  // namespace kavro::exchange
