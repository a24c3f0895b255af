// The maintenance dialog of the settings, through the program's wiring
// against the simulated devices: "Gerät initialisieren" reached the ways an
// operator reaches it (no plan open since the start, right after closing
// the plan of a device with four players, after the device's own plan was
// open) leaves that device's memory with its standard picture and new INI
// only, touches no other device, says so in a clearing window that fits the
// screen and takes Return, and every plan opened afterwards runs its clock
// and status; "Reset" with a plan open restarts the device and leaves the
// plan working on its session.
#include "E2EGeraetFixture.h"

#include "exchange/ui/TLoeschen.h"
#include "planner/settings/GeraetLeeren.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TWartung.h"
#include "planner/weekplan/Ansichten.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cctype>

namespace kavro::kavroplan::test {
namespace {

using kavro::planner::settings::ui::TGeraeteKonfiguration;
using kavro::planner::settings::ui::TWartung;

class E2EWartungTest : public E2EGeraetTest
{
protected:
    static constexpr int kGamma = 4712;

    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // The device has teletext: its empty page file goes through KavroLink.
    // Beside Alpha a second real device, "Gamma", with four players.
    void installieren(PlanInstallation& i) override
    {
        i.programme.emplace_back("KavroLink", KAVROLINK_PROGRAMM);
        fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
        cfg.customerNr = kGamma;
        // No teletext: its opening asks nothing about page files.
        cfg.profile->players.assign(4, fakecoder::PlayerProfile{.slot = 1});
        cfg.profile->pages = 65535;
        cfg.memoryDir = m_installation.path() / "Geraet4712";
        m_gamma = std::make_unique<fakecoder::FakeCoder>(cfg);
        std::string fehler;
        ASSERT_TRUE(m_gamma->start(&fehler)) << fehler;
        m_gamma->setClockOffset(std::chrono::seconds(0));
        const std::string ini = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\n[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_gamma->putFile(std::to_string(kGamma) + ".ini", {ini.begin(), ini.end()});
        i.geraete.push_back({.nr = kGamma, .name = "Gamma", .ip = m_gamma->address(), .timeOut = 20,
                             .offline = false, .duplikatpfad = archiv(kGamma)});
        fs::create_directories(archiv(kGamma) / "Data");
    }

    void TearDown() override
    {
        planner::settings::LeerenPauseSetzen(nullptr);
        E2EGeraetTest::TearDown();
        m_gamma.reset();
    }

    // "Einstellungen", the device of that name chosen in the dialog's list
    // (none: the one the dialog shows), then "Wartung" on the device page:
    // the steps run on the shown maintenance dialog. False when either never
    // showed or "Wartung" was off.
    bool wartung(const std::function<void(TWartung&)>& schritte, const std::string& geraet = {})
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
            if (!geraet.empty()) {
                const auto treffer = k.lstGeraete->findItems(QString::fromStdString(geraet), Qt::MatchContains);
                ASSERT_EQ(treffer.size(), 1) << geraet;
                const QRect zeile = k.lstGeraete->visualItemRect(treffer.front());
                QTest::mouseClick(k.lstGeraete->viewport(), Qt::LeftButton, {}, zeile.center());
                ASSERT_EQ(k.lstGeraete->currentItem(), treffer.front());
            }
            frei = k.btnWartung->isEnabled() && k.btnWartung->isVisibleTo(&k);
            if (frei)
                k.btnWartung->click();
        });
        d->WartungZeigen = nullptr;
        EXPECT_TRUE(frei) << "\"Wartung\" is off";
        return gezeigt;
    }

    // What the clearing window showed, and how it sat on the screen.
    struct Initialisierung {
        bool frei = false;         // "Gerät initialisieren" could be pressed
        std::string meldung;       // the window's text once it was done
        bool imBildschirm = false;  // the whole window, its button included, on the screen
        bool zu = false;           // Return closed it, the maintenance and the settings dialog
    };

    // "Gerät initialisieren" on the named device, confirmed; Return on the
    // clearing window once it is done.
    Initialisierung initialisieren(const std::string& geraet)
    {
        planner::settings::LeerenPauseSetzen([](std::chrono::milliseconds) {});
        antworten[text(1877)] = texts::kIdYes;
        Initialisierung e;
        const bool gezeigt = wartung(
            [&](TWartung& w) {
                e.frei = w.btnGeraetLeeren->isEnabled();
                if (!e.frei)
                    return;
                w.btnGeraetLeeren->click();
                exchange::ui::TLoeschen* box = w.Loeschen();
                EXPECT_TRUE(box->isVisible());
                EXPECT_TRUE(box->btnAbbrechen->isEnabled());
                e.meldung = box->lblText->text().toStdString();
                const QRect bildschirm = box->screen()->availableGeometry();
                const QRect knopf(box->mapToGlobal(box->btnAbbrechen->pos()), box->btnAbbrechen->size());
                e.imBildschirm = bildschirm.contains(box->frameGeometry()) && box->rect().contains(
                                     box->btnAbbrechen->geometry()) && bildschirm.contains(knopf);
                QTest::keyClick(box, Qt::Key_Return);
                e.zu = WartenBis([&] {
                    return !box->isVisible() && !w.isVisible() && !m_anwendung->einstellungen()->isVisible();
                });
            },
            geraet);
        EXPECT_TRUE(gezeigt);
        return e;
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

    // A device's memory folder: every file with its content.
    static std::map<std::string, std::string> speicher(const fs::path& ordner)
    {
        std::map<std::string, std::string> r;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(ordner, ec))
            if (e.is_regular_file())
                r[fs::relative(e.path(), ordner).generic_string()] = DateiText(e.path());
        return r;
    }

    // What an earlier plan left on Alpha: clips, its tables, side files.
    void alphaBefuellen()
    {
        for (std::uint32_t nr : {301u, 302u}) {
            fakecoder::FakeFormat f;
            f.number = nr;
            f.type = 14;
            f.name = "Clip " + std::to_string(nr);
            f.frames = 250;
            f.data.assign(1000, 0x47);
            m_fake->putFormat(f);
        }
        for (const char* tabelle : {"Block.xml", "Blockzeit.xml", "Daten.xml", "DatenBlock.xml", "Verzeichnis.xml"})
            m_fake->putFile(tabelle, {'<', 'x', '/', '>'});
        const std::string alt = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\nAlterSchluessel=1\r\n";
        m_fake->putFile(std::to_string(kAlpha) + ".ini", {alt.begin(), alt.end()});
        m_fake->putFile("Logo1.ELG", {'x'});
        // Its archive as a send left it: the tables and an INI of the old plan.
        const fs::path archivData = archiv(kAlpha) / "Data";
        for (const char* tabelle : {"Block.xml", "Blockzeit.xml", "Daten.xml", "DatenBlock.xml", "Verzeichnis.xml"})
            std::ofstream(archivData / tabelle, std::ios::binary) << "<x/>";
        std::ofstream(archivData / (std::to_string(kAlpha) + ".ini"), std::ios::binary)
            << "[KavroDeck]\r\nStandardbild=0\r\nBlockStartStandard=0\r\n";
    }

    // Alpha's archive after "Gerät initialisieren" follows the device: no
    // plan table.
    void alphasArchivFolgt()
    {
        const fs::path archivData = archiv(kAlpha) / "Data";
        for (const char* tabelle : {"Block.xml", "Blockzeit.xml", "Daten.xml", "DatenBlock.xml", "Verzeichnis.xml",
                                    "DatenVerzeichnis.xml"})
            EXPECT_FALSE(fs::exists(archivData / tabelle)) << tabelle;
        // Its INI is the device's new one: the old plan's player settings
        // ("Standardbild=0", "BlockStartStandard=0") are gone with the plan.
        const std::string ini = geraeteDatei(std::to_string(kAlpha) + ".ini");
        const std::string archivIni = DateiText(archivData / (std::to_string(kAlpha) + ".ini"));
        EXPECT_EQ(iniWert(archivIni, "Standardbild"), iniWert(ini, "Standardbild"))
            << archivIni << "\n" << ini << DateiText(m_installation.path() / "Data" / "Log.txt");
        EXPECT_EQ(iniWert(archivIni, "BlockStartStandard"), "") << archivIni;
    }

    // Alpha's memory after "Gerät initialisieren": no clip but its standard
    // picture, no table, no side file, the new INI naming the picture, the
    // stop script of its one player only; no connection marker left.
    void alphaIstInitialisiert()
    {
        const auto dateien = speicher(m_fake->memoryDir());
        std::string liste;
        for (const auto& [name, inhalt] : dateien)
            liste += name + "\n";
        const std::string ini = geraeteDatei(std::to_string(kAlpha) + ".ini");
        ASSERT_FALSE(ini.empty()) << "the device holds no INI\n" << liste;
        EXPECT_EQ(ini.find("AlterSchluessel"), std::string::npos) << ini;
        const std::string nr = iniWert(ini, "Standardbild");
        ASSERT_FALSE(nr.empty()) << ini;
        EXPECT_EQ(iniWert(ini, "Standardbild_2"), "") << ini;
        // Nothing but the standard pictures: no bit rate, no default block
        // start (a missing key stands for "nach Clipende").
        EXPECT_EQ(iniWert(ini, "Bitrate"), "") << ini;
        EXPECT_EQ(iniWert(ini, "BlockStartStandard"), "") << ini;
        const std::vector<fakecoder::FakeFormat> formate = m_fake->formats();
        ASSERT_FALSE(formate.empty()) << liste;
        for (const fakecoder::FakeFormat& f : formate)
            EXPECT_EQ(f.number, static_cast<std::uint32_t>(std::stoi(nr))) << f.name;
        for (const auto& [name, inhalt] : dateien) {
            std::string klein = name;
            std::transform(klein.begin(), klein.end(), klein.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_FALSE(klein.ends_with(".xml")) << name;
            EXPECT_FALSE(klein.ends_with(".elg")) << name;
            EXPECT_NE(klein, "kavro.ini");
            EXPECT_EQ(klein.find("@playscr_"), std::string::npos) << name;
        }
        EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("#INSTANT /N"), std::string::npos) << liste;
    }

    // Alpha's plan opened afterwards runs: the header clock ticks, the status
    // shows the device's autostart.
    void alphaPlanLaeuft()
    {
        TfSendeliste& f = fenster();
        if (!f.PanelAnsichten[planner::weekplan::PanelSendeStatus]->isChecked())
            f.PanelAnsichten[planner::weekplan::PanelSendeStatus]->trigger();
        ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
        EXPECT_FALSE(exchange::Plan().bGeraetWirdGeleert);
        ASSERT_TRUE(WartenBis([&] { return !f.lblZeit->text().isEmpty(); })) << "no header clock";
        const QString erste = f.lblZeit->text();
        EXPECT_TRUE(WartenBis([&] { return f.lblZeit->text() != erste; })) << "the header clock stands";
        const QString autostart =
            QString::fromStdString(texts::GetTextSprache(967) + ": " + texts::GetTextSprache(890));
        EXPECT_TRUE(WartenBis([&] { return f.lblBlockJetzt->text() == autostart; }))
            << "the status stands: " << f.lblBlockJetzt->text().toStdString();
    }

    std::unique_ptr<fakecoder::FakeCoder> m_gamma;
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

// The three ways an operator reaches "Gerät initialisieren" for Alpha: no
// plan opened since the start; right after closing Gamma's plan (four
// players) with "Nein"; after Alpha's own plan was open and closed. Each
// time Alpha ends up cleared, Gamma's memory is as it was, and Alpha's plan
// opened afterwards runs.
enum class Weg { OhnePlan, NachGammasPlan, NachEigenemPlan };

class E2EInitialisierenTest : public E2EWartungTest, public ::testing::WithParamInterface<Weg>
{
};

TEST_P(E2EInitialisierenTest, OnlyThisDeviceIsClearedAndItsPlanRunsAfterwards)
{
    TfSendeliste& f = starten();
    fenster().timRootSichernTimer();
    antworten[text(2548)] = texts::kIdNo;
    switch (GetParam()) {
    case Weg::OhnePlan:
        alphaBefuellen();
        break;
    case Weg::NachGammasPlan: {
        alphaBefuellen();
        const int i = f.cmbKundenNr->findText("Gamma", Qt::MatchContains);
        ASSERT_GE(i, 0);
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
        f.menVerbinden->trigger();
        ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
        ASSERT_EQ(common::Zustand().Player.size(), 4u);
        f.menVerbindungTrennen->trigger();
        ASSERT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
        break;
    }
    case Weg::NachEigenemPlan:
        ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
        platzieren("VorDemInitialisieren", 3, 11 * 90000);
        // The plan open: the device cannot be initialised.
        EXPECT_FALSE(initialisieren("Alpha").frei);
        f.menVerbindungTrennen->trigger();
        ASSERT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
        ASSERT_FALSE(geraeteDatei("Blockzeit.xml").empty()) << "the closed plan left no tables on the device";
        break;
    }
    const auto gammaVorher = speicher(m_gamma->memoryDir());

    const Initialisierung e = initialisieren("Alpha");
    ASSERT_TRUE(e.frei);
    EXPECT_EQ(e.meldung, text(1878)) << boxenText();
    EXPECT_TRUE(e.imBildschirm);
    EXPECT_TRUE(e.zu);
    EXPECT_FALSE(exchange::Plan().bPlanOffen);
    EXPECT_FALSE(exchange::Plan().bGeraetWirdGeleert) << "the clearing mark outlived the settings dialog";
    EXPECT_FALSE(exchange::SM_Connected());
    alphaIstInitialisiert();
    alphasArchivFolgt();
    EXPECT_TRUE(speicher(m_gamma->memoryDir()) == gammaVorher) << "Gamma's memory changed";

    // An initialised device is no plan that failed to load.
    boxen.clear();
    alphaPlanLaeuft();
    for (const texts::BoxAnfrage& b : boxen)
        EXPECT_NE(b.caption, text(1953)) << b.text;
    EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz) << boxenText();
}

// "Gerät initialisieren" with no plan open, then the program ended and
// started again: the archive still follows the device, and the first
// opening reads an empty plan, asking nothing about tables that failed to
// load; it runs.
TEST_F(E2EWartungTest, AfterInitialisingAndARestartTheArchiveFollowsTheDevice)
{
    starten();
    fenster().timRootSichernTimer();
    antworten[text(2548)] = texts::kIdNo;
    alphaBefuellen();
    const Initialisierung e = initialisieren("Alpha");
    ASSERT_TRUE(e.frei);
    ASSERT_EQ(e.meldung, text(1878)) << boxenText();
    alphaIstInitialisiert();

    beenden();
    starten();
    fenster().timRootSichernTimer();
    alphasArchivFolgt();
    boxen.clear();
    alphaPlanLaeuft();
    for (const texts::BoxAnfrage& b : boxen)
        EXPECT_NE(b.caption, text(1953)) << b.text;
    EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz) << boxenText();
}

INSTANTIATE_TEST_SUITE_P(Wege, E2EInitialisierenTest,
                         ::testing::Values(Weg::OhnePlan, Weg::NachGammasPlan, Weg::NachEigenemPlan),
                         [](const ::testing::TestParamInfo<Weg>& i) {
                             switch (i.param) {
                             case Weg::OhnePlan:
                                 return std::string("NoPlanOpenSinceTheStart");
                             case Weg::NachGammasPlan:
                                 return std::string("RightAfterClosingAFourPlayerDevicesPlan");
                             case Weg::NachEigenemPlan:
                                 return std::string("AfterItsOwnPlanWasOpen");
                             }
                             return std::string();
                         });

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
