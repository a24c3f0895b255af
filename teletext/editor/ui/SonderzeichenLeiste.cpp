/*
 * Builds a two-column grid of buttons and paints each with the glyph for the page's language. One
 * number, counted from 1, ties a button to its glyph, its key code and its array slot (number less
 * 1). The captions are finished pictures, so Beschriften has to run again after a change of
 * language or character set, while Geklickt looks up the key code afresh. The owner supplies
 * SeiteAktiv and Tippen.
 */
#include "teletext/editor/ui/SonderzeichenLeiste.h"

#include <QApplication>
#include <QGridLayout>
#include <QToolButton>

#include "teletext/TafelAnzeige.h"
#include "teletext/ZtDef.h"
#include "teletext/editor/Sonderzeichen.h"

namespace kavro::teletext::editor {

namespace {
constexpr int kZoom = 2;  // the glyphs are drawn at the second cell size
}

TSonderzeichenLeiste::TSonderzeichenLeiste(TTafelAnzeige& anzeige, QWidget* parent)
    : QWidget(parent), anzeige_(anzeige) {
  setObjectName("SonderZPanel");
  auto* gitter = new QGridLayout(this);
  gitter->setContentsMargins(0, 0, 0, 0);
  gitter->setSpacing(2);
  for (int t = 1; t <= kSonderzeichenAnzahl; ++t) {
    auto* b = new QToolButton(this);
    // Position 0x5B becomes "SZ5b" and then, in capitals, "SZ5B".
    b->setObjectName(QString("SZ%1").arg(NationalePositionen[static_cast<std::size_t>(t - 1)], 2, 16, QChar('0')).toUpper());
    b->setProperty("Tag", t);
    // The page box keeps the focus while a button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, t] { Geklickt(t); });
    // Fills row by row: button 5 goes to row 2, column 0.
    gitter->addWidget(b, (t - 1) / 2, (t - 1) % 2);
    knoepfe_[static_cast<std::size_t>(t - 1)] = b;
  }
  Beschriften();
}

void TSonderzeichenLeiste::Beschriften() {
  const int zs = ztSettings().Zeichensatz;
  const int sprache = anzeige_.Tafel.Sprache;
  // Zooms count from 1, the size tables from 0.
  const int w = ZeichenBreite[kZoom - 1];
  const int h = ZeichenHoehe[kZoom - 1];
  for (int t = 1; t <= kSonderzeichenAnzahl; ++t) {
    QToolButton* b = knoepfe_[static_cast<std::size_t>(t - 1)];
    const std::uint8_t g = SonderzeichenGlyphe(t, zs, sprache);
    b->setProperty("Glyphe", g);
    QImage bild(w, h, QImage::Format_RGB32);
    bild.fill(Qt::white);
    anzeige_.DrawTextRun(bild, 0, 0, Qt::black, Qt::white, false, false, std::string(1, static_cast<char>(g)), kZoom);
    b->setIcon(QIcon(QPixmap::fromImage(bild)));
    b->setIconSize(bild.size());
  }
}

void TSonderzeichenLeiste::Geklickt(int t) {
  // An unset SeiteAktiv counts as an inactive page.
  if (!SeiteAktiv || !SeiteAktiv()) {
    QApplication::beep();
    return;
  }
  if (Tippen) Tippen(SonderzeichenTaste(t, ztSettings().Zeichensatz, anzeige_.Tafel.Sprache));
}

}  // namespace kavro::teletext::editor
