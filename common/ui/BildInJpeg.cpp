/*
 * Loads a picture file through Qt and re-encodes it in memory as JPEG, with nullopt when loading
 * or encoding fails.
 */
#include "common/ui/BildInJpeg.h"

#include <QBuffer>
#include <QImage>

#include "common/cDaten.h"

namespace kavro::common {

std::optional<std::string> BildAlsJpeg(const std::filesystem::path& datei) {
  QImage bild;
  if (!bild.load(QString::fromStdString(datei.string()))) return std::nullopt;
  QByteArray bytes;
  QBuffer puffer(&bytes);
  puffer.open(QIODevice::WriteOnly);
  if (!bild.save(&puffer, "JPG")) return std::nullopt;
  // The size is passed explicitly because JPEG data contains zero bytes.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void BildInJpegEinrichten() { BildInJpegSetzen(BildAlsJpeg); }

}  // namespace kavro::common
