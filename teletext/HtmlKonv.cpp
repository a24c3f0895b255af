#include "teletext/HtmlKonv.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "platform/Files.h"

namespace kavro::teletext {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

namespace {

// Sizes of the standard layout: the page at zoom 4 with room for the FLOF
// row, the height of it that is kept, and the aspect of the scaled page.
// The aspect belongs to a page 1,093 pixels wide, which drops the left 27
// pixels; the cells at zoom 4 are 28 pixels wide, so that cut would take
// text column 0 away. The whole width is kept instead, scaled as the
// narrower page would be: column 0 is added at the left and every other
// column keeps its size and shape.
constexpr int kZoom = 4;
constexpr int kSeiteBreite = 1120;
constexpr int kSeiteHoehe = 842;
constexpr int kAspektBreite = 1093;
constexpr int kAusschnittHoehe = 733;
constexpr double kSeitenAspekt = 1.330166270783847981;
constexpr int kKopfZeile = 50;  // pixels between header top and page top
// Courier 30 pt bold, as a Windows screen of 96 dpi draws it.
constexpr int kKopfPixel = 40;

constexpr const char* kFertigMeldung = "HTML-Seiten mit Frames erzeugt !";

bool istSd(int grafikFormat) { return grafikFormat == 256; }

Error dateiFehler(const fs::path& datei) { return Error{-1, "Cannot write " + datei.string()}; }

}  // namespace

int StandardSeitenBreite(int seitenHoehe) {
  return static_cast<int>(std::lround(seitenHoehe * kSeitenAspekt * kSeiteBreite / kAspektBreite));
}

Result<void> BmpSpeichern(const QImage& bild, const fs::path& datei) {
  const QImage rgb = bild.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() || !rgb.save(QString::fromStdString(datei.string()), "BMP")) return dateiFehler(datei);
  return {};
}

Result<void> SeitenDateiOeffnen(TTafelAnzeige& seiten, const fs::path& name, bool imSeitenOrdner) {
  const std::uint16_t vorher = ztSettings().MaxTafeln;
  ztSettings().MaxTafeln = kHtmlKonvTafelLimit;
  auto ergebnis = seiten.Open(name, imSeitenOrdner, true);
  ztSettings().MaxTafeln = vorher;
  return ergebnis;
}

THtmlConv::THtmlConv(TTafelAnzeige& seiten) : seiten_(seiten) {
  breite_ = 40 * seiten_.CharW();
  hoehe_ = 23 * seiten_.CharH();
  volleHoehe_ = 25 * seiten_.CharH() + 5;
  SetEntry(1);
}

void THtmlConv::SetEntry(int eintrag) {
  if (eintrag < 1 || eintrag > seiten_.SatzAnzahl) return;
  aktEintrag_ = eintrag;
  seiten_.GotoEntry(eintrag);
}

int THtmlConv::FindEntry(std::uint16_t tafelNr, std::uint8_t unterNr) const {
  for (int i = 1; i <= seiten_.SatzAnzahl; ++i) {
    const TafelIndexSatz& e = seiten_.Index[static_cast<std::size_t>(i)];
    if (e.TafelNr == tafelNr && e.UnterNr == unterNr) return i;
  }
  return 0;
}

std::string THtmlConv::PageFileName(char prefix, int eintrag) const {
  if (eintrag < 1 || eintrag > seiten_.SatzAnzahl) return {};
  const TafelIndexSatz& e = seiten_.Index[static_cast<std::size_t>(eintrag)];
  char unter[8];
  std::snprintf(unter, sizeof unter, "%02d", e.UnterNr & 0x7F);
  return std::string(1, prefix) + std::to_string(e.TafelNr) + "s" + unter;
}

void THtmlConv::WritePageBody(TStrStream& ziel) {
  ziel.Clear();
  if (!HtmlModus) {
    const std::string stamm = PageFileName('p', aktEintrag_) + ".gif";
    ziel.Write("<img src=\"" + stamm + "\" WIDTH=" + std::to_string(breite_) + " HEIGHT=" + std::to_string(hoehe_) +
               " alt = \"" + stamm + "\">");
    return;
  }
  zty_.Reset();
  zty_.Plain = Plain;
  zty_.National = HtmlNationalOption(seiten_.Tafel.Sprache);
  ziel.WriteLine("<pre>");
  for (int i = 0; i < kTextBytes; ++i) ziel.Write(zty_.ConvertCell(seiten_.Zellen[static_cast<std::size_t>(i)].Zeichen));
  ziel.WriteLine("");
  ziel.WriteLine("</pre>");
}

std::string THtmlConv::HtmlEscape(std::string_view text) {
  std::string aus;
  for (const char32_t c : platform::decodeUtf8(text)) {
    switch (c) {
      case U'"': aus += "&quot;"; break;
      case U'&': aus += "&amp;"; break;
      case U'<': aus += "&lt;"; break;
      case U'>': aus += "&gt;"; break;
      case U'Ä': aus += "&Auml;"; break;
      case U'Ö': aus += "&Ouml;"; break;
      case U'Ü': aus += "&Uuml;"; break;
      case U'ß': aus += "&szlig;"; break;
      case U'ä': aus += "&auml;"; break;
      case U'ö': aus += "&ouml;"; break;
      case U'ü': aus += "&uuml;"; break;
      default:
        if (c <= 128) platform::appendUtf8(aus, c);
        break;
    }
  }
  return aus;
}

Result<void> THtmlConv::ConvertPages(TMessageCon* fortschritt, const fs::path& ordner, int eintrag) {
  if (fortschritt && fortschritt->IstAbgebrochen()) return {};
  if (!HtmlModus) return {};
  const int anzahl = seiten_.SatzAnzahl;
  int von = eintrag;
  int bis = eintrag;
  if (eintrag == 0) {
    von = 1;
    bis = anzahl;
  } else if (eintrag > anzahl) {
    von = bis = anzahl;
  } else if (eintrag < 0) {
    return Error{-1, "No page entry " + std::to_string(eintrag)};
  }
  const fs::path datei = ordner / kTafelHtml;
  TStrStream body;
  for (int i = von; i <= bis; ++i) {
    SetEntry(i);
    WritePageBody(body);
    if (auto w = platform::writeFileAtomic(datei, body.Daten()); !w) return Error{w.error().code, w.error().text};
    if (fortschritt) {
      fortschritt->Schritt();
      if (fortschritt->IstAbgebrochen()) return {};
    }
  }
  if (fortschritt) fortschritt->Fertig(kFertigMeldung);
  return {};
}

Result<void> THtmlConv::GenerateGifs(TMessageCon* fortschritt, int position, QColor hintergrund, QColor kopfFarbe,
                                     int eintrag) {
  if (HtmlModus) return {};
  if (fortschritt && fortschritt->IstAbgebrochen()) return {};
  SetEntry(eintrag);
  const bool sd = istSd(Vorgaben.GrafikFormat);
  const int rand = Vorgaben.RahmenBreite;
  const int rahmenBreite = sd ? 768 : 1920;
  const int rahmenHoehe = sd ? 576 : 1080;
  const int seitenHoehe = rahmenHoehe - 2 * rand - kKopfZeile;
  if (seitenHoehe < 1) return Error{-1, "Channel picture border " + std::to_string(rand) + " leaves no room for the page"};

  // The page at zoom 4, every column of it, scaled to the room the frame
  // leaves below the header.
  QImage seite(kSeiteBreite, kSeiteHoehe, QImage::Format_RGB32);
  seite.fill(Qt::black);
  {
    QPainter p(&seite);
    seiten_.DrawPageAtZoom(0, 0, kZoom, p);
  }
  const QImage ausschnitt = seite.copy(0, 0, kSeiteBreite, kAusschnittHoehe);
  const int seitenBreite = StandardSeitenBreite(seitenHoehe);
  seite = ausschnitt.scaled(seitenBreite, seitenHoehe, Qt::IgnoreAspectRatio, Qt::FastTransformation);

  // Header line and page on the background.
  QImage bild(rahmenBreite, rahmenHoehe, QImage::Format_RGB32);
  bild.fill(hintergrund);
  {
    QPainter p(&bild);
    QFont font(QStringLiteral("Courier"));
    // No style hint: the family is resolved by fontconfig's substitution
    // ("Courier" gives what fc-match gives, a Courier-metric face), and
    // no smoothing, so that every text pixel has the text's own colour.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(kKopfPixel);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kopfFarbe);
    const std::string kopf = std::to_string(seiten_.Tafel.TafelNr) + "/" + std::to_string(seiten_.Tafel.UnterNr) +
                             "         " + Vorgaben.Kopftext;
    p.drawText(0, rand + QFontMetrics(font).ascent(), QString::fromStdString(kopf));
    p.drawImage(0, rand + kKopfZeile, seite);
  }
  if (auto r = BmpSpeichern(bild, Vorgaben.Ordner / kZt5Bmp); !r) return r;

  // Into the frame of the device's aspect.
  const double aspekt = sd ? 1.3333334 : 1.7777778;
  const int breite = static_cast<int>(std::lround(rahmenHoehe * aspekt));
  QImage rahmen(breite, rahmenHoehe, QImage::Format_RGB32);
  rahmen.fill(hintergrund);
  const int x = position < 0 ? breite / 2 - rahmenBreite / 2
                             : static_cast<int>(std::lround(position * (sd ? 768.0 / 265.0 : 1920.0 / 354.0))) +
                                   static_cast<int>(std::lround(rand * aspekt));
  {
    QPainter p(&rahmen);
    p.drawImage(x, 0, bild);
  }
  return BmpSpeichern(rahmen, Vorgaben.Ordner / kZtBmp);
}

}  // namespace kavro::teletext
