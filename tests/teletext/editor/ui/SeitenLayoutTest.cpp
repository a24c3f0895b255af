// The page column at every window size step: margin ruler, page box 2 pixels
// below it and the FLOF panel 4 pixels below the page box, all whole and
// visible in an offscreen grab of the main window.
#include "teletext/editor/SeitenLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "teletext/editor/ui/FlofBox.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/RandLineal.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

TEST(SeitenLayout, PartsFollowEachOtherWithTheirGaps) {
  struct Fall {
    int w, h;
    bool flof;
    Flaeche lineal, seite, flofPanel;
    int hoehe;
  };
  const Fall faelle[] = {
      {10, 12, true, {0, 0, 212, 17}, {0, 19, 402, 276}, {0, 299, 402, 30}, 329},
      {20, 22, true, {0, 0, 422, 27}, {0, 29, 802, 506}, {0, 539, 802, 50}, 589},
      {28, 32, false, {0, 0, 590, 37}, {0, 39, 1122, 736}, {0, 775, 0, 0}, 775},
  };
  for (const Fall& f : faelle) {
    const SeitenLayout l = SeitenLayoutFuer(f.w, f.h, f.flof);
    EXPECT_EQ(l.lineal, f.lineal) << f.w;
    EXPECT_EQ(l.seite, f.seite) << f.w;
    EXPECT_EQ(l.flof, f.flofPanel) << f.w;
    EXPECT_EQ(l.hoehe, f.hoehe) << f.w;
    EXPECT_EQ(l.breite, 40 * f.w + 2) << f.w;
  }
  EXPECT_EQ(EditorZellHoehe(24), 22);
  for (int h : {12, 16, 32}) EXPECT_EQ(EditorZellHoehe(h), h);
}

class SeitenLayoutFenster : public ::testing::Test {
 protected:
  SeitenLayoutFenster()
      : ordner_("kavro_seitenlayout"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    ztSettings().FlofAktiv = true;
    editor_.Meldung = [](const std::string&, bool) {};
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "NEWS.ZTW", {MakePageKey(100, 0)});
    form_ = std::make_unique<TMainForm>(editor_);
    form_->show();
    EXPECT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
    editor_.PageBoxKey(taste::Zeichen('A'));
  }

  // Where a child widget sits in the main window.
  QRect Platz(const QWidget* w) const { return QRect(w->mapTo(form_.get(), QPoint(0, 0)), w->size()); }

  test::SettingsMerken merken_;
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(SeitenLayoutFenster, RulerPageAndFlofRowAreWholeAtEveryStep) {
  const int hoehen[] = {12, 16, 22, 32};
  for (int stufe = 1; stufe <= 4; ++stufe) {
    form_->SetWindowSize(stufe);
    QApplication::processEvents();
    const TTafelAnzeige& a = editor_.Anzeige();
    EXPECT_EQ(a.CharH(), hoehen[stufe - 1]) << "step " << stufe;
    const QWidget* lineal = form_->Lineal();
    const QWidget* seite = form_->PageBox();
    const QWidget* flof = form_->FlofZeile();
    EXPECT_EQ(seite->height(), 23 * a.CharH()) << "step " << stufe;
    EXPECT_EQ(lineal->height(), a.CharH() + 5) << "step " << stufe;
    EXPECT_EQ(flof->height(), 2 * a.CharH() + 6) << "step " << stufe;
    EXPECT_EQ(Platz(seite).top(), Platz(lineal).bottom() + 1 + 2) << "step " << stufe;
    EXPECT_EQ(Platz(flof).top(), Platz(seite).bottom() + 1 + 4) << "step " << stufe;

    // In a grab of the whole window each part shows exactly what it draws
    // itself: nothing covers it and the window does not cut it off.
    const QImage fenster = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QWidget* teil : {lineal, seite, flof}) {
      const QRect r = Platz(teil);
      ASSERT_TRUE(fenster.rect().contains(r)) << teil->objectName().toStdString() << " step " << stufe;
      const QImage eigen = const_cast<QWidget*>(teil)->grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(fenster.copy(r) == eigen) << teil->objectName().toStdString() << " step " << stufe;
    }
  }
}

}  // namespace
}  // namespace kavro::teletext::editor
