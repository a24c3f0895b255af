// "Sendeplan schließen" on a device opened for the first time, in stand-by
// with its autostart: the status panel, the player strip, the device clock
// and the status bar keep nothing of the closed plan's device, also over the
// timers' next ticks; a plan opened again shows its device once more. A long
// clip name stays cut in the catalogue over a close and an opening.
#include "E2EGeraetFixture.h"
#include "PlanResteFixture.h"

#include "common/Inhaltsnummer.h"
#include "common/cDaten.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/Ansichten.h"
#include "platform/TextCodec.h"

#include <QAction>
#include <QTest>

namespace kavro::kavroplan::test {
namespace {

TEST_F(E2EGeraetTest, ClosingANewDevicesPlanClearsTheStatusPanel)
{
    TfSendeliste& f = starten();
    if (!f.PanelAnsichten[planner::weekplan::PanelSendeStatus]->isChecked())
        f.PanelAnsichten[planner::weekplan::PanelSendeStatus]->trigger();
    const QString autostart =
        QString::fromStdString(texts::GetTextSprache(967) + ": " + texts::GetTextSprache(890));
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
        // The device stands by: its autostart in the header, its player's button.
        ASSERT_TRUE(WartenBis([&] { return f.lblBlockJetzt->text() == autostart; }))
            << f.lblBlockJetzt->text().toStdString() << boxenText();
        ASSERT_TRUE(WartenBis([&] { return !f.lblZeit->text().isEmpty(); }));
        EXPECT_EQ(f.PlayerKnoepfe->Anzahl(), 1);

        f.menVerbindungTrennen->trigger();
        ASSERT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
        EXPECT_EQ(PlanReste(f), std::vector<std::string>{});
        EXPECT_EQ(PlanResteNachDenTimern(f), std::vector<std::string>{});
    }
}

// A clip named longer than the catalogue keeps names: the device holds the
// whole name, the catalogue its first 34 characters and "~" (counted in
// characters, umlauts among them), also once the plan was closed and opened
// again. Renamed in the catalogue; then renamed on the device while the plan
// was closed, which the opening's comparison with the device's memory takes
// over.
TEST_F(E2EGeraetTest, ALongClipNameStaysCutInTheCatalogueAfterReopening)
{
    constexpr std::int32_t kNr = 301;
    fakecoder::FakeFormat clip;
    clip.number = kNr;
    clip.type = 14;
    clip.name = "Clip 301";
    clip.sub = common::BildNrKodieren(0x0600, 1, 25);
    clip.frames = 250;
    clip.data.assign(4096, 0x47);
    m_fake->putFormat(clip);
    const auto geraeteName = [&] {
        const auto f = m_fake->format(14, kNr);
        return f ? platform::decodeToUtf8(f->name, platform::CodePage::Cp1252) : std::string("(none)");
    };
    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    // The item's name in the catalogue's table and in its file grid's row.
    const auto katalogName = [&] {
        common::cDaten d;
        std::string name = d.LadenDatenID(kNr) ? d.Name : std::string("(none)");
        // The device memory folder opened as the operator opens it.
        planner::catalogue::Katalog& k = katalog->katalog;
        const int kopf = k.KopfzeileSuchen(planner::catalogue::VerzGeraetespeicher, false);
        if (kopf > 0 && !k.grdGrafik.Objekt(kopf)->Minus) {
            QApplication::setActiveWindow(katalog->grdGrafik->window());
            const QPoint p =
                katalog->grdGrafik->ZellRechteck(kopf, planner::catalogue::TabelleGrafik.ColPlusMinus).center();
            QTest::mouseClick(katalog->grdGrafik->viewport(), Qt::LeftButton, Qt::NoModifier, p);
            QCoreApplication::processEvents();
        }
        bool zeile = false;
        for (int r = 1; r < k.grdGrafik.RowCount(); ++r) {
            const auto* o = k.grdGrafik.Objekt(r);
            if (!o || o->block || o->DatenID != kNr)
                continue;
            zeile = true;
            if (o->Name != name)
                name += " | grid: " + o->Name;
        }
        return zeile ? name : name + " | no grid row";
    };
    const auto schliessen = [&] {
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();
        skripteUebernehmen();  // the device plays what it was sent
    };
    const auto oeffnen = [&] {
        ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
        ASSERT_FALSE(common::Zustand().oKavro.Schreibschutz) << boxenText();
    };

    starten();
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
            katalog = k;
    ASSERT_NE(katalog, nullptr);
    ASSERT_EQ(katalogName(), "Clip 301") << boxenText();

    // 37 characters, 40 bytes.
    const std::string umbenannt = "Wetterbericht für Übermorgen, Ölpreis";
    ASSERT_EQ(platform::decodeUtf8(umbenannt).size(), 37u);
    std::string fehler;
    ASSERT_TRUE(katalog->katalog.DateiNameAendern(kNr, umbenannt, &fehler)) << fehler << boxenText();
    EXPECT_EQ(geraeteName(), umbenannt);
    EXPECT_EQ(katalogName(), "Wetterbericht für Übermorgen, Ölpr~");
    ASSERT_NO_FATAL_FAILURE(schliessen());
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    EXPECT_EQ(geraeteName(), umbenannt);
    EXPECT_EQ(katalogName(), "Wetterbericht für Übermorgen, Ölpr~");

    // Another PC renamed the clip on the device meanwhile.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    const std::string anderswo = "Sportschau vom Sonntag: Ärger im Tor";
    ASSERT_EQ(platform::decodeUtf8(anderswo).size(), 36u);
    clip.name = platform::encodeFromUtf8(anderswo, platform::CodePage::Cp1252).value();
    m_fake->putFormat(clip);
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    EXPECT_EQ(geraeteName(), anderswo);
    EXPECT_EQ(katalogName(), "Sportschau vom Sonntag: Ärger im T~");
}

}  // namespace
}  // namespace kavro::kavroplan::test
