// The window of the device-in-use question, offscreen: its buttons, its
// width, the wrapped text and the answers it gives.
#include "common/texts/MsgBox.h"
#include "common/texts/ui/QtBoxPresenter.h"
#include "exchange/SchreibschutzBox.h"
#include "exchange/ui/SchreibschutzDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kavro::exchange::test {
namespace {

QApplication& anwendung() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Alive until the process ends: destroyed among the statics, it outlives Qt's own thread data.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

struct Gesehen {
  int breite = 0;
  QStringList tasten;
  // Buttons narrower than their caption needs, or reaching past the box
  // or into a neighbour.
  QStringList abgeschnitten;
  QString text;
  int textHoehe = 0;
  int breitesteZeile = 0;
};

// Answers the box that opens next by clicking the named button (none: closes it).
void antwortenMit(const QString& knopf, Gesehen& gesehen) {
  QTimer::singleShot(0, [knopf, &gesehen] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    gesehen.breite = box->width();
    std::vector<QRect> plaetze;
    for (QPushButton* t : box->findChildren<QPushButton*>()) {
      gesehen.tasten << t->objectName();
      const int noetig = t->sizeHint().width();
      bool ueberlappt = false;
      for (const QRect& r : plaetze) ueberlappt = ueberlappt || r.intersects(t->geometry());
      if (t->width() < noetig || t->geometry().right() >= box->width() || ueberlappt)
        gesehen.abgeschnitten << t->objectName();
      plaetze.push_back(t->geometry());
    }
    auto* text = box->findChild<QLabel*>("lblText");
    ASSERT_NE(text, nullptr);
    gesehen.text = text->text();
    gesehen.textHoehe = text->sizeHint().height();
    const QFontMetrics masse(text->font());
    for (const QString& zeile : gesehen.text.split('\n')) {
      gesehen.breitesteZeile = std::max(gesehen.breitesteZeile, masse.horizontalAdvance(zeile));
    }
    if (auto* t = box->findChild<QPushButton*>(knopf)) {
      t->click();
    } else {
      box->reject();
    }
  });
}

TEST(SchreibschutzDialog, ShowsItsButtonsAndAnswersWithTheirResults) {
  anwendung();
  texts::ui::QtBoxPresenterInstallieren(nullptr);
  ui::SchreibschutzDialogInstallieren();
  texts::MeldungenErlaubtSetzen(true);
  const std::string text =
      "REGIE_anna bearbeitet momentan den Sendeplan dieses Gerätes und noch viel mehr Worte, die eine Zeile füllen\n"
      "Soll die Verbindung trotzdem hergestellt werden?";

  Gesehen gesehen;
  antwortenMit("btnSchreibschutz", gesehen);
  EXPECT_EQ(SchreibschutzBox(text, "Gerät wird verwendet", texts::kMbIconWarning, 3), texts::kIdSchreibgeschuetzt);
  // 400 pixels, wider only where the buttons need it; no caption is cut.
  EXPECT_GE(gesehen.breite, 400);
  EXPECT_TRUE(gesehen.abgeschnitten.isEmpty()) << gesehen.abgeschnitten.join(", ").toStdString();
  EXPECT_EQ(gesehen.tasten.size(), 3);
  EXPECT_TRUE(gesehen.tasten.contains("btnErzwingen"));
  EXPECT_GT(gesehen.text.count('\n'), 1);
  // A line ends once it reaches 320 pixels: only its last word may pass them.
  EXPECT_LT(gesehen.breitesteZeile, 420);

  Gesehen zwei;
  antwortenMit("btnErzwingen", zwei);
  EXPECT_EQ(SchreibschutzBox("kurz", "Titel", texts::kMbIconError, 2), texts::kIdErzwingen);
  EXPECT_FALSE(zwei.tasten.contains("btnSchreibschutz"));
  EXPECT_EQ(zwei.text, "kurz");

  Gesehen zu;
  antwortenMit("", zu);  // closing the window cancels
  EXPECT_EQ(SchreibschutzBox("kurz", "Titel", texts::kMbIconError, 3), texts::kIdCancel);

  texts::MeldungenErlaubtSetzen(false);
  texts::BoxPresenterSetzen({});
}

// The holder's PC name is whatever the other PC told the device: the
// question shows it as written, never as a heading or a picture loaded from
// a path it names (a picture far taller than the text would grow the label).
TEST(SchreibschutzDialog, ShowsTheHoldersNameAsWritten) {
  anwendung();
  texts::ui::QtBoxPresenterInstallieren(nullptr);
  ui::SchreibschutzDialogInstallieren();
  texts::MeldungenErlaubtSetzen(true);
  QTemporaryDir ordner;
  ASSERT_TRUE(ordner.isValid());
  const QString bild = ordner.filePath("s.png");
  QImage gross(40, 400, QImage::Format_RGB32);
  gross.fill(Qt::blue);
  ASSERT_TRUE(gross.save(bild));
  const int zeile = QFontMetrics(QApplication::font()).height();
  for (const std::string& name : {"<img src=\"" + bild.toStdString() + "\">", std::string("<h1>BIG</h1>")}) {
    const std::string text = name + " (10.1.2.3) is working with the device\nConnect all the same?";
    Gesehen gesehen;
    antwortenMit("btnAbbrechen", gesehen);
    EXPECT_EQ(SchreibschutzBox(text, "Connection to the device", texts::kMbIconError, 2), texts::kIdCancel);
    EXPECT_TRUE(gesehen.text.startsWith(QString::fromStdString(name))) << gesehen.text.toStdString();
    EXPECT_TRUE(gesehen.text.contains("Connect all the same?")) << "the question is gone: " << gesehen.text.toStdString();
    EXPECT_LT(gesehen.textHoehe, 6 * zeile) << "laid out as markup: " << name;
  }
  texts::MeldungenErlaubtSetzen(false);
  texts::BoxPresenterSetzen({});
}

}  // namespace
}  // namespace kavro::exchange::test
