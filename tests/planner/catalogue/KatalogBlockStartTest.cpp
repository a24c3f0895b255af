// The manual start in the catalogue window offscreen: the start panel under
// the block header, its start of the first marked heading, and the popup
// entry that opens the dialog for the clicked heading.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

#include "KatalogFixture.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/KatalogGrid.h"
#include "planner/catalogue/ui/KatalogBlockStart.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TBlockStarten.h"
#include "platform/IniFile.h"
#include "support/AbgeschnitteneTexte.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

struct Start {
  std::int32_t block;
  common::TBlockStart modus;
  bool repeat;
  std::int32_t audio;
};

class KatalogBlockStart : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    Inhalt(2, "Clip", 750);
    erster = Block("Erster");
    Eintrag(erster, 2, 1, 750);
    zweiter = Block("Zweiter", 0, -1, 2);
    Eintrag(zweiter, 2, 1, 750);
    Inhalt(65281, "Kanal B");
    fenster = std::make_unique<ui::TBlockHinzufuegen>(*katalog, false);
    teile = &ui::BlockStartVerdrahten(*fenster);
    teile->Starten = [this](std::int32_t b, common::TBlockStart m, bool r, bool, std::int32_t a) {
      starts.push_back({b, m, r, a});
    };
    fenster->show();
    katalog->BlockLaden();
  }
  void TearDown() override {
    fenster.reset();
    KatalogTest::TearDown();
  }
  int kopf(std::int32_t block) { return katalog->KopfzeileSuchen(block, true); }

  std::int32_t erster = 0, zweiter = 0;
  std::unique_ptr<ui::TBlockHinzufuegen> fenster;
  ui::BlockStartTeile* teile = nullptr;
  std::vector<Start> starts;
};

TEST_F(KatalogBlockStart, ThePanelStartsTheFirstMarkedHeading) {
  EXPECT_FALSE(teile->panStart->isVisible());
  ASSERT_TRUE(fenster->imgStart->isEnabled());
  QTest::mouseClick(fenster->imgStart, Qt::LeftButton);
  ASSERT_TRUE(teile->panStart->isVisible());
  EXPECT_TRUE(teile->panStart->optStartClipEnde->isChecked());  // as designed
  // "Audio intern" and channel B with its own number.
  ASSERT_EQ(teile->panStart->cmbAudio->count(), 2);
  teile->panStart->cmbAudio->setCurrentIndex(1);

  katalog->grdBlock.Objekt(kopf(zweiter))->Markiert = true;
  teile->panStart->optStartBlockEnde->setChecked(true);
  teile->panStart->chkWiederholen->setChecked(true);
  QTest::mouseClick(teile->panStart->imgStartKnopf, Qt::LeftButton);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].block, zweiter);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Blockende);
  EXPECT_TRUE(starts[0].repeat);
  EXPECT_EQ(starts[0].audio, 2);

  // Halted play-out, or a device whose plan may not be edited: nothing starts.
  common::Zustand().oKavro.angehalten = true;
  QTest::mouseClick(teile->panStart->imgStartKnopf, Qt::LeftButton);
  common::Zustand().oKavro.angehalten = false;
  common::Zustand().oKavro.SendeplanBearbeiten = false;
  QTest::mouseClick(teile->panStart->imgStartKnopf, Qt::LeftButton);
  EXPECT_EQ(starts.size(), 1u);

  QTest::mouseClick(fenster->imgStart, Qt::LeftButton);
  EXPECT_FALSE(teile->panStart->isVisible());
}

TEST_F(KatalogBlockStart, ThePopupEntryOpensTheDialogForTheClickedHeading) {
  katalog->grdBlock.Row = kopf(zweiter);
  bool gezeigt = false;
  QTimer::singleShot(0, [&] {
    gezeigt = teile->dialog->isVisible();
    EXPECT_EQ(teile->dialog->lblBlock->text(), "Zweiter");
    teile->dialog->optStartSofort->setChecked(true);
    teile->dialog->btnStartSofortClick();
  });
  teile->mnuBlockStart->trigger();
  EXPECT_TRUE(gezeigt);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].block, zweiter);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Sofort);
  // The block's own audio choice was preselected.
  EXPECT_EQ(starts[0].audio, 2);

  // A write-protected plan, or a row that is no heading: no dialog.
  bool nochmal = false;
  const auto ausloesen = [&] {
    QTimer::singleShot(0, [&] {
      if (teile->dialog->isVisible()) {
        nochmal = true;
        teile->dialog->reject();
      }
    });
    teile->mnuBlockStart->trigger();
    QCoreApplication::processEvents();
  };
  common::Zustand().oKavro.Schreibschutz = true;
  katalog->grdBlock.Row = kopf(erster);
  ausloesen();
  common::Zustand().oKavro.Schreibschutz = false;
  katalog->grdBlock.Row = 0;
  ausloesen();
  EXPECT_FALSE(nochmal);
  EXPECT_EQ(starts.size(), 1u);
}

// Ctrl+S in the block grid opens the dialog for the clicked heading, as the
// catalogue's entry does, also where the window that holds the grid has a
// Ctrl+S of its own (the main window's start entry); nothing else starts.
TEST_F(KatalogBlockStart, CtrlSInTheBlockGridOpensTheDialogAsItsEntryDoes) {
  auto* hauptStart = new QAction(fenster.get());
  hauptStart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  fenster->addAction(hauptStart);
  int hauptGestartet = 0;
  QObject::connect(hauptStart, &QAction::triggered, [&] { ++hauptGestartet; });
  fenster->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
  fenster->grdBlock->setFocus();
  ASSERT_TRUE(fenster->grdBlock->hasFocus());

  katalog->grdBlock.Row = kopf(zweiter);
  QString gezeigt;
  QTimer::singleShot(0, [&] {
    if (!teile->dialog->isVisible()) return;
    gezeigt = teile->dialog->lblBlock->text();
    teile->dialog->reject();
  });
  QTest::keyClick(fenster->grdBlock, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(gezeigt, "Zweiter");
  EXPECT_EQ(hauptGestartet, 0);

  // Where the entry is not offered (a write-protected plan), the key starts
  // nothing either.
  common::Zustand().oKavro.Schreibschutz = true;
  gezeigt.clear();
  QTimer::singleShot(0, [&] {
    if (!teile->dialog->isVisible()) return;
    gezeigt = teile->dialog->lblBlock->text();
    teile->dialog->reject();
  });
  QTest::keyClick(fenster->grdBlock, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  common::Zustand().oKavro.Schreibschutz = false;
  EXPECT_TRUE(gezeigt.isEmpty());
  EXPECT_TRUE(starts.empty());
}

// A language switch re-captions the start entry and the start panel, in
// either direction.
TEST_F(KatalogBlockStart, TheStartEntryAndPanelFollowALanguageSwitch) {
  const int vorher = texts::SprachOffset();
  for (const int offset : {texts::kOffsetEnglisch, texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    texts::ui::Spracheinstellung(offset);
    SCOPED_TRACE(offset);
    EXPECT_EQ(teile->mnuBlockStart->text().toStdString(), texts::GetTextSprache(219));
    EXPECT_EQ(teile->panStart->optStartSofort->text().toStdString(), texts::GetTextSprache(735));
    EXPECT_EQ(teile->panStart->optStartClipEnde->text().toStdString(), texts::GetTextSprache(614));
    EXPECT_EQ(teile->panStart->optStartBlockEnde->text().toStdString(), texts::GetTextSprache(613));
    EXPECT_EQ(teile->panStart->chkWiederholen->text().toStdString(), texts::GetTextSprache(610));
  }
  EXPECT_EQ(teile->mnuBlockStart->text(), "Start ...");
  texts::ui::Spracheinstellung(texts::kOffsetDeutsch);
  EXPECT_EQ(teile->mnuBlockStart->text(), "Starten ...");
  texts::SprachOffsetSetzen(vorher);
}

// The start panel in a narrow catalogue panel (the main window shrinks its
// views on a small screen): laid out 220 pixels wide, no caption of it is
// cut, in either language, and it asks for no more than that.
TEST_F(KatalogBlockStart, TheStartPanelKeepsItsCaptionsWholeInANarrowPanel) {
  constexpr int kSchmal = 220;
  const int vorher = texts::SprachOffset();
  QTest::mouseClick(fenster->imgStart, Qt::LeftButton);
  ASSERT_TRUE(teile->panStart->isVisible());
  for (const int offset : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    SCOPED_TRACE(offset);
    texts::ui::Spracheinstellung(offset);
    ui::PanStart& p = *teile->panStart;
    p.AudioListeLaden();
    EXPECT_LE(p.minimumSizeHint().width(), kSchmal);
    p.resize(kSchmal, std::max(p.minimumSizeHint().height(), p.sizeHint().height()));
    p.layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(kavro::testsupport::AbgeschnitteneTexte(p), std::vector<std::string>{});
    for (QWidget* w : std::initializer_list<QWidget*>{p.optStartSofort, p.optStartClipEnde, p.optStartBlockEnde,
                                                      p.chkWiederholen, p.cmbAudio, p.imgStartKnopf}) {
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
      EXPECT_LE(w->geometry().right(), p.contentsRect().right()) << w->objectName().toStdString();
    }
  }
  texts::ui::Spracheinstellung(vorher);
}

TEST_F(KatalogBlockStart, TheStartPicturesSinkWhilePressedAndThePanelsButtonStaysDown) {
  QTest::mouseClick(fenster->imgStart, Qt::LeftButton);
  EXPECT_TRUE(fenster->imgStart->isChecked());  // lowered while the panel shows
  for (QToolButton* knopf : {teile->panStart->imgStartKnopf, teile->dialog->imgStartKnopf}) {
    SCOPED_TRACE(knopf->window()->objectName().toStdString());
    knopf->setEnabled(true);
    const QPoint los = knopf->property("Lage").toPoint();
    QTest::mousePress(knopf, Qt::LeftButton);
    EXPECT_EQ(knopf->property("Bild").toString(), "imgStartAktiviertGeklickt");
    // One pixel left and one down.
    EXPECT_EQ(knopf->property("Lage").toPoint(), los + QPoint(-1, 1));
    QTest::mouseRelease(knopf, Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_EQ(knopf->property("Bild").toString(), "imgStartAktiviert");
    EXPECT_EQ(knopf->property("Lage").toPoint(), los);
  }
  QTest::mouseClick(fenster->imgStart, Qt::LeftButton);
  EXPECT_FALSE(fenster->imgStart->isChecked());
}

TEST_F(KatalogBlockStart, ThePlanGridsEntryAndTheStartButtonGoThroughTheSeams) {
  KatalogDienste dienste;
  Fensterfabrik fabrik;
  ui::BlockStartEintragen(*fenster, *teile, dienste, fabrik);
  ASSERT_TRUE(fabrik.BlockStarten);
  ASSERT_TRUE(dienste.StartKnopfSetzen);

  // The plan grid's "Starten ..." opens the dialog for its block with the
  // block's own audio choice preselected.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(teile->dialog->lblBlock->text(), "Erster");
    teile->dialog->optStartClipende->setChecked(true);
    teile->dialog->btnStartSofortClick();
  });
  fabrik.BlockStarten(erster, "Erster", 2);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].block, erster);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Clipende);
  EXPECT_EQ(starts[0].audio, 2);
  // Write-protected: no dialog.
  common::Zustand().oKavro.Schreibschutz = true;
  bool gezeigt = false;
  QTimer::singleShot(0, [&] {
    gezeigt = teile->dialog->isVisible();
    if (gezeigt) teile->dialog->reject();
  });
  fabrik.BlockStarten(erster, "Erster", 0);
  QCoreApplication::processEvents();
  common::Zustand().oKavro.Schreibschutz = false;
  EXPECT_FALSE(gezeigt);

  // A start enables the start picture only while a block heading is marked;
  // a halt disables it.
  QToolButton* knopf = teile->panStart->imgStartKnopf;
  for (int r = 0; r < katalog->grdBlock.RowCount(); ++r)
    if (common::TTabObjekt* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
  dienste.StartKnopfSetzen(true);
  EXPECT_FALSE(knopf->isEnabled());
  EXPECT_FALSE(katalog->StartKnopfFrei);
  katalog->grdBlock.Objekt(kopf(zweiter))->Markiert = true;
  dienste.StartKnopfSetzen(true);
  EXPECT_TRUE(knopf->isEnabled());
  EXPECT_EQ(knopf->property("Bild").toString(), "imgStartAktiviert");
  dienste.StartKnopfSetzen(false);
  EXPECT_FALSE(knopf->isEnabled());
  EXPECT_EQ(knopf->property("Bild").toString(), "imgStartDeaktiviert");
}

TEST_F(KatalogBlockStart, AClickOnAHeadingDecidesWhetherItsStartPictureIsEnabled) {
  exchange::Plan().bPlanOffen = true;
  QToolButton* knopf = teile->panStart->imgStartKnopf;
  knopf->setEnabled(false);
  const auto klick = [&](int zeile) {
    QTest::mouseClick(fenster->grdBlock->viewport(), Qt::LeftButton, {},
                      fenster->grdBlock->ZellRechteck(zeile, TabelleBlock.ColNr).center());
  };
  const int k = kopf(zweiter);
  ASSERT_GT(k, 0);
  klick(k);
  EXPECT_TRUE(knopf->isEnabled());
  EXPECT_EQ(knopf->property("Bild").toString(), "imgStartAktiviert");

  // A heading while play-out is halted, and the chosen plan of an external
  // channel, leave it disabled.
  const struct {
    const char* fall;
    bool angehalten;
    std::int32_t plan;
  } faelle[] = {{"halted", true, 0}, {"channel plan", false, 265280}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    klick(k);
    ASSERT_TRUE(knopf->isEnabled());
    common::Zustand().oKavro.angehalten = f.angehalten;
    hauptfenster->wochenplan.iWochenplanArray = {f.plan};
    klick(kopf(erster));
    EXPECT_FALSE(knopf->isEnabled());
    EXPECT_EQ(knopf->property("Bild").toString(), "imgStartDeaktiviert");
    common::Zustand().oKavro.angehalten = false;
    hauptfenster->wochenplan.iWochenplanArray = {0};
  }
  exchange::Plan().bPlanOffen = false;
}

TEST_F(KatalogBlockStart, TheWindowsKeepAnsweringWhileAStartWaitsForTheDevice) {
  // A virtual device: the script is written to the working folder.
  common::KavroZustand& z = common::Zustand();
  z.oKavro.Offline = true;
  z.oKavro.ErstverbindungHergestellt = true;
  z.oKavro.KundenNr = 4711;
  z.oKavro.Clustergroesse = 16;
  z.pfad.Data_User = ordner.string();
  z.iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
  int abfragen = 0;
  Hauptfenster().PlayListAnzeigen = [&] { ++abfragen; };
  // Posted before the start, handled while it waits: after the start's
  // message, before its status poll.
  int abfragenBeimEreignis = -1;
  std::size_t meldungenBeimEreignis = 0;
  QTimer::singleShot(0, [&] {
    abfragenBeimEreignis = abfragen;
    meldungenBeimEreignis = hauptfenster->protokoll.anzahl("StatusMessage");
  });
  // The hourglass and the transfer window's temporary numbers of the plan run.
  std::vector<bool> sanduhr;
  int umbenannt = 0;
  exchange::Dienste().Sanduhr = [&](bool an) { sanduhr.push_back(an); };
  exchange::Dienste().ClipNrTemporaerUmbenennen = [&] { ++umbenannt; };
  katalog->BlockStartenPublic(zweiter, common::TBlockStart::Sofort, false, false, 0);
  EXPECT_EQ(sanduhr, (std::vector<bool>{true, false}));
  EXPECT_EQ(umbenannt, 1);
  EXPECT_EQ(abfragen, 1);
  EXPECT_EQ(abfragenBeimEreignis, 0);
  EXPECT_GE(meldungenBeimEreignis, 1u);
  EXPECT_TRUE(std::filesystem::exists(ordner / "PlaySCR.dat"));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
