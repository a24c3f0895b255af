/*
 * Builds the column of exclusive tool buttons with the text panel, and converts between drawing
 * pixels and screen pixels. The tool code doubles as the button's id in the group, so a click, a
 * lookup and a programmatic press all speak of the same number. Typing and choosing a font both
 * end in textGeaendert, which lets a listener redraw its preview. The two free functions use no
 * state of the column: one rasterises text into a drawing, the other paints a drawing over the
 * page, with two pixels across and three down in each cell.
 */
#include "teletext/editor/ui/GrafikLeiste.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace kavro::teletext::editor {

namespace {

struct Knopfdaten {
  int werkzeug;
  const char* name;
  const char* text;
};

// The order here is the order on screen. The object names also stand in the table kTexte of the
// window texts, so renaming one here cuts the button off from its text number.
const std::array<Knopfdaten, 11> kKnoepfe{{
    {werkzeug::Keins, "TextModBtn", "Text"},
    {werkzeug::Frei, "PixBtn", "Frei"},
    {werkzeug::Linie, "LineBtn", "Linie"},
    {werkzeug::Rechteck, "RectBtn", "Rechteck"},
    {werkzeug::RundRechteck, "RndRectBtn", "Rund"},
    {werkzeug::Ellipse, "EllipBtn", "Ellipse"},
    {werkzeug::Text, "TextBtn", "Schrift"},
    {werkzeug::Fuellen, "FillBtn", "F\u00fcllen"},
    {werkzeug::Radierer, "RubBtn", "Radierer"},
    {werkzeug::Markieren, "GMarkBtn", "Markieren"},
    {werkzeug::Einfuegen, "GPasteBtn", "Einf\u00fcgen"},
}};

const QColor kSilber(192, 192, 192);
const QColor kTeal(0, 128, 128);

}  // namespace

TGrafikLeiste::TGrafikLeiste(QWidget* parent) : QWidget(parent) {
  setObjectName("ToolBox");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  gruppe_ = new QButtonGroup(this);
  gruppe_->setExclusive(true);
  for (const Knopfdaten& k : kKnoepfe) {
    auto* b = new QToolButton(this);
    b->setObjectName(k.name);
    b->setText(QString::fromUtf8(k.text));
    b->setCheckable(true);
    // Without focus of their own the buttons leave it where it was on a click; whoever receives
    // werkzeugGewaehlt decides where it goes.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gruppe_->addButton(b, k.werkzeug);
    layout->addWidget(b);
  }
  Knopf(werkzeug::Keins)->setChecked(true);
  Knopf(werkzeug::Einfuegen)->setEnabled(false);  // until a region was copied
  // idClicked comes from clicks, not from setChecked. So Druecken can be called while a choice is
  // being handled without starting another one.
  connect(gruppe_, &QButtonGroup::idClicked, this, &TGrafikLeiste::werkzeugGewaehlt);

  auto* panel = new QWidget(this);
  panel->setObjectName("GTextPanel");
  auto* zeile = new QHBoxLayout(panel);
  zeile->setContentsMargins(0, 0, 0, 0);
  txtEdit_ = new QLineEdit(panel);
  txtEdit_->setObjectName("TxtEdit");
  fontBtn_ = new QToolButton(panel);
  fontBtn_->setObjectName("TxtFontBtn");
  fontBtn_->setText("F");
  zeile->addWidget(txtEdit_);
  zeile->addWidget(fontBtn_);
  layout->addWidget(panel);
  layout->addStretch();
  connect(txtEdit_, &QLineEdit::textChanged, this, &TGrafikLeiste::textGeaendert);
  connect(fontBtn_, &QToolButton::clicked, this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font_, this, "GrafFntDlg");
    if (ok) SetTextFont(f);
  });
  // Set directly instead of through SetTextFont, so no textGeaendert goes out during construction.
  font_.setPixelSize(10);
  TextPanelFreigeben(false);
}

QAbstractButton* TGrafikLeiste::Knopf(int werkzeug) const { return gruppe_->button(werkzeug); }

void TGrafikLeiste::Druecken(int werkzeug) {
  // Checking one button releases the previous one through the exclusive group. A code without a
  // button yields null and changes nothing.
  if (QAbstractButton* b = Knopf(werkzeug)) b->setChecked(true);
}

int TGrafikLeiste::Gedrueckt() const { return gruppe_->checkedId(); }

void TGrafikLeiste::SetTextFont(const QFont& f) {
  font_ = f;
  emit textGeaendert();
}

void TGrafikLeiste::TextPanelFreigeben(bool an) {
  txtEdit_->setEnabled(an);
  fontBtn_->setEnabled(an);
  // Greyed while another tool is chosen.
  QPalette pal = txtEdit_->palette();
  // The colours are read from the column's palette, because the edit's own Base was overwritten by
  // the previous call.
  pal.setColor(QPalette::Base, an ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
  txtEdit_->setPalette(pal);
}

// Draws the text black on a white image the size of the whole drawing and takes over the dark
// pixels. Text reaching past the edge is clipped by the image.
void TextInZeichnung(GrafZeichnung& z, Pixel bei, const QString& text, const QFont& font) {
  if (text.isEmpty()) return;
  QImage bild(kGrafBreite, kGrafHoehe, QImage::Format_RGB32);
  bild.fill(Qt::white);
  {
    QPainter p(&bild);
    QFont f = font;
    f.setStyleStrategy(QFont::NoAntialias);  // one pixel is one sextant
    p.setFont(f);
    p.setPen(Qt::black);
    // drawText expects the baseline, so the ascent is added to make `bei` the top: at y 10 with an
    // ascent of 8 the baseline is 18.
    p.drawText(QPoint(bei.x, bei.y + QFontMetrics(f).ascent()), text);
  }
  // Grey values below 128 count as ink; lighter pixels are skipped and leave the drawing as it
  // was.
  for (int y = 0; y < kGrafHoehe; ++y)
    for (int x = 0; x < kGrafBreite; ++x)
      if (qGray(bild.pixel(x, y)) < 128) z.Setzen({x, y});
}

void GrafikUeberlagerung(QPainter& p, const GrafikBedienung& g, int w, int h) {
  auto sx = [w](int x) { return x * w / 2; };
  // Multiplying before dividing spreads the remainder: with h 20, rows start at 0, 6, 13 and 20.
  // Right and bottom edges are the next pixel's start minus 1, so neighbours meet without gap or
  // overlap.
  auto sy = [h](int y) { return y * h / 3; };
  if (g.Laufend() == werkzeug::Markieren) {
    const Pixel a = g.StartPixel(), b = g.AktPixel();
    p.setPen(kSilber);
    p.setBrush(Qt::NoBrush);
    // Minimum and maximum make the frame independent of the drag direction, and the + 1 takes in
    // the last pixel.
    p.drawRect(QRect(QPoint(sx(std::min(a.x, b.x)), sy(std::min(a.y, b.y))),
                     QPoint(sx(std::max(a.x, b.x) + 1) - 1, sy(std::max(a.y, b.y) + 1) - 1)));
  } else {
    // Each pixel is one sextant of its cell.
    const QColor farbe = g.RadiererFarbe() ? kTeal : kSilber;
    for (int y = 0; y < kGrafHoehe; ++y)
      for (int x = 0; x < kGrafBreite; ++x)
        if (g.Zeichnung().Wert({x, y}) == GrafZeichnung::Schwarz)
          p.fillRect(QRect(QPoint(sx(x), sy(y)), QPoint(sx(x + 1) - 1, sy(y + 1) - 1)), farbe);
  }
  if (g.KursorAktiv()) {
    const Pixel k = g.Kursor();
    const int spalte = k.x / 2, zeile = k.y / 3;
    // The grey cell goes first, since it would cover the yellow pixel. Pixel (7, 10) lies in
    // column 3, row 3.
    p.fillRect(QRect(spalte * w, zeile * h, w, h), Qt::gray);
    p.fillRect(QRect(QPoint(sx(k.x), sy(k.y)), QPoint(sx(k.x + 1) - 1, sy(k.y + 1) - 1)), Qt::yellow);
  }
}

}  // namespace kavro::teletext::editor
