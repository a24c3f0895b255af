/*
 * Draws two kinds of print job onto a DruckZiel: marked pages as cards, and the index of a page
 * file as a ruled table. Sheet numbers and card positions come from the layout functions. For
 * cards, each marked entry is made the current page, painted into a picture and scaled onto the
 * sheet; the list reads index entries and loads no page. Both jobs report to melden before each
 * item and return the sheet count.
 */
#include "teletext/editor/Druck.h"

#include <QFont>
#include <QPen>

#include "common/texts/Language.h"
#include "teletext/ZtDef.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/SeitenText.h"

namespace kavro::teletext::editor {

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

QString Datum(const QDateTime& t) { return t.toString("dd.MM.yyyy"); }

platform::Error Abgebrochen() { return platform::Error{kAbgebrochen, "print job cancelled"}; }

// Text numbers of the card and the list.
constexpr int kTxtDatei = 81, kTxtAm = 82, kTxtUhr = 83, kTxtTafel = 84, kTxtTitel = 85, kTxtTafelDatum = 86,
              kTxtVom = 87, kTxtBis = 88, kTxtStatus = 300, kTxtListenKopf = 302, kTxtSeite = 303;

// Column positions of the list in millimetres from the sheet's left edge.
constexpr double kRahmenLinks = 20, kRahmenRechts = 190;
constexpr double kLinienMm[] = {40, 115, 135};
// Each text starts 2 mm right of the rule before it, such as 42 after 40 and 117 after 115. The
// last column at 167 has no rule of its own.
constexpr double kNrMm = 22, kTitelMm = 42, kStatusMm = 117, kVonMm = 137, kBisMm = 167;

}  // namespace

QString TitelAlsText(const TitelBytes& titel) { return AusSeitenBytes(TitelText(titel)); }

int MarkierteEintraege(const TTafelDatei& datei) {
  int n = 0;
  for (int i = 1; i <= datei.LetzterEintrag; ++i) n += datei.IsMarked(i) ? 1 : 0;
  return n;
}

QImage KarteZeichnen(TTafelAnzeige& anzeige, bool schwarzWeiss, const QDateTime& jetzt) {
  QImage bild(kZelleBreite, kZelleHoehe, QImage::Format_RGB32);
  bild.fill(Qt::white);
  QPainter p(&bild);
  QFont font("Arial");
  font.setPixelSize(16);
  p.setFont(font);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(0, 0, kKarteBreite, 56);

  const TafelSatz& t = anzeige.Tafel;
  auto text = [&p](int x, int y, const QString& s) { p.drawText(QRect(x, y, kKarteBreite - x, 16), Qt::AlignLeft | Qt::AlignTop, s); };
  text(4, 2, Text(kTxtDatei) + QString::fromStdString(anzeige.DateiName));
  text(210, 2, Text(kTxtAm) + Datum(jetzt) + ",   " + jetzt.toString("hh:mm:ss") + Text(kTxtUhr));
  text(4, 18, Text(kTxtTafel) + QString::fromStdString(RTrimStr(PageNrToStr(t.key()))));
  text(130, 18, Text(kTxtTitel) + TitelAlsText(t.Titel));
  text(4, 34, Text(kTxtTafelDatum));
  text(130, 34, Text(kTxtVom) + QString::fromStdString(DosDateToStr(t.DatumVon)));
  text(260, 34, Text(kTxtBis) + QString::fromStdString(DosDateToStr(t.DatumBis)));

  anzeige.DrawPageAt(1, 58, schwarzWeiss, p);

  // Without NoBrush the frame would be filled white and cover the page just drawn.
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::black);
  p.drawRect(0, 0, kKarteBreite, kKarteHoehe);
  p.drawLine(0, kKarteLinie, kKarteBreite, kKarteLinie);
  return bild;
}

// The result keeps references to both arguments, the device inside neuesBlatt, so device and
// painter must outlive it.
DruckZiel ZielFuer(QPagedPaintDevice& geraet, QPainter& maler) {
  return DruckZiel{maler, geraet.width(), geraet.height(), static_cast<double>(geraet.logicalDpiX()),
                   [&geraet] { geraet.newPage(); }};
}

platform::Result<int> KartenDrucken(TTafelAnzeige& anzeige, const DruckZiel& ziel, int skala, bool schwarzWeiss,
                                    const DruckMelden& melden, const QDateTime& jetzt) {
  const int markiert = MarkierteEintraege(anzeige);
  if (markiert == 0) return ZtFehler(textnr::KeineTafelGewaehlt);
  const KartenRaster raster = RasterFuer(ziel.breite, ziel.hoehe, skala);
  if (!raster.brauchbar) return platform::Error{kFehlerOhneTextNr, kGrafikUnzureichend};
  const int blaetter = KartenBlaetter(markiert, raster);

  // n runs over all entries and i over the printed ones: with entries 2, 5 and 9 marked, i is 0, 1
  // and 2, the gapless count PlatzFuer works with.
  int i = 0;
  for (int n = 1; n <= anzeige.LetzterEintrag; ++n) {
    if (!anzeige.IsMarked(n)) continue;
    anzeige.GotoEntry(n);
    const KartenPlatz platz = PlatzFuer(i, raster, skala);
    // Asked before the sheet step, so a job stopped here has not begun a sheet for a card that
    // never comes.
    if (melden && !melden(DruckStand{i + 1, markiert, platz.blatt + 1, blaetter})) return Abgebrochen();
    if (platz.neuesBlatt) ziel.neuesBlatt();
    const QImage karte = KarteZeichnen(anzeige, schwarzWeiss, jetzt);
    // Only the 401 x 364 card is taken from the 419 x 384 picture; the target is that size times
    // skala, so the pixels are enlarged by a whole factor.
    ziel.maler.drawImage(QRect(platz.x, platz.y, platz.breite, platz.hoehe), karte,
                    QRect(0, 0, kKarteBreite, kKarteHoehe));
    ++i;
  }
  return blaetter;
}

platform::Result<int> ListeDrucken(const TTafelDatei& datei, const DruckZiel& ziel, int zeilenProSeite,
                                   const QString& font, const DruckMelden& melden, const QDateTime& jetzt) {
  if (zeilenProSeite < 1 || zeilenProSeite > kZeilenMax) return ZtFehler(textnr::ZeilenUngueltig);
  QPainter& maler = ziel.maler;
  const double proMmX = ziel.dpiX / 25.4;
  const ListenMasse masse = ListenMasseFuer(ziel.hoehe, zeilenProSeite, proMmX);
  const int h = masse.zeilenHoehe;
  const int n = datei.LetzterEintrag;
  const int blaetter = ListenBlaetter(n, zeilenProSeite);
  auto x = [proMmX](double mm) { return MmZuPixel(mm, proMmX); };

  QFont normal(font);
  normal.setPixelSize(masse.fontHoehe);
  QFont fett = normal;
  fett.setBold(true);
  const QPen dick(Qt::black, 3);
  const QPen duenn(Qt::black, 1);
  QPen punktiert(Qt::black, 1);
  punktiert.setStyle(Qt::DotLine);

  auto text = [&](double mm, int y, const QString& s) {
    maler.drawText(QRect(x(mm), y, ziel.breite - x(mm), h), Qt::AlignLeft | Qt::AlignTop, s);
  };
  auto querLinie = [&](int y) {
    maler.setPen(dick);
    maler.drawLine(x(kRahmenLinks), y, x(kRahmenRechts), y);
  };
  // Top edge of the current row, shared by reference: zeilenLinien draws the row's rules and then
  // moves y down by h.
  int y = 0;
  auto zeilenLinien = [&] {
    maler.setPen(duenn);
    for (double mm : kLinienMm) maler.drawLine(x(mm), y, x(mm), y + h);
    maler.setPen(dick);
    maler.drawLine(x(kRahmenLinks), y, x(kRahmenLinks), y + h);
    maler.drawLine(x(kRahmenRechts), y, x(kRahmenRechts), y + h);
    maler.setPen(punktiert);
    maler.drawLine(x(kRahmenLinks), y + h, x(kRahmenRechts), y + h);
    y += h;
  };

  for (int i = 1; i <= n; ++i) {
    const ListenZeile z = ListenZeileFuer(i, n, zeilenProSeite);
    if (melden && !melden(DruckStand{i, n, z.blatt, blaetter})) return Abgebrochen();
    if (z.kopf) {
      maler.setFont(fett);
      maler.setPen(duenn);
      QString kopf = Text(kTxtListenKopf);
      kopf.replace(kopf.indexOf("%s"), 2, QString::fromStdString(datei.DateiName));
      kopf.replace(kopf.indexOf("%s"), 2, Datum(jetzt));
      y = 10;
      text(kNrMm, y, kopf);
      text(kBisMm, y, Text(kTxtSeite) + QString::number(z.blatt));
      // The title line sits at 10, the column heads one row below, the entries after that; these
      // two extra rows are the + 2 in ListenMasseFuer.
      y = h + 10;
      maler.setPen(dick);
      maler.drawRect(x(kRahmenLinks), y, x(kRahmenRechts) - x(kRahmenLinks), h);
      maler.setPen(duenn);
      text(kNrMm, y + 4, Text(kTxtTafel));
      text(kTitelMm, y + 4, Text(kTxtTitel));
      text(kStatusMm, y + 4, Text(kTxtStatus));
      text(kVonMm, y + 4, Text(kTxtVom));
      text(kBisMm, y + 4, Text(kTxtBis));
      maler.setFont(normal);
      zeilenLinien();
    }
    const TafelIndexSatz& e = datei.Index[static_cast<std::size_t>(i)];
    // The row before left the dotted pen of zeilenLinien in the painter.
    maler.setPen(duenn);
    text(kNrMm, y + 4, QString::fromStdString(PageNrToStr(e.key())));
    text(kTitelMm, y + 4, TitelAlsText(e.Titel));
    if (e.Flags & flag::Kanalbild) text(kStatusMm, y + 4, "K");
    text(kVonMm, y + 4, QString::fromStdString(DosDateToStr(e.DatumVon)));
    text(kBisMm, y + 4, QString::fromStdString(DosDateToStr(e.DatumBis)));
    zeilenLinien();
    // y is already the lower edge of this row here, so the thick line covers the dotted one.
    if (z.blattEnde || z.tabellenEnde) querLinie(y);
    if (z.neuesBlatt) ziel.neuesBlatt();
  }
  return blaetter;
}

}  // namespace kavro::teletext::editor
