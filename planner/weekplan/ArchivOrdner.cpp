/*
 * Finds or creates a device's archive folder, maps the stored path to a native one and creates its
 * Data folder. Problems are reported in fehler, and the function returns early when no usable path
 * exists.
 */
#include "planner/weekplan/ArchivOrdner.h"

#include "common/DateiFunktionen.h"
#include "platform/Files.h"

#include <system_error>

namespace kavro::planner::weekplan {

namespace fs = std::filesystem;

ArchivOrdnerErgebnis ArchivOrdnerVorbereiten(platform::IniFile& deck, std::int32_t sektion, std::int32_t nr,
                                             const fs::path& programmOrdner) {
  ArchivOrdnerErgebnis e;
  const std::string s = "Geraet" + std::to_string(sektion);
  e.gespeichert = deck.readString(s, "Duplikatpfad");
  if (e.gespeichert.empty()) {
    fs::path neu = programmOrdner / "Data" / "Archiv" / std::to_string(nr);
    // neu may come back with a suffix, so the stored name is read from it afterwards: "3_1" gives
    // "./Data/Archiv/3_1".
    if (!common::OrdnerEindeutigAnlegen(neu)) {
      e.fehler = "The archive folder " + neu.string() + " could not be created";
      return e;
    }
    e.gespeichert = "./Data/Archiv/" + neu.filename().string();
    // A failed write is reported, but the folder is still prepared for use.
    if (auto ok = deck.writeString(s, "Duplikatpfad", e.gespeichert); !ok)
      e.fehler = "Duplikatpfad could not be written: " + ok.error().text;
  }
  auto nativ = platform::nativePath(e.gespeichert, programmOrdner);
  if (!nativ) {
    e.fehler = "The archive folder " + e.gespeichert + " cannot be used here";
    return e;
  }
  // Trailing slashes are cut, "/a/b/" to "/a/b", while a lone "/" stays.
  e.Duplikat = nativ.value().lexically_normal().string();
  while (e.Duplikat.size() > 1 && e.Duplikat.back() == '/') e.Duplikat.pop_back();
  e.Duplikat_Data = (fs::path(e.Duplikat) / "Data").string();
  std::error_code ec;
  fs::create_directories(e.Duplikat_Data, ec);
  if (ec) e.fehler = "The archive folder " + e.Duplikat_Data + " could not be created: " + ec.message();
  return e;
}

}  // namespace kavro::planner::weekplan
