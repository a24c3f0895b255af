#include "exchange/JpegLesen.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kavro::exchange {
namespace {

constexpr int kSprungFehler = 1;
constexpr int kSprungAbbruch = 2;

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back into the decoding. So does a stop the progress monitor
// sees: libjpeg calls it before each line and while a progressive picture's
// scans are read in (all of them before the first line comes out).
struct Fehlerziel {
  jpeg_error_mgr basis;
  jpeg_progress_mgr fortschritt;
  const std::function<bool()>* abgebrochen;
  std::jmp_buf sprung;
};

[[noreturn]] void fehlerAusgang(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Fehlerziel*>(info->err)->sprung, kSprungFehler);
}

void fortschrittPruefen(j_common_ptr info) {
  auto* ziel = reinterpret_cast<Fehlerziel*>(info->err);
  const bool stopp = *ziel->abgebrochen && (*ziel->abgebrochen)();
  if (stopp) std::longjmp(ziel->sprung, kSprungAbbruch);
}

// Warnings (a file cut short) are not errors; they are not printed either.
void keineMeldung(j_common_ptr) {}

class Datei {
 public:
  explicit Datei(const std::filesystem::path& p) : f_(std::fopen(p.c_str(), "rb")) {}
  ~Datei() {
    if (f_) std::fclose(f_);
  }
  Datei(const Datei&) = delete;
  Datei& operator=(const Datei&) = delete;
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

bool istJpeg(std::FILE* f) {
  unsigned char kopf[3] = {};
  const std::size_t n = std::fread(kopf, 1, sizeof kopf, f);
  std::rewind(f);
  return n == sizeof kopf && kopf[0] == 0xFF && kopf[1] == 0xD8 && kopf[2] == 0xFF;
}

unsigned achtelFuer(unsigned seite, int groessteSeite) {
  unsigned n = 8;
  if (groessteSeite > 0) {
    const auto grenze = static_cast<unsigned>(groessteSeite);
    while (n > 1 && (seite * n + 7) / 8 > grenze) --n;
  }
  return n;
}

// The decoding itself, between setjmp and the end of the decoder: only
// objects without destructors live here, so the jump back skips nothing.
JpegLesung dekodieren(jpeg_decompress_struct& info, Fehlerziel& fehler, std::FILE* f, int groessteSeite,
                      QImage& ziel) {
  switch (setjmp(fehler.sprung)) {
    case 0:
      break;
    case kSprungAbbruch:
      jpeg_destroy_decompress(&info);
      return JpegLesung::Abgebrochen;
    default:
      jpeg_destroy_decompress(&info);
      return JpegLesung::Fehler;
  }
  jpeg_create_decompress(&info);
  fehler.fortschritt.progress_monitor = fortschrittPruefen;
  info.progress = &fehler.fortschritt;
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  info.scale_num = achtelFuer(std::max(info.image_width, info.image_height), groessteSeite);
  info.scale_denom = 8;
  // Qt's RGB32 in memory order (B, G, R, unused) on this little-endian platform.
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&info);
  ziel = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
  if (ziel.isNull()) {
    jpeg_destroy_decompress(&info);
    return JpegLesung::Fehler;
  }
  jpeg_start_decompress(&info);
  // libjpeg asks the progress monitor before each line.
  while (info.output_scanline < info.output_height) {
    JSAMPROW zeile = ziel.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &zeile, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return JpegLesung::Gelesen;
}

}  // namespace

JpegLesung JpegLesen(const std::filesystem::path& datei, int groessteSeite, const std::function<bool()>& abgebrochen,
                     QImage& bild) {
  const Datei f(datei);
  if (!f.get() || !istJpeg(f.get())) return JpegLesung::KeinJpeg;
  jpeg_decompress_struct info{};
  Fehlerziel fehler{};
  info.err = jpeg_std_error(&fehler.basis);
  fehler.basis.error_exit = fehlerAusgang;
  fehler.basis.output_message = keineMeldung;
  fehler.abgebrochen = &abgebrochen;
  QImage ziel;
  const JpegLesung ergebnis = dekodieren(info, fehler, f.get(), groessteSeite, ziel);
  if (ergebnis == JpegLesung::Gelesen) bild = std::move(ziel);
  return ergebnis;
}

}  // namespace kavro::exchange
