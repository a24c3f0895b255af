/*
 * Turns a job record into the argument vectors and file names of a KavroConv run. The functions
 * only build strings and paths; LogoSenden starts the tool with them. An option and its value are
 * separate elements, and nothing is quoted here. The target name depends on host and user alone,
 * so successive logos of one user share one file, which has to be cleared before each run.
 */
#include "exchange/LogoBefehle.h"

#include <algorithm>
#include <cstdio>

#include "common/SystemInfo.h"
#include "exchange/WindowsFarbe.h"
#include "platform/Files.h"

namespace kavro::exchange {

std::string LogoGeraeteName(std::int32_t logoNr) {
  char puffer[24];
  // The precision pads to two digits without cutting: 7 gives "07.ELG", 100 gives "100.ELG".
  std::snprintf(puffer, sizeof puffer, "%.2d.ELG", logoNr);
  return puffer;
}

std::string LogoFormatWort(std::int32_t logoFormat) {
  if (logoFormat == 1) return "PALw";
  if (logoFormat == 2) return "PAL";
  return "HD1080";
}

std::string LogoSchriftFarbe(std::int32_t farbe, std::int32_t deckkraft) {
  const std::uint32_t rgb = FarbeInRgb(farbe);
  char puffer[16];
  // Red sits in the lowest byte, so the bytes go out lowest first: an rgb of 0x00102030 with
  // opacity 300 gives "#302010FF".
  std::snprintf(puffer, sizeof puffer, "#%02X%02X%02X%02X", rgb & 0xFFu, (rgb >> 8) & 0xFFu, (rgb >> 16) & 0xFFu,
                static_cast<unsigned>(std::clamp(deckkraft, 0, 255)));
  return puffer;
}

std::vector<std::string> LogoArgumente(const std::filesystem::path& quelle, const common::TObj& a, bool bBreite,
                                       const std::filesystem::path& log, const std::filesystem::path& ziel) {
  std::vector<std::string> args = {quelle.string(), "-logo", "-f", LogoFormatWort(a.LogoFormat)};
  if (a.LogoZoom) args.emplace_back("-hr");
  if (a.LogoFade) args.insert(args.end(), {"-fi", "-fo"});
  args.insert(args.end(), {"-l", log.string()});
  if (a.LogoIstText) {
    if (!a.LogoSchrift.empty()) args.insert(args.end(), {"-font", a.LogoSchrift});
    args.insert(args.end(), {"-font_color", LogoSchriftFarbe(a.LogoSchriftFarbe, a.LogoSchriftDeckkraft)});
  }
  if (bBreite) args.insert(args.end(), {"-w", std::to_string(a.LogoBreite)});
  args.insert(args.end(), {"-h", std::to_string(a.LogoHeight), "-top", std::to_string(a.LogoTop), "-left",
                           std::to_string(a.LogoLeft), "-o", ziel.string()});
  return args;
}

std::vector<std::string> TagArgumente(const std::filesystem::path& datei, const std::filesystem::path& log,
                                      std::int32_t wert) {
  return {datei.string(), "-tag", "-l", log.string(), "-write_tag", std::to_string(wert)};
}

std::filesystem::path LogoZielDatei() {
  return platform::privateWorkDir() / (common::PCNameHolen() + "_" + common::UserNameHolen() + ".ELG");
}

std::filesystem::path LogoVorschauDatei() {
  std::filesystem::path p = LogoZielDatei();
  // Appends to the whole name, so it ends in ".ELG.png"; replace_extension would drop the ".ELG".
  p += ".png";
  return p;
}

}  // namespace kavro::exchange
