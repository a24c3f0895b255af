#pragma once
// The pictures the catalogue grids draw: plus and minus of headings, the
// warning, the block, audio and folder pictures; and the window's logo list
// (ologoName), which reads each logo's name, format and thumbnail once.
#include <QPixmap>

#include <cstdint>
#include <map>
#include <optional>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue::ui {

// The picture of a kind (not Logo), 16 x 16 or so.
const QPixmap& KatalogBild(Bildart art);

class LogoListe {
 public:
  // Entry n (1-based); read from the tables the first time.
  std::optional<LogoEintrag> Eintrag(std::int32_t n);
  // Its thumbnail scaled to width breite (rescaled only when the width
  // changes); a null pixmap when it has none.
  QPixmap Bild(std::int32_t n, int breite);
  // The thumbnail's own size (0 x 0 when there is none).
  QSize Originalgroesse(std::int32_t n);
  void Leeren() { eintraege_.clear(); }
  // Forgets entry n, so that it is read again (a logo was sent anew).
  void Freigeben(std::int32_t n) { eintraege_.erase(n); }

 private:
  struct Logo {
    std::optional<LogoEintrag> eintrag;
    QPixmap original;
    QPixmap skaliert;
  };
  Logo& laden(std::int32_t n);
  std::map<std::int32_t, Logo> eintraege_;
};

// A stored thumbnail's bytes as a picture; null for bytes that are no picture.
QPixmap MiniaturBild(const std::string& jpeg);

}  // namespace kavro::planner::catalogue::ui
