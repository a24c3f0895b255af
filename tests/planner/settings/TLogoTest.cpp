// The logo dialog offscreen: a logo from the catalogue opens at the device
// defaults, is dragged and resized on the preview and queued in the transfer
// list; closing stores the shown values as the next defaults; a banner opens
// from the send-plan page's hook and stores its layout; a picture that cannot
// be read is reported and the dialog still opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "EinstellungsOrdner.h"
#include "common/GeraeteIni.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "planner/Fensterfabrik.h"
#include "planner/settings/ui/LogoVorschau.h"
#include "planner/settings/ui/TLogo.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/TransferFensterFake.h"
#include "support/plandienste/TransferHakenFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

using common::Zustand;

// A drag on the preview with the left button.
void ziehen(QWidget* v, QPoint von, QPoint nach) {
  QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, von);
  QMouseEvent bewegung(QEvent::MouseMove, QPointF(nach), v->mapToGlobal(QPointF(nach)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
  QApplication::sendEvent(v, &bewegung);
  QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, nach);
}

class TLogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    ini = ordner.pfad() / "Data" / "4711.ini";
    settings::test::DateiSchreiben(ini, "[KavroDeck]\r\nName=Test\r\n");
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ini);
    Zustand().oKavro.GrafikFormat = 768;
    exchange::Auftraege().ListeLeeren();
    // A square logo, half transparent.
    logo = (ordner.pfad() / "App" / "07.png").string();
    QImage bild(120, 120, QImage::Format_ARGB32);
    bild.fill(QColor(200, 30, 30, 128));
    ASSERT_TRUE(bild.save(QString::fromStdString(logo)));
    dialog = std::make_unique<TLogo>();
  }
  void TearDown() override {
    dialog.reset();
    exchange::Auftraege().ListeLeeren();
    Fenster().LogoZeigen = nullptr;
    Fenster().LogoDateiZeigen = nullptr;
    Fenster().LogoBannerZeigen = nullptr;
  }

  std::string iniText(const std::string& sektion, const std::string& schluessel) {
    return platform::IniFile(ini).readString(sektion, schluessel, "<fehlt>");
  }
  settings::test::EinstellungsOrdner ordner;
  std::filesystem::path ini;
  std::string logo;
  std::unique_ptr<TLogo> dialog;
  kavro::test::TransferHakenFake transferHaken;
  kavro::test::TransferFensterFake transferFenster;
};

TEST_F(TLogoTest, KatalogLogoZiehenGroesseUndOK) {
  platform::IniFile(ini).writeString("KavroDeck", "LogoLeft", "40").value();
  platform::IniFile(ini).writeString("KavroDeck", "LogoTop", "-8").value();
  platform::IniFile(ini).writeString("KavroDeck", "LogoFade", "1").value();
  dialog->Parameter.sLogoDatei = logo;
  dialog->Parameter.iLogoNr = 7;
  dialog->Parameter.iSonderordner = -2;
  dialog->edtName->setText("Senderlogo");
  ASSERT_TRUE(dialog->LogoLaden());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  // Never placed: the defaults, negatives as 0, height 100, the device's format.
  EXPECT_EQ(dialog->edtLeft->text(), "40");
  EXPECT_EQ(dialog->edtTop->text(), "0");
  EXPECT_EQ(dialog->edtHeight->text(), "100");
  EXPECT_EQ(dialog->cmbLogoFormat->currentIndex(), 0);
  EXPECT_TRUE(dialog->chkFading->isChecked());
  EXPECT_FALSE(dialog->Seiten->isTabEnabled(1));
  EXPECT_FALSE(dialog->edtWidth->isVisible());

  // Typing: the budget and the frame edge.
  dialog->edtHeight->setText("1000");
  QTest::keyClick(dialog->edtHeight, Qt::Key_0);
  EXPECT_EQ(dialog->edtHeight->text(), "181");
  dialog->chkZoom->click();
  dialog->edtHeight->setText("1000");
  QTest::keyClick(dialog->edtHeight, Qt::Key_0);
  EXPECT_EQ(dialog->edtHeight->text(), "256");
  dialog->chkZoom->click();
  EXPECT_EQ(dialog->edtHeight->text(), "181");
  dialog->edtHeight->setText("10");
  QTest::keyClick(dialog->edtHeight, Qt::Key_0);
  dialog->edtLeft->setText("120");
  QTest::keyClick(dialog->edtLeft, Qt::Key_0);
  EXPECT_EQ(dialog->edtLeft->text(), "1180");

  // Dragging the logo by its middle moves it; the fields follow.
  const Rechteck vorher = dialog->Geometrie.Bild;
  const QPoint mitte(vorher.x + vorher.w / 2, vorher.y + vorher.h / 2);
  ziehen(dialog->Vorschau, mitte, mitte + QPoint(-300, 40));
  EXPECT_EQ(dialog->Geometrie.Bild.x, vorher.x - 300);
  EXPECT_EQ(dialog->Geometrie.Bild.y, vorher.y + 40);
  EXPECT_EQ(dialog->edtLeft->text().toInt(), dialog->Geometrie.XZuGeraet(vorher.x - 300));
  EXPECT_EQ(dialog->edtTop->text().toInt(), dialog->Geometrie.YZuGeraet(vorher.y + 40));

  // The bottom right handle resizes; below 20 device pixels is refused.
  const Rechteck b = dialog->Geometrie.Bild;
  const QRect rahmen = dialog->Vorschau->Griffrahmen();
  const QPoint ecke = rahmen.bottomRight() - QPoint(1, 1);
  ziehen(dialog->Vorschau, ecke, ecke + QPoint(0, 10));
  EXPECT_EQ(dialog->Geometrie.Bild.h, b.h + 10);
  EXPECT_EQ(dialog->Geometrie.Bild.x, b.x);
  EXPECT_EQ(dialog->edtHeight->text().toInt(), dialog->Geometrie.HoeheZuGeraet(b.h + 10));
  const Rechteck gross = dialog->Geometrie.Bild;
  const QPoint ecke2 = dialog->Vorschau->Griffrahmen().bottomRight() - QPoint(1, 1);
  ziehen(dialog->Vorschau, ecke2, QPoint(ecke2.x(), gross.y + 5));
  EXPECT_EQ(dialog->Geometrie.Bild, gross);
  // The right edge is no handle of a logo: a drag there moves it.
  const QPoint kante(gross.x + gross.w, gross.y + gross.h / 2);
  ziehen(dialog->Vorschau, kante, kante + QPoint(20, 0));
  EXPECT_EQ(dialog->Geometrie.Bild.h, gross.h);
  EXPECT_EQ(dialog->Geometrie.Bild.x, gross.x + 20);

  // Keys on the preview: one pixel, and the height.
  dialog->Vorschau->setFocus();
  QTest::keyClick(dialog->Vorschau, Qt::Key_Down);
  EXPECT_EQ(dialog->Geometrie.Bild.y, gross.y + 1);
  QTest::keyClick(dialog->Vorschau, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(dialog->Geometrie.Bild.h, gross.h + 1);

  // OK: one logo job with the shown values; the transfer window is shown.
  const std::string links = dialog->edtLeft->text().toStdString();
  const std::string oben = dialog->edtTop->text().toStdString();
  const std::string hoehe = dialog->edtHeight->text().toStdString();
  dialog->btnOK->click();
  EXPECT_FALSE(dialog->isVisible());
  exchange::Auftragsliste& liste = exchange::Auftraege();
  ASSERT_EQ(liste.Anzahl(), 1);
  const common::TObj& a = liste.Zeile(1).Auftrag;
  EXPECT_TRUE(a.LogoAuftrag);
  EXPECT_EQ(a.VerzeichnisID, -2);
  EXPECT_EQ(a.Name, "Senderlogo");
  EXPECT_EQ(std::to_string(a.LogoLeft), links);
  EXPECT_EQ(std::to_string(a.LogoTop), oben);
  EXPECT_EQ(std::to_string(a.LogoHeight), hoehe);
  EXPECT_EQ(a.LogoFormat, 0);
  EXPECT_TRUE(a.LogoFade);
  EXPECT_FALSE(a.LogoZoom);
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Name], "Senderlogo");
  // Queuing switched the docked transfer panel on: no window of its own.
  EXPECT_EQ(transferHaken.protokoll.anzahl("Dateibertragung1Click"), 1u);
  EXPECT_EQ(transferFenster.protokoll.anzahl("FensterZeigen"), 0u);
  // Closing stored the defaults.
  EXPECT_EQ(iniText("KavroDeck", "LogoLeft"), links);
  EXPECT_EQ(iniText("KavroDeck", "LogoHeight"), hoehe);

  // When the panel stays undocked the transfer window is shown; a second
  // OK replaces the job.
  transferHaken.panelAn = false;
  exchange::Dienste().Dateibertragung1Click = [] {};
  ASSERT_TRUE(dialog->LogoLaden());
  dialog->show();
  dialog->btnOK->click();
  EXPECT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(transferFenster.protokoll.anzahl("FensterZeigen"), 1u);
}

TEST_F(TLogoTest, NeuesLogoSD43UndSchliessenSpeichertVorgaben) {
  Zustand().oKavro.GrafikFormat = 256;  // SD 4:3 device: code 2
  dialog->Parameter.sLogoDatei = logo;
  ASSERT_TRUE(dialog->LogoLaden());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(dialog->edtLeft->text(), "0");
  EXPECT_EQ(dialog->edtTop->text(), "0");
  EXPECT_EQ(dialog->edtHeight->text(), "100");
  EXPECT_EQ(dialog->cmbLogoFormat->currentIndex(), 3);
  EXPECT_TRUE(dialog->Geometrie.BalkenSichtbar());
  // Device x 0 lies at the inner edge of the left bar.
  EXPECT_EQ(dialog->Geometrie.Bild.x, kBalkenBreite);
  const QImage bild = dialog->Vorschau->grab().toImage();
  EXPECT_EQ(bild.pixelColor(kBalkenBreite / 2, kVorschauHoehe - 5), QColor(Qt::black));

  // The operator picks HD 720p: the bars go, the logo keeps its place on
  // the left edge.
  dialog->cmbLogoFormat->setCurrentIndex(0);
  emit dialog->cmbLogoFormat->activated(0);
  EXPECT_FALSE(dialog->Geometrie.BalkenSichtbar());
  EXPECT_EQ(dialog->Geometrie.Bild.x, 0);
  EXPECT_EQ(dialog->edtLeft->text(), "0");

  // A field that is not a number: closing still stores, with the fall-back.
  dialog->edtHeight->setText("abc");
  dialog->chkZoom->setChecked(true);
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(iniText("KavroDeck", "LogoLeft"), "0");
  EXPECT_EQ(iniText("KavroDeck", "LogoTop"), "0");
  EXPECT_EQ(iniText("KavroDeck", "LogoHeight"), "0");
  EXPECT_EQ(iniText("KavroDeck", "LogoFormat"), "0");
  EXPECT_EQ(iniText("KavroDeck", "LogoZoom"), "1");
  EXPECT_EQ(iniText("KavroDeck", "LogoFade"), "0");
  EXPECT_EQ(exchange::Auftraege().Anzahl(), 0);
}

TEST_F(TLogoTest, BildFehltMeldung1947UndDialogOeffnetTrotzdem) {
  kavro::test::BoxSkript boxen;
  dialog->Parameter.sLogoDatei = (ordner.pfad() / "fehlt.png").string();
  EXPECT_TRUE(dialog->LogoLaden());
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text.rfind(texts::GetTextSprache(1947) + dialog->Parameter.sLogoDatei + "\"\n", 0), 0u);
  dialog->show();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->Vorschau->Logo.isNull());
}

TEST_F(TLogoTest, BannerAusDerSendeplanSeite) {
  exchange::Plan().EPGBannerKandidaten = {{100000, false}, {65280, false}};
  platform::IniFile(ini).writeString("EPGToBanner", "P1Zoom", "1").value();
  TLogo* registriert = TLogoAnlegen(nullptr);
  std::unique_ptr<TLogo> halter(registriert);
  ASSERT_TRUE(static_cast<bool>(Fenster().LogoBannerZeigen));

  Fensterfabrik::BannerDaten b;
  b.Kennung = "P1";
  b.Zeile = 0;
  b.Schrift = "DejaVu-Sans-Bold";
  b.Farbe = 0x0000FF;  // red
  b.Links = 100;
  b.Oben = 600;
  b.Hoehe = 32;
  b.Breite = 640;
  b.Format = 0;
  bool geprueft = false;
  QTimer::singleShot(0, registriert, [&] {
    TLogo* d = registriert;
    geprueft = true;
    EXPECT_TRUE(d->Seiten->isTabEnabled(1));
    EXPECT_TRUE(d->edtWidth->isVisible());
    EXPECT_EQ(d->edtWidth->text(), "640");
    EXPECT_EQ(d->edtHeight->text(), "32");
    EXPECT_TRUE(d->chkZoom->isChecked());
    EXPECT_EQ(d->cmbFont->currentText(), "DejaVu-Sans-Bold");
    ASSERT_GT(d->cmbFont->count(), 1);
    EXPECT_EQ(d->Vorschau->BannerSchrift.family(), "DejaVu Sans");
    EXPECT_TRUE(d->Vorschau->BannerSchrift.bold());
    EXPECT_EQ(d->Vorschau->BannerPunkte(), Runden(d->Geometrie.Bild.h / 1.3333333333333333));
    EXPECT_EQ(d->TrackBar1->value(), 25);
    // The right edge widens the banner, its height stays.
    const QRect box = d->Vorschau->Griffrahmen();
    const QPoint kante(box.right() - 1, box.center().y());
    ziehen(d->Vorschau, kante, kante + QPoint(30, 0));
    EXPECT_EQ(d->edtHeight->text(), "32");
    EXPECT_EQ(d->edtWidth->text().toInt(), d->Geometrie.BreiteZuGeraet(box.width() + 30));
    d->btnOK->click();
  });
  Fenster().LogoBannerZeigen(b);
  ASSERT_TRUE(geprueft);
  EXPECT_FALSE(registriert->isVisible());
  const std::string breite = iniText("EPGToBanner", "P1Width");
  EXPECT_EQ(iniText("EPGToBanner", "P1Left"), "100");
  EXPECT_EQ(iniText("EPGToBanner", "P1Top"), "600");
  EXPECT_EQ(iniText("EPGToBanner", "P1Height"), "32");
  EXPECT_GT(std::stoi(breite), 640);
  EXPECT_EQ(iniText("EPGToBanner", "P1Format"), "0");
  EXPECT_EQ(iniText("EPGToBanner", "P1Fading"), "0");
  EXPECT_EQ(iniText("EPGToBanner", "P1Zoom"), "1");
  EXPECT_EQ(iniText("EPGToBanner", "P1Font"), "DejaVu-Sans-Bold");
  EXPECT_EQ(iniText("EPGToBanner", "P1Color"), std::to_string(0x0000FF));
  EXPECT_EQ(iniText("EPGToBanner", "P1Transp"), "50");
  EXPECT_TRUE(exchange::Plan().EPGBannerKandidaten[0].Erzwingen);
  EXPECT_FALSE(exchange::Plan().EPGBannerKandidaten[1].Erzwingen);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(exchange::Auftraege().Anzahl(), 0);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
