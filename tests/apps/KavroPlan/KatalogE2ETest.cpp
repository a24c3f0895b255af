// The catalogue in the whole program, offscreen, as the start-up wires it:
// the keys of the block grid after a text field had the focus, and the
// inline name editor, on an opened virtual device; the status bar's text of
// the cell under a pointer that stands still follows the cell.
#include "KatalogFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TBlockMove.h"
#include "planner/catalogue/ui/TZeitEingabe.h"
#include "planner/catalogue/ui/TZeitmarke.h"
#include "planner/KatalogZiehen.h"
#include "common/Zeitfunktionen.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "support/QtTestAnwendung.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kavro::planner::catalogue::TabelleBlock;
using kavro::planner::catalogue::TabelleGrafik;
using kavro::planner::catalogue::ui::TBlockHinzufuegen;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

class KatalogE2E : public kavro::kavroplan::test::KatalogProgrammTest
{
protected:
    void SetUp() override
    {
        KatalogProgrammTest::SetUp();
        einrichten({.geraete = {{.nr = 4711, .name = "Alpha", .offline = true, .duplikatpfad = archiv()}}});
        slotModusHinterlegen(archiv(), 4711);
    }

    fs::path archiv() const { return m_installation / "Archive" / "4711"; }

    // Starts the program and opens Alpha's plan with "Daten holen" (F8).
    void starten()
    {
        katalogOeffnen("V-Alpha Nr.: 4711");
    }

    bool blockDa() const
    {
        kavro::common::cBlock b;
        return b.LadenBlockID(blockID);
    }

    void klicken(kavro::planner::catalogue::ui::KatalogGridAnsicht* g, int zeile, int spalte)
    {
        const QPoint p = g->ZellRechteck(zeile, spalte).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }

};

}  // namespace

// The workstation's path field had the focus; a click on the block's
// heading gives the grid its menu keys back, though the main window, where
// the panel stands docked, has entries with the same keys: Shift+Del reaches
// "Löschen" (refused on a virtual device with its box), Del "Ausblenden".
TEST_F(KatalogE2E, DelAndShiftDelReachTheBlockAfterThePathFieldHadTheFocus)
{
    starten();
    const int kopf = blockAnlegen("Morgen");
    ASSERT_GT(kopf, 0);
    ASSERT_TRUE(katalog->grdBlock->isVisible());
    QLineEdit* pfad = katalog->panArbeitsplatz->JamShellCombo1->lineEdit();
    ASSERT_NE(pfad, nullptr);
    QApplication::setActiveWindow(katalog->grdBlock->window());
    const auto pfadFokus = [&] {
        pfad->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(pfad, Qt::Key_End);
        QTest::keyClick(pfad, Qt::Key_Delete);  // the field's own key
        QCoreApplication::processEvents();
    };

    pfadFokus();
    EXPECT_TRUE(boxen.empty());
    klicken(katalog->grdBlock, kopf, TabelleBlock.ColNr);
    ASSERT_TRUE(katalog->grdBlock->hasFocus());
    QTest::keyClick(katalog->grdBlock, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(2557));
    EXPECT_TRUE(blockDa());

    pfadFokus();
    klicken(katalog->grdBlock, kopf, TabelleBlock.ColNr);
    boxen.clear();
    antwortFolge = {texts::kIdYes};
    QTest::keyClick(katalog->grdBlock, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxen.size(), 1u) << "Del asked nothing";
    EXPECT_FALSE(blockDa());
}

// F2 ("Eigenschaften") on an item's name opens the name editor over the
// cell, as wide as the column and in front; typing and Enter rename the
// item. Afterwards the grid has the keys again: Del takes the item out of
// its block.
TEST_F(KatalogE2E, F2OpensAVisibleNameEditorAndDelWorksAfterIt)
{
    starten();
    kavro::common::cDaten d;
    d.Neu = true;
    d.DatenID = 5;
    d.BildNr = "5";
    d.Name = "Bildchen";
    d.Grafik = true;
    d.Zeit = 75;
    d.Speichern();
    const int kopf = blockAnlegen("Morgen");
    kavro::common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = 5;
    z.ZeitBlock = 75;
    z.Zeile = 1;
    z.ZeileFlag = true;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
    kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(katalog->grdBlock->window());
    klicken(katalog->grdBlock, kopf, TabelleBlock.ColPlusMinus);  // opens the heading
    const int zeile = kopf + 1;
    ASSERT_NE(katalog->katalog.grdBlock.Objekt(zeile), nullptr);
    ASSERT_GT(katalog->grdBlock->rowHeight(zeile - 1), 0);

    klicken(katalog->grdBlock, zeile, TabelleBlock.ColName);
    QTest::keyClick(katalog->grdBlock, Qt::Key_F2);
    QLineEdit* name = katalog->edtBearbeiten;
    ASSERT_TRUE(name->isVisible());
    const QRect zelle = katalog->grdBlock->ZellRechteck(zeile, TabelleBlock.ColName);
    EXPECT_GE(name->width(), zelle.width() - 10) << "the editor is as wide as its column";
    EXPECT_TRUE(name->geometry().intersects(zelle));
    EXPECT_EQ(name->parentWidget(), katalog->grdBlock->viewport());
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->selectedText(), "Bildchen");
    QTest::keyClicks(name, "Abendbild");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(name->isVisible());
    ASSERT_TRUE(d.LadenDatenID(5));
    EXPECT_EQ(d.Name, "Abendbild");

    klicken(katalog->grdBlock, zeile, TabelleBlock.ColNr);
    boxen.clear();
    antwortFolge = {texts::kIdYes};
    QTest::keyClick(katalog->grdBlock, Qt::Key_Delete);
    QCoreApplication::processEvents();
    kavro::common::cDatenBlock weg;
    EXPECT_FALSE(weg.LadenDatenIDBlockID(5, blockID)) << "Del left the item in its block";
}

// In the file grid, F2 and "Umbenennen" on an item of a folder open the name
// editor as the operator sees it: over the item's name, as wide as the name
// column, in front, with the focus and the whole name selected; typing and
// Enter rename the item.
TEST_F(KatalogE2E, TheFileGridsNameEditorIsSeenWhileItEdits)
{
    starten();
    kavro::common::cDaten d;
    d.Neu = true;
    d.DatenID = 6;
    d.BildNr = "6";
    d.Name = "Wetterbild";
    d.Grafik = true;
    d.Zeit = 75;
    d.Speichern();
    kavro::common::cVerzeichnis ordner;
    ordner.Neu = true;
    ordner.Name = "Wetter";
    ASSERT_GT(ordner.Speichern(), 0);
    kavro::common::cDatenVerzeichnis link;
    link.DatenID = 6;
    link.VerzeichnisID = ordner.VerzeichnisID;
    ASSERT_GT(link.Speichern(), 0);
    kavro::exchange::Rufen(kavro::planner::Katalog().DateiKatalogAktualisieren, "DateiKatalogAktualisieren");
    katalog->grdGrafik->NeuLaden();
    QCoreApplication::processEvents();
    kavro::planner::catalogue::Katalog& k = katalog->katalog;
    const int kopf = k.KopfzeileSuchen(ordner.VerzeichnisID, false);
    ASSERT_GT(kopf, 0);
    QApplication::setActiveWindow(katalog->grdGrafik->window());
    klicken(katalog->grdGrafik, kopf, TabelleGrafik.ColPlusMinus);  // opens the folder
    const int zeile = kopf + 1;
    ASSERT_TRUE(k.grdGrafik.Objekt(zeile) && k.grdGrafik.Objekt(zeile)->DatenID == 6);
    ASSERT_GT(katalog->grdGrafik->rowHeight(zeile - 1), 0);

    QLineEdit* name = katalog->edtBearbeiten;
    const auto gesehen = [&](const char* wie) {
        SCOPED_TRACE(wie);
        ASSERT_TRUE(name->isVisible());
        const QRect zelle = katalog->grdGrafik->ZellRechteck(zeile, TabelleGrafik.ColName);
        EXPECT_GE(name->width(), zelle.width() - 10) << "the editor is as wide as its column";
        EXPECT_GE(name->height(), zelle.height() - 4);
        EXPECT_TRUE(name->geometry().intersects(zelle));
        EXPECT_EQ(name->parentWidget(), katalog->grdGrafik->viewport());
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(name->selectedText(), QString::fromStdString(k.grdGrafik.Objekt(zeile)->Name));
        // In front of every other child of the grid.
        const QObjectList kinder = katalog->grdGrafik->viewport()->children();
        for (qsizetype i = kinder.indexOf(name) + 1; i < kinder.size(); ++i) {
            auto* w = qobject_cast<QWidget*>(kinder[i]);
            if (w && w->isVisible()) {
                EXPECT_FALSE(w->geometry().intersects(name->geometry())) << w->objectName().toStdString();
            }
        }
    };

    klicken(katalog->grdGrafik, zeile, TabelleGrafik.ColName);
    QTest::keyClick(katalog->grdGrafik, Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(gesehen("F2"));
    QTest::keyClicks(name, "Regenbild");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(name->isVisible());
    ASSERT_TRUE(d.LadenDatenID(6));
    EXPECT_EQ(d.Name, "Regenbild");

    // "Umbenennen" of the file grid's menu.
    klicken(katalog->grdGrafik, zeile, TabelleGrafik.ColName);
    QAction* umbenennen = nullptr;
    for (QAction* a : katalog->popGrafik->actions())
        if (a->objectName() == "mnuVerzeichnisumbenennen")
            umbenennen = a;
    ASSERT_NE(umbenennen, nullptr);
    umbenennen->trigger();
    ASSERT_NO_FATAL_FAILURE(gesehen("Umbenennen"));
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(name->isVisible());
    ASSERT_TRUE(d.LadenDatenID(6));
    EXPECT_EQ(d.Name, "Regenbild") << "Escape keeps the name";
}

// A heading renamed in the block dialog (F2 on the heading) shows its new
// name in the block grid at the dialog's first store (a step), while the
// dialog is still open.
TEST_F(KatalogE2E, ABlockRenamedInItsDialogShowsAtOnce)
{
    starten();
    const int kopf = blockAnlegen("Morgen");
    QApplication::setActiveWindow(katalog->grdBlock->window());
    klicken(katalog->grdBlock, kopf, TabelleBlock.ColNr);

    QString gezeigt;
    bool dialog = false;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        dialog = d != nullptr;
        if (!d)
            return;
        auto* name = d->findChild<QLineEdit*>("edtBlock");
        auto* weiter = d->findChild<QPushButton*>("btnNext");
        if (name && weiter) {
            name->setText("Abend");
            weiter->setEnabled(true);
            weiter->click();
            QCoreApplication::processEvents();
            const QModelIndex i = katalog->grdBlock->model()->index(kopf - 1, TabelleBlock.ColName);
            gezeigt = i.data().toString();
        }
        d->close();
    });
    QTest::keyClick(katalog->grdBlock, Qt::Key_F2);
    ASSERT_TRUE(dialog) << "F2 on a heading opens the block dialog";
    EXPECT_EQ(gezeigt, "Abend");
    kavro::common::cBlock b;
    ASSERT_TRUE(b.LadenBlockID(blockID));
    EXPECT_EQ(b.Name, "Abend");
}

// The pointer rests on a block's heading (the status bar explains the cell,
// with how often the block is in the plan); "Zeitmarke setzen ..." from the
// heading's menu places it once more: the status bar counts the new entry
// without the pointer moving, in the name column and in the count column.
TEST_F(KatalogE2E, TheStatusBarCountsATimeMarkSetWhileThePointerRestsOnTheHeading)
{
    starten();
    kavro::common::cDaten d;
    d.LadenDatenID(102);
    d.DatenID = 102;
    d.Name = "Testclip";
    d.BildNr = "102";
    d.Video = true;
    d.Zeit = 250;
    d.Speichern();
    (void)blockAnlegen("Morgen");
    kavro::common::cDatenBlock posten;
    posten.BlockID = blockID;
    posten.DatenID = 102;
    posten.Zeile = 1;
    posten.ZeitBlock = 250;
    posten.Neu = true;
    ASSERT_EQ(posten.DatenDesBlocksSpeichern(), 1);
    kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
    QCoreApplication::processEvents();
    const int kopf = katalog->katalog.KopfzeileSuchen(blockID, true);
    ASSERT_GT(kopf, 0);
    auto* g = katalog->grdBlock;
    klicken(g, kopf, TabelleBlock.ColNr);
    auto& f = fenster();
    const auto status = [&] {
        return katalog->Angedockt(katalog->PanelKatalogBlock) ? f.StatusBar1[0]->text().toStdString()
                                                               : katalog->StatusPanel0->text().toStdString();
    };
    // Tomorrow, clear of now, one hour apart.
    const std::int32_t morgen = kavro::common::WochentagHeute() % 7 + 1;
    const int spalten[] = {TabelleBlock.ColName, TabelleBlock.ColEnde};
    int imPlan = 0;
    for (const int spalte : spalten) {
        SCOPED_TRACE(spalte);
        const QPoint p = g->ZellRechteck(kopf, spalte).center();
        QMouseEvent ueber(QEvent::MouseMove, QPointF(p), QPointF(g->viewport()->mapToGlobal(p)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &ueber);
        const std::string vorher = status();
        ASSERT_FALSE(vorher.empty()) << "the heading's cell explains nothing in the status bar";

        bool gesetzt = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<kavro::planner::catalogue::ui::TZeitmarke*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dlg->cmbWochentag->setCurrentIndex(morgen - 1);
            dlg->oZeitEingabe->FramesSetzen((10 + imPlan) * 90000);
            dlg->btnOK->click();
            gesetzt = true;
        });
        katalog->Befehl("mnuBlockZeitmarke");
        ASSERT_TRUE(gesetzt) << "the time mark dialog never showed";
        ++imPlan;
        const std::string zahl = std::to_string(imPlan) + texts::GetTextSprache(837);
        ASSERT_EQ(g->model()->index(kopf - 1, TabelleBlock.ColEnde).data().toString().toStdString(), zahl);
        EXPECT_NE(status().find(zahl), std::string::npos) << "before: " << vorher << "\nnow: " << status();
    }
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

// A block heading dragged out of the catalogue over tomorrow's day of the
// week plan: the move box the plan shows is as wide as that day column and
// as high as the block lasts at the plan's scale, in the block's colour,
// with the time under the cursor and the block's name in it.
TEST_F(KatalogE2E, MoveBoxOverTheWeekPlanIsADayColumnWideAndAsHighAsTheBlock)
{
    starten();
    constexpr std::int32_t zweiStunden = 2 * 60 * 60 * 25;
    kavro::common::cDaten d;
    d.Neu = true;
    d.DatenID = 5;
    d.BildNr = "5";
    d.Name = "Spielfilm";
    d.Zeit = zweiStunden;
    d.Speichern();
    kavro::common::cBlock b;
    b.Neu = true;
    b.Name = "Abendprogramm";
    b.Player = 0;
    b.Farbe = 0x00C0FF;  // 0x00BBGGRR
    b.Speichern();
    blockID = b.BlockID;
    kavro::common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = 5;
    z.ZeitBlock = zweiStunden;
    z.Zeile = 1;
    z.ZeileFlag = true;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
    kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
    QCoreApplication::processEvents();
    const int kopf = katalog->katalog.KopfzeileSuchen(blockID, true);
    ASSERT_GT(kopf, 0);
    const kavro::common::TTabObjekt* kopfZeile = katalog->katalog.grdBlock.Objekt(kopf);
    ASSERT_NE(kopfZeile, nullptr);
    ASSERT_EQ(kopfZeile->Zeit, zweiStunden);

    auto& haupt = fenster();
    auto* box = katalog->findChild<kavro::planner::catalogue::ui::TBlockMove*>("BlockMove");
    ASSERT_NE(box, nullptr);
    kavro::planner::weekplan::ui::TagesGridAnzeige* morgen = haupt.Plangitter->Grid(2);
    ASSERT_NE(morgen, nullptr);
    int y = 0;
    while (kavro::planner::weekplan::MinutenAnPosition(false, y, haupt.iZoom) < 10 * 60)
        ++y;
    const QPoint ueber(morgen->width() / 2, y);

    bool angenommen = false;
    bool gezeigt = false;
    QSize groesse;
    QImage bild;
    QString text;
    katalog->grdBlock->Starter = [&](QWidget*, std::unique_ptr<QMimeData> m) {
        QDragEnterEvent e(ueber, Qt::CopyAction, m.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(morgen, &e);
        angenommen = e.isAccepted();
        QCoreApplication::processEvents();
        gezeigt = box->isVisible();
        groesse = box->size();
        bild = box->grab().toImage();
        text = box->lblBLockMoveLabel->text();
    };
    QWidget* v = katalog->grdBlock->viewport();
    const QPoint p = katalog->grdBlock->ZellRechteck(kopf, TabelleBlock.ColName).center();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, p);
    QMouseEvent ziehen(QEvent::MouseMove, QPointF(p + QPoint(6, 0)), QPointF(v->mapToGlobal(p + QPoint(6, 0))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &ziehen);

    ASSERT_TRUE(angenommen);
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(text, "10:00 Abendprogramm");
    const int stunde = kavro::planner::weekplan::StundenPixel(haupt.iZoom);
    EXPECT_EQ(groesse, QSize(morgen->width(), kavro::planner::VerschiebeBoxHoehe(stunde, zweiStunden)));
    EXPECT_EQ(groesse.height(), 2 * stunde);
    ASSERT_FALSE(bild.isNull());
    EXPECT_EQ(bild.pixelColor(bild.width() - 2, bild.height() - 2), QColor(0xFF, 0xC0, 0x00));
    EXPECT_FALSE(box->isVisible()) << "the drag is over";
}
