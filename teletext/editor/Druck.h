#pragma once
// The print jobs of the print module: page cards of the marked pages and the
// page list of a page file, drawn onto any paged device (the printer, or a
// PDF file when there is no printer). The caller begins the painter on the
// device and ends it, or aborts the job when a print returns kAbgebrochen.
#include <QDateTime>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <functional>

#include "platform/Result.h"
#include "teletext/TafelAnzeige.h"
#include "teletext/editor/DruckLayout.h"

namespace kavro::teletext::editor {

// Text numbers of the print module.
namespace textnr {
inline constexpr int VonGesamt = 80;
inline constexpr int KeineTafelGewaehlt = 89;
inline constexpr int ZeilenUngueltig = 301;
}  // namespace textnr

inline constexpr const char* kGrafikUnzureichend =
    "Der aktuell eingestellte Drucker hat unzureichende Grafik-Eigenschaften!";

// Where a job is: the card or line (from 1) of all, the sheet (from 1) of all.
struct DruckStand {
  int teil = 0;
  int teile = 0;
  int blatt = 0;
  int blaetter = 0;
};
// Told before every card or line; false stops the job.
using DruckMelden = std::function<bool(const DruckStand&)>;

// Where a job draws: a painter begun on the device, the printable page in
// device pixels, the device's pixels per inch across, and the step to the
// next sheet.
struct DruckZiel {
  QPainter& maler;
  int breite = 0;
  int hoehe = 0;
  double dpiX = 0;
  std::function<void()> neuesBlatt;
};
// The target of a paged device (a printer or a PDF file).
DruckZiel ZielFuer(QPagedPaintDevice& geraet, QPainter& maler);

// A title of the page file in the character set of its pages.
QString TitelAlsText(const TitelBytes& titel);

// Marked entries among 1 .. the last shown entry.
int MarkierteEintraege(const TTafelDatei& datei);

// The card of the current page into a 419 x 384 picture: the header box with
// file, date, page number, title and valid dates, the page at zoom 1 below it
// (black on white with `schwarzWeiss`), the frame and the line above the FLOF row.
QImage KarteZeichnen(TTafelAnzeige& anzeige, bool schwarzWeiss, const QDateTime& jetzt);

// Prints every marked entry as a card; each entry is loaded in turn. The
// number of sheets printed; error 89 when nothing is marked (before any
// drawing), kAbgebrochen when `melden` stopped the job, an error with
// kGrafikUnzureichend when not one card fits at this scale.
platform::Result<int> KartenDrucken(TTafelAnzeige& anzeige, const DruckZiel& ziel, int skala, bool schwarzWeiss, const DruckMelden& melden = {},
                                    const QDateTime& jetzt = QDateTime::currentDateTime());

// Prints all shown entries as a list, `zeilenProSeite` lines a sheet, in the
// font `font`. The number of sheets; error 301 for lines per page outside
// 1..255, kAbgebrochen when `melden` stopped the job.
platform::Result<int> ListeDrucken(const TTafelDatei& datei, const DruckZiel& ziel, int zeilenProSeite, const QString& font, const DruckMelden& melden = {},
                                   const QDateTime& jetzt = QDateTime::currentDateTime());

}  // namespace kavro::teletext::editor
