// The play-out status follows the simulated device second by second, as an
// operator watches it with "Senderegister" shown: a device standing by
// plays a time mark sent with F9 and the panel names the block, a one-time
// block or a manual start that ends leaves the panel at "StandBy" and the
// next time mark is named again; a manual start from another PC shows on a
// panel standing by; today's column draws the block that plays; rows that
// reach midnight name the next day's block there; a time mark at midnight
// warns about nothing; the status goes on across both changes of summer
// time; a language switch while a block plays renames the running cell, the
// waiting update's reason, the entry menu and the file catalogue. The device's
// clock is moved (its offset) to a quiet time of day. A two-player device
// that cannot be reached opens from its archive with its week plan and its
// player buttons.
#include "E2EGeraetFixture.h"
#include "E2EKindPlan.h"

#include "support/KindProgramm.h"

#include "common/DatenFilter.h"
#include "common/DatenLog.h"
#include "common/Inhaltsnummer.h"
#include "common/ScriptNummer.h"
#include "common/Zeitfunktionen.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/UdpLink.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/Uhr.h"
#include "exchange/smTrans.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/Zeitmarke.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/PlayerLeiste.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"

#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace kavro::kavroplan::test {
namespace {

namespace fake = kavro::fakecoder;

constexpr std::int32_t kClip = 102;
constexpr std::uint32_t kClipFrames = 250;  // 10 s

// Alpha as the simulated device: it plays the script it holds and reports
// what it plays; one MPEG-2 player, a clip of 10 s in its memory.
class E2EStatusFolgtTest : public E2EGeraetTest
{
protected:
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        cfg.firmware = 0x0510;
        cfg.playStatus.clear();
        cfg.profile = fakecoder::DeviceProfile{};
        profilAnpassen(*cfg.profile);
    }
    virtual void profilAnpassen(fakecoder::DeviceProfile&) {}

    // The device's clock at a time of today (seconds from midnight): the
    // block runs clear of midnight wherever the test runs.
    void geraeteUhrStellen(int sekunde)
    {
        const std::time_t jetzt = std::time(nullptr);
        std::tm lokal{};
        ::localtime_r(&jetzt, &lokal);
        const int heute = (lokal.tm_hour * 60 + lokal.tm_min) * 60 + lokal.tm_sec;
        m_fake->setClockOffset(std::chrono::seconds(sekunde - heute));
    }

    void TearDown() override
    {
        // The program ends at the last time it was given.
        m_uhrwerk.reset();
        E2EGeraetTest::TearDown();
        exchange::UhrZeitpunktSetzen(std::nullopt);
    }

    static long utcVersatz(std::chrono::system_clock::time_point t)
    {
        const std::time_t z = std::chrono::system_clock::to_time_t(t);
        std::tm lokal{};
        ::localtime_r(&z, &lokal);
        return lokal.tm_gmtoff;
    }

    // Both clocks at an instant (seconds since the epoch, UTC) from now on.
    void uhrenStellen(std::int64_t utc)
    {
        using namespace std::chrono;
        const system_clock::time_point ziel{seconds{utc}};
        m_schritt = duration_cast<seconds>(ziel - system_clock::now());
        if (!m_uhrwerk) {
            m_uhrwerk = std::make_unique<QTimer>();
            m_uhrwerk->setInterval(20);
            QObject::connect(m_uhrwerk.get(), &QTimer::timeout, [this] { uhrenNachziehen(); });
            m_uhrwerk->start();
        }
        uhrenNachziehen();
    }

    // Both clocks run on up to an instant (seconds since the epoch, UTC) and
    // stand there until they are let go: however slow the program or the
    // machine, neither passes it meanwhile.
    void uhrenAnhaltenBei(std::int64_t utc)
    {
        using namespace std::chrono;
        const system_clock::time_point halt{seconds{utc}};
        m_haltBei = halt;
        // The device keeps local time.
        m_fake->stopClockAt(sys_seconds{seconds{utc + utcVersatz(halt)}});
        uhrenNachziehen();
    }

    // The clocks run on from where they stand.
    void uhrenLaufenLassen()
    {
        using namespace std::chrono;
        if (!m_haltBei)
            return;
        const system_clock::time_point echt = system_clock::now();
        if (echt + m_schritt > *m_haltBei)
            m_schritt = floor<seconds>(*m_haltBei - echt);
        m_haltBei.reset();
        m_fake->stopClockAt(std::nullopt);
        m_geraetVersatz.reset();
        uhrenNachziehen();
    }

    // Both clocks a step further on.
    void uhrenVorstellen(std::chrono::seconds schritt)
    {
        m_schritt += schritt;
        uhrenNachziehen();
    }

    void uhrenNachziehen()
    {
        using namespace std::chrono;
        const system_clock::time_point echt = system_clock::now();
        system_clock::time_point programm = echt + m_schritt;
        if (m_haltBei && programm > *m_haltBei)
            programm = *m_haltBei;
        exchange::UhrZeitpunktSetzen(programm);
        // The device keeps local time: the step plus the change of summer time.
        const seconds geraet = m_schritt + seconds{utcVersatz(programm) - utcVersatz(echt)};
        if (geraet != m_geraetVersatz) {
            m_geraetVersatz = geraet;
            m_fake->setClockOffset(geraet);
        }
    }

    // The instant (seconds since the epoch) of a time of the day (seconds
    // from midnight, local) that the clocks show now.
    std::int64_t heuteUm(int sekunde) const
    {
        const std::time_t jetzt = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + m_schritt);
        std::tm lokal{};
        ::localtime_r(&jetzt, &lokal);
        lokal.tm_hour = sekunde / 3600;
        lokal.tm_min = sekunde / 60 % 60;
        lokal.tm_sec = sekunde % 60;
        lokal.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&lokal));
    }

    void clipAufGeraet(std::int32_t nr = kClip, std::uint32_t frames = kClipFrames)
    {
        fake::FakeFormat f;
        f.number = static_cast<std::uint32_t>(nr);
        f.type = 14;
        f.name = "Testclip";
        f.sub = common::BildNrKodieren(0x0600, 1, 25);
        f.frames = frames;
        f.data.assign(4096, 0x47);
        m_fake->putFormat(f);
    }

    // The clip in the catalogue and a block of it (once the plan is open).
    std::int32_t blockMitClip(const std::string& name, std::int32_t nr = kClip, std::uint32_t frames = kClipFrames)
    {
        common::cDaten d;
        d.LadenDatenID(nr);
        d.DatenID = nr;
        d.Name = "Testclip";
        d.BildNr = std::to_string(nr);
        d.Video = true;
        d.Zeit = static_cast<std::int32_t>(frames);
        d.Speichern();
        const std::int32_t block = planner::Katalog().BlockNeu(name);
        EXPECT_GT(block, 0);
        common::cDatenBlock posten;
        posten.BlockID = block;
        posten.DatenID = nr;
        posten.Zeile = 1;
        posten.ZeitBlock = static_cast<std::int32_t>(frames);
        posten.Neu = true;
        EXPECT_EQ(posten.DatenDesBlocksSpeichern(), 1);
        return block;
    }

    // A time mark of the block today, `sekunden` ahead on the device clock
    // the program reads, sent with F9; its start in frames.
    std::int32_t zeitmarkeSenden(std::int32_t block, const std::string& name, int sekunden, bool wiederholen = false)
    {
        TfSendeliste& f = fenster();
        const std::int32_t tag = common::WochentagHeute();
        const std::int32_t zeit = (common::GeraeteZeitInFrames() / 25 + sekunden) * 25;
        planner::NeueBlockzeit neu;
        neu.BlockID = block;
        neu.Tag = tag;
        neu.Zeit = zeit;
        neu.Wiederholen = wiederholen ? -1 : 0;
        EXPECT_GT(planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
        exchange::Plan().PlaySCRVeraltetSetzen(name);
        EXPECT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "F9 was never offered";
        f.menSenden->trigger();
        EXPECT_TRUE(WartenBis([&] { return startNummer(zeit) != 0; }, std::chrono::seconds(60)))
            << boxenText() << geraeteDatei("@PlaySCR.act");
        return zeit;
    }

    // The script number of the device's start line at a time (0 for none).
    std::uint16_t startNummer(std::int32_t zeit) const
    {
        const std::optional<fake::PlayScript> s = m_fake->activeScript(0);
        if (s)
            for (const fake::PlayStart& p : s->week)
                if (p.frames == zeit)
                    return p.scriptId;
        return 0;
    }

    std::string kopf() { return fenster().lblBlockJetzt->text().toStdString(); }
    std::string kopfMit(const std::string& name) const { return texts::GetTextSprache(967) + ": " + name; }

    // Today's column draws a running block of that name.
    static bool heuteLaeuft(const std::string& name)
    {
        const std::int32_t heute = common::WochentagHeute();
        const auto& grids = planner::weekplan::WochenplanModell().Grids;
        for (std::size_t s = 0; s < grids.size() && s < 7; ++s) {
            if (!grids[s] || grids[s]->Tag != heute)
                continue;
            for (const auto& z : grids[s]->Zeilen)
                if (z.Objekt && z.Objekt->bLaeuft && z.Objekt->Name == name)
                    return true;
        }
        return false;
    }

    // The program starts, opens Alpha's plan and shows "Senderegister".
    void mitStatusOeffnen()
    {
        starten();
        ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
        ASSERT_NO_FATAL_FAILURE(statusZeigen());
    }

    void statusZeigen()
    {
        auto* statusAnsicht = fenster().findChild<QAction*>("Sendestatus1");
        ASSERT_NE(statusAnsicht, nullptr);
        if (!statusAnsicht->isChecked())
            statusAnsicht->trigger();
        ASSERT_TRUE(planner::weekplan::Ansicht().SendestatusAngezeigt);
    }

    // The block catalogue beside the plan (a window of its own).
    static planner::catalogue::ui::TBlockHinzufuegen* blockKatalog()
    {
        planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
                katalog = k;
        return katalog;
    }

    // Before a manual start: the clip on the device, its clock at 14:00, the
    // plan open with its status shown and the device standing by.
    void vorHandstart()
    {
        clipAufGeraet();
        geraeteUhrStellen(14 * 3600);
        ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
        ASSERT_NE(blockKatalog(), nullptr);
        ASSERT_TRUE(WartenBis([&] { return fenster().Playout().Status.StandBy; })) << kopf();
    }

    // `block` (one clip) started by hand once, at once: the device plays it
    // and the panel names the manual start; the clip ends and the device and
    // the panel stand by again.
    void handstartBisStandBy(std::int32_t block)
    {
        blockKatalog()->katalog.BlockStartenPublic(block, common::TBlockStart::Sofort, false, false, 0);
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == fakecoder::PlayerNow::kManualStart; },
                              std::chrono::seconds(60)))
            << boxenText();
        EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit(texts::GetTextSprache(960)); }, std::chrono::seconds(3)))
            << kopf();
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).state == fakecoder::PlayerNow::kStandBy; },
                              std::chrono::seconds(30)));
        ASSERT_TRUE(WartenBis([&] { return fenster().Playout().Status.StandBy; }, std::chrono::seconds(3))) << kopf();
    }

    std::unique_ptr<QTimer> m_uhrwerk;
    std::chrono::seconds m_schritt{0};
    std::optional<std::chrono::seconds> m_geraetVersatz;
    std::optional<std::chrono::system_clock::time_point> m_haltBei;
};

// Stand-by, a one-time block that plays and ends into stand-by again, then
// a time mark: each time the device starts playing, the panel names the
// block within moments (the device's start and the program's tick are each
// up to a second apart), and today's column draws it.
TEST_F(E2EStatusFolgtTest, AfterStandByEveryDueTimeMarkIsNamedAndDrawn)
{
    clipAufGeraet();
    geraeteUhrStellen(10 * 3600);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; })) << kopf();
    EXPECT_EQ(kopf(), kopfMit(texts::GetTextSprache(890)));

    const std::int32_t einmal = blockMitClip("Einmal");
    const std::int32_t zeitmarke = blockMitClip("Zeitmarke");
    const std::int32_t start1 = zeitmarkeSenden(einmal, "Einmal", 20);
    const std::uint16_t nr1 = startNummer(start1);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr1; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Einmal"); }, std::chrono::seconds(3))) << kopf();
    EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Einmal"); }, std::chrono::seconds(3)));

    // The clip ends; the device stands by, and so does the panel.
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).state == fake::PlayerNow::kStandBy; },
                          std::chrono::seconds(30)));
    EXPECT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; }, std::chrono::seconds(3))) << kopf();

    const std::int32_t start2 = zeitmarkeSenden(zeitmarke, "Zeitmarke", 20);
    const std::uint16_t nr2 = startNummer(start2);
    ASSERT_NE(nr2, nr1);
    ASSERT_TRUE(f.Playout().Status.StandBy) << "the panel left stand-by before the device did";
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr2; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Zeitmarke"); }, std::chrono::seconds(3))) << kopf();
    EXPECT_EQ(exchange::Plan().LaufenderBlock.BlockID, zeitmarke);
    EXPECT_NE(f.lblDateiJetzt->text().indexOf(QStringLiteral("Testclip")), -1)
        << f.lblDateiJetzt->text().toStdString();
    EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Zeitmarke"); }, std::chrono::seconds(3)));
}

// A block that plays after a time mark or after a manual start, both
// repeating: today's column draws it as playing with its name, also after a
// later entry went out with F9 (the device keeps playing the started block)
// and after the whole week was built anew.
class E2EGestartetGezeichnetTest : public E2EStatusFolgtTest
{
protected:
    enum class Weg { NeueZeitmarke, ZeitmarkeVerschoben, VonHand };

    // Today's column draws the running block of that name from now down to
    // `ende` (frames): empty when it does, else what it draws instead.
    std::string laufendBis(const std::string& name, std::int32_t ende)
    {
        const std::int32_t zoom = fenster().Plangitter->Zoom();
        const auto pixel = [zoom](std::int32_t frames) { return planner::weekplan::ZeitInPixel(frames, zoom); };
        const std::int32_t spiel = pixel(2 * 1500) + 2;  // a tick or two between the clock and the build
        const std::int32_t jetzt = pixel(common::GeraeteZeitInFrames());
        for (const auto& grid : planner::weekplan::WochenplanModell().Grids) {
            if (!grid || grid->Tag != common::WochentagHeute())
                continue;
            for (std::size_t i = 0; i < grid->Zeilen.size(); ++i) {
                const auto& o = grid->Zeilen[i].Objekt;
                if (!o || !o->bLaeuft || o->Name != name)
                    continue;
                const std::int32_t oben = grid->ZeilenOben(i);
                const std::int32_t hoehe = grid->Zeilen[i].Hoehe;
                const std::int32_t soll = pixel(ende - common::GeraeteZeitInFrames());
                // A row that runs to midnight takes the rest of the column.
                const bool bisMitternacht = ende >= 24 * 3600 * 25;
                if (std::abs(oben - jetzt) <= spiel && hoehe + spiel >= soll && (bisMitternacht || hoehe <= soll + spiel))
                    return {};
                return "the running row begins at " + std::to_string(oben) + " and is " + std::to_string(hoehe) +
                       " pixels high; now is at " + std::to_string(jetzt) + ", its end " + std::to_string(soll) +
                       " pixels later";
            }
            return "no running row named " + name + " in today's column";
        }
        return "no column for today";
    }

    // An entry of the block later today moved with "Zeitmarke setzen" to a
    // time mark `sekunden` from now (before now: the lead time of a send
    // keeps marks out of the next moments), repeating, and sent with F9; its
    // start.
    std::int32_t zeitmarkeVerschieben(std::int32_t block, int sekunden)
    {
        TfSendeliste& f = fenster();
        const std::int32_t tag = common::WochentagHeute();
        planner::NeueBlockzeit neu;
        neu.BlockID = block;
        neu.Tag = tag;
        neu.Zeit = (common::GeraeteZeitInFrames() / 25 + 3 * 3600) * 25;
        const std::int32_t id = planner::Hauptfenster().BlockzeitAnlegen(neu);
        EXPECT_GT(id, 0);
        planner::catalogue::Zeitmarke marke;
        marke.iBlockZeitID = id;
        marke.iBlockID = block;
        marke.iTag = tag;
        marke.iZeit = neu.Zeit;
        planner::catalogue::ZeitmarkeWahl wahl;
        wahl.Tag = tag;
        wahl.Zeit = (common::GeraeteZeitInFrames() / 25 + sekunden) * 25;
        wahl.Wiederholen = true;
        EXPECT_EQ(marke.Speichern(wahl), planner::catalogue::ZeitmarkeErgebnis::Ok);
        EXPECT_EQ(marke.Gespeichert(), 1);
        exchange::Plan().PlaySCRVeraltetSetzen("Gestartet");
        EXPECT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "F9 was never offered";
        f.menSenden->trigger();
        EXPECT_TRUE(WartenBis([&] { return startNummer(wahl.Zeit) != 0; }, std::chrono::seconds(60)))
            << boxenText() << geraeteDatei("@PlaySCR.act");
        return wahl.Zeit;
    }

    void gestartetBleibtGezeichnet(Weg weg)
    {
        const bool vonHand = weg == Weg::VonHand;
        clipAufGeraet();
        geraeteUhrStellen(15 * 3600);
        ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
        TfSendeliste& f = fenster();
        ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; })) << kopf();

        const std::int32_t block = blockMitClip("Gestartet");
        const std::int32_t spaeter = blockMitClip("Spaeter");
        std::uint16_t nr = fake::PlayerNow::kManualStart;
        std::string name = texts::GetTextSprache(960);
        if (vonHand) {
            planner::catalogue::ui::TBlockHinzufuegen* katalog = blockKatalog();
            ASSERT_NE(katalog, nullptr);
            katalog->katalog.BlockStartenPublic(block, common::TBlockStart::Sofort, true, false, 0);
        } else {
            const std::int32_t start = weg == Weg::NeueZeitmarke ? zeitmarkeSenden(block, "Gestartet", 20, true)
                                                                 : zeitmarkeVerschieben(block, -5);
            nr = startNummer(start);
            ASSERT_NE(nr, 0);
            name = "Gestartet";
            // The repeating mark plays on from last week at once: it comes due.
            ASSERT_TRUE(WartenBis([&] { return common::GeraeteZeitInFrames() > start; }, std::chrono::seconds(60)));
        }
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)))
            << boxenText();
        EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit(name); }, std::chrono::seconds(5))) << kopf();
        std::string gezeichnet;
        const auto bis = [&](std::int32_t ende) {
            return [&, ende] { return (gezeichnet = laufendBis(name, ende)).empty(); };
        };
        constexpr std::int32_t kMitternacht = 24 * 3600 * 25;
        EXPECT_TRUE(WartenBis(bis(kMitternacht), std::chrono::seconds(5))) << gezeichnet;

        // A later entry of today goes out with F9: the started block plays on.
        const std::int32_t spaeterStart = zeitmarkeSenden(spaeter, "Spaeter", 2 * 3600);
        ASSERT_NE(startNummer(spaeterStart), 0);
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
        EXPECT_EQ(m_fake->playerNow(0).scriptId, nr) << "the device left the started block after the send\n" << geraeteDatei("@PlaySCR.act");
        EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit(name); }, std::chrono::seconds(5))) << kopf();
        // It plays up to the later entry.
        EXPECT_TRUE(WartenBis(bis(spaeterStart), std::chrono::seconds(5))) << "after the send: " << gezeichnet;

        planner::weekplan::WochenplanModell().WochenplanLaden(true, 0);
        EXPECT_TRUE(bis(spaeterStart)()) << "in a new build: " << gezeichnet;
        EXPECT_FALSE(heuteLaeuft("Spaeter"));
    }
};

TEST_F(E2EGestartetGezeichnetTest, AfterANewTimeMark) { gestartetBleibtGezeichnet(Weg::NeueZeitmarke); }
TEST_F(E2EGestartetGezeichnetTest, AfterAnEntryWasMovedToATimeMark) { gestartetBleibtGezeichnet(Weg::ZeitmarkeVerschoben); }
TEST_F(E2EGestartetGezeichnetTest, AfterAManualStart) { gestartetBleibtGezeichnet(Weg::VonHand); }

// A language switch with a plan open, in both directions, while the device
// plays a block and a device update waits: today's running cell ("Jetzt:" /
// "Now:"), the waiting update's reason, the week plan's entry menu and the file
// catalogue (hidden at the switch: built anew when it shows, its folder names
// beside its titles) all follow it.
TEST_F(E2EStatusFolgtTest, ALanguageSwitchRenamesWhatTheOpenPlanShows)
{
    clipAufGeraet();
    geraeteUhrStellen(10 * 3600);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
            katalog = k;
    ASSERT_NE(katalog, nullptr);
    // What the opening queued (the standard picture) goes first: a device
    // update joins only a list without waiting jobs.
    ASSERT_NO_FATAL_FAILURE(uebertragen());

    // The block plays its clip three times: long enough for the switches.
    const std::int32_t block = blockMitClip("Lauf");
    for (std::int32_t zeile = 2; zeile <= 3; ++zeile) {
        common::cDatenBlock posten;
        posten.BlockID = block;
        posten.DatenID = kClip;
        posten.Zeile = zeile;
        posten.ZeitBlock = static_cast<std::int32_t>(kClipFrames);
        posten.Neu = true;
        ASSERT_EQ(posten.DatenDesBlocksSpeichern(), 1);
    }
    const std::int32_t start = zeitmarkeSenden(block, "Lauf", 5);
    const std::uint16_t nr = startNummer(start);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WartenBis([] { return heuteLaeuft("Lauf"); }, std::chrono::seconds(5)));

    // A change waits to be sent, its reason (a text of the table) shown in the
    // update's row.
    exchange::Plan().sSendenGrundCaption.clear();
    exchange::Plan().PlaySCRVeraltetSetzen(texts::GetTextSprache(2293));
    const auto updateStatus = []() -> std::optional<std::string> {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag))
                return liste.Zeile(z).Zellen[exchange::Spalte::Status];
        return std::nullopt;
    };
    ASSERT_TRUE(WartenBis([&] { return updateStatus().has_value(); })) << listeText();

    const auto laufText = [] {
        const std::int32_t heute = common::WochentagHeute();
        for (const auto& g : planner::weekplan::WochenplanModell().Grids)
            if (g && g->Tag == heute)
                for (const auto& z : g->Zeilen)
                    if (z.Objekt && z.Objekt->bLaeuft && z.Objekt->Name == "Lauf")
                        return z.Objekt->Text;
        return std::string("(no running cell)");
    };
    QAction* dateiAnsicht = f.findChild<QAction*>("DateiKatalog1");
    ASSERT_NE(dateiAnsicht, nullptr);
    const auto dateiKatalogZeigen = [&](bool an) {
        if (dateiAnsicht->isChecked() != an)
            dateiAnsicht->trigger();
        ASSERT_EQ(dateiAnsicht->isChecked(), an);
    };
    auto* popBlock = f.findChild<QMenu*>("popBlock");
    ASSERT_NE(popBlock, nullptr);
    const std::pair<const char*, int> eintraege[] = {
        {"popBlockbearbeiten", 269}, {"popBlockStart", 264}, {"popBlockkopieren", 260},
        {"popEigenschaften", 1050},  {"popAbbrechen", 284}};

    const int vorher = texts::SprachOffset();
    for (const int offset : {texts::kOffsetEnglisch, texts::kOffsetDeutsch}) {
        SCOPED_TRACE(offset == texts::kOffsetEnglisch ? "to English" : "to German");
        // The file catalogue is hidden while the language changes.
        ASSERT_NO_FATAL_FAILURE(dateiKatalogZeigen(false));
        planner::Hauptfenster().SprachEinstellung(offset);
        QCoreApplication::processEvents();

        EXPECT_EQ(laufText(), texts::GetTextSprache(926) + "\"Lauf\"");
        EXPECT_EQ(updateStatus().value_or("(no update)"), texts::GetTextSprache(2293)) << listeText();
        for (const auto& [name, nr] : eintraege) {
            int gefunden = 0;
            for (QAction* a : popBlock->actions())
                if (a->objectName() == QLatin1String(name)) {
                    ++gefunden;
                    EXPECT_EQ(a->text().toStdString(), texts::GetTextSprache(nr)) << name;
                }
            EXPECT_EQ(gefunden, 1) << name;
        }

        ASSERT_NO_FATAL_FAILURE(dateiKatalogZeigen(true));
        QCoreApplication::processEvents();
        const planner::catalogue::Katalog& k = katalog->katalog;
        const int kopf = k.KopfzeileSuchen(planner::catalogue::VerzGeraetespeicher, false);
        ASSERT_GT(kopf, 0);
        EXPECT_EQ(k.grdGrafik.Cell(planner::catalogue::TabelleGrafik.ColName, kopf), texts::GetTextSprache(893));
        EXPECT_EQ(k.grdGrafik.Cell(planner::catalogue::TabelleGrafik.ColName, 0), texts::GetTextSprache(902));
    }
    EXPECT_TRUE(heuteLaeuft("Lauf")) << "the block ended during the switches: the checks above saw no running cell";
    texts::SprachOffsetSetzen(vorher);
}

// A manual start on a device standing by plays its block once and ends
// into stand-by; a time mark sent then is named once the device plays it.
TEST_F(E2EStatusFolgtTest, AfterAManualStartEndedADueTimeMarkIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(vorHandstart());
    const std::int32_t hand = blockMitClip("Hand");
    const std::int32_t zeitmarke = blockMitClip("Danach");
    ASSERT_NO_FATAL_FAILURE(handstartBisStandBy(hand));

    const std::int32_t start = zeitmarkeSenden(zeitmarke, "Danach", 20);
    const std::uint16_t nr = startNummer(start);
    ASSERT_NE(nr, 0);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Danach"); }, std::chrono::seconds(3))) << kopf();
    EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Danach"); }, std::chrono::seconds(3)));
}

// A repeating time mark plays; a block started by hand once, at once, takes
// the repeat from the entry playing (the device's script line loses it), so
// after the manual start the device goes to its autostart: the status list's
// last row names "Autostart", not the block that played before. A manual
// start with repeat plays on: its last row names it.
TEST_F(E2EStatusFolgtTest, AfterAOneTimeManualStartOverARepeatingBlockTheListEndsInAutostart)
{
    clipAufGeraet();
    geraeteUhrStellen(14 * 3600);
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    statusZeigen();
    if (HasFatalFailure())
        return;
    TfSendeliste& f = fenster();
    planner::catalogue::ui::TBlockHinzufuegen* katalog = blockKatalog();
    ASSERT_NE(katalog, nullptr);

    const std::int32_t demo = blockMitClip("Demo Bilder");
    const std::int32_t hand = blockMitClip("Hand");
    const std::int32_t start = zeitmarkeSenden(demo, "Demo Bilder", 20, true);
    const std::uint16_t nr = startNummer(start);
    ASSERT_NE(nr, 0);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Demo Bilder"); }, std::chrono::seconds(3))) << kopf();

    const auto letzteZeile = [&] {
        const auto& liste = f.Playout().Status.Playlist;
        return liste.empty() ? std::string("(empty)") : liste.back().Name;
    };
    struct Fall {
        const char* was;
        common::TBlockStart art;
        bool wiederholen;
        std::string ende;
    };
    // The first start takes the repeat from the time mark; the next ones
    // replace a manual start.
    const Fall faelle[] = {
        {"once, after the block", common::TBlockStart::Blockende, false, texts::GetTextSprache(890)},
        {"once, at once", common::TBlockStart::Sofort, false, texts::GetTextSprache(890)},
        {"with repeat", common::TBlockStart::Sofort, true, texts::GetTextSprache(960)},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        katalog->katalog.BlockStartenPublic(hand, fall.art, fall.wiederholen, false, 0);
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == fake::PlayerNow::kManualStart; },
                              std::chrono::seconds(60)))
            << boxenText();
        EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit(texts::GetTextSprache(960)); }, std::chrono::seconds(3)))
            << kopf();
        EXPECT_TRUE(WartenBis([&] { return letzteZeile() == fall.ende; }, std::chrono::seconds(3))) << letzteZeile();
    }
}

// A manual start ends into stand-by; then a second PC starts a block by hand
// on the same device, with repeat: the panel, asking every second, names the
// manual start and its clip at once.
TEST_F(E2EStatusFolgtTest, AManualStartFromAnotherPCIsSeenOnAPanelStandingBy)
{
    ASSERT_NO_FATAL_FAILURE(vorHandstart());
    TfSendeliste& f = fenster();
    ASSERT_NO_FATAL_FAILURE(handstartBisStandBy(blockMitClip("Hand")));

    // The second PC's script: its clip by hand, repeated, and no week plan.
    ASSERT_TRUE(m_fake->loadScriptFromOther(0, "; another PC\r\n#INSTANT /R\r\n" + std::to_string(kClip) +
                                                   "\r\n#PLAY\r\n#END\r\n"));
    ASSERT_TRUE(WartenBis([&] {
        const fake::PlayerNow jetzt = m_fake->playerNow(0);
        return jetzt.scriptId == fake::PlayerNow::kManualStart && jetzt.state != fake::PlayerNow::kStandBy;
    }));
    EXPECT_TRUE(WartenBis([&] { return !f.Playout().Status.StandBy; }, std::chrono::seconds(3))) << kopf();
    EXPECT_EQ(kopf(), kopfMit(texts::GetTextSprache(960)));
    EXPECT_TRUE(WartenBis([&] { return f.lblDateiJetzt->text().contains(QStringLiteral("Testclip")); },
                          std::chrono::seconds(3)))
        << f.lblDateiJetzt->text().toStdString();
}

// A second PC holds the device for a while (its session open) as the panel
// looks every second: every look leaves it alone (no take-over, no box, one
// call per look), and the second PC goes on with its work; it starts a block
// by hand and lets go, and the panel names the manual start at once.
TEST_F(E2EStatusFolgtTest, APanelLookingEverySecondLeavesASecondPcsSessionAlone)
{
    clipAufGeraet();
    geraeteUhrStellen(14 * 3600);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; })) << kopf();
    ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));
    const std::size_t boxenVorher = boxen.size();
    {
        // The second PC calls until it is let in (a call during one of the
        // panel's looks finds the device held for that moment).
        std::unique_ptr<devicelink::TUdpLink> link;
        ASSERT_TRUE(WartenBis([&] {
            link = std::make_unique<devicelink::TUdpLink>(m_fake->address(), 0, nullptr, kAlpha, -20,
                                                          exchange::SM().Einstellungen());
            return link->LoggedIn;
        }));
        devicelink::TUdpLink& pcB = *link;
        const std::size_t hallos = m_fake->requests(255);
        ASSERT_TRUE(WartenBis([&] { return m_fake->requests(255) >= hallos + 3; }, std::chrono::seconds(10)))
            << "the panel did not look while the device was held";
        EXPECT_EQ(m_fake->count(254), 0u) << "the panel took the device over";
        EXPECT_TRUE(pcB.LoggedIn);
        std::vector<std::uint8_t> antwort(devicelink::kCmdBufferSize, 0);
        EXPECT_TRUE(devicelink::SendCmd(pcB, "STAT", antwort)) << "the second PC's session was disturbed";
        EXPECT_TRUE(f.Playout().Status.StandBy) << kopf();
        ASSERT_TRUE(m_fake->loadScriptFromOther(0, "; another PC\r\n#INSTANT /R\r\n" + std::to_string(kClip) +
                                                       "\r\n#PLAY\r\n#END\r\n"));
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).state != fake::PlayerNow::kStandBy; }));
        // Still held: the panel has no news yet.
        const std::size_t jetzt = m_fake->requests(255);
        ASSERT_TRUE(WartenBis([&] { return m_fake->requests(255) >= jetzt + 2; }, std::chrono::seconds(10)));
        EXPECT_TRUE(f.Playout().Status.StandBy) << kopf();
    }
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
    EXPECT_TRUE(WartenBis([&] { return !f.Playout().Status.StandBy; }, std::chrono::seconds(3))) << kopf();
    EXPECT_EQ(kopf(), kopfMit(texts::GetTextSprache(960)));
    EXPECT_TRUE(WartenBis([&] { return f.lblDateiJetzt->text().contains(QStringLiteral("Testclip")); },
                          std::chrono::seconds(3)))
        << f.lblDateiJetzt->text().toStdString();
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
}

// A second PC (a second KavroPlan with a HOME of its own) opens the device's
// plan, changes it and closes it: its closing send holds the device for a
// while (the device answers slowly meanwhile). This PC's panel follows a
// block of one short clip that repeats, so its polls come due every two
// seconds, also while the device is held: each gives way. No take-over
// question or any other box, no take-over, no log line; the panel keeps
// what it shows and starts no pause as for a silent device. Once the second
// PC let go, the panel follows the device again at once.
TEST_F(E2EStatusFolgtTest, WhileASecondPcClosesItsPlanThePanelGivesWaySilently)
{
    constexpr std::int32_t kKurzClip = 103;
    clipAufGeraet(kKurzClip, 50);
    geraeteUhrStellen(14 * 3600);
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    statusZeigen();
    if (HasFatalFailure())
        return;
    TfSendeliste& f = fenster();
    planner::weekplan::ui::PlayoutAnzeige& panel = f.Playout();
    ASSERT_TRUE(WartenBis([&] { return panel.Status.StandBy; })) << kopf();
    const std::int32_t schleife = blockMitClip("Schleife", kKurzClip, 50);
    const std::uint16_t nr = startNummer(zeitmarkeSenden(schleife, "Schleife", 15, true));
    ASSERT_NE(nr, 0);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Schleife"); }, std::chrono::seconds(5))) << kopf();

    testsupport::KindProgramm pcB({.test = "E2EStatusZweiterPc.OpensChangesAndClosesThePlan",
                                   .zuhause = m_home.path() / "pcB",
                                   .installation = m_installation.path()});
    std::optional<int> ende;
    ASSERT_TRUE(WartenBis([&] { return pcB.gemeldet("offen") || (ende = pcB.beendet()).has_value(); },
                          std::chrono::seconds(180)));
    ASSERT_FALSE(ende.has_value()) << "the second PC ended before its plan was open\n" << pcB.ausgabe();
    ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Schleife"); }, std::chrono::seconds(10))) << kopf();

    const fs::path log = m_installation.path() / "Data" / "Log.txt";
    const std::size_t logVorher = DateiText(log).size();
    const std::size_t boxenVorher = boxen.size();
    // The device answers slowly: the second PC's closing send holds it for
    // many seconds.
    fake::Fault langsam;
    langsam.command = -1;
    langsam.times = -1;
    langsam.action = fake::FaultAction::DelayAnswer;
    langsam.value = 250;
    m_fake->addFault(langsam);
    pcB.sagen("schliessen");
    bool gewichen = false;
    bool stumm = false;
    bool geloescht = false;
    ASSERT_TRUE(WartenBis(
        [&] {
            gewichen = gewichen || panel.Status.Gewichen;
            stumm = stumm || panel.Status.StummePauseLaeuft();
            geloescht = geloescht || panel.Status.Geloescht;
            return (ende = pcB.beendet()).has_value();
        },
        std::chrono::seconds(240)));
    m_fake->clearFaults();
    EXPECT_EQ(ende, std::optional<int>(0)) << "the second PC's close failed\n" << pcB.ausgabe();
    EXPECT_TRUE(gewichen) << "no poll came while the second PC held the device";
    EXPECT_FALSE(stumm) << "the held device was taken as a silent one";
    EXPECT_FALSE(geloescht) << "the panel was cleared";
    EXPECT_EQ(m_fake->count(254), 0u) << "the device was taken over";
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
    const std::string logJetzt = DateiText(log);
    const std::string logNeu = logJetzt.substr(std::min(logVorher, logJetzt.size()));
    for (const char* zeile : {"does not answer", "cannot be reached", "Device in use"})
        EXPECT_EQ(logNeu.find(zeile), std::string::npos) << logNeu;

    // Free again: the panel follows the device as before.
    EXPECT_TRUE(WartenBis([&] { return !panel.Status.Gewichen && kopf() == kopfMit("Schleife"); },
                          std::chrono::seconds(10)))
        << kopf();
    EXPECT_TRUE(WartenBis([&] { return f.lblDateiJetzt->text().contains(QStringLiteral("Testclip")); },
                          std::chrono::seconds(5)))
        << f.lblDateiJetzt->text().toStdString();
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
}

// A second PC holds the device (its session open) for some seconds while a
// block of a one-second clip repeats here, so that the panel reads its list
// again every second: each of those polls gives way without a trace. No
// box, no take-over, no line in Log.txt (neither the call nor the end of a
// connection that never came about), and the link's take-over question
// shows nowhere, also not in the log line of the first poll that reaches
// the device again once the second PC let go.
TEST_F(E2EStatusFolgtTest, PollsOfARepeatingBlockGiveWayToASecondPcWithoutALogLine)
{
    constexpr std::int32_t kSekundenClip = 104;
    clipAufGeraet(kSekundenClip, 25);
    geraeteUhrStellen(14 * 3600);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    planner::weekplan::ui::PlayoutAnzeige& panel = f.Playout();
    ASSERT_TRUE(WartenBis([&] { return panel.Status.StandBy; })) << kopf();
    const std::int32_t sekunde = blockMitClip("Sekunde", kSekundenClip, 25);
    const std::uint16_t nr = startNummer(zeitmarkeSenden(sekunde, "Sekunde", 15, true));
    ASSERT_NE(nr, 0);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Sekunde"); }, std::chrono::seconds(5))) << kopf();
    ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));

    const fs::path log = m_installation.path() / "Data" / "Log.txt";
    const auto logAb = [&](std::size_t ab) {
        const std::string t = DateiText(log);
        return t.substr(std::min(ab, t.size()));
    };
    // The take-over question in the program's language and in the device's own.
    const std::string frage = texts::GetTextSprache(5849).substr(0, 20);
    ASSERT_FALSE(frage.empty());
    const auto fragt = [&](const std::string& t) {
        return t.find(frage) != std::string::npos || t.find("Abord connection") != std::string::npos;
    };
    const std::size_t boxenVorher = boxen.size();
    std::size_t logGehalten = 0;
    {
        std::unique_ptr<devicelink::TUdpLink> link;
        ASSERT_TRUE(WartenBis([&] {
            link = std::make_unique<devicelink::TUdpLink>(m_fake->address(), 0, nullptr, kAlpha, -20,
                                                          exchange::SM().Einstellungen());
            return link->LoggedIn;
        }));
        logGehalten = DateiText(log).size();
        // Polls of the list (each gives way) and looks come every second.
        const std::size_t hallos = m_fake->requests(255);
        int gewichen = 0;
        bool warGewichen = false;
        ASSERT_TRUE(WartenBis(
            [&] {
                if (panel.Status.Gewichen && !warGewichen)
                    ++gewichen;
                warGewichen = panel.Status.Gewichen;
                return gewichen >= 1 && m_fake->requests(255) >= hallos + 6;
            },
            std::chrono::seconds(30)))
            << "no poll of the list came while the second PC held the device";
        EXPECT_TRUE(link->LoggedIn);
        EXPECT_EQ(m_fake->count(254), 0u) << "the panel took the device over";
        const std::string waehrend = logAb(logGehalten);
        for (const char* zeile : {"Create connection", "Disconnect connection", "cannot be reached"})
            EXPECT_EQ(waehrend.find(zeile), std::string::npos) << zeile << " in\n" << waehrend;
        EXPECT_FALSE(fragt(waehrend)) << waehrend;
        EXPECT_FALSE(fragt(f.lblMessage->text().toStdString())) << f.lblMessage->text().toStdString();
    }
    // Free again: the panel's polls reach the device, and their lines name
    // no holder.
    EXPECT_TRUE(WartenBis([&] { return !panel.Status.Gewichen && kopf() == kopfMit("Sekunde"); },
                          std::chrono::seconds(10)))
        << kopf();
    const std::size_t logFrei = DateiText(log).size();
    ASSERT_TRUE(WartenBis([&] { return logAb(logFrei).find("Disconnect connection") != std::string::npos; },
                          std::chrono::seconds(10)))
        << "no poll reached the device after the second PC let go";
    const std::string danach = logAb(logGehalten);
    EXPECT_NE(danach.find("Create connection: Error: 0"), std::string::npos) << danach;
    EXPECT_FALSE(fragt(danach)) << danach;
    EXPECT_FALSE(fragt(f.lblMessage->text().toStdString())) << f.lblMessage->text().toStdString();
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
}

// A block repeating by hand runs into the next day's time mark at midnight:
// before midnight the status rows end at 00:00 with that block's name, in the
// grid and in the list of what follows.
TEST_F(E2EStatusFolgtTest, BeforeAMidnightTimeMarkTheStatusNamesItsBlock)
{
    clipAufGeraet();
    // Both clocks at noon while the plan opens and is sent, however long
    // that takes; they go on to midnight only once the manual start plays.
    uhrenStellen(heuteUm(12 * 3600));
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    planner::catalogue::ui::TBlockHinzufuegen* katalog = blockKatalog();
    ASSERT_NE(katalog, nullptr);
    // Any near-term warning is answered at once (the time mark is sent).
    struct Zurueck {
        std::function<int(const planner::Fensterfabrik::WarnungDaten&)> box = planner::Fenster().BlockWarnung;
        ~Zurueck() { planner::Fenster().BlockWarnung = box; }
    } zurueck;
    planner::Fenster().BlockWarnung = [](const planner::Fensterfabrik::WarnungDaten&) { return 0; };
    const std::int32_t block = blockMitClip("Mitternacht");
    const std::int32_t hand = blockMitClip("Hand");
    planner::NeueBlockzeit neu;
    neu.BlockID = block;
    neu.Tag = common::WochentagHeute() % 7 + 1;
    neu.Zeit = 0;
    ASSERT_GT(planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
    exchange::Plan().PlaySCRVeraltetSetzen("Mitternacht");
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); }));
    f.menSenden->trigger();
    ASSERT_TRUE(WartenBis(
        [&] {
            const std::optional<fake::PlayScript> s = m_fake->activeScript(0);
            return s && !s->week.empty();
        },
        std::chrono::seconds(60)))
        << boxenText();
    katalog->katalog.BlockStartenPublic(hand, common::TBlockStart::Sofort, true, false, 0);
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == fake::PlayerNow::kManualStart; },
                          std::chrono::seconds(60)))
        << boxenText();
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    // The clocks go on from a minute before midnight and stand at its last
    // second until the rows have shown midnight: the device's last round of
    // the clip (whole seconds from its start) runs then, and a slow program
    // cannot let the device reach midnight first.
    const std::int64_t letzteSekunde = heuteUm(24 * 3600 - 1);
    uhrenAnhaltenBei(letzteSekunde);
    uhrenStellen(heuteUm(24 * 3600 - 60));

    // A following row at 00:00 (row 0 is the hidden one, row 1 plays now),
    // as soon as the rows reach midnight.
    const QString mitternacht = QStringLiteral("00:00:00:00");
    QString zeile;
    const auto zeileUmMitternacht = [&] {
        QTableWidget* g = f.grdDateienAktuell;
        for (int r = 2; r < g->rowCount(); ++r)
            if (const QTableWidgetItem* it = g->item(r, 1); it && it->text().startsWith(mitternacht)) {
                zeile = it->text();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(WartenBis(zeileUmMitternacht, std::chrono::seconds(90))) << boxenText();
    ASSERT_EQ(m_fake->playerNow(0).scriptId, fake::PlayerNow::kManualStart) << "midnight passed before the rows showed it";
    EXPECT_TRUE(zeile.endsWith(QStringLiteral("-Mitternacht"))) << zeile.toStdString();
    EXPECT_TRUE(f.lblDateiAnstehend->text().contains(mitternacht + QStringLiteral(" \"Mitternacht\"")))
        << f.lblDateiAnstehend->text().toStdString();

    // Midnight comes: the device plays the block, and the panel names it.
    uhrenLaufenLassen();
    const std::uint16_t nr = m_fake->activeScript(0)->week.front().scriptId;
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Mitternacht"); }, std::chrono::seconds(60))) << kopf();
}

// A time mark at midnight, sent before it: the new day's script holds it,
// so the check of blocks due soon warns about nothing, and the panel names
// the block once the device plays it on the new day.
TEST_F(E2EStatusFolgtTest, AMidnightTimeMarkThatWasSentWarnsAboutNothing)
{
    clipAufGeraet();
    geraeteUhrStellen(24 * 3600 - 40);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    // The warning box is modal: here it is counted and answered at once.
    std::vector<std::string> warnungen;
    struct Zurueck {
        std::function<int(const planner::Fensterfabrik::WarnungDaten&)> box = planner::Fenster().BlockWarnung;
        ~Zurueck() { planner::Fenster().BlockWarnung = box; }
    } zurueck;
    planner::Fenster().BlockWarnung = [&](const planner::Fensterfabrik::WarnungDaten& d) {
        warnungen.push_back(d.Text);
        return 0;
    };
    TfSendeliste& f = fenster();
    const std::int32_t block = blockMitClip("Mitternacht");
    const std::int32_t morgen = common::WochentagHeute() % 7 + 1;
    planner::NeueBlockzeit neu;
    neu.BlockID = block;
    neu.Tag = morgen;
    neu.Zeit = 0;
    ASSERT_GT(planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
    exchange::Plan().PlaySCRVeraltetSetzen("Mitternacht");
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); }));
    f.menSenden->trigger();
    ASSERT_TRUE(WartenBis(
        [&] {
            const std::optional<fake::PlayScript> s = m_fake->activeScript(0);
            return s && !s->week.empty();
        },
        std::chrono::seconds(60)))
        << boxenText();
    const std::uint16_t nr = m_fake->activeScript(0)->week.front().scriptId;
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nr; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Mitternacht"); }, std::chrono::seconds(3))) << kopf();
    EXPECT_EQ(common::WochentagHeute(), morgen);
    EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Mitternacht"); }, std::chrono::seconds(3)));
    // Past the near-term check's own second on the new day.
    const std::int32_t bis = common::GeraeteZeitInFrames() + 3 * 25;
    ASSERT_TRUE(WartenBis([&] { return common::GeraeteZeitInFrames() >= bis; }, std::chrono::seconds(10)));
    EXPECT_TRUE(warnungen.empty()) << warnungen.front();
}

// The device stops answering while a block plays: the panel names nothing
// any more, and for half a minute nothing of the program asks the device
// (no look, no poll when the next time mark comes due). The device answers
// again and the clocks are half a minute on: the next look finds the block
// the device moved to meanwhile, the panel names it and today's column
// draws it.
TEST_F(E2EStatusFolgtTest, ASilentDeviceIsAskedAgainHalfAMinuteLaterAndTheWeekFollows)
{
    clipAufGeraet();
    uhrenStellen(heuteUm(10 * 3600));
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; })) << kopf();
    const std::int32_t vorher = blockMitClip("Vorher");
    const std::int32_t nachher = blockMitClip("Nachher");
    const std::uint16_t nrVorher = startNummer(zeitmarkeSenden(vorher, "Vorher", 20, true));
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nrVorher; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Vorher"); }, std::chrono::seconds(5))) << kopf();
    const std::uint16_t nrNachher = startNummer(zeitmarkeSenden(nachher, "Nachher", 20, true));
    ASSERT_NE(nrNachher, 0);
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    const std::size_t boxenVorher = boxen.size();

    fake::Fault stumm;
    stumm.command = -1;
    stumm.times = -1;
    stumm.action = fake::FaultAction::DropRequest;
    // Between two looks: the last one's goodbye reached the device (nothing
    // of the program runs until the fault is in place).
    ASSERT_TRUE(WartenBis([&] { return !m_fake->sessionLoggedIn(); }));
    m_fake->addFault(stumm);
    ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.Geloescht && kopf() == texts::GetTextSprache(967); },
                          std::chrono::seconds(60)))
        << kopf();
    EXPECT_EQ(f.grdDateienAktuell->rowCount(), 0);
    EXPECT_TRUE(f.Playout().Status.StummePauseLaeuft());

    // Ticks go by while the time mark of "Nachher" comes due on both clocks:
    // the device is asked nothing.
    int ticks = 0;
    QObject zaehler;  // the count ends with the test
    QObject::connect(&f.timPlayList, &QTimer::timeout, &zaehler, [&ticks] { ++ticks; });
    ASSERT_TRUE(WartenBis([&] { return ticks >= 1; }, std::chrono::seconds(10)));
    const std::size_t gefragt = m_fake->journal().size();
    ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == nrNachher && ticks >= 6; },
                          std::chrono::seconds(60)));
    EXPECT_EQ(m_fake->journal().size(), gefragt) << "the silent device was asked during the pause";
    EXPECT_TRUE(f.Playout().Status.Geloescht) << kopf();

    // The device answers again; half a minute later it is looked at.
    m_fake->clearFaults();
    const int vorDemSprung = ticks;
    ASSERT_TRUE(WartenBis([&] { return ticks >= vorDemSprung + 2; }, std::chrono::seconds(10)));
    EXPECT_TRUE(f.Playout().Status.Geloescht) << "asked before the pause was over: " << kopf();
    uhrenVorstellen(std::chrono::seconds(planner::weekplan::Sendestatus::kBlickPauseStumm));
    const int nachDemSprung = ticks;
    EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit("Nachher"); }, std::chrono::seconds(10))) << kopf();
    EXPECT_LE(ticks, nachDemSprung + 2) << "not named on the first look after the pause";
    EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Nachher"); }, std::chrono::seconds(3)));
    EXPECT_FALSE(heuteLaeuft("Vorher"));
    EXPECT_TRUE(WartenBis([&] { return f.lblDateiJetzt->text().contains(QStringLiteral("Testclip")); },
                          std::chrono::seconds(3)))
        << f.lblDateiJetzt->text().toStdString();
    EXPECT_EQ(boxen.size(), boxenVorher) << boxenText();
}

// A second PC sent its own, changed plan to the device: this PC's plan is
// stale. The panel names what the device plays by the number of the entry
// as this PC's plan knows it, never by the entry's place in the plan: an
// entry it knows under that number by its block's name, a number it does
// not know as "Gelöschter Block" (and today's column marks nothing as
// playing then).
TEST_F(E2EStatusFolgtTest, APlanSentByAnotherPcIsNamedByEntryNumberNotByRow)
{
    clipAufGeraet();
    geraeteUhrStellen(11 * 3600);
    ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
    TfSendeliste& f = fenster();
    ASSERT_TRUE(WartenBis([&] { return f.Playout().Status.StandBy; })) << kopf();

    // This PC's plan: three entries later today; the first is removed again,
    // so the others no longer stand at the places their numbers name.
    const std::int32_t tag = common::WochentagHeute();
    std::vector<std::int32_t> ids;
    for (const char* name : {"Weg", "Zweiter", "Dritter"}) {
        planner::NeueBlockzeit neu;
        neu.BlockID = blockMitClip(name);
        neu.Tag = tag;
        neu.Zeit = (13 + static_cast<std::int32_t>(ids.size())) * 3600 * 25;
        ids.push_back(planner::Hauptfenster().BlockzeitAnlegen(neu));
        ASSERT_GT(ids.back(), 0);
    }
    {
        common::cBlockZeiten weg;
        weg.SetFilter(common::Filter::gleich("ID", ids[0]));
        ASSERT_EQ(weg.Anzahl(), 1);
        weg.Loeschen();
    }
    const std::int32_t version = common::Zustand().oKavro.PlaySCRVersion;
    const auto nummer = [&](std::int32_t id) {
        common::cBlockZeiten e;
        e.LadenID(id);
        return common::ScriptNummer(e.ID, e.ScriptID, version);
    };
    std::int32_t hoechste = 0;
    {
        common::cBlockZeiten alle;
        alle.SetFilter({});
        alle.AlleLaden();
        for (const auto& e : alle.BlockZeiten)
            hoechste = std::max({hoechste, e->ID, e->ScriptID});
    }

    // The second PC's script: one repeating start a minute ago under the
    // number it gave.
    const auto andererPlan = [&](std::int32_t nr) {
        const int sekunde = common::GeraeteZeitInFrames() / 25 - 60;
        char zeit[48];
        std::snprintf(zeit, sizeof zeit, "%02d:%02d:%02d:00", sekunde / 3600, sekunde / 60 % 60, sekunde % 60);
        return "; another PC\r\n#PLAY\r\n!" + std::to_string(tag % 7) + "-" + zeit + " /R /ID:" + std::to_string(nr) +
               "\r\n" + std::to_string(kClip) + "\r\n#END\r\n";
    };
    struct Fall {
        const char* was;
        std::int32_t nr;
        std::string name;
        const char* gezeichnet;  // today's column marks this block as playing, or none
    };
    const Fall faelle[] = {
        {"an entry this PC knows", nummer(ids[2]), "Dritter", "Dritter"},
        {"another entry it knows", nummer(ids[1]), "Zweiter", "Zweiter"},
        {"a number only the other PC's plan has", hoechste + 7, texts::GetTextSprache(966), nullptr},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        ASSERT_TRUE(m_fake->loadScriptFromOther(0, andererPlan(fall.nr)));
        ASSERT_TRUE(WartenBis([&] { return m_fake->playerNow(0).scriptId == fall.nr; }));
        EXPECT_TRUE(WartenBis([&] { return kopf() == kopfMit(fall.name); }, std::chrono::seconds(5))) << kopf();
        if (fall.gezeichnet) {
            EXPECT_TRUE(WartenBis([&] { return heuteLaeuft(fall.gezeichnet); }, std::chrono::seconds(3)));
        } else {
            EXPECT_TRUE(WartenBis([] { return !heuteLaeuft("Zweiter") && !heuteLaeuft("Dritter"); },
                                  std::chrono::seconds(3)));
        }
        EXPECT_FALSE(heuteLaeuft("Weg"));
    }
}

// The program's clock and the device's run on from a moment of a day with a
// change of summer time (Europe/Berlin), as both do on a PC whose clock
// changes: the program's clock is set every few milliseconds to the real
// time moved by a fixed step, the device's runs at the same local time.
class E2EZeitumstellungTest : public E2EStatusFolgtTest
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_tz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        E2EStatusFolgtTest::SetUp();
    }
    void TearDown() override
    {
        E2EStatusFolgtTest::TearDown();
        if (m_tz)
            ::setenv("TZ", m_tz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // The session across the change at `wechselUtc` on a Sunday: a block
    // repeating from 01:00 plays; from shortly before the change on, the clip
    // label keeps counting and the panel keeps naming the block after it.
    void ueberDieUmstellung(std::int64_t wechselUtc)
    {
        clipAufGeraet();
        uhrenStellen(wechselUtc - 600);
        ASSERT_NO_FATAL_FAILURE(mitStatusOeffnen());
        TfSendeliste& f = fenster();
        ASSERT_EQ(common::WochentagHeute(), 7);
        const std::int32_t block = blockMitClip("Nacht");
        planner::NeueBlockzeit neu;
        neu.BlockID = block;
        neu.Tag = 7;
        neu.Zeit = 3600 * 25;
        neu.Wiederholen = -1;
        ASSERT_GT(planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
        exchange::Plan().PlaySCRVeraltetSetzen("Nacht");
        ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); }));
        f.menSenden->trigger();
        ASSERT_TRUE(WartenBis([&] { return startNummer(neu.Zeit) != 0; }, std::chrono::seconds(60))) << boxenText();
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
        ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Nacht"); }, std::chrono::seconds(5))) << kopf();

        // Twenty seconds before the change.
        uhrenStellen(wechselUtc - 20);
        const auto zaehlt = [&] {
            // The clip label shows three different times: it follows the device.
            std::set<QString> gesehen;
            return WartenBis(
                [&] {
                    const QString t = f.lblDateiJetzt->text();
                    if (t.contains(QStringLiteral("Testclip")))
                        gesehen.insert(t);
                    return gesehen.size() >= 3;
                },
                std::chrono::seconds(6));
        };
        EXPECT_TRUE(zaehlt()) << f.lblDateiJetzt->text().toStdString();
        const std::int32_t vorher = common::GeraeteZeitInFrames();
        ASSERT_TRUE(WartenBis([&] { return std::abs(common::GeraeteZeitInFrames() - vorher) > 1800 * 25; },
                              std::chrono::seconds(60)))
            << "the clocks never changed";
        EXPECT_TRUE(zaehlt()) << "frozen after the change: " << f.lblDateiJetzt->text().toStdString();
        EXPECT_EQ(kopf(), kopfMit("Nacht"));
        EXPECT_TRUE(WartenBis([] { return heuteLaeuft("Nacht"); }, std::chrono::seconds(3)));
        // Today's column is drawn from the new time: the running block's row
        // begins where the time column marks now, not where the time was
        // before the change.
        const std::int32_t jetztOben = planner::weekplan::ZeitInPixel(common::GeraeteZeitInFrames(), f.Plangitter->Zoom());
        std::optional<std::int32_t> laufendOben;
        for (const auto& grid : planner::weekplan::WochenplanModell().Grids)
            if (grid && grid->Tag == 7 && !laufendOben)
                for (std::size_t i = 0; i < grid->Zeilen.size(); ++i)
                    if (grid->Zeilen[i].Objekt && grid->Zeilen[i].Objekt->bLaeuft)
                        laufendOben = grid->ZeilenOben(i);
        ASSERT_TRUE(laufendOben);
        EXPECT_LE(std::abs(*laufendOben - jetztOben), planner::weekplan::ZeitInPixel(2 * 1500, f.Plangitter->Zoom()) + 1)
            << "the running row begins at " << *laufendOben << ", now is at " << jetztOben;
    }

    std::optional<std::string> m_tz;
};

// 25 October 2026, 03:00 CEST becomes 02:00 CET: the hour from 02:00 comes
// twice.
TEST_F(E2EZeitumstellungTest, TheStatusFollowsTheDeviceIntoTheRepeatedHour)
{
    ueberDieUmstellung(1792890000);  // 2026-10-25 01:00:00 UTC
}

// 29 March 2026, 02:00 CET becomes 03:00 CEST: an hour is left out.
TEST_F(E2EZeitumstellungTest, TheStatusFollowsTheDeviceAcrossTheLeftOutHour)
{
    ueberDieUmstellung(1774746000);  // 2026-03-29 01:00:00 UTC
}

// A block repeating from Friday 00:00, the plan's only entry, plays through
// the week as the device's weekly script: on the Sundays of both changes of
// summer time, a few minutes before the change, every column of the week
// draws it, the coming Monday to Thursday too, and so does a new build of
// the whole week.
class E2EWocheZeitumstellungTest : public E2EZeitumstellungTest
{
protected:
    // The columns (1 Monday .. 7 Sunday, 8 the eighth column) with no row
    // of the block.
    static std::string ohneBlock(const std::string& name)
    {
        std::string fehlt;
        const auto& grids = planner::weekplan::WochenplanModell().Grids;
        for (std::size_t s = 0; s < grids.size() && s < 8; ++s) {
            bool gezeichnet = false;
            if (grids[s])
                for (const auto& z : grids[s]->Zeilen)
                    if (z.Objekt && z.Objekt->Name == name && z.Hoehe > 0)
                        gezeichnet = true;
            if (!gezeichnet)
                fehlt += " " + std::to_string(s + 1);
        }
        return fehlt;
    }

    // The plan sent half an hour before `utc`, when the device's clock
    // shows `zeitUm` (frames).
    void freitagsBlockGezeichnet(std::int64_t utc, std::int32_t zeitUm)
    {
        clipAufGeraet();
        uhrenStellen(utc - 1800);
        starten();
        alphaOeffnen();
        if (HasFatalFailure())
            return;
        statusZeigen();
        if (HasFatalFailure())
            return;
        TfSendeliste& f = fenster();
        ASSERT_EQ(common::WochentagHeute(), 7);
        const std::int32_t block = blockMitClip("Freitags");
        planner::NeueBlockzeit neu;
        neu.BlockID = block;
        neu.Tag = 5;
        neu.Zeit = 0;
        neu.Wiederholen = -1;
        ASSERT_GT(planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
        exchange::Plan().PlaySCRVeraltetSetzen("Freitags");
        ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); }));
        f.menSenden->trigger();
        ASSERT_TRUE(WartenBis([&] { return startNummer(neu.Zeit) != 0; }, std::chrono::seconds(60))) << boxenText();
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
        ASSERT_TRUE(WartenBis([&] { return kopf() == kopfMit("Freitags"); }, std::chrono::seconds(5))) << kopf();
        // The entry was placed without a window: the week is built anew.
        auto* neuLaden = f.findChild<QAction*>("GridsNeuLaden1");
        ASSERT_NE(neuLaden, nullptr);
        neuLaden->trigger();
        EXPECT_TRUE(WartenBis([] { return ohneBlock("Freitags").empty(); }, std::chrono::seconds(3)))
            << "columns without the block:" << ohneBlock("Freitags");

        // Half an hour on, a few minutes before the change.
        uhrenStellen(utc);
        ASSERT_TRUE(WartenBis([&] { return std::abs(common::GeraeteZeitInFrames() - zeitUm) < 5 * 25; },
                              std::chrono::seconds(5)));
        neuLaden->trigger();
        EXPECT_TRUE(WartenBis([] { return ohneBlock("Freitags").empty(); }, std::chrono::seconds(3)))
            << "after a new build, columns without the block:" << ohneBlock("Freitags");
    }
};

// 29 March 2026, 01:57:40 CET: the day has 23 hours.
TEST_F(E2EWocheZeitumstellungTest, BeforeTheLeftOutHourEveryColumnDrawsTheRepeatingBlock)
{
    freitagsBlockGezeichnet(1774745860, (3600 + 57 * 60 + 40) * 25);  // 2026-03-29 00:57:40 UTC
}

// 25 October 2026, 01:57:40 CEST: the day has 25 hours.
TEST_F(E2EWocheZeitumstellungTest, BeforeTheRepeatedHourEveryColumnDrawsTheRepeatingBlock)
{
    freitagsBlockGezeichnet(1792886260, (3600 + 57 * 60 + 40) * 25);  // 2026-10-24 23:57:40 UTC
}

// A device of two players (H.264 and H.265) that was opened once and then
// cannot be reached: chosen again, it opens from its archive with its week
// plan shown and a button per player, each showing that player's plan.
class E2EZweiPlayerArchivTest : public E2EStatusFolgtTest
{
protected:
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        E2EStatusFolgtTest::konfigurieren(cfg);
        cfg.deviceType = 0xD1;
    }
    void profilAnpassen(fakecoder::DeviceProfile& p) override
    {
        p.players = {fakecoder::PlayerProfile{.type = 0x3F}, fakecoder::PlayerProfile{.type = 0x5F}};
    }

    void wochenplanGezeigt(const char* wann)
    {
        SCOPED_TRACE(wann);
        TfSendeliste& f = fenster();
        auto* sendeplan = f.findChild<QAction*>("Sendeplan1");
        ASSERT_NE(sendeplan, nullptr);
        // The view "Sendeplan" is offered and shows the week plan.
        ASSERT_TRUE(sendeplan->isEnabled());
        if (!sendeplan->isChecked())
            sendeplan->trigger();
        EXPECT_TRUE(sendeplan->isChecked());
        EXPECT_TRUE(f.PanelSendePlan->isVisible());
        EXPECT_GT(planner::weekplan::WochenplanModell().Grids.size(), 0u);
        ASSERT_EQ(f.PlayerKnoepfe->Anzahl(), 2);
        for (int i = 0; i < 2; ++i) {
            f.PlayerKnoepfe->Gewaehlt(i);
            EXPECT_EQ(f.cmbWochenplan->currentIndex(), i);
        }
    }
};

TEST_F(E2EZweiPlayerArchivTest, OpenedFromItsArchiveItShowsItsWeekPlanAndPlayerButtons)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(common::Zustand().Player.size(), 2u);
    wochenplanGezeigt("on the device");
    // Its plan sent once: the device's INI keeps what the device is.
    std::string fehler;
    ASSERT_TRUE(exchange::Dienste().SendenFunc1(fehler)) << fehler;
    // An entry clicked: its floating panel shows over it.
    TfSendeliste& f = fenster();
    platzieren("Geklickt", 3, 10 * 90000);
    planner::weekplan::TabellenObjekt geklickt;
    for (const auto& z : planner::weekplan::WochenplanModell().Grids.at(2)->Zeilen)
        if (z.Objekt && z.Objekt->Name == "Geklickt")
            geklickt = z.Objekt;
    ASSERT_TRUE(geklickt);
    f.Schwebe->Zeigen(f.Plangitter->Grid(3), geklickt);
    ASSERT_TRUE(f.Schwebe->panBlock->isVisible());
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();

    geraetAus();
    waehlen("Alpha", Qt::MatchContains);
    fenster().menVerbinden->trigger();
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_TRUE(common::Zustand().oKavro.Offline);
    wochenplanGezeigt("from the archive");
    EXPECT_FALSE(f.Schwebe->panBlock->isVisible()) << "the closed plan's floating panel stayed";
}

}  // namespace

// ---------------------------------------------------------------------------
// The second PC of the test above, as a child process: it opens Alpha's plan,
// places a block (so its close sends), waits for the word and closes.

TEST(E2EStatusZweiterPc, OpensChangesAndClosesThePlan)
{
    const fs::path installation = testsupport::KindInstallation();
    if (installation.empty())
        GTEST_SKIP() << "runs only as the child process of the test above";
    KindVorbereiten();
    Anwendung anwendung{installation};
    ASSERT_NO_FATAL_FAILURE(KindOeffnen(anwendung, "Alpha"));
    ASSERT_FALSE(common::Zustand().oKavro.Offline);

    common::cBlock block;
    block.Neu = true;
    block.Name = "VonPcB";
    block.Speichern();
    ASSERT_GT(block.BlockID, 0);
    auto& b = planner::weekplan::PlanBearbeitungModell();
    b.Selektion.ZielObjekt = nullptr;
    b.Selektion.MausTag = 4;
    b.Selektion.MausZeit = 11 * 90000;
    ASSERT_GT(b.Einfuegen.BlockAusKatalogEinfuegen(block.BlockID, 0), 0);
    exchange::Plan().PlaySCRVeraltetSetzen("VonPcB");

    testsupport::KindMelden("offen");
    ASSERT_TRUE(WartenBis([] { return testsupport::KindGesagt("schliessen"); }, std::chrono::seconds(120)));
    ASSERT_NO_FATAL_FAILURE(KindSchliessen(anwendung));
}

}  // namespace kavro::kavroplan::test

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
