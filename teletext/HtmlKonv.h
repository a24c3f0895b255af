#pragma once
// THtmlConv: a page of an open page file as a channel picture.
//
// For one page it produces either the page body as HTML text in "Tafel.html"
// (from which the own layout of a channel picture is drawn) or the finished
// picture "ZT.bmp" of the standard layout: the page rendered at zoom 4 under
// a header line, scaled into an SD (768 x 576) or HD (1920 x 1080) frame.
// The files go to the folder the caller names (the private work folder).
//
// The planning program opens the device's page files with the page limit
// raised to kHtmlKonvTafelLimit (SeitenDateiOeffnen) and keeps one converter
// per file.
#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"
#include "teletext/TafelAnzeige.h"
#include "teletext/ZtyToHtml.h"

namespace kavro::teletext {

// Page limit of the page files read for channel pictures.
inline constexpr int kHtmlKonvTafelLimit = 3000;

// Output file names.
inline constexpr const char* kTafelHtml = "Tafel.html";
inline constexpr const char* kZtBmp = "ZT.bmp";
inline constexpr const char* kZt5Bmp = "ZT5.bmp";

// What the converter tells its caller while it works (may be absent).
class TMessageCon {
 public:
  virtual ~TMessageCon() = default;
  virtual bool IstAbgebrochen() = 0;
  virtual void Fertig(const std::string& meldung) = 0;
  virtual void Schritt() = 0;
};

// The device settings the standard layout needs.
struct KanalbildVorgaben {
  int GrafikFormat = 768;          // 256: SD 4:3 frame; 512, 768 (and others): HD frame
  int RahmenBreite = 54;           // border M in pixels
  std::string Kopftext = "Kavro";  // header text ([Transmit] ZTXHDR)
  std::filesystem::path Ordner;    // folder of "Tafel.html", "ZT5.bmp", "ZT.bmp"
};

// The width of the page in the standard layout when it is scaled to
// `seitenHoehe` pixels: all 40 columns, each as wide as the page's aspect
// asks.
int StandardSeitenBreite(int seitenHoehe);

// Saves a channel picture as a 24-bit BMP file; an error names the file.
platform::Result<void> BmpSpeichern(const QImage& bild, const std::filesystem::path& datei);

// Opens a page file read-only with the page limit raised for channel
// pictures; the previous limit is restored afterwards.
platform::Result<void> SeitenDateiOeffnen(TTafelAnzeige& seiten, const std::filesystem::path& name,
                                          bool imSeitenOrdner);

class THtmlConv {
 public:
  // HTML mode, not plain, sizes from the page object's zoom, entry 1 loaded.
  explicit THtmlConv(TTafelAnzeige& seiten);

  bool HtmlModus = true;
  bool Plain = false;
  KanalbildVorgaben Vorgaben;

  int AktEintrag() const { return aktEintrag_; }
  int Breite() const { return breite_; }
  int Hoehe() const { return hoehe_; }
  int VolleHoehe() const { return volleHoehe_; }

  // For entries 1..record count: the entry becomes current and its page is
  // loaded; other values change nothing.
  void SetEntry(int eintrag);
  // The first entry with that page and sub-page; 0 when there is none.
  int FindEntry(std::uint16_t tafelNr, std::uint8_t unterNr) const;
  // Prefix, page number, "s", sub-page without bit 7 in two digits at least:
  // ('p', page 100 sub 0x85) gives "p100s05".
  std::string PageFileName(char prefix, int eintrag) const;
  // The body of the current page (HTML mode: the 23 rows in a <pre> block;
  // picture mode: an image tag).
  void WritePageBody(TStrStream& ziel);
  // '"' '&' '<' '>' and the German umlauts as entities, other characters up
  // to 128 as they are; every other character is left out.
  static std::string HtmlEscape(std::string_view text);

  // HTML mode: writes the body of the entry (0: every entry in turn, above
  // the record count: the last one) into "Tafel.html" of the folder, which
  // keeps the last page's body. Ends quietly on a cancel; a file that
  // cannot be written is an error.
  platform::Result<void> ConvertPages(TMessageCon* fortschritt, const std::filesystem::path& ordner, int eintrag);

  // Picture mode: the page of the entry with its header line (in
  // `kopfFarbe`) on `hintergrund`, saved as "ZT5.bmp" and, placed in the SD
  // or HD frame at `position` (-1: centred, else pixels of the settings
  // dialog's preview), as "ZT.bmp" in Vorgaben.Ordner. Nothing in HTML mode
  // or on a cancel; a file that cannot be written is an error.
  platform::Result<void> GenerateGifs(TMessageCon* fortschritt, int position, QColor hintergrund, QColor kopfFarbe,
                                      int eintrag);

 private:
  TTafelAnzeige& seiten_;
  TZtyToHTML zty_;
  int aktEintrag_ = 1;
  int breite_ = 0;
  int hoehe_ = 0;
  int volleHoehe_ = 0;
};

}  // namespace kavro::teletext
