// Opening and closing a device's plan in the whole program, offscreen: the
// windows the start-up makes, wired as the program wires them, on a virtual
// device whose archive keeps its slot mode (no network needed). "Daten
// holen" (F8) opens the plan; "Sendeplan schließen" (Ctrl+F4) and choosing
// another device close it with the closing run and let the device go.
#include "support/PlanProgrammFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"
#include "support/Angeboten.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kavro::platform::IniFile;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

class PlanSitzungTest : public kavro::kavroplan::test::PlanProgrammTest
{
protected:
    void SetUp() override
    {
        PlanProgrammTest::SetUp();
        // Choosing a device only prepares it: "Daten holen" opens its plan.
        einrichten({.geraete = {{.nr = 4711, .name = "Alpha", .offline = true, .duplikatpfad = archiv(4711)},
                                {.nr = 815, .name = "Beta", .offline = true, .duplikatpfad = archiv(815)}}});
        // A virtual device opens only after its real device left its slot
        // mode in the archive.
        for (int nr : {4711, 815})
            slotModusHinterlegen(archiv(nr), nr);
    }

    fs::path archiv(int nr) const { return m_installation / "Archive" / std::to_string(nr); }

    // "Daten holen" (F8) on Alpha: the plan is open with its working tables.
    void alphaOeffnen(kavro::planner::weekplan::ui::TfSendeliste& f)
    {
        waehlen("V-Alpha Nr.: 4711");
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
        ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen);
        ASSERT_EQ(kavro::common::Zustand().oKavro.KundenNr, 4711);
        ASSERT_TRUE(fs::exists(arbeitsTabelle()));
        ASSERT_TRUE(fs::exists(editorIni()));
        // What the opening queued for the transfer (the archive's standard
        // picture) is not what these tests close over.
        kavro::exchange::Auftraege().ListeLeeren();
    }

    fs::path arbeitsTabelle() const { return fs::path(kavro::common::Zustand().pfad.Data_User) / "Daten.xml"; }
    fs::path editorIni() const { return m_installation / "Data" / "4711" / "4711.ini"; }
    // The copy of the device INI the page editor was given in the page folder.
    fs::path editorKopie() const { return m_installation / "App" / "KavroPage" / "4711.ini"; }
    void editorKopieAnlegen() const
    {
        fs::create_directories(editorKopie().parent_path());
        std::ofstream(editorKopie()) << "[Transmit]\r\n";
    }

    template <typename T>
    T* kind(const char* name) const
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->objectName() == QLatin1String(name))
                return t;
        return nullptr;
    }

};

}  // namespace

TEST_F(PlanSitzungTest, OpeningRunsThePlanClockAndClosingEndsTheSessionAndClearsTheWindows)
{
    auto& f = starten();
    EXPECT_FALSE(f.timBlock.isActive());
    alphaOeffnen(f);
    EXPECT_TRUE(f.timBlock.isActive());
    EXPECT_TRUE(f.menVerbindungTrennen->isEnabled());

    // What the windows show of the open plan.
    QLineEdit* frei = m_anwendung->transfer()->edtDiskFree;
    frei->setText("2048");
    auto* standardBild = kind<QLineEdit>("edtStandardBild");
    ASSERT_NE(standardBild, nullptr);
    standardBild->setText("Standard.jpg");
    auto* nit = kind<QTableWidget>("grdNIT");
    ASSERT_NE(nit, nullptr);
    nit->setRowCount(5);
    auto* nitNeu = kind<QPushButton>("btnNitNeu");
    ASSERT_NE(nitNeu, nullptr);
    nitNeu->setEnabled(true);
    auto* nitAdresse = kind<QLineEdit>("edtNITIP");
    ASSERT_NE(nitAdresse, nullptr);
    nitAdresse->setText("10.0.0.9");

    editorKopieAnlegen();
    boxen.clear();
    f.menVerbindungTrennen->trigger();  // "Sendeplan schließen" (Ctrl+F4)
    EXPECT_TRUE(boxen.empty());
    const kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_EQ(k.KundenNr, 0);  // the device was let go
    // The closing run: the working tables and the page editor's copy of the
    // device INI are gone; the device folder keeps its editor INI (mixing
    // formula, header, page-date mode); the plan menus are off.
    EXPECT_FALSE(fs::exists(arbeitsTabelle()));
    EXPECT_FALSE(fs::exists(editorKopie()));
    EXPECT_TRUE(fs::exists(editorIni()));
    EXPECT_FALSE(f.menVerbindungTrennen->isEnabled());
    EXPECT_FALSE(kavro::exchange::SendenLaeuft());
    // The plan-session reset reached the transfer window and the settings.
    EXPECT_TRUE(frei->text().isEmpty());
    EXPECT_TRUE(standardBild->text().isEmpty());
    EXPECT_EQ(nit->rowCount(), 2);
    EXPECT_FALSE(nitNeu->isEnabled());
    EXPECT_EQ(nit->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(nitAdresse->text().isEmpty());

    // Opening again works on the same installation.
    f.menVerbinden->trigger();
    EXPECT_TRUE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_TRUE(fs::exists(arbeitsTabelle()));
}

TEST_F(PlanSitzungTest, ChoosingAnotherDeviceClosesTheOpenPlanFirst)
{
    auto& f = starten();
    alphaOeffnen(f);
    editorKopieAnlegen();
    boxen.clear();
    waehlen("V-Beta Nr.: 815");
    EXPECT_TRUE(boxen.empty());
    EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_FALSE(fs::exists(arbeitsTabelle()));
    EXPECT_FALSE(fs::exists(editorKopie()));
    EXPECT_TRUE(fs::exists(editorIni()));
    // Beta is the chosen device now (a virtual device takes its number at once).
    EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, 815);
    EXPECT_EQ(f.cmbKundenNr->currentText(), "V-Beta Nr.: 815");
}

// A content file that could not be replaced while it played keeps the main
// window's replacement timer running: closing the plan then asks whether
// the unfinished file jobs may be dropped. No keeps the plan open with its
// device; Yes closes it.
TEST_F(PlanSitzungTest, APendingReplacementMakesClosingAsk)
{
    auto& f = starten();
    alphaOeffnen(f);
    const fs::path bild = m_installation / "bild.jpg";
    std::ofstream(bild) << "x";
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {bild.string()};
    ASSERT_GT(liste.DateienLaden(0, false), 0);
    // The job failed in the run: it no longer waits to be sent, nor is it done.
    liste.Zeile(1).Auftrag.Aktiv = false;
    kavro::exchange::Dienste().ErsetzenTimerStarten(30);
    ASSERT_TRUE(f.timDateienErsetzen.isActive());

    boxen.clear();
    antwortFolge = {texts::kIdNo};
    f.menVerbindungTrennen->trigger();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, kavro::exchange::ErsetzungsFrage("bild"));  // the job's name
    EXPECT_EQ(boxen[0].caption, texts::GetTextSprache(454));
    EXPECT_TRUE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, 4711);
    EXPECT_TRUE(fs::exists(arbeitsTabelle()));

    boxen.clear();
    antwortFolge = {texts::kIdYes};
    f.menVerbindungTrennen->trigger();
    EXPECT_EQ(boxen.size(), 1u);
    EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, 0);
    EXPECT_FALSE(fs::exists(arbeitsTabelle()));

    // Without a pending replacement nothing is asked.
    f.timDateienErsetzen.stop();
    alphaOeffnen(f);
    boxen.clear();
    f.menVerbindungTrennen->trigger();
    EXPECT_TRUE(boxen.empty());
    EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
}

// Esc of the main window is the transfer window's "Abbrechen": outside a
// run the waiting jobs are dropped.
TEST_F(PlanSitzungTest, EscDropsTheWaitingJobsOfTheTransferWindow)
{
    auto& f = starten();
    const fs::path bild = m_installation / "bild.jpg";
    std::ofstream(bild) << "x";
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    liste.Anfrage.DateiListe = {bild.string()};
    ASSERT_GT(liste.DateienLaden(0, false), 0);
    ASSERT_FALSE(liste.Leer());
    f.bertragungabbrechen1->trigger();
    EXPECT_TRUE(liste.Leer());
}

// The plan opening shows the settings at the page it names; for a faulty
// mixing formula the teletext page with the formula to correct.
TEST_F(PlanSitzungTest, TheOpeningShowsTheSettingsAtTheNamedPage)
{
    auto& f = starten();
    alphaOeffnen(f);
    // A device that edits teletext has the teletext page; the dialog learns
    // that only when it is shown.
    for (kavro::common::RGeraet& g : kavro::common::Zustand().oGeraete)
        g.VideotextBearbeiten = true;
    kavro::common::Zustand().oKavro.VideotextBearbeiten = true;
    struct Fall
    {
        int seite;
        bool mischformel;
    };
    for (const Fall fall : {Fall{0, false}, Fall{3, true}}) {
        SCOPED_TRACE(fall.seite);
        int gezeigt = -1;
        QString fokus;
        bool offen = false;
        QTimer::singleShot(0, [&] {
            // The dialog focuses its field once it runs: look after that.
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                offen = dialog && dialog->objectName() != QString();
                if (dialog) {
                    if (auto* seiten = dialog->findChild<QTabWidget*>("PageControl1"))
                        gezeigt = seiten->currentIndex();
                    if (QWidget* w = QApplication::focusWidget())
                        fokus = w->objectName();
                    // Closed as with no plan open, so the teletext page is
                    // not saved (it would ask for the empty formula).
                    kavro::exchange::Plan().bPlanOffen = false;
                    dialog->close();
                    kavro::exchange::Plan().bPlanOffen = true;
                }
            });
        });
        kavro::exchange::Dienste().EinstellungenZeigen(fall.seite, fall.mischformel);
        EXPECT_TRUE(offen);
        EXPECT_EQ(gezeigt, fall.seite);
        if (fall.mischformel)
            EXPECT_EQ(fokus, "edtVTMischformel");
        else
            EXPECT_NE(fokus, "edtVTMischformel");
    }
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
