// "Sendeplan schließen" on a device opened for the first time, in stand-by
// with its autostart: the status panel, the player strip, the device clock
// and the status bar keep nothing of the closed plan's device, also over the
// timers' next ticks; a plan opened again shows its device once more.
#include "E2EGeraetFixture.h"
#include "PlanResteFixture.h"

#include "planner/weekplan/Ansichten.h"

#include <QAction>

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

}  // namespace
}  // namespace kavro::kavroplan::test
