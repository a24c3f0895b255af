#pragma once
// What the logo dialog (TLogo) reads and writes outside its window: the
// parameters its callers hand in, the defaults of the next logo in the
// device INI ([KavroDeck] Logo*), the format a new logo starts with, the
// banner layout ([EPGToBanner]), the logo job for the transfer list and the
// thumbnail of a logo item that has none.
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::planner::settings {

// The dialog parameters: set by the caller before LogoLaden or before
// showing the dialog.
struct LogoParameter {
  std::string sLogoDatei;        // the PNG to show
  std::int32_t iLogoNr = 0;      // logo number 1..99; 0: not yet a logo of the catalogue
  std::int32_t iDatenID = 0;     // the logo item; 0 none
  std::int32_t iLeft = 0, iTop = 0, iHeight = 0;  // device pixels; 0: not placed yet
  std::int32_t iWidth = 0;       // banner width
  std::int32_t iFormat = 0;      // frame format code; -1 unknown (0 with the others 0: never placed)
  bool bFading = false, bZoom = false;
  std::int32_t iSonderordner = -2;  // -2 logos, -3 banners
  bool bBannerModus = false;
  std::string sSchluessel;       // banner: prefix of the [EPGToBanner] keys ("A".."D", "S0", "S1", "P1".."P4")
  std::int32_t iBannerZeile = 0; // banner: the player row of the logo grid, from 0
  std::string Name;              // the name field
  // Banner text: ImageMagick font name, colour (0x00BBGGRR), opacity 0..100.
  std::string Schrift;
  std::int32_t Farbe = 0;
  std::int32_t Transparenz = 50;
};

// The parameters of a catalogue logo: the picture, its number and item;
// the item's stored placement and name when the item exists, its folder
// (-3 when it lies in the banner folder, else -2).
LogoParameter LogoAusKatalog(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID);

// The parameters of a picture file dropped onto the logo (-2) or banner
// (-3) folder: the logo it replaces (0: a new one) lends its stored
// placement, the logo is named like the file, and it goes into that folder.
LogoParameter LogoAusDatei(const std::string& bildDatei, std::int32_t ersetzen, std::int32_t ordner,
                           const std::string& name);

// [KavroDeck] defaults of a logo never placed.
struct LogoVorgaben {
  std::int32_t Links = 0, Oben = 0, Format = -1;
  bool Fade = false, Zoom = false;
};
// Negative Left or Top come back as 0.
LogoVorgaben VorgabenLesen();
// FormClose: what the dialog shows becomes the next defaults.
void VorgabenSpeichern(std::int32_t oben, std::int32_t links, std::int32_t hoehe, bool fade, bool zoom,
                       std::int32_t format);

// The format of a logo never placed when [KavroDeck] LogoFormat is -1: for
// the logo folder of the device's picture format (768 HD, 512 SD 16:9, 256
// SD 4:3); otherwise from the player that shows the logo ([Encoder]
// PlayerLogo of the chosen player, its slot word's bits 12-15). -1 unknown.
std::int32_t FormatAusGeraet(std::int32_t sonderordner);

// Banner OK: the [EPGToBanner] keys with the code prefix, the banner marked
// for remaking and the plan's send flag set.
struct BannerLayout {
  std::int32_t Links = 0, Oben = 0, Hoehe = 0, Breite = 0, Format = 0;
  bool Fading = false, Zoom = false;
  std::string Schrift;
  std::int32_t Farbe = 0;
  std::int32_t Balken = 25;  // the opacity bar, 0..50
};
void BannerSpeichern(const std::string& schluessel, const BannerLayout& layout);

// Logo OK: the transfer list is cleared and gets one logo job; the row it
// landed in, 0 when nothing was queued.
struct LogoAuftragDaten {
  std::string Datei;
  std::int32_t LogoNr = 0;
  std::int32_t Ordner = -2;
  std::string Name;
  std::optional<std::int32_t> Links, Oben, Hoehe;  // none: a field that is not a number
  std::int32_t Format = 0;
  bool Zoom = false, Fading = false;
};
std::int32_t LogoAuftragEinreihen(const LogoAuftragDaten& daten);

// A placed logo item without a thumbnail gets one made from its picture in
// the archive folder; true when one was stored (the catalogue then changed).
bool LogoThumbnailErgaenzen(std::int32_t datenID, std::int32_t logoNr);

}  // namespace kavro::planner::settings
