/*
 * Builds a modal box from a request, runs it and hands back the id of the pressed button.
 * Positions are computed by hand from top to bottom, icon and text first, then the buttons, so the
 * button row depends on the height of the wrapped text and the box size on both. Installing it
 * registers the function with the presenter for one kind of request.
 */
#include "exchange/ui/SchreibschutzDialog.h"

#include "common/texts/ui/QtBoxPresenter.h"
#include "exchange/SchreibschutzBox.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace kavro::exchange::ui {

namespace {

constexpr int kBreite = 400;
constexpr int kRand = 10;
constexpr int kTastenHoehe = 25;

// Flags without one of the three icons named here end in the critical symbol.
QStyle::StandardPixmap symbolFuer(unsigned flags) {
  switch (flags & texts::kMbIconMaske) {
    case texts::kMbIconQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case texts::kMbIconWarning:
      return QStyle::SP_MessageBoxWarning;
    case texts::kMbIconInformation:
      return QStyle::SP_MessageBoxInformation;
    default:
      return QStyle::SP_MessageBoxCritical;
  }
}

QPushButton* taste(QDialog& box, const std::string& text, int links, int breite, int oben, int ergebnis) {
  auto* t = new QPushButton(QString::fromStdString(text), &box);
  t->setGeometry(links, oben, breite, kTastenHoehe);
  // The id becomes the return value of exec(), which ends once done() is called.
  QObject::connect(t, &QPushButton::clicked, &box, [&box, ergebnis] { box.done(ergebnis); });
  return t;
}

}  // namespace

texts::BoxAntwort SchreibschutzDialogZeigen(QWidget* parent, const texts::BoxAnfrage& anfrage) {
  QDialog box(parent);
  box.setObjectName("SchreibschutzBox");
  box.setWindowTitle(QString::fromStdString(anfrage.caption));

  auto* bild = new QLabel(&box);
  const int symbolGroesse = 32;
  bild->setPixmap(box.style()->standardIcon(symbolFuer(anfrage.flags)).pixmap(symbolGroesse, symbolGroesse));
  bild->setGeometry(kRand, kRand, symbolGroesse, symbolGroesse);

  auto* text = new QLabel(&box);
  text->setObjectName("lblText");
  // The holder's PC name is whatever the device was told.
  text->setTextFormat(Qt::PlainText);
  // The wrap must measure in the label's own font, or lines could run past the label, which is 400
  // - 52 - 10 = 338 pixels wide.
  const QFontMetrics masse(text->font());
  const std::string umbrochen = WorteUmbrechen(anfrage.text, kSchreibschutzZeilenBreite, [&](std::string_view zeile) {
    return masse.horizontalAdvance(QString::fromUtf8(zeile.data(), static_cast<int>(zeile.size())));
  });
  text->setText(QString::fromStdString(umbrochen));
  const QSize textGroesse = masse.size(0, text->text());
  const int textLinks = kRand + symbolGroesse + kRand;
  text->setGeometry(textLinks, kRand, kBreite - textLinks - kRand, textGroesse.height());

  // Text no higher than the icon gives 10 + 32 + 20 = 62, and the box is then 62 + 25 + 10 = 97
  // high.
  const int tastenOben = kRand + std::max(symbolGroesse, textGroesse.height()) + 2 * kRand;
  // Each button at least as wide as its caption needs (the button's own
  // margins included), side by side; the box grows when they need more room.
  int links = kRand;
  const auto neueTaste = [&](const std::string& caption, int mindestens, int ergebnis) {
    QPushButton probe(QString::fromStdString(caption));
    const int breite = std::max(mindestens, probe.sizeHint().width() + kRand);
    QPushButton* t = taste(box, caption, links, breite, tastenOben, ergebnis);
    // After the last button this is the width the row needs, margin included. Three buttons at
    // their minimum give 10 + 160 + 110 + 110 = 390, so the box stays at 400.
    links += breite + kRand;
    return t;
  };
  QPushButton* erzwingen = neueTaste(anfrage.jaCaption, 150, texts::kIdErzwingen);
  erzwingen->setObjectName("btnErzwingen");
  erzwingen->setDefault(true);
  if (anfrage.tastenSatz == kTastenErzwingenSchreibschutzAbbrechen) {
    neueTaste(anfrage.neinCaption, 100, texts::kIdSchreibgeschuetzt)->setObjectName("btnSchreibschutz");
  }
  neueTaste(anfrage.abbrechenCaption, 100, texts::kIdCancel)->setObjectName("btnAbbrechen");
  box.setFixedSize(std::max(kBreite, links), tastenOben + kTastenHoehe + kRand);

  // Closing the window is Cancel.
  int ergebnis = box.exec();
  // Escape and the window's close button end exec() with Rejected, which is 0 and no button id.
  if (ergebnis == QDialog::Rejected) ergebnis = texts::kIdCancel;
  QApplication::processEvents();
  return {ergebnis, false};
}

void SchreibschutzDialogInstallieren() {
  texts::ui::BoxFensterSetzen(texts::BoxAnfrage::Art::Schreibschutz, &SchreibschutzDialogZeigen);
}

}  // namespace kavro::exchange::ui
