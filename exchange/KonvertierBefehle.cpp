/*
 * Turns device and player settings into argument lists and file names for the conversion programs;
 * no program is started here. BildEinstellungenAktuell copies the shared state once, and
 * FormatWort and BildOptionen work on that copy alone. StillArgumente and MuxBildArgumente then
 * place the finished options between the log and the target. Work files get their names from one
 * process-wide counter.
 */
#include "exchange/KonvertierBefehle.h"

#include "common/SystemInfo.h"
#include "platform/Files.h"

#include <atomic>

namespace fs = std::filesystem;

namespace kavro::exchange {

using common::TPlayerTyp;

BildEinstellungen BildEinstellungenAktuell() {
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  BildEinstellungen e;
  e.app = z.pfad.App;
  e.ControlerArt = k.ControlerArt;
  e.GrafikFormat = k.GrafikFormat;
  e.PlayerTyp = k.PlayerTyp;
  e.Bitrate = k.Bitrate;
  e.GrafikFarbeHintergrund = k.GrafikFarbeHintergrund;
  e.GrafikRahmenBreite = k.GrafikRahmenBreite;
  e.KanalBildFarbeHintergrund = k.KanalBildFarbeHintergrund;
  e.GrafikBreitBilderAbschneiden = k.GrafikBreitBilderAbschneiden;
  e.ThumbnailSpeichern = k.ThumbnailSpeichern;
  e.ThumbnailHoehe = k.ThumbnailHoehe;
  std::error_code ec;
  // An archive path that is unset, missing or unreadable leaves archivOrdner empty without
  // throwing; ClipLogDatei then falls back to the shared mux log.
  if (!z.pfad.Duplikat.empty() && fs::is_directory(z.pfad.Duplikat, ec)) e.archivOrdner = z.pfad.Duplikat;
  return e;
}

std::string FormatWort(const BildEinstellungen& e) {
  // Tested first because this player overrides both controller kind and picture format. An empty
  // result, such as kind 12 with format 768, makes BildOptionen leave out "-f" altogether.
  if (e.PlayerTyp == TPlayerTyp::P_H265) return "2160p25";
  if (e.ControlerArt == 12) {
    if (e.GrafikFormat == 256) return "PAL";
    if (e.GrafikFormat == 512) return "PALw";
    return {};
  }
  switch (e.GrafikFormat) {
    case 768: return e.PlayerTyp == TPlayerTyp::P_MPEG2 ? "HD1080" : "1080i50";
    case 256: return "PAL";
    case 512: return "PALw";
    default: return {};
  }
}

std::vector<std::string> BildOptionen(const BildEinstellungen& e, TBlockGrafik woher, std::int32_t farbe) {
  std::vector<std::string> o;
  if (e.Bitrate > 0) o.insert(o.end(), {"-b", std::to_string(e.Bitrate) + "k"});
  if (const std::string wort = FormatWort(e); !wort.empty()) o.insert(o.end(), {"-f", wort});
  if (woher != kGewoehnlichesBild) {
    // Only a negative farbe selects the device colour: -1 takes KanalBildFarbeHintergrund, while 0
    // is a colour of its own and gives "-bc 0". Ordinary pictures ignore farbe.
    o.insert(o.end(), {"-c", "-bc", std::to_string(farbe < 0 ? e.KanalBildFarbeHintergrund : farbe)});
  } else {
    if (e.GrafikBreitBilderAbschneiden) o.push_back("-c");
    o.insert(o.end(), {"-bc", std::to_string(e.GrafikFarbeHintergrund)});
    if (e.GrafikRahmenBreite != 0) o.insert(o.end(), {"-bd", std::to_string(e.GrafikRahmenBreite)});
  }
  if (e.PlayerTyp == TPlayerTyp::P_H264_AC3) o.insert(o.end(), {"-a", "ac3"});
  return o;
}

std::vector<std::string> StillArgumente(const fs::path& quelle, const fs::path& log,
                                        const std::vector<std::string>& optionen, const fs::path& ziel) {
  std::vector<std::string> a = {quelle.string(), "-still", "-l", log.string()};
  a.insert(a.end(), optionen.begin(), optionen.end());
  a.insert(a.end(), {"-o", ziel.string()});
  return a;
}

std::vector<std::string> MuxBildArgumente(const fs::path& quelle, const fs::path& log,
                                          const std::vector<std::string>& optionen, const fs::path& ziel) {
  std::vector<std::string> a = {quelle.string(), "-l", log.string()};
  a.insert(a.end(), optionen.begin(), optionen.end());
  a.insert(a.end(), {"-o", ziel.string()});
  return a;
}

std::vector<std::string> SnapshotArgumente(const fs::path& clip, const fs::path& log, std::int32_t sekunde,
                                           const fs::path& bild, std::int32_t hoehe) {
  // KavroConv counts its start in frames at 25 per second.
  return {clip.string(), "-snap", "-l", log.string(), "-s", std::to_string(std::int64_t{sekunde} * 25),
          "-o", bild.string(), "-h", std::to_string(hoehe)};
}

std::vector<std::string> ClipArgumente(const fs::path& quelle, TPlayerTyp playerTyp, const fs::path& log,
                                       const fs::path& ziel) {
  std::vector<std::string> a = {quelle.string()};
  if (playerTyp == TPlayerTyp::P_PMT) a.push_back("-passthrough");
  a.insert(a.end(), {"-l", log.string(), "-o", ziel.string()});
  return a;
}

fs::path MuxLogDatei() { return platform::privateWorkDir() / ("KavroMuxLog_" + common::PcUser() + ".log"); }

fs::path BildZielDatei(TPlayerTyp playerTyp) {
  return EigeneArbeitsDatei(common::PcUser(), playerTyp == TPlayerTyp::P_MPEG2 ? ".mpg" : ".ts");
}

fs::path EigeneArbeitsDatei(const std::string& stamm, const std::string& endung) {
  // Counted through the process: two files queued one after the other (or a
  // conversion left by one row while the next starts) never share a name.
  static std::atomic<std::uint32_t> zaehler{0};
  // The atomic increment hands concurrent callers different numbers, starting with "_1". The count
  // begins again in each process, so names are unique within one process only.
  return platform::privateWorkDir() / (stamm + "_" + std::to_string(++zaehler) + endung);
}

void ArbeitsDateiEntfernen(const fs::path& datei) {
  std::error_code ec;
  // Compares the folders themselves rather than their spelling, so another path to the same folder
  // still matches. If the comparison fails it yields false and the file stays; files in subfolders
  // stay too.
  if (datei.empty() || !fs::equivalent(datei.parent_path(), platform::privateWorkDir(), ec)) return;
  fs::remove(datei, ec);
}

fs::path ClipLogDatei(const fs::path& archivOrdner, std::int32_t clipNr) {
  if (archivOrdner.empty()) return MuxLogDatei();
  // Without a counter in the name, repeated conversions of one clip use the same log path.
  return archivOrdner / (std::to_string(clipNr) + "_h264.log");
}

}  // namespace kavro::exchange
