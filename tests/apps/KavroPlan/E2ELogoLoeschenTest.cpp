// Logos sent while the plan is open show in the catalogue folder "Logo",
// which opens at once to see and delete them.
//
// A logo deleted from the device ("Löschen" on its row in the folder "Logo")
// stays deleted whatever ends the session: the device and the archive lose
// its file at once, and the plan's tables that still name it are kept in the
// archive then, so a program that ends before its next send (killed) does not
// find the logo in its catalogue again at the next opening, and the device
// gets tables without it. The status bar that showed the logo's data no
// longer does.
#include "E2EGeraetFixture.h"

#include "common/cDaten.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/settings/LogoEinstellungen.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include <iterator>
#include <vector>

namespace kavro::kavroplan::test {
namespace {

class E2ELogoLoeschenTest : public E2EGeraetTest
{
protected:
    planner::catalogue::ui::TBlockHinzufuegen* katalog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
                return k;
        return nullptr;
    }

    // The logo's row in the file grid, its folder opened as the operator
    // opens it; 0 when there is none.
    int logoZeile(std::int32_t nr)
    {
        auto* k = katalog();
        if (!k)
            return 0;
        planner::catalogue::Katalog& kat = k->katalog;
        const int kopf = kat.KopfzeileSuchen(planner::catalogue::VerzLogo, false);
        if (kopf > 0 && !kat.grdGrafik.Objekt(kopf)->Minus) {
            QApplication::setActiveWindow(k->grdGrafik->window());
            const QPoint p = k->grdGrafik->ZellRechteck(kopf, planner::catalogue::TabelleGrafik.ColPlusMinus).center();
            QTest::mouseClick(k->grdGrafik->viewport(), Qt::LeftButton, Qt::NoModifier, p);
            QCoreApplication::processEvents();
        }
        for (int r = 1; r < kat.grdGrafik.RowCount(); ++r) {
            const auto* o = kat.grdGrafik.Objekt(r);
            if (o && !o->block && o->DatenID == nr)
                return r;
        }
        return 0;
    }

    // The texts of both status bars: the catalogue's own and the main
    // window's (where a docked catalogue shows its status).
    std::string statusTexte()
    {
        std::string t;
        if (auto* k = katalog())
            for (const QLabel* l : k->StatusBar1->findChildren<QLabel*>())
                t += l->text().toStdString() + " | ";
        for (const QLabel* l : fenster().StatusBar1)
            if (l)
                t += l->text().toStdString() + " | ";
        return t;
    }

    static bool imKatalog(std::int32_t nr)
    {
        common::cDaten d;
        return d.LadenDatenID(nr);
    }

    void schliessen()
    {
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();
        skripteUebernehmen();
    }

    // The program ends without its close, as a kill leaves it, and starts again.
    void ohneSchliessenNeuStarten()
    {
        exchange::Plan().bPlanOffen = false;  // nothing of the close runs
        beenden();
        starten();
        boxenSkripten();
        antworten = m_antworten;
    }

    std::map<std::string, int> m_antworten;
};

// The folder "Logo" of a device without logos is empty and shows no sign;
// the first logos sent fill it while the plan stays open, and it opens on a
// click like every folder with items.
TEST_F(E2ELogoLoeschenTest, LogosSentIntoTheEmptyFolderOpenAndCanBeDeleted)
{
    m_antworten = {{texts::GetTextSprache(2548), texts::kIdNo}, {texts::GetTextSprache(398), texts::kIdYes}};
    standardAntwort = texts::kIdYes;
    starten();
    antworten = m_antworten;
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_NO_FATAL_FAILURE(uebertragen());  // what the opening queued
    auto* k = katalog();
    ASSERT_NE(k, nullptr);
    planner::catalogue::Katalog& kat = k->katalog;
    int kopf = kat.KopfzeileSuchen(planner::catalogue::VerzLogo, false);
    ASSERT_GT(kopf, 0);
    ASSERT_EQ(kat.grdGrafik.Cell(planner::catalogue::TabelleGrafik.ColNr, kopf), "(0)");

    struct Logo {
        const char* name;
        Qt::GlobalColor farbe;
        std::int32_t links, oben;
    };
    const Logo logos[] = {{"logo1", Qt::green, 40, 30}, {"logo2", Qt::red, 500, 300}};
    for (std::size_t i = 0; i < std::size(logos); ++i) {
        planner::settings::LogoAuftragDaten logo;
        logo.Datei = bild(logos[i].name, logos[i].farbe).string();
        logo.LogoNr = static_cast<std::int32_t>(i) + 1;
        logo.Name = logos[i].name;
        logo.Links = logos[i].links;
        logo.Oben = logos[i].oben;
        ASSERT_GT(planner::settings::LogoAuftragEinreihen(logo), 0) << listeText();
    }
    ASSERT_NO_FATAL_FAILURE(uebertragen());
    ASSERT_TRUE(m_fake->file("01.ELG").has_value()) << listeText();
    ASSERT_TRUE(m_fake->file("02.ELG").has_value()) << listeText();

    kopf = kat.KopfzeileSuchen(planner::catalogue::VerzLogo, false);
    ASSERT_GT(kopf, 0);
    EXPECT_EQ(kat.grdGrafik.Cell(planner::catalogue::TabelleGrafik.ColNr, kopf), "(2)");
    EXPECT_TRUE(kat.grdGrafik.Objekt(kopf)->Plus) << "the filled folder shows no \"+\"";
    // Opened by a click on its sign, the folder shows both logos.
    QApplication::setActiveWindow(k->grdGrafik->window());
    QTest::mouseClick(k->grdGrafik->viewport(), Qt::LeftButton, Qt::NoModifier,
                      k->grdGrafik->ZellRechteck(kopf, planner::catalogue::TabelleGrafik.ColPlusMinus).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(kat.grdGrafik.Objekt(kopf)->Minus) << "the folder did not open";
    std::vector<std::int32_t> nummern;
    for (const Logo& l : logos) {
        const std::int32_t nr = itemNummer(l.name);
        ASSERT_GT(nr, 0) << l.name;
        nummern.push_back(nr);
        const int zeile = logoZeile(nr);
        ASSERT_GT(zeile, 0) << l.name;
        EXPECT_TRUE(kat.grdGrafik.Objekt(zeile)->Sichtbar) << l.name;
        EXPECT_GT(kat.grdGrafik.RowHeight(zeile), 0) << l.name;
    }

    // The second logo, seen, is deleted from the device.
    const int zeile = logoZeile(nummern[1]);
    QTest::mouseClick(k->grdGrafik->viewport(), Qt::LeftButton, Qt::NoModifier,
                      k->grdGrafik->ZellRechteck(zeile, planner::catalogue::TabelleGrafik.ColName).center());
    QCoreApplication::processEvents();
    auto* loeschen = k->findChild<QAction*>("mnuVerzeichnisLoeschen");
    ASSERT_NE(loeschen, nullptr);
    boxen.clear();
    loeschen->trigger();
    ASSERT_FALSE(boxen.empty()) << "nothing was asked";
    EXPECT_FALSE(m_fake->file("02.ELG").has_value());
    EXPECT_TRUE(m_fake->file("01.ELG").has_value());
    EXPECT_FALSE(imKatalog(nummern[1]));
    EXPECT_TRUE(imKatalog(nummern[0]));
}

TEST_F(E2ELogoLoeschenTest, ADeletedLogoStaysDeletedAfterTheProgramEndedWithoutItsClose)
{
    // "Sendeplan schließen" and the deletion's question are answered Yes; the
    // jobs waiting at a close are not sent.
    m_antworten = {{texts::GetTextSprache(2548), texts::kIdNo}, {texts::GetTextSprache(398), texts::kIdYes}};
    standardAntwort = texts::kIdYes;
    starten();
    antworten = m_antworten;
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_NO_FATAL_FAILURE(uebertragen());  // what the opening queued

    planner::settings::LogoAuftragDaten logo;
    logo.Datei = bild("Logo", Qt::green).string();
    logo.LogoNr = 1;
    logo.Name = "logo1";
    ASSERT_GT(planner::settings::LogoAuftragEinreihen(logo), 0) << listeText();
    ASSERT_NO_FATAL_FAILURE(uebertragen());
    const std::int32_t nr = itemNummer("logo1");
    ASSERT_GT(nr, 0) << listeText() << boxenText();
    ASSERT_TRUE(m_fake->file("01.ELG").has_value());
    // The tables with the logo reach the device and the archive.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_TRUE(imKatalog(nr));
    const int zeile = logoZeile(nr);
    ASSERT_GT(zeile, 0);

    // Pointed at (the status shows it), selected and deleted from the device.
    auto* k = katalog();
    const QPoint stelle = k->grdGrafik->ZellRechteck(zeile, planner::catalogue::TabelleGrafik.ColName).center();
    QMouseEvent bewegung(QEvent::MouseMove, stelle, k->grdGrafik->viewport()->mapToGlobal(stelle), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(k->grdGrafik->viewport(), &bewegung);
    ASSERT_NE(statusTexte().find("logo1"), std::string::npos) << statusTexte();
    QTest::mouseClick(k->grdGrafik->viewport(), Qt::LeftButton, Qt::NoModifier, stelle);
    QCoreApplication::processEvents();
    auto* loeschen = k->findChild<QAction*>("mnuVerzeichnisLoeschen");
    ASSERT_NE(loeschen, nullptr);
    boxen.clear();
    loeschen->trigger();
    ASSERT_FALSE(boxen.empty()) << "nothing was asked";
    EXPECT_FALSE(m_fake->file("01.ELG").has_value());
    EXPECT_FALSE(fs::exists(archiv(kAlpha) / "01.ELG"));
    EXPECT_FALSE(imKatalog(nr));
    EXPECT_EQ(statusTexte().find("logo1"), std::string::npos) << "the status still shows the deleted logo";

    ASSERT_NO_FATAL_FAILURE(ohneSchliessenNeuStarten());
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    EXPECT_FALSE(imKatalog(nr)) << "the deleted logo is back in the catalogue";
    EXPECT_EQ(logoZeile(nr), 0);
    // The device gets the tables without it with the close.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_EQ(geraeteDatei("Daten.xml").find("logo1"), std::string::npos) << geraeteDatei("Daten.xml");
}

}  // namespace
}  // namespace kavro::kavroplan::test
