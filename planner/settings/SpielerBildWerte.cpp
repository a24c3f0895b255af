/*
 * Collects one player's picture settings from the section of its device, where a key suffix keeps
 * the players apart. The format choice is settled first, because the default frame width of the
 * channel picture comes from it. Both display times are rounded after reading.
 */
#include "planner/settings/SpielerBildWerte.h"

#include <optional>
#include <string>

#include "common/Geraeteliste.h"
#include "common/Zeitfunktionen.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {

SpielerBildWerte SpielerBildWerteLesen(std::int32_t sektion, std::int32_t playerNr, std::int32_t controlerArt,
                                       common::TPlayerTyp typ) {
  SpielerBildWerte w;
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string s = "Geraet" + std::to_string(sektion);
  const std::string suffix = common::PlayerSuffix(playerNr);
  std::optional<std::int32_t> format;
  // A missing key leaves the optional empty, so FormatListeFuer can tell "nothing stored" from a
  // stored 0.
  if (deck && deck->valueExists(s, "GrafikFormat" + suffix)) format = deck->readInteger(s, "GrafikFormat" + suffix, 0);
  w.Format = FormatListeFuer(controlerArt, typ, format);
  // Format is already filled here, without a stored value; the other fields keep the defaults of
  // the struct.
  if (!deck) return w;
  w.BreitBilderNichtAbschneiden = !deck->readBool(s, "GrafikBreitBilderAbschneiden" + suffix, true);
  w.GrafikFarbe = deck->readInteger(s, "GrafikFarbeHintergrund" + suffix, 0);
  w.KanalBildFarbe = deck->readInteger(s, "KanalBildFarbeHintergrund" + suffix, 0);
  w.GrafikRahmen = deck->readInteger(s, "GrafikRahmenBreite" + suffix, 0);
  w.KanalBildRahmen = deck->readInteger(s, "KanalBildRahmenBreite" + suffix, w.Format.KanalbildRahmen);
  w.GrafikStandzeit = deck->readInteger(s, "GrafikStandzeit" + suffix, 75);
  common::FramesRunden(0, w.GrafikStandzeit, 25);
  w.KanalBildStandzeit = deck->readInteger(s, "KanalBildStandzeit" + suffix, 500);
  common::FramesRunden(0, w.KanalBildStandzeit, 25);
  return w;
}

}  // namespace kavro::planner::settings
