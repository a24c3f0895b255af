// The maintenance dialog of the settings, through the program's wiring
// against the simulated device: "Gerät initialisieren" on a device whose
// plan is not open leaves the device with its new INI (the standard picture
// keys) and says so; "Reset" with a plan open restarts the device and leaves
// the plan working on its session.
#include "E2EGeraetFixture.h"

#include "exchange/ui/TLoeschen.h"
#include "planner/settings/GeraetLeeren.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TWartung.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace kavro::kavroplan::test {
namespace {

using kavro::planner::settings::ui::TGeraeteKonfiguration;
using kavro::planner::settings::ui::TWartung;

class E2EWartungTest : public E2EGeraetTest
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // The device has teletext: its empty page file goes through KavroLink.
    void installieren(PlanInstallation& i) override { i.programme.emplace_back("KavroLink", KAVROLINK_PROGRAMM); }

    void TearDown() override
    {
        planner::settings::LeerenPauseSetzen(nullptr);
        E2EGeraetTest::TearDown();
    }

    // "Einstellungen", then "Wartung" on the device page: the steps run on
    // the shown maintenance dialog. False when either never showed or
    // "Wartung" was off.
    bool wartung(const std::function<void(TWartung&)>& schritte)
    {
        TGeraeteKonfiguration* d = m_anwendung->einstellungen();
        bool gezeigt = false;
        d->WartungZeigen = [&](TWartung& w) {
            w.show();
            gezeigt = w.isVisible();
            schritte(w);
            if (w.isVisible())
                w.btnClose->click();
        };
        bool frei = false;
        einstellungen([&](TGeraeteKonfiguration& k) {
            frei = k.btnWartung->isEnabled() && k.btnWartung->isVisibleTo(&k);
            if (frei)
                k.btnWartung->click();
        });
        d->WartungZeigen = nullptr;
        EXPECT_TRUE(frei) << "\"Wartung\" is off";
        return gezeigt;
    }

    std::string iniWert(const std::string& ini, const std::string& schluessel) const
    {
        const std::string zeile = "\n" + schluessel + "=";
        const auto p = ("\n" + ini).find(zeile);
        if (p == std::string::npos)
            return {};
        const auto anfang = p + zeile.size() - 1;
        return ini.substr(anfang, ini.find_first_of("\r\n", anfang) - anfang);
    }
};

// "Gerät initialisieren" with no plan open, on the device the main window
// chose at its start: the device is cleared, gets its standard picture and a
// new INI that names it, and the clearing window says it succeeded; "OK"
// closes the maintenance and settings dialogs.
TEST_F(E2EWartungTest, InitialisingTheDeviceLeavesItsNewIniOnTheDevice)
{
    starten();
    fenster().timRootSichernTimer();  // the start chooses the device; its data are not fetched
    ASSERT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_EQ(common::Zustand().oKavro.GeraeteIndex, fenster().cmbKundenNr->findText("Alpha", Qt::MatchContains));
    // Something of an earlier plan that the initialising removes.
    const std::string alt = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\nAlterSchluessel=1\r\n";
    m_fake->putFile(std::to_string(kAlpha) + ".ini", {alt.begin(), alt.end()});
    planner::settings::LeerenPauseSetzen([](std::chrono::milliseconds) {});
    antworten[text(1877)] = texts::kIdYes;

    bool leerenFrei = false;
    std::string meldung;
    bool beideZu = false;
    ASSERT_TRUE(wartung([&](TWartung& w) {
        leerenFrei = w.btnGeraetLeeren->isEnabled();
        w.btnGeraetLeeren->click();
        exchange::ui::TLoeschen* box = w.Loeschen();
        meldung = box->lblText->text().toStdString();
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->btnAbbrechen->isEnabled());
        box->btnAbbrechen->click();
        beideZu = WartenBis([&] { return !w.isVisible() && !m_anwendung->einstellungen()->isVisible(); },
                            std::chrono::seconds(10));
    }));
    EXPECT_TRUE(leerenFrei);
    EXPECT_EQ(meldung, text(1878)) << boxenText();
    EXPECT_TRUE(beideZu);

    const std::string ini = geraeteDatei(std::to_string(kAlpha) + ".ini");
    ASSERT_FALSE(ini.empty()) << "the device holds no INI";
    const std::string nr = iniWert(ini, "Standardbild");
    ASSERT_FALSE(nr.empty()) << ini;
    EXPECT_GT(std::stoi(nr), 0) << ini;
    // The picture the key names is on the device.
    const std::vector<fakecoder::FakeFormat> formate = m_fake->formats();
    EXPECT_TRUE(std::any_of(formate.begin(), formate.end(), [&](const fakecoder::FakeFormat& f) {
        return f.number == static_cast<std::uint32_t>(std::stoi(nr));
    })) << formate.size();
    EXPECT_EQ(ini.find("AlterSchluessel"), std::string::npos) << ini;
    EXPECT_FALSE(exchange::Plan().bPlanOffen);
    EXPECT_FALSE(exchange::SM_Connected());
}

// "Reset" with the plan open: the device restarts (mode 0), and the plan
// stays on its session (no new set-up of the device): its clock runs, and
// an edit afterwards reaches the device when the plan closes.
TEST_F(E2EWartungTest, AResetWithThePlanOpenKeepsThePlanWorking)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    const auto ini = common::Zustand().iniGeraeteNr;
    antworten[text(591)] = texts::kIdYes;
    ASSERT_TRUE(wartung([&](TWartung& w) {
        EXPECT_FALSE(w.btnGeraetLeeren->isEnabled());
        w.btnReset->click();
    }));
    EXPECT_EQ(m_fake->resets(), 1) << boxenText();
    EXPECT_EQ(m_fake->lastResetMode(), 0);
    EXPECT_FALSE(boxGezeigt(592)) << boxenText();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(common::Zustand().oKavro.KundenNr, kAlpha);
    EXPECT_EQ(common::Zustand().iniGeraeteNr, ini) << "the device was set up afresh under the open plan";
    EXPECT_TRUE(fenster().timBlock.isActive()) << "the plan's clock stopped";
    EXPECT_FALSE(exchange::SM_Connected());

    platzieren("NachDemReset", 3, 11 * 90000);
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(11 * 90000)), std::string::npos);
}

}  // namespace
}  // namespace kavro::kavroplan::test
