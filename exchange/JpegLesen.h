#pragma once
// A JPEG picture read so that a stop ends the read at once: the decoder
// scales it down while decoding (by n/8) and the stop is looked at every few
// lines. Qt's reader takes seconds for a very large picture whatever size it
// is asked for, and nothing cuts those seconds short.
#include <filesystem>
#include <functional>

#include <QImage>

namespace kavro::exchange {

enum class JpegLesung {
  KeinJpeg,     // not a JPEG file (or none there): another reader's work
  Gelesen,      // bild holds the picture (Format_RGB32)
  Fehler,       // a JPEG this decoder cannot read: another reader may
  Abgebrochen,  // the stop came first; bild is left as it was
};

// Reads datei when its first bytes are a JPEG's, at the largest n/8 of its
// size (n 1..8) whose longer side is at most groessteSeite (1/8 when even
// that is larger). abgebrochen (may be empty) is asked as the decoder goes:
// while a progressive picture is read in and for every line.
JpegLesung JpegLesen(const std::filesystem::path& datei, int groessteSeite, const std::function<bool()>& abgebrochen,
                     QImage& bild);

}  // namespace kavro::exchange
