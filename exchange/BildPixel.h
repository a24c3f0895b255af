#pragma once
// Pictures as the conversions and the channel pictures need them: a picture
// file read into a 32-bit image (alpha drawn onto black), the average colour
// of a block, resampling by block averages, scaling to a width and the
// catalogue's thumbnail "Thumb.jpg" in the private work folder.
//
// Loading errors keep the numbers and texts of the picture library the
// operators know ("GDI+ Fehler: Unknown Image format", in English "GDI+
// error: Unknown Image format"): a missing file is
// status 10, a format nobody reads 13, anything else 1. Files Qt cannot read
// (PCX, TIFF, TGA) are first turned into a PNG by ImageMagick's `convert`.
// A picture larger than 4096 pixels on a side is read scaled down to fit,
// its aspect kept (a JPEG scaled while it is decoded, by n/8).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>

namespace kavro::exchange {

inline constexpr int kBildStatusAllgemein = 1;
inline constexpr int kBildStatusNichtGefunden = 10;
inline constexpr int kBildStatusUnbekanntesFormat = 13;

// The text of a picture library status: 1 "Generic Error", 10 "File not
// found or Out Of Memory", 13 "Unknown Image format" ... ; an unknown
// non-zero status "Undef. GDI-Error !", 0 empty. With `zeigen` set a non-zero
// status is also shown in an error box captioned "GDIPlus-Error:".
std::string GDIPlusStatusText(int status, bool zeigen = false);

// Reads the picture file into `bild` (Format_RGB32; transparent parts become
// black). False with `fehler` = text 8977 + " " + status text when it cannot
// be read; `bild` is then left as it was. Safe to call from a worker thread.
// `abgebrochen` (may be empty) cuts a very large JPEG's read short: false
// with `fehler` empty, once it answers true.
bool BildLadenGDIPlus(const std::filesystem::path& datei, QImage& bild, std::string& fehler,
                      const std::function<bool()>& abgebrochen = {});

// The mean colour (0xRRGGBB) of the block of rows y .. y + hoehe and columns
// x .. x + breite (both inclusive), clipped to the picture: where the block
// reaches the last row or column it ends one before it. A point outside the
// picture is moved onto its edge; an empty picture gives 0.
std::uint32_t MittlereFarbe(const QImage& bild, int x, int y, int hoehe, int breite);

// Replaces the picture by a copy of the new size (Format_RGB32): each target
// pixel is the mean of a square source block whose side is the truncated
// height ratio. False, and the picture unchanged, for an empty picture or a
// size below 1.
bool BildResample(QImage& bild, int breite, int hoehe);

// Resamples to the width; the height keeps the aspect ratio (truncated).
bool BildSkalieren(QImage& bild, int breite);

// Where `ThumbJpgErstellen` writes: "Thumb.jpg" in the private work folder.
std::filesystem::path ThumbJpgDatei();

// Reads the picture, resamples it to the height (width by the aspect ratio,
// truncated) and saves it as JPEG at ThumbJpgDatei(). False when the picture
// cannot be read, the height is below 1 or the file cannot be written.
bool ThumbJpgErstellen(const std::filesystem::path& datei, int hoehe);

}  // namespace kavro::exchange
