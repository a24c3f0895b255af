/*
 * Draws or fetches the grids' pictures and keeps them, so that repeated painting does not build
 * them again. KatalogBild holds one pixmap per kind for the whole program, while a LogoListe holds
 * its logos until Leeren or Freigeben drops them.
 */
#include "planner/catalogue/ui/KatalogBilder.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "common/Records.h"

namespace kavro::planner::catalogue::ui {

namespace {

QPixmap zeichen(bool plus) {
  QPixmap p(13, 13);
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setPen(Qt::black);
  m.setBrush(Qt::white);
  m.drawRect(1, 1, 10, 10);
  m.drawLine(3, 6, 9, 6);
  if (plus) m.drawLine(6, 3, 6, 9);
  return p;
}

QPixmap standard(QStyle::StandardPixmap s) { return QApplication::style()->standardIcon(s).pixmap(16, 16); }

}  // namespace

// The returned reference stays valid, as nothing is erased and map entries do not move.
// Bildart::Logo gives a null pixmap, which is kept like the others.
const QPixmap& KatalogBild(Bildart art) {
  static std::map<Bildart, QPixmap> bilder;
  auto it = bilder.find(art);
  if (it != bilder.end()) return it->second;
  QPixmap p;
  switch (art) {
    case Bildart::Plus: p = zeichen(true); break;
    case Bildart::Minus: p = zeichen(false); break;
    case Bildart::Achtung: p = standard(QStyle::SP_MessageBoxWarning); break;
    case Bildart::BlockBild: p = standard(QStyle::SP_FileDialogListView); break;
    case Bildart::AudioBild: p = standard(QStyle::SP_MediaVolume); break;
    case Bildart::OrdnerGeraet: p = standard(QStyle::SP_DriveHDIcon); break;
    case Bildart::OrdnerModule: p = standard(QStyle::SP_DriveNetIcon); break;
    case Bildart::Ordner: p = standard(QStyle::SP_DirIcon); break;
    case Bildart::Logo: break;
  }
  return bilder.emplace(art, p).first->second;
}

QPixmap MiniaturBild(const std::string& jpeg) {
  QPixmap p;
  if (!jpeg.empty()) p.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<uint>(jpeg.size()));
  return p;
}

// A logo that is not found is kept as an empty entry too, so it is not looked up again until it is
// forgotten.
LogoListe::Logo& LogoListe::laden(std::int32_t n) {
  auto it = eintraege_.find(n);
  if (it != eintraege_.end()) return it->second;
  Logo l;
  l.eintrag = LogoLesen(n);
  // Logo 1 has its thumbnail under ErsteLogoNr itself, logo 3 under ErsteLogoNr + 2.
  if (l.eintrag)
    if (auto bytes = MiniaturLesen(n + common::ErsteLogoNr - 1)) l.original = MiniaturBild(*bytes);
  return eintraege_.emplace(n, std::move(l)).first->second;
}

std::optional<LogoEintrag> LogoListe::Eintrag(std::int32_t n) {
  if (n <= 0) return std::nullopt;
  return laden(n).eintrag;
}

QSize LogoListe::Originalgroesse(std::int32_t n) {
  if (n <= 0) return {};
  const QPixmap& p = laden(n).original;
  return p.isNull() ? QSize() : p.size();
}

// Only the last width is kept, and scaling starts from the original each time, so changing widths
// does not add up losses.
QPixmap LogoListe::Bild(std::int32_t n, int breite) {
  if (n <= 0 || breite <= 0) return {};
  Logo& l = laden(n);
  if (l.original.isNull()) return {};
  if (l.skaliert.isNull() || l.skaliert.width() != breite)
    l.skaliert = l.original.scaledToWidth(breite, Qt::SmoothTransformation);
  return l.skaliert;
}

}  // namespace kavro::planner::catalogue::ui
