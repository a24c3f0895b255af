// The demo device, whose tables another writer (KavroDemo) put there, end
// to end: a time mark set from the catalogue and sent with F9 leaves the
// device with the archive's tables, and after a manual start a new time
// mark plays under its own name in the play-out status (the number the
// script carries after "/ID:" finds its entry again).
#include "DemoGeraetFixture.h"

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/ui/KatalogZeitmarkeKanalbilder.h"
#include "planner/catalogue/ui/TZeitEingabe.h"
#include "planner/catalogue/ui/TZeitmarke.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::weekplan::ui::TfSendeliste;

constexpr std::int32_t kFramesMinute = 1500;
constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit0550 = 5 * 90000 + 50 * kFramesMinute;

std::string Datei(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder tree with its bytes.
std::map<std::string, std::string> Dateien(const fs::path& ordner)
{
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (e.is_regular_file())
            m[fs::relative(e.path(), ordner).string()] = Datei(e.path());
    return m;
}

std::string Unterschiede(const std::map<std::string, std::string>& vorher,
                         const std::map<std::string, std::string>& nachher)
{
    std::string s;
    for (const auto& [name, inhalt] : vorher) {
        const auto it = nachher.find(name);
        if (it == nachher.end())
            s += name + " is gone\n";
        else if (it->second != inhalt)
            s += name + " changed\n";
    }
    for (const auto& [name, inhalt] : nachher)
        if (!vorher.count(name))
            s += name + " is new\n";
    return s;
}

class E2EDemoSendenTest : public DemoGeraetTest
{
protected:
    void SetUp() override
    {
        m_mitArchiv = true;
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        PlanInstallation i = demoInstallation();
        i.einstellungen = m_einstellungen;
        einrichten(i);
    }

    // Further lines of the per-PC settings (set before SetUp).
    std::string m_einstellungen;
    // The answer to sending the waiting jobs when the plan ends.
    int m_auftraegeSenden = texts::kIdNo;

    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // Four players, as the demo's device is often run (a fixture may set
    // another count before SetUp).
    void geraetAnpassen(fakecoder::FakeConfig& cfg) override
    {
        if (cfg.profile)
            cfg.profile->players.resize(m_spieler, cfg.profile->players.front());
    }
    std::size_t m_spieler = 4;

    fs::path archivData() const { return m_installation.path() / "Data" / "Archiv" / std::to_string(m_nr) / "Data"; }

    std::string geraeteDatei(const std::string& name) const
    {
        const auto d = m_fake->file(name);
        return d ? std::string(d->begin(), d->end()) : std::string();
    }

    static std::int32_t blockID(const std::string& name)
    {
        common::cBlock b;
        b.SetFilter(common::Filter::gleich("Name", common::Wert{name}));
        b.AlleLaden();
        return b.Bloecke.empty() ? 0 : b.Bloecke.front()->BlockID;
    }

    // "Zeitmarke setzen ..." of the block catalogue on the block's heading,
    // the dialog given a weekday and a start and confirmed with OK.
    void zeitmarkeSetzen(const std::string& block, std::int32_t tag, std::int32_t zeit, bool wiederholen = false)
    {
        ASSERT_NE(m_katalog, nullptr);
        planner::catalogue::Katalog& k = m_katalog->katalog;
        const std::int32_t id = blockID(block);
        ASSERT_GT(id, 0) << block;
        k.BlockLaden();
        const int kopf = k.KopfzeileSuchen(id, true);
        ASSERT_GT(kopf, 0) << block;
        k.grdBlock.Row = kopf;
        bool gezeigt = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<planner::catalogue::ui::TZeitmarke*>(QApplication::activeModalWidget());
            if (!d)
                return;
            gezeigt = true;
            d->cmbWochentag->setCurrentIndex(tag - 1);
            d->oZeitEingabe->FramesSetzen(zeit);
            if (d->chkWiederholen->isChecked() != wiederholen)
                d->chkWiederholen->click();
            d->btnOK->click();
        });
        EXPECT_EQ(planner::catalogue::ui::mnuBlockZeitmarkeClick(*m_katalog), QDialog::Accepted) << boxenText();
        EXPECT_TRUE(gezeigt);
    }

    // The plan's entries of a block at a weekday and start.
    static int eintraege(std::int32_t block, std::int32_t tag, std::int32_t zeit)
    {
        common::cBlockZeiten z;
        z.SetFilter(common::Filter::gleich("BlockID", block) && common::Filter::gleich("Tag", tag) &&
                    common::Filter::gleich("Zeit", zeit));
        z.AlleLaden();
        return static_cast<int>(z.BlockZeiten.size());
    }
};

// F9 after a time mark on a device whose tables the demo wrote: the device
// gets the tables the archive holds (not only the play script and the
// stamp), so that a second PC reading the plan from the device finds the
// entry the device plays.
TEST_F(E2EDemoSendenTest, F9AfterATimeMarkLeavesTheDeviceWithTheArchivesTables)
{
    TfSendeliste& f = startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    const std::string zeitenVorher = geraeteDatei("Blockzeit.xml");
    ASSERT_FALSE(zeitenVorher.empty()) << "the demo wrote no tables to the device";

    zeitmarkeSetzen("Demo Clips", kMittwoch, kZeit0550);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(eintraege(blockID("Demo Clips"), kMittwoch, kZeit0550), 1) << boxenText();

    // "Daten Senden" is offered once the send timer saw the change.
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "the change was never offered for sending";
    f.menSenden->trigger();
    ASSERT_TRUE(WartenBis([&] { return geraeteDatei("@PlaySCR.dat").find("!3-05:50:00:00") != std::string::npos; },
                          std::chrono::seconds(60)))
        << boxenText();
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    const std::string zeitenArchiv = Datei(archivData() / "Blockzeit.xml");
    ASSERT_NE(zeitenArchiv.find("\"" + std::to_string(kZeit0550) + "\""), std::string::npos) << zeitenArchiv;
    EXPECT_NE(geraeteDatei("Blockzeit.xml"), zeitenVorher);
    for (const char* tabelle : {"Daten.xml", "Block.xml", "DatenBlock.xml", "Blockzeit.xml"})
        EXPECT_EQ(geraeteDatei(tabelle), Datei(archivData() / tabelle)) << tabelle << "\n" << boxenText();
}

// A manual start ("Sofort") takes the next entry ID; a time mark set after
// it gets another ID than its ScriptID. Sent with F9 and played by the
// device, the play-out status names the block of that time mark, and the
// week plan finds the entry by the number the device reports.
TEST_F(E2EDemoSendenTest, ATimeMarkAfterAManualStartPlaysUnderItsOwnName)
{
    TfSendeliste& f = startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    auto* statusAnsicht = f.findChild<QAction*>("Sendestatus1");
    ASSERT_NE(statusAnsicht, nullptr);
    if (!statusAnsicht->isChecked())
        statusAnsicht->trigger();
    ASSERT_TRUE(planner::weekplan::Ansicht().SendestatusAngezeigt);

    const std::int32_t bilder = blockID("Demo Bilder");
    const std::int32_t clips = blockID("Demo Clips");
    ASSERT_GT(bilder, 0);
    ASSERT_GT(clips, 0);
    m_katalog->katalog.BlockStartenPublic(bilder, common::TBlockStart::Sofort, false, false, 0);
    ASSERT_TRUE(WartenBis([&] { return geraeteDatei("@PlaySCR.dat").find("#INSTANT") != std::string::npos; }))
        << boxenText();

    // Three minutes ahead on the device's clock (the device runs with the PC's): past the
    // near-term check, which would ask about it.
    const common::DatumZeit jetzt = common::PcZeitJetzt();
    const std::int32_t minute = common::DatumZeitInFrames(jetzt) / kFramesMinute * kFramesMinute;
    std::int32_t tag = common::WochentagHeute();
    std::int32_t zeit = minute + 3 * kFramesMinute;
    // The demo's blocks start on the full hour; the time mark keeps clear of them.
    if (zeit % 90000 == 0)
        zeit += kFramesMinute;
    if (zeit >= 24 * 90000) {
        zeit -= 24 * 90000;
        tag = tag % 7 + 1;
    }
    zeitmarkeSetzen("Demo Clips", tag, zeit);
    if (HasFatalFailure())
        return;
    common::cBlockZeiten neu;
    neu.SetFilter(common::Filter::gleich("BlockID", clips) && common::Filter::gleich("Tag", tag) &&
                  common::Filter::gleich("Zeit", zeit));
    neu.AlleLaden();
    ASSERT_EQ(neu.BlockZeiten.size(), 1u) << boxenText();
    const std::int32_t eintrag = neu.BlockZeiten.front()->ID;

    // "Daten Senden" is offered once the send timer saw the change.
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "the change was never offered for sending";
    f.menSenden->trigger();
    char startzeile[32];
    std::snprintf(startzeile, sizeof startzeile, "!%d-%02d:%02d:00:00", tag % 7, zeit / 90000,
                  zeit / kFramesMinute % 60);
    ASSERT_TRUE(WartenBis([&] { return geraeteDatei("@PlaySCR.dat").find(startzeile) != std::string::npos; },
                          std::chrono::seconds(60)))
        << startzeile << "\n" << boxenText() << geraeteDatei("@PlaySCR.dat");
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));

    // The device's clock just past the time mark: it plays the block (once, 14 s).
    const auto bis = std::chrono::seconds((zeit + 50) / 25) - std::chrono::seconds(common::DatumZeitInFrames(jetzt) / 25);
    m_fake->setClockOffset(bis + std::chrono::hours(24) * ((tag - common::WochentagHeute() + 7) % 7));
    const std::string zeile = [&] {
        const std::string skript = geraeteDatei("@PlaySCR.dat");
        const std::size_t p = skript.find(startzeile);
        return skript.substr(p, skript.find('\r', p) - p);
    }();
    const std::size_t id = zeile.find("/ID:");
    ASSERT_NE(id, std::string::npos) << zeile;
    const std::int32_t nummer = std::stoi(zeile.substr(id + 4));

    bool erreicht = f.Playout().PlayListAnzeigen(0, true);
    ASSERT_TRUE(erreicht) << boxenText();
    EXPECT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, nummer) << zeile;
    EXPECT_EQ(f.Playout().Status.Kopf, text(967) + ": Demo Clips") << zeile;
    EXPECT_EQ(exchange::Plan().LaufenderBlock.BlockID, clips);
    EXPECT_EQ(planner::weekplan::WochenplanModell().EintragZumScript(nummer), eintrag) << zeile;
}

// The demo's device as it comes, one player: its tables came from another
// writer, so every send must compare them with what the device holds.
class E2EDemoEinSpielerTest : public E2EDemoSendenTest
{
protected:
    void SetUp() override
    {
        m_spieler = 1;
        E2EDemoSendenTest::SetUp();
    }

    // F9 once it is offered; done when the device's play script holds the
    // start line (or, enthalten false, no longer holds it) and the send ended.
    void senden(TfSendeliste& f, const std::string& startzeile, bool enthalten)
    {
        ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "nothing offered for sending";
        f.menSenden->trigger();
        ASSERT_TRUE(WartenBis([&] { return (geraeteDatei("@PlaySCR.dat").find(startzeile) != std::string::npos) == enthalten; },
                              std::chrono::seconds(60)))
            << startzeile << "\n" << boxenText() << geraeteDatei("@PlaySCR.dat");
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    }

    // The plan tables whose bytes on the device are not the archive's.
    std::string abweichendeTabellen() const
    {
        std::string s;
        for (const char* t : {"Daten.xml", "Block.xml", "DatenBlock.xml", "Blockzeit.xml", "Verzeichnis.xml",
                              "DatenVerzeichnis.xml"})
            if (geraeteDatei(t) != Datei(archivData() / t))
                s += std::string(t) + " ";
        return s;
    }

    // Two time marks, each sent with F9, then the plan closed: after each
    // step the device holds every table as the archive holds it, not the
    // demo's.
    void zweiZeitmarkenSendenUndSchliessen()
    {
        TfSendeliste& f = startenBisPlanOffen();
        if (HasFatalFailure())
            return;
        const std::string zeitenDemo = geraeteDatei("Blockzeit.xml");
        ASSERT_FALSE(zeitenDemo.empty()) << "the demo wrote no tables to the device";

        zeitmarkeSetzen("Demo Clips", kDienstag, kZeit2245);
        if (HasFatalFailure())
            return;
        senden(f, "!2-22:45:00:00", true);
        if (HasFatalFailure())
            return;
        EXPECT_NE(geraeteDatei("Blockzeit.xml"), zeitenDemo);
        EXPECT_EQ(abweichendeTabellen(), "") << boxenText();

        zeitmarkeSetzen("Demo Bilder", kDienstag, kZeit2248, true);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(eintraege(blockID("Demo Bilder"), kDienstag, kZeit2248), 1) << boxenText();
        senden(f, "!2-22:48:00:00 /R", true);
        if (HasFatalFailure())
            return;
        EXPECT_NE(geraeteDatei("Blockzeit.xml").find("\"" + std::to_string(kZeit2248) + "\""), std::string::npos);
        EXPECT_EQ(abweichendeTabellen(), "") << boxenText();

        antworten[text(2548)] = m_auftraegeSenden;
        f.menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                              std::chrono::seconds(120)))
            << boxenText();
        EXPECT_EQ(abweichendeTabellen(), "") << boxenText();
    }

    // The demo's first start (the plan opened and the session ended
    // unchanged: the plan closed, or the program's window closed), then a
    // start without the device: the plan opens from the archive, and its
    // close leaves every byte of the archive as it was.
    void offlineBlick(bool fensterSchliessen)
    {
        startenBisPlanOffen();
        if (HasFatalFailure())
            return;
        antworten[text(2548)] = m_auftraegeSenden;
        if (fensterSchliessen) {
            fenster().close();
            ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen && !exchange::SendenLaeuft(); },
                                  std::chrono::seconds(120)))
                << boxenText();
        } else {
            fenster().menVerbindungTrennen->trigger();
            ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                                  std::chrono::seconds(120)))
                << boxenText();
        }
        beenden();
        const fs::path archiv = archivData().parent_path();
        const auto vorher = Dateien(archiv);
        m_fake->stop();

        startenBisPlanOffen();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(common::Zustand().oKavro.Offline);
        antworten[text(2548)] = m_auftraegeSenden;
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                              std::chrono::seconds(120)))
            << boxenText();
        EXPECT_EQ(Unterschiede(vorher, Dateien(archiv)), "") << boxenText() << logText();
    }

    std::string logText() const { return Datei(m_installation.path() / "Data" / "Log.txt"); }

    static constexpr std::int32_t kDienstag = 2;
    static constexpr std::int32_t kZeit2245 = 22 * 90000 + 45 * kFramesMinute;
    static constexpr std::int32_t kZeit2248 = 22 * 90000 + 48 * kFramesMinute;
};

// Two time marks, each sent with F9, then the plan closed: after each step
// the device holds every table as the archive holds it, not the demo's.
TEST_F(E2EDemoEinSpielerTest, EverySendLeavesTheDeviceWithTheArchivesTables)
{
    zweiZeitmarkenSendenUndSchliessen();
}

// The demo as "./kavro run" makes it on a first start: content, device
// memory and archive (with the items' files) by the demo script itself, a
// device number of the installation's own, the start's view "Redaktion"
// (week plan, catalogue and play-out status).
class E2EDemoSkriptTest : public E2EDemoEinSpielerTest
{
protected:
    void SetUp() override
    {
        m_demoSkript = true;
        m_nr = 23456;
        m_einstellungen = "[Anzeige]\r\nAnsicht=R\r\n";
        m_auftraegeSenden = texts::kIdYes;
        E2EDemoEinSpielerTest::SetUp();
    }
};

TEST_F(E2EDemoSkriptTest, EverySendLeavesTheDeviceWithTheArchivesTables)
{
    zweiZeitmarkenSendenUndSchliessen();
}

// The same in the demo's second session, the program ended after a first
// one that changed nothing: the plan now comes from the device.
TEST_F(E2EDemoSkriptTest, InTheSecondSessionEverySendLeavesTheDeviceWithTheArchivesTables)
{
    startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    antworten[text(2548)] = m_auftraegeSenden;
    fenster().close();
    ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen && !exchange::SendenLaeuft(); },
                          std::chrono::seconds(120)))
        << boxenText();
    beenden();
    zweiZeitmarkenSendenUndSchliessen();
}

// An undone time mark and its redo, each sent with F9: the device's table
// follows the window as the play script does.
TEST_F(E2EDemoEinSpielerTest, UndoAndRedoReachTheDevicesTable)
{
    TfSendeliste& f = startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    const std::string marke = "\"" + std::to_string(kZeit2245) + "\"";
    zeitmarkeSetzen("Demo Clips", kDienstag, kZeit2245);
    if (HasFatalFailure())
        return;
    senden(f, "!2-22:45:00:00", true);
    if (HasFatalFailure())
        return;
    ASSERT_NE(geraeteDatei("Blockzeit.xml").find(marke), std::string::npos);

    ASSERT_TRUE(WartenBis([&] { return f.menUndo->isEnabled(); }));
    f.menUndo->trigger();
    ASSERT_EQ(eintraege(blockID("Demo Clips"), kDienstag, kZeit2245), 0);
    senden(f, "!2-22:45:00:00", false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(geraeteDatei("Blockzeit.xml").find(marke), std::string::npos);
    EXPECT_EQ(abweichendeTabellen(), "") << boxenText();

    ASSERT_TRUE(WartenBis([&] { return f.menRedo->isEnabled(); }));
    f.menRedo->trigger();
    ASSERT_EQ(eintraege(blockID("Demo Clips"), kDienstag, kZeit2245), 1);
    senden(f, "!2-22:45:00:00", true);
    if (HasFatalFailure())
        return;
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(marke), std::string::npos);
    EXPECT_EQ(abweichendeTabellen(), "") << boxenText();
}

// The demo's first start closed with "Sendeplan schließen", then an offline
// look (see offlineBlick).
TEST_F(E2EDemoEinSpielerTest, AnOfflineLookAfterTheDemosFirstStartChangesNoArchiveByte)
{
    offlineBlick(false);
}

// The demo as "./kavro run" makes it, its first start ended by closing the
// program's window, then an offline look.
TEST_F(E2EDemoSkriptTest, AnOfflineLookAfterTheDemosFirstStartChangesNoArchiveByte)
{
    offlineBlick(true);
}

}  // namespace
}  // namespace kavro::kavroplan::test

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
