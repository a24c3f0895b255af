// The catalogue in the whole program, offscreen, as the start-up wires it:
// the keys of the block grid after a text field had the focus, and the
// inline name editor, on an opened virtual device.
#include "apps/KavroPlan/Anwendung.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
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
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kavro::kavroplan::Anwendung;
using kavro::planner::catalogue::TabelleBlock;
using kavro::planner::catalogue::ui::TBlockHinzufuegen;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

class KatalogE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        kavro::exchange::Auftraege().ListeLeeren();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);

        fs::create_directories(m_installation / "Data");
        std::ofstream(m_installation / "Data" / "KavroDeck.ini", std::ios::binary)
            << "[Installation]\r\nAlias=\r\n"
            << "[Geraet1]\r\nNr=4711\r\nName=Alpha\r\nOfflineArbeiten=1\r\nSendeplanBearbeiten=1\r\n"
               "VideotextBearbeiten=0\r\nDuplikatpfad="
            << archiv().string() << "\r\n";
        fs::create_directories(archiv() / "Data");
        std::ofstream(archiv() / "Data" / "4711.ini", std::ios::binary) << "[KavroDeck]\r\nSlotModus=1\r\n";
        std::ofstream(m_installation / "Data" / (kavro::common::PcUser() + ".ini"), std::ios::binary)
            << "[Einstellungen]\r\nSprache=Deutsch\r\nGetDataOnLoad=0\r\n";
    }

    void TearDown() override
    {
        if (m_anwendung && m_anwendung->hauptfenster()) {
            kavro::exchange::Plan().bPlanOffen = false;
            m_anwendung->hauptfenster()->close();
        }
        m_anwendung.reset();
        kavro::exchange::SM().Zuruecksetzen();
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        kavro::exchange::Auftraege().ListeLeeren();
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }

    fs::path archiv() const { return m_installation / "Archive" / "4711"; }

    // Starts the program and opens Alpha's plan with "Daten holen" (F8).
    void starten()
    {
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        ASSERT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
        auto& f = *m_anwendung->hauptfenster();
        f.show();
        f.timRootSichern.stop();
        QCoreApplication::processEvents();
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a);
            int antwort = texts::kIdOk;
            if (!antworten.empty()) {
                antwort = antworten.front();
                antworten.pop_front();
            }
            return texts::BoxAntwort{antwort, false};
        });
        const int i = f.cmbKundenNr->findText("V-Alpha Nr.: 4711");
        ASSERT_GE(i, 0);
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
        f.menVerbinden->trigger();
        ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen);
        kavro::exchange::Auftraege().ListeLeeren();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<TBlockHinzufuegen*>(w))
                katalog = k;
        ASSERT_NE(katalog, nullptr);
    }

    // A new block with one heading row in the block grid; its grid row.
    int blockAnlegen(const std::string& name)
    {
        kavro::common::cBlock b;
        b.Neu = true;
        b.Name = name;
        b.Player = 0;
        b.Speichern();
        blockID = b.BlockID;
        kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
        QCoreApplication::processEvents();
        return katalog->katalog.KopfzeileSuchen(blockID, true);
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

    TempDir m_home;
    TempDir m_installation;
    std::unique_ptr<Anwendung> m_anwendung;
    TBlockHinzufuegen* katalog = nullptr;
    std::int32_t blockID = 0;
    std::vector<texts::BoxAnfrage> boxen;
    std::deque<int> antworten;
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
    antworten = {texts::kIdYes};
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
    antworten = {texts::kIdYes};
    QTest::keyClick(katalog->grdBlock, Qt::Key_Delete);
    QCoreApplication::processEvents();
    kavro::common::cDatenBlock weg;
    EXPECT_FALSE(weg.LadenDatenIDBlockID(5, blockID)) << "Del left the item in its block";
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

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
