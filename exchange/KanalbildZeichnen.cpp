#include "exchange/KanalbildZeichnen.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string_view>
#include <vector>

#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/BildPixel.h"
#include "exchange/Kanalbilder.h"
#include "exchange/WindowsFarbe.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "teletext/HtmlEntitaeten.h"

namespace kavro::exchange {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

namespace {

constexpr int kTextDateiExistiertNicht = 700;
// Pure green (0, 128, 0): the colour bold pieces are drawn in first, so
// that exactly their pixels can be doubled in height.
const QColor kFettMarke(0, 128, 0);

bool istSd(int grafikFormat) { return grafikFormat == 256; }

QColor alsQColor(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// The last part of a stored file name ("C:\Bilder\x.jpg", "a/b.png"); a
// name that only points at a folder ("..") names no picture.
std::string letzterTeil(const std::string& name) {
  const std::size_t pos = name.find_last_of("\\/");
  std::string teil = pos == std::string::npos ? name : name.substr(pos + 1);
  return teil == "." || teil == ".." ? std::string() : teil;
}

std::vector<std::string_view> zeilen(std::string_view text) {
  std::vector<std::string_view> aus;
  while (!text.empty()) {
    const std::size_t ende = text.find('\n');
    std::string_view z = text.substr(0, ende);
    if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
    aus.push_back(z);
    if (ende == std::string_view::npos) break;
    text.remove_prefix(ende + 1);
  }
  return aus;
}

// Size of the output and where the background picture goes on it.
struct Anordnung {
  QSize groesse;
  QPoint bildPos;
};

Anordnung anordnen(QSize ziel, const QImage* bild, bool abschneiden) {
  if (!bild) return {ziel, {}};
  const qint64 pw = bild->width();
  const qint64 ph = bild->height();
  // The target's aspect against the picture's: tw / th against pw / ph.
  const qint64 ziels = static_cast<qint64>(ziel.width()) * ph;
  const qint64 bilds = pw * ziel.height();
  if (ziels == bilds) return {bild->size(), {}};
  if (ziels > bilds || abschneiden) {
    // As high as the picture, the target's aspect, the picture centred
    // horizontally (a wide picture loses its sides).
    const int breite = static_cast<int>(ziel.width() * ph / ziel.height());
    return {QSize(breite, static_cast<int>(ph)), QPoint(static_cast<int>((breite - pw) / 2), 0)};
  }
  const int hoehe = static_cast<int>(pw * ziel.height() / ziel.width());
  return {QSize(static_cast<int>(pw), hoehe), QPoint(0, static_cast<int>((hoehe - ph) / 2))};
}

// Draws the rows of the page body from `y` on, each starting at `x0`. Rows
// lie `zeilenHoehe` apart (twice that for a double-height row): the font's
// height as set, not the line spacing its face asks for, which is larger and
// would push the last rows of the page out of the picture.
class Zeilenzeichner {
 public:
  Zeilenzeichner(QImage& bild, const QFont& font, QColor farbe, int zeilenHoehe)
      : bild_(bild), font_(font), fm_(font), farbe_(farbe), zeilenHoehe_(zeilenHoehe) {}

  void Zeichnen(std::string_view html, int x0, int y) {
    const auto liste = zeilen(html);
    for (std::size_t i = 0; i < liste.size(); ++i) {
      // Double height belongs to its row: the next row of the file holds the
      // lower half and is skipped once, and the rows after it are normal.
      fett_ = false;
      bool unterhalbUeberspringen = false;
      bool mitStueck = false;
      int x = x0;
      std::string_view rest = liste[i];
      while (!rest.empty()) {
        if (rest.starts_with("<b>")) {
          fett_ = true;
          unterhalbUeberspringen = true;
          rest.remove_prefix(3);
        } else if (rest.starts_with("</b>")) {
          fett_ = false;
          rest.remove_prefix(4);
        } else if (rest.starts_with("<font")) {
          farbeAusTag(rest.substr(0, rest.find('>')));
          rest = nachTag(rest);
        } else if (rest.starts_with("</font")) {
          rest.remove_prefix(std::min<std::size_t>(7, rest.size()));
        } else if (rest.starts_with("<pre>")) {
          rest.remove_prefix(5);
        } else if (rest.front() == '<') {
          rest = nachTag(rest);
        } else {
          const std::size_t ende = rest.find('<');
          const std::string text = teletext::HtmlEntitaetenDekodieren(rest.substr(0, ende));
          rest.remove_prefix(ende == std::string_view::npos ? rest.size() : ende);
          x += Stueck(QString::fromStdString(text), x, y);
          mitStueck = true;
        }
      }
      if (mitStueck) y += zeilenHoehe_ * (fett_ ? 2 : 1);
      if (unterhalbUeberspringen) ++i;
    }
  }

 private:
  static std::string_view nachTag(std::string_view rest) {
    const std::size_t ende = rest.find('>');
    return ende == std::string_view::npos ? std::string_view() : rest.substr(ende + 1);
  }

  // "#RRGGBB" of a font tag; a character that is no hexadecimal digit counts 0.
  void farbeAusTag(std::string_view tag) {
    const std::size_t raute = tag.find('#');
    if (raute == std::string_view::npos) return;
    const std::string_view ziffern = tag.substr(raute + 1);
    auto paar = [&](std::size_t i) {
      return static_cast<int>(common::HexZiffernInZahl(i < ziffern.size() ? ziffern.substr(i, 2) : std::string_view()));
    };
    farbe_ = QColor(paar(0), paar(2), paar(4));
  }

  // Draws one piece at (x, y); returns its width.
  int Stueck(const QString& text, int x, int y) {
    const int breite = fm_.horizontalAdvance(text);
    if (!fett_) {
      QPainter p(&bild_);
      p.setFont(font_);
      p.setPen(farbe_);
      p.drawText(x, y + fm_.ascent(), text);
      return breite;
    }
    // Bold: drawn once in the marker colour, then every marked pixel is set
    // twice, in rows 2y - 1 and 2y below the piece's top.
    const int hoehe = fm_.height();
    if (breite < 1 || hoehe < 1) return breite;
    QImage stueck(breite, hoehe, QImage::Format_RGB32);
    stueck.fill(Qt::black);
    {
      QPainter p(&stueck);
      p.setFont(font_);
      p.setPen(kFettMarke);
      p.drawText(0, fm_.ascent(), text);
    }
    const QRgb marke = kFettMarke.rgb();
    const QRgb farbe = farbe_.rgb();
    for (int py = 0; py < hoehe; ++py) {
      for (int px = 0; px < breite; ++px) {
        if (stueck.pixel(px, py) != marke) continue;
        for (const int zy : {y + 2 * py - 1, y + 2 * py}) {
          // The row above the first one lies outside the picture at its top.
          if (bild_.rect().contains(x + px, zy)) bild_.setPixel(x + px, zy, farbe);
        }
      }
    }
    return breite;
  }

  QImage& bild_;
  QFont font_;
  QFontMetrics fm_;
  QColor farbe_;
  int zeilenHoehe_;
  bool fett_ = false;
};

}  // namespace

QSize KanalbildZielGroesse(int grafikFormat) {
  if (grafikFormat == 256) return {768, 576};
  if (grafikFormat == 512 || grafikFormat == 768) return {1920, 1080};
  return {};
}

KanalbildGeraet KanalbildGeraetAktuell() {
  const common::KavroZustand& z = common::Zustand();
  KanalbildGeraet g;
  g.GrafikFormat = z.oKavro.GrafikFormat;
  g.RahmenBreite = z.oKavro.KanalBildRahmenBreite;
  if (z.iniKavroDeck) {
    // Read from the device list each time: a player switched to another
    // picture format in the settings takes its frame and border at once, not
    // only after the device's settings are loaded again.
    g.GrafikFormat = KanalbildFormat();
    g.RahmenBreite = z.iniKavroDeck->readInteger(GewaehlteGeraeteSektion(), "KanalBildRahmenBreite",
                                                 istSd(g.GrafikFormat) ? 28 : 54);
  }
  g.BreitBilderAbschneiden = z.oKavro.GrafikBreitBilderAbschneiden;
  if (z.iniGeraeteNrKavroPage) g.Kopftext = z.iniGeraeteNrKavroPage->readString("Transmit", "ZTXHDR", "Kavro");
  g.BildOrdner = !z.pfad.Duplikat.empty() ? z.pfad.Duplikat : z.pfad.DataGeraet;
  g.Arbeitsordner = platform::privateWorkDir();
  return g;
}

Result<void> KanalbildZeichnen(const KanalbildGeraet& geraet, int seite, int unterseite, int kopfPosition,
                               const std::string& schrift, std::int32_t textFarbe, std::int32_t hintergrundFarbe,
                               const std::string& hintergrundBild) {
  const QSize ziel = KanalbildZielGroesse(geraet.GrafikFormat);
  if (ziel.isEmpty()) {
    return Error{-1, "No channel picture size for picture format " + std::to_string(geraet.GrafikFormat)};
  }
  const fs::path htmlDatei = geraet.Arbeitsordner / teletext::kTafelHtml;
  auto html = platform::readFile(htmlDatei);
  if (!html) return Error{kTextDateiExistiertNicht, htmlDatei.string() + ": " + texts::GetTextSprache(kTextDateiExistiertNicht)};

  // The background picture, enlarged first when it is smaller than the
  // target both ways (the unscaled one is kept for checking).
  QImage bild;
  bool mitBild = false;
  if (const std::string name = letzterTeil(hintergrundBild); !name.empty()) {
    if (const auto datei = platform::findNoCase(geraet.BildOrdner, name)) {
      std::string fehler;
      if (!BildLadenGDIPlus(*datei, bild, fehler)) return Error{-1, datei->string() + ": " + fehler};
      mitBild = true;
    }
  }
  if (mitBild && bild.width() < ziel.width() && bild.height() < ziel.height()) {
    if (auto r = teletext::BmpSpeichern(bild, geraet.Arbeitsordner / "VorStretch.bmp"); !r) return r;
    const int breite = static_cast<int>(static_cast<qint64>(bild.width()) * ziel.height() / bild.height());
    bild = bild.scaled(breite, ziel.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (auto r = teletext::BmpSpeichern(bild, geraet.Arbeitsordner / "Stretch.bmp"); !r) return r;
  }

  const Anordnung a = anordnen(ziel, mitBild ? &bild : nullptr, geraet.BreitBilderAbschneiden);
  QImage aus(a.groesse, QImage::Format_RGB32);
  aus.fill(alsQColor(FarbeInRgb(hintergrundFarbe)));
  if (mitBild) {
    QPainter p(&aus);
    p.drawImage(a.bildPos, bild);
  }

  const bool sd = istSd(geraet.GrafikFormat);
  const int x0 = kopfPosition == -1 ? (sd ? 68 : 242) : (sd ? kopfPosition * 768 / 265 : kopfPosition * 1920 / 354);
  const int rand = geraet.RahmenBreite;
  const int fontHoehe = ((mitBild ? bild.height() : ziel.height()) - 2 * rand) / 24;
  if (fontHoehe < 1) {
    return Error{-1, "Channel picture border " + std::to_string(rand) + " leaves no room for the page"};
  }
  QFont font(QString::fromStdString(schrift.empty() ? std::string("Courier") : schrift));
  // No style hint: the family is resolved by fontconfig's substitution
  // ("Courier" gives what fc-match gives, a Courier-metric face), and
  // no smoothing, so that every text pixel has the text's own colour.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setPixelSize(fontHoehe);
  font.setBold(true);
  const QColor farbe = alsQColor(textFarbe == -1 ? TextFarbeFuer(hintergrundFarbe) : FarbeInRgb(textFarbe));

  {
    QPainter p(&aus);
    p.setFont(font);
    p.setPen(farbe);
    const std::string kopf =
        std::to_string(seite) + "/" + std::to_string(unterseite) + "         " + geraet.Kopftext;
    p.drawText(x0, rand + QFontMetrics(font).ascent(), QString::fromStdString(kopf));
  }
  Zeilenzeichner(aus, font, farbe, fontHoehe).Zeichnen(html.value(), x0, fontHoehe + rand);

  return teletext::BmpSpeichern(aus, geraet.Arbeitsordner / teletext::kZtBmp);
}

Result<void> KanalbildZeichnen(int seite, int unterseite, int kopfPosition, const std::string& schrift,
                               std::int32_t textFarbe, std::int32_t hintergrundFarbe,
                               const std::string& hintergrundBild) {
  return KanalbildZeichnen(KanalbildGeraetAktuell(), seite, unterseite, kopfPosition, schrift, textFarbe,
                           hintergrundFarbe, hintergrundBild);
}

teletext::KanalbildVorgaben KanalbildVorgaben(const KanalbildGeraet& geraet) {
  teletext::KanalbildVorgaben v;
  v.GrafikFormat = geraet.GrafikFormat;
  v.RahmenBreite = geraet.RahmenBreite;
  v.Kopftext = geraet.Kopftext;
  v.Ordner = geraet.Arbeitsordner;
  return v;
}

Result<void> KanalbildStandard(teletext::THtmlConv& konv, teletext::TMessageCon* fortschritt, int position,
                               std::int32_t hintergrundFarbe, int eintrag) {
  konv.Vorgaben = KanalbildVorgaben(KanalbildGeraetAktuell());
  // The same converter writes the HTML of own-layout pages: its mode is
  // switched for this picture only.
  const bool htmlModus = konv.HtmlModus;
  konv.HtmlModus = false;
  auto ergebnis = konv.GenerateGifs(fortschritt, position, alsQColor(FarbeInRgb(hintergrundFarbe)),
                                    alsQColor(TextFarbeFuer(hintergrundFarbe)), eintrag);
  konv.HtmlModus = htmlModus;
  return ergebnis;
}

}  // namespace kavro::exchange
