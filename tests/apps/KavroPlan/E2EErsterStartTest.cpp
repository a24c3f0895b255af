// An operator's first start, end to end: the installation "./kavro run" lays
// out (the device "Demo", no. 4711, on the simulated device, the view
// "Redaktion" stored as the start's view), the program's own opening of the
// plan a second after its window showed, and what the operator then sees:
// the file catalogue's folders once its view is shown, the transfer list's
// column titles, and both after a language switch.
#include "PlanResteFixture.h"
#include "DemoGeraetFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TDateienTabelle.h"
#include "common/cDaten.h"
#include "planner/catalogue/KatalogGrid.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "common/Zeitfunktionen.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ZellenAussehen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/Process.h"
#include "support/QtTestAnwendung.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::catalogue::ui::TBlockHinzufuegen;

class E2EErsterStartTest : public DemoGeraetTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        m_einrichtung = demoInstallation();
        // The start's view as the demo stores it for a first start.
        m_einrichtung.einstellungen = "[Anzeige]\r\nAnsicht=R\r\n";
    }

    // The program as it starts: its window shows and, a second later, opens
    // the chosen device's plan by itself.
    TfSendeliste& ersterStart()
    {
        // A closed program stores its view "Individuell": each start is a first one.
        einrichten(m_einrichtung);
        TfSendeliste& f = startenBisPlanOffen();
        EXPECT_EQ(common::Zustand().oKavro.KundenNr, kDemo);
        return f;
    }

    // The row of today's day grid that shows the block the device plays.
    static planner::weekplan::TabellenObjekt laufendeZeile(std::int32_t scriptNr)
    {
        const std::int32_t heute = common::WochentagHeute();
        for (const auto& g : planner::weekplan::WochenplanModell().Grids) {
            if (!g || g->Tag != heute || g->Index >= 7)
                continue;
            for (const planner::weekplan::GridZeile& z : g->Zeilen)
                if (z.Objekt && z.Objekt->ScriptID == scriptNr && z.Objekt->ID != 0)
                    return z.Objekt;
        }
        return nullptr;
    }

    // The texts of the file grid's rows, one string per row (its cells joined).
    std::vector<std::string> dateiZeilen() const
    {
        std::vector<std::string> zeilen;
        const auto& g = m_katalog->katalog.grdGrafik;
        for (int r = g.FixedRows; r < g.RowCount(); ++r) {
            std::string z;
            for (int c = 0; c < g.ColCount(); ++c)
                z += g.Cell(c, r) + "|";
            zeilen.push_back(z);
        }
        return zeilen;
    }

    bool zeileMit(const std::string& text) const
    {
        for (const std::string& z : dateiZeilen())
            if (z.find("|" + text + "|") != std::string::npos || z.rfind(text + "|", 0) == 0)
                return true;
        return false;
    }

    // The title row of the transfer list as the grid's header shows it.
    std::vector<std::string> transferTitel() const
    {
        std::vector<std::string> t;
        const QTableView* grid = m_anwendung->transfer()->grdDateien;
        for (int s = 0; s < grid->model()->columnCount(); ++s)
            t.push_back(grid->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return t;
    }

    PlanInstallation m_einrichtung;
};

// However the operator shows the file catalogue after the start opened the
// plan in the view "Redaktion", it holds the device's folders.
TEST_F(E2EErsterStartTest, FileCatalogueShownAfterTheStartHoldsTheDeviceFolders)
{
    struct Weg
    {
        const char* name;
        std::function<void(TfSendeliste&)> zeigen;
    };
    const Weg wege[] = {
        {"F5", [](TfSendeliste& f) {
             f.activateWindow();
             ASSERT_TRUE(WartenBis([&] { return QApplication::activeWindow() == &f; }));
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F5);
         }},
        {"menu Datei-Katalog", [](TfSendeliste& f) { f.PanelAnsichten[planner::weekplan::PanelDatei]->trigger(); }},
        {"F6 then F5", [](TfSendeliste& f) {
             f.menAnsichtRedaktion->trigger();
             f.menAnsichtImport->trigger();
         }},
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        TfSendeliste& f = ersterStart();
        ASSERT_NE(m_katalog, nullptr);
        // The start's view: week plan and block catalogue, no file catalogue.
        EXPECT_TRUE(f.menAnsichtRedaktion->isChecked());
        EXPECT_FALSE(f.PanelAnsichten[planner::weekplan::PanelDatei]->isChecked());
        w.zeigen(f);
        EXPECT_TRUE(f.PanelAnsichten[planner::weekplan::PanelDatei]->isChecked());
        EXPECT_TRUE(zeileMit("Ger\u00e4tespeicher")) << ::testing::PrintToString(dateiZeilen());
        EXPECT_TRUE(zeileMit("Logo")) << ::testing::PrintToString(dateiZeilen());
        beenden();
        zustandLeeren();
        m_katalog = nullptr;
    }
}

// The transfer list titles its columns (the job and state columns have
// none), and it, its status line with a run's result, the plan panel's
// title and the device choice speak the interface's language, also after a
// switch at run time.
TEST_F(E2EErsterStartTest, TitlesFollowTheLanguageSwitch)
{
    TfSendeliste& f = ersterStart();
    struct Sprache
    {
        int offset;
        std::vector<std::string> transfer;
        QString plan, geraet, status, statusFehler;
    };
    const Sprache deutsch{texts::kOffsetDeutsch,
                          {"", "", "Nr.", "Vorschau", "Datei", "Dauer", "Verzeichnis", "Block", "Status", "Pfad"},
                          "Wochenplan",
                          "Demo Nr.: 4711",
                          QString::fromUtf8("1 Datei wurde übertragen"),
                          "(1 fehlerhaft)"};
    const Sprache englisch{texts::kOffsetEnglisch,
                           {"", "", "No.", "Preview", "File", "Duration", "Folder", "Block", "Status", "Path"},
                           "Weekly plan",
                           "Demo No.: 4711",
                           "1 file was transferred",
                           "(1 failed)"};
    // A run's result as its end leaves it: one file sent, one job failed (its row stays).
    exchange::Auftragsliste& liste = exchange::Auftraege();
    const fs::path fehlt = m_home.path() / "fehlt.jpg";
    std::ofstream(fehlt) << "x";
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {fehlt.string()};
    ASSERT_GT(liste.DateienLaden(0, false), 0) << boxenText();
    liste.Zeile(liste.Anzahl()).Auftrag.Fehler = 1;
    liste.StatusNachLauf(exchange::LaufErgebnis::Uebertragen(1, 1));
    const exchange::ui::TDateienTabelle& transfer = *m_anwendung->transfer();
    EXPECT_TRUE(m_anwendung->transfer()->grdDateien->horizontalHeader()->isVisible());
    for (const Sprache* s : {&deutsch, &englisch, &deutsch}) {
        SCOPED_TRACE(s->offset);
        if (s != &deutsch || texts::SprachOffset() != texts::kOffsetDeutsch)
            f.SprachEinstellung(s->offset);
        EXPECT_EQ(transferTitel(), s->transfer);
        EXPECT_EQ(transfer.lblStatus->text(), s->status);
        EXPECT_EQ(transfer.lblStatusFehler->text(), s->statusFehler);
        EXPECT_EQ(f.Label9->text(), s->plan);
        // The chosen device stays chosen, under its new label.
        EXPECT_TRUE(f.cmbKundenNr->currentText().endsWith(s->geraet)) << f.cmbKundenNr->currentText().toStdString();
        EXPECT_EQ(common::Zustand().oKavro.KundenNr, kDemo);
    }
}

// The jobs without a file carry the program's titles as their name and
// path: queued in German, they follow each switch (a slave's name stays).
TEST_F(E2EErsterStartTest, TitlesOfJobsWithoutAFileFollowTheLanguageSwitch)
{
    TfSendeliste& f = ersterStart();
    exchange::Auftragsliste& liste = exchange::Auftraege();
    const auto einreihen = [&liste](const std::string& titel, bool update, bool archiv, bool slave) {
        liste.UebertragungZuruecksetzen();
        liste.Anfrage.DateiListe = {titel};
        liste.Anfrage.GeraeteDatenAuftrag = update;
        liste.Anfrage.ArchivAbgleichAuftrag = archiv;
        liste.Anfrage.SlaveAbgleichAuftrag = slave;
        ASSERT_GT(liste.DateienLaden(0, false), 0) << titel;
    };
    // The row of a job kind; 0 when there is none.
    enum Art { Update, Archiv, Slave };
    const auto zeileVon = [&liste](Art art) {
        for (int r = 1; r <= liste.Anzahl(); ++r) {
            const common::TObj& o = liste.Zeile(r).Auftrag;
            if ((art == Update && exchange::IstGeraeteUpdate(o)) || (art == Archiv && o.ArchivAbgleich) ||
                (art == Slave && o.SlaveAbgleich))
                return r;
        }
        return 0;
    };
    const auto pruefen = [&](Art art, const std::string& titel) {
        const int r = zeileVon(art);
        ASSERT_GT(r, 0) << titel;
        const exchange::AuftragsZeile& z = liste.Zeile(r);
        EXPECT_EQ(z.Zellen[exchange::Spalte::Name], titel);
        EXPECT_EQ(z.Zellen[exchange::Spalte::Quelle], titel);
        EXPECT_EQ(z.Auftrag.Name, titel);
        const QModelIndex name = m_anwendung->transfer()->Modell->index(r - 1, exchange::Spalte::Name);
        EXPECT_EQ(name.data().toString().toStdString(), titel) << "the grid shows it";
    };
    ASSERT_NO_FATAL_FAILURE(einreihen("Slave abgleichen \"Zweit\"", false, false, true));
    ASSERT_NO_FATAL_FAILURE(einreihen("Gerätedaten aktualisieren", true, false, false));
    const struct
    {
        int offset;
        std::string update, slave;
    } sprachen[] = {{texts::kOffsetEnglisch, "Update device data", "Reconcile slave \"Zweit\""},
                    {texts::kOffsetDeutsch, "Gerätedaten aktualisieren", "Slave abgleichen \"Zweit\""}};
    for (const auto& s : sprachen) {
        SCOPED_TRACE(s.offset);
        f.SprachEinstellung(s.offset);
        pruefen(Update, s.update);
        pruefen(Slave, s.slave);
    }
    // The archive reconcile takes the device update's place.
    ASSERT_NO_FATAL_FAILURE(einreihen("Archiv Abgleichen", true, true, false));
    f.SprachEinstellung(texts::kOffsetEnglisch);
    pruefen(Archiv, "Reconcile archive");
    f.SprachEinstellung(texts::kOffsetDeutsch);
    pruefen(Archiv, "Archiv Abgleichen");
}

// The block the device plays when the plan opens is drawn at once as the
// running block: its name in today's column, in the running colour.
TEST_F(E2EErsterStartTest, RunningBlockIsDrawnWhenThePlanOpens)
{
    TfSendeliste& f = ersterStart();
    const common::TAktuellerBlock& laufend = exchange::Plan().LaufenderBlock;
    ASSERT_TRUE(WartenBis([&] { return laufend.ScriptNr > 0; })) << boxenText();
    EXPECT_TRUE(laufend.Name == "Demo Bilder" || laufend.Name == "Demo Clips") << laufend.Name;
    const auto o = laufendeZeile(laufend.ScriptNr);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->Text.find(laufend.Name), std::string::npos) << o->Text;
    const planner::weekplan::ZellenLage& lage = f.Plangitter->Lage();
    EXPECT_EQ(lage.LaufendScriptNr, laufend.ScriptNr);
    const planner::weekplan::ZellenAussehen a = planner::weekplan::ZelleBestimmen(o.get(), lage, {});
    EXPECT_EQ(a.Hintergrund, lage.Farben.FarbeAktuell);
    EXPECT_EQ(a.Schrift, lage.Farben.FontFarbeAktuell);
    EXPECT_NE(a.Text.find(laufend.Name), std::string::npos) << a.Text;
}

// The opened plan keeps the demo's picture times: the block catalogue shows
// "Demo Bilder" lasting its two pictures' 10 s each, and the tables still
// hold them after the opening compared the device memory with the catalogue.
TEST_F(E2EErsterStartTest, DemoPictureBlockLastsItsTimesAfterOpening)
{
    ersterStart();
    ASSERT_NE(m_katalog, nullptr);
    const auto& g = m_katalog->katalog.grdBlock;
    const auto& t = planner::catalogue::TabelleBlock;
    std::map<std::string, std::string> dauer;
    for (int r = g.FixedRows; r < g.RowCount(); ++r)
        if (const auto* o = g.Objekt(r); o && o->block)
            dauer[g.Cell(t.ColName, r)] = g.Cell(t.ColZeit, r);
    EXPECT_EQ(dauer["Demo Bilder"], common::FramesInZeitMitTag(2 * 250, 25)) << ::testing::PrintToString(dauer);
    EXPECT_EQ(dauer["Demo Clips"], common::FramesInZeitMitTag(kTestclipFrames + kMandelbrotFrames, 25)) << ::testing::PrintToString(dauer);
    common::cDatenBlock zeilen;
    zeilen.AlleLaden();
    ASSERT_EQ(zeilen.DatenBlockAlle.size(), 4u);
    for (const auto& z : zeilen.DatenBlockAlle) {
        if (z->Grafik) {
            EXPECT_EQ(z->ZeitBlock, 250) << z->DatenID;
        }
    }
}

// "Sendeplan schließen" while the device plays a block of the plan: the
// status panel, the player strip, the device clock and the status bar keep
// nothing of the closed plan's device, also over the timers' next ticks.
TEST_F(E2EErsterStartTest, ClosingThePlanClearsWhatBelongsToItsDevice)
{
    TfSendeliste& f = ersterStart();
    const common::TAktuellerBlock& laufend = exchange::Plan().LaufenderBlock;
    ASSERT_TRUE(WartenBis([&] { return laufend.ScriptNr > 0 && f.grdDateienAktuell->rowCount() > 0; }))
        << boxenText();
    ASSERT_TRUE(WartenBis([&] { return !f.lblZeit->text().isEmpty(); }));
    // What the plan showed: its block in the header, its player's button and colour.
    EXPECT_TRUE(f.lblBlockJetzt->text().contains(QString::fromStdString(laufend.Name)))
        << f.lblBlockJetzt->text().toStdString();
    EXPECT_EQ(f.PlayerKnoepfe->Anzahl(), 1);
    EXPECT_FALSE(PlanReste(f).empty());
    // The pointer over today's running block writes the status bar.
    const auto o = laufendeZeile(laufend.ScriptNr);
    ASSERT_NE(o, nullptr);
    bool ueberfahren = false;
    for (int s = 1; s <= 7 && !ueberfahren; ++s) {
        planner::weekplan::ui::TagesGridAnzeige* g = f.Plangitter->Grid(s);
        for (int y = 0; g && y < g->height() && !ueberfahren; ++y) {
            if (g->ObjektAn(y) == o.get()) {
                QTest::mouseMove(g, QPoint(g->width() / 2, y + 1));
                ueberfahren = true;
            }
        }
    }
    EXPECT_TRUE(ueberfahren);

    // "Aufträge senden?" (the standard picture's job waits): "Abbrechen" keeps the plan and all it shows.
    const std::vector<std::string> offen = PlanReste(f);
    antworten[texts::GetTextSprache(2548)] = texts::kIdCancel;
    f.menVerbindungTrennen->trigger();
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_EQ(f.PlayerKnoepfe->Anzahl(), 1);
    EXPECT_TRUE(f.lblBlockJetzt->text().contains(QString::fromStdString(laufend.Name)));
    EXPECT_EQ(PlanReste(f).size(), offen.size()) << ::testing::PrintToString(PlanReste(f));
    // "Nein": the waiting job is dropped and the plan closes.
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    f.menVerbindungTrennen->trigger();
    ASSERT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_EQ(PlanReste(f), std::vector<std::string>{});
    EXPECT_EQ(PlanResteNachDenTimern(f), std::vector<std::string>{});
}

}  // namespace
}  // namespace kavro::kavroplan::test
