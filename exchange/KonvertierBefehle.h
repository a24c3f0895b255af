#pragma once
// The command lines of the conversions, as argument vectors: KavroConv
// "-still" and "-snap", KavroMux for a still picture and for a clip, and the
// settings and file names they are built from. Pure functions: the runs
// themselves are in Konvertierung.h.
//   KavroConv <picture> -still -l <log> [-b <rate>k] [-f <format>] <look> -o <target.mpg>
//   KavroMux  <picture> -l <log> [-b <rate>k] [-f <format>] <look> [-a ac3] -o <target.ts>
//     look: picture: [-c] -bc <colour> [-bd <width>]; channel picture: -c -bc <colour>
//   KavroConv <clip> -snap -l <log> -s <start frame = second x 25> -o <picture> -h <height>
//   KavroMux  <clip> [-passthrough] -l <log> -o <target.ts>
#include "common/Records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::exchange {

// Where a picture comes from: 0 an ordinary picture, any other value a
// channel picture drawn from a teletext page.
using TBlockGrafik = std::int32_t;
inline constexpr TBlockGrafik kGewoehnlichesBild = 0;

// What a conversion reads of the current device and player. Taken on the
// calling thread, so that a worker never reads the shared state.
struct BildEinstellungen {
  std::filesystem::path app;   // programs are looked up here ("bin", then the folder, then PATH)
  std::int32_t ControlerArt = 0;
  std::int32_t GrafikFormat = 768;  // 256 SD 4:3, 512 SD 16:9, 768 HD
  common::TPlayerTyp PlayerTyp = common::TPlayerTyp::P_None;
  std::int32_t Bitrate = 0;  // kbit/s; 0 = none
  std::int32_t GrafikFarbeHintergrund = 0;
  std::int32_t GrafikRahmenBreite = 0;
  std::int32_t KanalBildFarbeHintergrund = 0;
  bool GrafikBreitBilderAbschneiden = true;
  bool ThumbnailSpeichern = true;
  std::int32_t ThumbnailHoehe = 38;
  std::filesystem::path archivOrdner;  // the device's archive folder; empty when it has none
};

// The settings of the current device and player.
BildEinstellungen BildEinstellungenAktuell();

// The format word of a still: controller kind 12: 256 "PAL", 512 "PALw",
// else none; other devices: 768 "HD1080" (MPEG-2 players) or "1080i50",
// 256 "PAL", 512 "PALw". H.265 players always "2160p25".
std::string FormatWort(const BildEinstellungen& e);

// The options of a still: bit rate, format word, crop, border colour and
// width. A channel picture (woher != 0) is always cropped and takes `farbe`
// as its border colour, or the device's channel picture colour when `farbe`
// is negative. AC-3 players add "-a ac3".
std::vector<std::string> BildOptionen(const BildEinstellungen& e, TBlockGrafik woher, std::int32_t farbe);

std::vector<std::string> StillArgumente(const std::filesystem::path& quelle, const std::filesystem::path& log,
                                        const std::vector<std::string>& optionen,
                                        const std::filesystem::path& ziel);
std::vector<std::string> MuxBildArgumente(const std::filesystem::path& quelle, const std::filesystem::path& log,
                                          const std::vector<std::string>& optionen,
                                          const std::filesystem::path& ziel);
std::vector<std::string> SnapshotArgumente(const std::filesystem::path& clip, const std::filesystem::path& log,
                                           std::int32_t sekunde, const std::filesystem::path& bild,
                                           std::int32_t hoehe);
std::vector<std::string> ClipArgumente(const std::filesystem::path& quelle, common::TPlayerTyp playerTyp,
                                       const std::filesystem::path& log, const std::filesystem::path& ziel);

// The KavroMux log of picture conversions: "KavroMuxLog_<host>_<user>.log" in
// the private work folder (KavroConv's is common::KonverterLogDatei()).
std::filesystem::path MuxLogDatei();
// The converted still: "<host>_<user>_<n>.mpg" (MPEG-2 players) or ".ts" in
// the private work folder, a new name for every conversion.
std::filesystem::path BildZielDatei(common::TPlayerTyp playerTyp);
// A file of its own in the private work folder: stamm + "_" + a number this
// process has not given before + endung.
std::filesystem::path EigeneArbeitsDatei(const std::string& stamm, const std::string& endung);
// Removes a conversion's output once it was sent; files outside the private
// work folder (a source sent as it is, an archive copy) are left alone.
void ArbeitsDateiEntfernen(const std::filesystem::path& datei);
// The log of a clip conversion: "<archive>/<ClipNr>_h264.log" when the
// device has an archive folder, else MuxLogDatei().
std::filesystem::path ClipLogDatei(const std::filesystem::path& archivOrdner, std::int32_t clipNr);

}  // namespace kavro::exchange
