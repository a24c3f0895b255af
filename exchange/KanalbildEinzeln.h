#pragma once
// Channel pictures refreshed one by one from the catalogue: each picture
// goes through the transfer run's send, outside a run and without a row of
// the job list; a picture that replaces an item keeps the item's number.
#include "exchange/Kanalbilder.h"

namespace kavro::exchange {

class AuftragsLauf;

// The sender for TafelnEinlesen over the run (which must outlive it). Its
// status and progress members stay empty for the window to fill.
KanalbildSender KanalbildSenderAusLauf(AuftragsLauf& lauf);

}  // namespace kavro::exchange
