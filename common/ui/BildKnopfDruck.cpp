#include "common/ui/BildKnopfDruck.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <utility>

namespace kavro::common {

namespace {

// The look's state, a child of its button: the button's own icon is drawn
// at the image's place on a canvas two pixels larger, so the image moves
// inside the button without disturbing its layout.
class Druck : public QObject {
 public:
  Druck(QToolButton* knopf, BildKnopfLook look) : QObject(knopf), knopf_(knopf), look_(std::move(look)) {
    setObjectName("BildKnopfDruck");
    bild_ = knopf->icon();
    groesse_ = knopf->iconSize();
    // A button that draws its named picture itself ("BildFolgt") has its
    // room for the move already.
    folgt_ = knopf->property("BildFolgt").toBool();
    if (!folgt_) knopf->setIconSize(groesse_ + QSize(2, 2));
    knopf->setProperty("Tag", 0);
    zeigen(look_.lageLos);
    knopf->installEventFilter(this);
  }

  void druecken() {
    if (knopf_->property("Tag").toInt() != 0) return;
    knopf_->setProperty("Tag", 1);
    knopf_->setProperty("Bild", look_.gedrueckt);
    zeigen(look_.lageGedrueckt);
  }
  void loslassen() {
    if (knopf_->property("Tag").toInt() != 1) return;
    knopf_->setProperty("Tag", 0);
    if (look_.losgelassen) knopf_->setProperty("Bild", look_.losgelassen());
    zeigen(look_.lageLos);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == knopf_ && knopf_->isEnabled() && (!look_.erlaubt || look_.erlaubt())) {
      if (e->type() == QEvent::MouseButtonPress) druecken();
      if (e->type() == QEvent::MouseButtonRelease) loslassen();
    }
    return false;
  }

 private:
  void zeigen(QPoint lage) {
    knopf_->setProperty("Lage", lage);
    if (folgt_) return;
    QPixmap leinwand(groesse_ + QSize(2, 2));
    leinwand.fill(Qt::transparent);
    if (!bild_.isNull()) {
      QPainter maler(&leinwand);
      maler.drawPixmap(lage, bild_.pixmap(groesse_));
    }
    knopf_->setIcon(QIcon(leinwand));
  }

  QToolButton* knopf_;
  BildKnopfLook look_;
  QIcon bild_;
  QSize groesse_;
  bool folgt_ = false;
};

Druck* finden(QToolButton* knopf) {
  // Only this file names a child so.
  return static_cast<Druck*>(knopf->findChild<QObject*>("BildKnopfDruck", Qt::FindDirectChildrenOnly));
}

}  // namespace

void BildKnopfDruckAnbinden(QToolButton* knopf, BildKnopfLook look) {
  if (!knopf || finden(knopf)) return;
  new Druck(knopf, std::move(look));
}

void BildKnopfLoslassen(QToolButton* knopf) {
  if (!knopf) return;
  if (Druck* d = finden(knopf)) d->loslassen();
}

}  // namespace kavro::common
