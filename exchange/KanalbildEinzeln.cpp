/*
 * Adapts a transfer run to the callbacks of TafelnEinlesen, which hands over a finished picture
 * and gets back success or an error text.
 */
#include "exchange/KanalbildEinzeln.h"

#include "exchange/AuftragsLauf.h"

namespace kavro::exchange {

KanalbildSender KanalbildSenderAusLauf(AuftragsLauf& lauf) {
  KanalbildSender sender;
  AuftragsLauf* l = &lauf;
  sender.abgebrochen = [l] { return l->AbbruchGesetzt(); };
  sender.senden = [l](const std::filesystem::path& bild, const std::string& name, bool nrGueltig, std::int32_t nr,
                      std::int32_t hintergrund, std::string& fehler) {
    std::int32_t zeileInBlock = 0;
    SendeErgebnis ergebnis;
    // The replaced number travels as an argument here, 0 for none; the job's send puts it in its
    // row.
    const bool ok = l->DAteiUebertragen(bild.string(), name, 0, 0, zeileInBlock, ergebnis, nrGueltig ? nr : 0,
                                          hintergrund);
    fehler = ergebnis.fehler;
    return ok;
  };
  return sender;
}

}  // namespace kavro::exchange
