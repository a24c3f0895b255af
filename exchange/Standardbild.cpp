/*
 * Names, copies, converts and sends the standard pictures of players. The name functions build a
 * name from translated texts and recognise such names in German or English, so that a name can
 * follow a change of language. SpielerStandardbildSenden first loads the player's settings into
 * the shared session state and then calls the send service, because the conversion works for the
 * session's current player. StandardbildVorbereitenUndSenden converts, sends and then clears away
 * the work files.
 */
#include "exchange/Standardbild.h"

#include <filesystem>

#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/DateiSenden.h"
#include "exchange/KonvertierBefehle.h"
#include "exchange/Konvertierung.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "platform/Process.h"

namespace kavro::exchange {

std::string StandardbildName(std::int32_t player) { return StandardbildName(player, texts::SprachOffset()); }

std::string StandardbildName(std::int32_t player, int sprachOffset, int spieler) {
  return texts::GetTextSprache(2005, sprachOffset) + " (" + texts::GetTextSprache(spieler, sprachOffset) + " " +
         std::to_string(player) + ")";
}

std::optional<std::string> StandardbildNameNeu(const std::string& name, std::int32_t player) {
  // Tries four exact names, two labels in two languages, all for this one player. The label that
  // matched is kept and only the language changes.
  for (const int spieler : {679, 2242})
    for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch})
      if (name == StandardbildName(player, sprache, spieler))
        return StandardbildName(player, texts::SprachOffset(), spieler);
  return std::nullopt;
}

std::string StandardbildNameJetzt(const std::string& name) {
  for (const int spieler : {679, 2242}) {
    for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
      const std::string vorn =
          texts::GetTextSprache(2005, sprache) + " (" + texts::GetTextSprache(spieler, sprache) + " ";
      // Needs room for the prefix, at least one digit and the closing bracket.
      if (name.size() <= vorn.size() + 1 || name.compare(0, vorn.size(), vorn) != 0 || name.back() != ')') continue;
      // With a prefix of n characters, a name ending in "12)" has n + 3, so n + 3 - n - 1 = 2
      // characters are taken: "12".
      const std::string nummer = name.substr(vorn.size(), name.size() - vorn.size() - 1);
      // Leaves 1 to 999, which stoi cannot fail on. "07" is refused because StandardbildName never
      // writes a leading zero.
      if (nummer.empty() || nummer.size() > 3 ||
          nummer.find_first_not_of("0123456789") != std::string::npos || nummer.front() == '0')
        continue;
      return StandardbildName(std::stoi(nummer), texts::SprachOffset(), spieler);
    }
  }
  return name;
}

bool StandardbildKopieren(const std::string& ziel) {
  namespace fs = std::filesystem;
  const fs::path quelle = fs::path(common::Zustand().pfad.App) / "Standard.jpg";
  std::error_code ec;
  if (!fs::is_regular_file(quelle, ec)) return false;
  // If the target is the source itself, nothing needs copying, and copy_file would report an
  // error. A target that does not exist yet is not equivalent and goes on to the copy.
  if (fs::equivalent(quelle, ziel, ec)) return true;
  return fs::copy_file(quelle, ziel, fs::copy_options::overwrite_existing, ec) && !ec;
}

void SpielerBildEinstellungenLaden(std::int32_t player) {
  common::KavroZustand& z = common::Zustand();
  // The settings are looked up by the player's place in the list, not its number.
  for (std::size_t i = 0; i < z.Player.size(); ++i) {
    // A player missing from the list changes nothing: the settings and kind loaded before stay in
    // force.
    if (z.Player[i].Nr != player) continue;
    common::GrafikEinstellungenLaden(z.oKavro.oGeraet.Sektion, static_cast<std::int32_t>(i));
    z.oKavro.PlayerTyp = z.Player[i].Typ;
  }
}

std::int32_t SpielerStandardbildSenden(std::int32_t player, const std::string& datei, std::int32_t clipNr) {
  SpielerBildEinstellungenLaden(player);
  return Rufen(Dienste().StandardbildSenden, "StandardbildSenden", std::int32_t{0}, datei,
               StandardbildName(player), clipNr);
}

std::int32_t StandardbildVorbereitenUndSenden(const std::string& datei, const std::string& name, std::int32_t clipNr,
                                              std::string* fehler) {
  std::string strDatei = datei;
  bool grafik = false;
  bool thumbnail = false;
  std::string sError;
  int code = 0;
  // A request to end gives the picture up at once: its converter is ended,
  // and neither its thumbnail nor its send follows.
  KonvertierWarten warten;
  warten.ende = &platform::endRequested();
  const bool ok =
      ThumbNailErstellen(strDatei, grafik, thumbnail, sError, code, kGewoehnlichesBild, 25.0, 0, -1, false, warten);
  // Checked before ok, so that a requested end is not reported as a conversion error: the caller
  // gets 0 and fehler stays untouched.
  if (warten.abgebrochen()) {
    if (strDatei != datei) ArbeitsDateiEntfernen(strDatei);
    return 0;
  }
  if (!ok) {
    if (fehler) *fehler = sError;
    return 0;
  }
  DateiSendenDaten d;
  d.strDatei = strDatei;
  d.sName = name;
  d.bGrafik = grafik;
  d.bImage = thumbnail;
  d.iNummer = clipNr;
  const std::int32_t nummer = DateiSendenPublic(d);
  if (nummer == 0 && fehler) *fehler = d.sError;
  // The conversion's output was sent (or given up): it is not needed again.
  if (strDatei != datei) ArbeitsDateiEntfernen(strDatei);
  if (d.strDatei != strDatei) ArbeitsDateiEntfernen(d.strDatei);
  return nummer;
}

}  // namespace kavro::exchange
