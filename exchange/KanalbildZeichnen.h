#pragma once
// The own layout of a channel picture: a teletext page drawn from the HTML
// body "Tafel.html" that THtmlConv wrote, on a background picture or colour
// at the size of the device's picture format, under a header line with page
// number and header text. The result is "ZT.bmp" in the work folder, which
// the channel-picture job sends as a still picture.
//
// Also the standard layout of the current device (THtmlConv::GenerateGifs
// with the device's frame, border, header text and colours).
#include <QSize>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Result.h"
#include "teletext/HtmlKonv.h"

namespace kavro::exchange {

// What the drawing takes from the device.
struct KanalbildGeraet {
  int GrafikFormat = 768;               // 256 SD 4:3; 512, 768 HD
  int RahmenBreite = 54;                // border in pixels
  bool BreitBilderAbschneiden = true;   // wide background pictures lose their sides
  std::string Kopftext = "Kavro";       // [Transmit] ZTXHDR of the page editor's device INI
  std::filesystem::path BildOrdner;     // where background pictures are looked up
  std::filesystem::path Arbeitsordner;  // "Tafel.html" in; "ZT.bmp", "VorStretch.bmp", "Stretch.bmp" out
};

// The current device's settings: picture format, border and crop switch of
// the device list, the header text, the archive folder (the device's data
// folder when it has none) and the private work folder.
KanalbildGeraet KanalbildGeraetAktuell();

// 768 x 576 for format 256, 1920 x 1080 for 512 and 768, else empty.
QSize KanalbildZielGroesse(int grafikFormat);

// Draws "ZT.bmp". `kopfPosition` -1 is the default place, else pixels of
// the settings dialog's preview; `schrift` empty is "Courier"; `textFarbe`
// -1 is black or white by the background; colours are stored colour values
// ($00BBGGRR or system colours). `hintergrundBild` is a file name (only its
// last part counts) looked up in the device's picture folder; a name that is
// not there means no picture. An error, and no "ZT.bmp", when "Tafel.html"
// is missing, the picture cannot be loaded or the format has no size.
platform::Result<void> KanalbildZeichnen(const KanalbildGeraet& geraet, int seite, int unterseite, int kopfPosition,
                                         const std::string& schrift, std::int32_t textFarbe,
                                         std::int32_t hintergrundFarbe, const std::string& hintergrundBild);
// The same for the current device.
platform::Result<void> KanalbildZeichnen(int seite, int unterseite, int kopfPosition, const std::string& schrift,
                                         std::int32_t textFarbe, std::int32_t hintergrundFarbe,
                                         const std::string& hintergrundBild);

// The standard layout's settings for a device.
teletext::KanalbildVorgaben KanalbildVorgaben(const KanalbildGeraet& geraet);
// The standard layout of the entry for the current device: "ZT.bmp" in the
// work folder on the stored background colour, the header in its contrast
// colour. The converter's HTML mode is left as it was.
platform::Result<void> KanalbildStandard(teletext::THtmlConv& konv, teletext::TMessageCon* fortschritt, int position,
                                         std::int32_t hintergrundFarbe, int eintrag);

}  // namespace kavro::exchange
