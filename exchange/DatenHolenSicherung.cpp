/*
 * Limits the number of backup folders a device keeps. A folder counts only when its name carries
 * the device number and a valid date; the age comes from that name, not from the file system.
 * Empty folders of earlier days go first and do not count towards the limit, then the oldest
 * surplus ones are deleted. The returned list names only folders that were really removed.
 */
#include "exchange/DatenHolenSicherung.h"

#include <algorithm>
#include <regex>
#include <string>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/Uhr.h"

namespace kavro::exchange {

namespace fs = std::filesystem;
using namespace std::chrono;

std::optional<local_seconds> SicherungsOrdnerDatum(const std::string& name, int nummer) {
  static const std::regex muster(R"(^(\d+) (\d{4})_(\d{2})_(\d{2}) (\d{2})(\d{2})(\d{2})$)");
  std::smatch m;
  if (!std::regex_match(name, m, muster)) return std::nullopt;
  // Compared as text, so "012" is not device 12 and a very long number cannot overflow.
  if (m[1].str() != std::to_string(nummer)) return std::nullopt;
  const year_month_day tag{year{std::stoi(m[2].str())}, month{static_cast<unsigned>(std::stoi(m[3].str()))},
                           day{static_cast<unsigned>(std::stoi(m[4].str()))}};
  const int h = std::stoi(m[5].str()), n = std::stoi(m[6].str()), s = std::stoi(m[7].str());
  // The pattern checks only the digit counts; this rejects dates such as 30 February and hours
  // such as 24.
  if (!tag.ok() || h > 23 || n > 59 || s > 59) return std::nullopt;
  return local_days{tag} + hours{h} + minutes{n} + seconds{s};
}

std::vector<fs::path> ZTsaveaufraumen(const fs::path& ztsave, int nummer, int anzahl, local_seconds jetzt) {
  std::vector<fs::path> geloescht;
  std::error_code fehler;
  if (ztsave.empty() || !fs::is_directory(ztsave, fehler)) return geloescht;

  struct Sicherung {
    fs::path ordner;
    local_seconds datum;
  };
  std::vector<Sicherung> sicherungen;
  const local_days heute = floor<days>(jetzt);
  for (fs::directory_iterator it(ztsave, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
    // Links are passed over, so only real folders of ztsave are counted or deleted.
    if (!it->is_directory(fehler) || it->is_symlink(fehler)) continue;
    const auto datum = SicherungsOrdnerDatum(it->path().filename().string(), nummer);
    if (!datum) continue;
    // An empty folder of today may still be filled, so it stays and counts as a backup.
    if (*datum < heute && fs::is_empty(it->path(), fehler)) {
      if (fs::remove(it->path(), fehler)) {
        geloescht.push_back(it->path());
      } else {
        common::LogSchreiben("Empty backup " + it->path().string() + " could not be removed");
      }
      // The loop condition tests fehler, so a failed check or removal would otherwise end the walk
      // early.
      fehler.clear();
      continue;
    }
    sicherungen.push_back({it->path(), *datum});
  }
  // A negative anzahl keeps all backups and must be caught before the cast, which would turn it
  // into a huge number; 0 keeps none.
  if (anzahl < 0 || sicherungen.size() <= static_cast<std::size_t>(anzahl)) return geloescht;

  Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", texts::GetTextSprache(2583));
  std::sort(sicherungen.begin(), sicherungen.end(),
            [](const Sicherung& a, const Sicherung& b) { return a.datum < b.datum; });
  // Seven backups with anzahl 5 give 2, and after sorting these are the two oldest. One that
  // cannot be deleted is logged, and no newer one goes in its place.
  const std::size_t weg = sicherungen.size() - static_cast<std::size_t>(anzahl);
  for (std::size_t i = 0; i < weg; ++i) {
    if (auto r = common::DelDir(sicherungen[i].ordner); !r) {
      common::LogSchreiben("Backup " + sicherungen[i].ordner.string() + " could not be deleted: " + r.error().text);
      continue;
    }
    geloescht.push_back(sicherungen[i].ordner);
  }
  return geloescht;
}

std::vector<fs::path> ZTsaveaufraumen() {
  const common::KavroZustand& z = common::Zustand();
  return ZTsaveaufraumen(z.pfad.ztsave, z.oKavro.KundenNr, z.pfad.SicherungAnzahl, UhrJetzt());
}

}  // namespace kavro::exchange
