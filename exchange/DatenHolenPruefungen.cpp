/*
 * Checks the archive folder before a plan is opened. No box is shown here: ArchivPruefen hands
 * back the text numbers and the finished message, and AnderesGeraetImArchiv answers yes or no from
 * the file names alone, without opening an INI.
 */
#include "exchange/DatenHolenPruefungen.h"

#include <cctype>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/PfadTexte.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

ArchivBefund ArchivPruefen() {
  const common::KavroZustand& z = common::Zustand();
  const std::string& archiv = z.pfad.Duplikat;
  ArchivBefund b;
  if (archiv.empty()) return b;
  // The place is checked before anything is created, so that a wrongly chosen archive gets no Data
  // folder inside the program.
  if (!common::PfadAusserhalbProgramm(archiv, z.pfad.App, z.pfad.Data)) {
    b.text = 2484;
    b.titel = 1470;
    b.meldung = texts::GetTextSprache(2484) + " " + archiv + texts::GetTextSprache(2485) + "\r\n" +
                texts::GetTextSprache(2486);
    return b;
  }
  const fs::path ini = fs::path(archiv) / "Data" / (std::to_string(z.oKavro.KundenNr) + ".ini");
  std::error_code fehler;
  // A new archive has no Data folder yet, and the INI test needs one. The error is not evaluated
  // here; the write tests below decide.
  fs::create_directories(ini.parent_path(), fehler);
  if (!common::OrdnerSchreibbar(archiv) || !common::IniSchreibbar(ini)) {
    b.text = 1549;
    b.titel = 1552;
    b.meldung = texts::GetTextSprache(1549) + "\r\n" + texts::GetTextSprache(1550) + " " + archiv + " " +
                texts::GetTextSprache(1551);
  }
  return b;
}

// With nummer 12, "13.ini.bak" answers true, while "12.ini" and "a13.ini" are passed over. A
// folder that is missing or cannot be read answers false.
bool AnderesGeraetImArchiv(const fs::path& archivData, int nummer) {
  std::error_code fehler;
  if (archivData.empty() || !fs::is_directory(archivData, fehler)) return false;
  for (fs::directory_iterator it(archivData, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
    const std::string name = it->path().filename().string();
    const auto punkt = name.find('.');
    if (punkt == std::string::npos || punkt == 0) continue;
    // "*.ini*": the extension begins with "ini", any case.
    const std::string endung = name.substr(punkt + 1);
    if (endung.size() < 3 || std::tolower(static_cast<unsigned char>(endung[0])) != 'i' ||
        std::tolower(static_cast<unsigned char>(endung[1])) != 'n' ||
        std::tolower(static_cast<unsigned char>(endung[2])) != 'i')
      continue;
    const std::string kopf = name.substr(0, punkt);
    // At most nine digits, so that stoi stays within the range of int; longer numbers are ignored.
    bool zahl = !kopf.empty() && kopf.size() < 10;
    for (const char c : kopf) zahl = zahl && std::isdigit(static_cast<unsigned char>(c));
    if (zahl && std::stoi(kopf) != nummer) return true;
  }
  return false;
}

}  // namespace kavro::exchange
