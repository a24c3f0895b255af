// The device's teletext in the whole program against the simulated device
// (a device of 200 pages), with the real KavroLink and KavroPage of the
// build: every change of a page file reaches the device, and the operator
// is told when it cannot.
// - an edit while KavroPage runs, after the session's first send: the
//   editor's end is collected (no zombie), the change is found, F9 sends it;
//   an edit while the plan is closed is found at the next opening, a
//   reopening without one sends nothing;
// - a page file saved while a send reads it is sent by the next send, also
//   when the editor stays open and nobody switches windows (the close);
// - the device gone the moment the load file goes: the change stays pending
//   and the send after the device's restart (F9 or the device update the
//   transfer list queued) sends the teletext;
// - a picture or logo queued in place of the waiting update: the run sends
//   it, the teletext change stays marked and F9 sends it;
// - a formula changed in the settings goes with the next send; a settings
//   change outlives a program ended before its send; a settings mark of a
//   device without any teletext ends with the next send;
// - a formula of 300 pages on the 200-page device: a box says so, the rest of
//   the update goes out; a run nobody attends shows no box.
// - a device opened for the first time, without a formula, beside a lone page
//   file in the shared page folder: a file named after another device of the
//   list stays that device's (no formula, no load file, no dates recorded);
//   a file of no other device's name becomes the formula and is sent; the
//   teletext settings closed untouched leave the device's INI as it is;
// - "Kanalbilder erzeugen" without a mixing formula says why and queues no job.
#include "E2EGeraetFixture.h"

#include "MischTestHilfen.h"
#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/ZahlenTexte.h"
#include "exchange/Auftragsliste.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/Videotext.h"
#include "planner/settings/LogoEinstellungen.h"
#include "planner/settings/ui/VideotextTab.h"
#include "planner/weekplan/ui/HauptfensterBefehle.h"
#include "support/ChildProcesses.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace kavro::kavroplan::test {
namespace {

constexpr const char* kSeiten = "tt3";

class E2EVideotextTest : public E2EGeraetTest
{
protected:
    void SetUp() override
    {
        E2EGeraetTest::SetUp();
        if (HasFatalFailure())
            return;
        // "Sendeplan schließen" and the other questions are answered Yes; the
        // jobs waiting at a close are not sent.
        standardAntwort = texts::kIdYes;
        antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    }

    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        // The device reports 200 teletext pages, and its player carries
        // teletext (slot 2, bits 16-18 of its slot word).
        devicelink::RPlayStatus p1;
        p1.PlanByte = 1;
        p1.Status = 4;
        p1.ClusterBits = 24;
        p1.SlotWoerter[1] = 0x2001F;
        p1.SlotWoerter[4] = 0x2001F;
        p1.SeitenAnzahl = 200;
        cfg.playStatus = {devicelink::writePlayStatus(p1)};
    }

    void installieren(PlanInstallation& i) override
    {
        i.geraete[0].videotext = true;
        i.programme.push_back({"KavroLink", KAVROLINK_PROGRAMM});
        i.programme.push_back({"KavroPage", KAVROPAGE_PROGRAMM});
    }

    fs::path seitenDatei() const
    {
        return m_installation.path() / "App" / "KavroPage" / (std::string(kSeiten) + ".ztw");
    }

    // The page file as the editor leaves it: `anzahl` pages from 100 on, the
    // first one's row 1 reading `text`, saved `minuten` minutes after the
    // file's first version (page-file dates count in seconds).
    void speichern(const std::string& text, int minuten, int anzahl = 1)
    {
        std::vector<teletext::TafelSatz> saetze;
        for (int n = 0; n < anzahl; ++n)
            saetze.push_back(kavrolink::test::seite(static_cast<std::uint16_t>(100 + n)));
        std::copy(text.begin(), text.end(), saetze[0].Text.begin() + 41);
        kavrolink::test::schreibeSeitenDatei(seitenDatei(), saetze);
        if (!m_basis)
            m_basis = fs::last_write_time(seitenDatei()) - std::chrono::hours(1);
        fs::last_write_time(seitenDatei(), *m_basis + std::chrono::minutes(minuten));
    }

    // The main window is activated: its page-file check runs.
    void pruefen()
    {
        QEvent aktiviert(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&fenster(), &aktiviert);
        QCoreApplication::processEvents();
    }

    std::string ztwDatum() const { return platform::IniFile(editorIni()).readString("ZTWDatum", kSeiten); }

    // F9 once the main window offers the send; waits for the send's end.
    void f9()
    {
        TfSendeliste& f = fenster();
        ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); }, std::chrono::seconds(30)))
            << "nothing waits to be sent: " << exchange::Plan().sSendenGrundCaption << boxenText();
        const std::string logVorher = logText();
        f.menSenden->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft(); })) << boxenText();
        ASSERT_GT(logText().size(), logVorher.size()) << "F9 sent nothing: " << boxenText();
        QCoreApplication::processEvents();
    }

    // "Sendeplan schließen" (Ctrl+F4).
    void schliessen()
    {
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();
        skripteUebernehmen();  // the device plays what it was sent
    }

    // Load files the device took (each one a build of the page files sent).
    int ladungen() const
    {
        int n = 0;
        for (const fakecoder::FileEvent& e : m_fake->fileEvents())
            n += e.kind == fakecoder::FileEvent::Kind::Sent && e.name == "ZLoad.OVL" ? 1 : 0;
        return n;
    }

    // The plan opened with its page file changed since its last send (an
    // older date recorded): the opening marks the plan, and the session's
    // first send sends the teletext. The device holds the load file and the
    // page file's date is recorded.
    void ersterSend()
    {
        speichern("Erste Fassung", 0);
        fs::create_directories(editorIni().parent_path());
        std::ofstream(editorIni(), std::ios::binary)
            << "[EDITOR]\r\nChnPic=1\r\n[Transmit]\r\nSenden=" << kSeiten << "\r\n[ZTWDatum]\r\n" << kSeiten
            << "=20000101 000000\r\n";
        PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
        alphaOeffnen();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
        EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
        ASSERT_NO_FATAL_FAILURE(f9());
        ASSERT_EQ(ladungen(), 1) << boxenText() << logText();
        ASSERT_EQ(ztwDatum(), stempel());
        ASSERT_FALSE(exchange::Videotext().ZTWGeaendert);
    }

    // F9 while the device goes off the moment the load file is sent (it
    // keeps its memory; geraetAn brings it back).
    void f9OhneGeraetBeiLadedatei()
    {
        m_fake->goneAtFileSend("ZLoad.OVL");
        std::atomic<bool> aus{false};
        std::atomic<bool> aufhoeren{false};
        std::thread wache([&] {
            while (!aufhoeren && !aus) {
                for (const fakecoder::JournalEntry& e : m_fake->journal())
                    if (e.dropped && e.cmd == 'D' && std::string(e.data.begin(), e.data.end()) == "ZLoad.OVL")
                        aus = true;
                if (aus)
                    geraetAus();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        f9();
        aufhoeren = true;
        wache.join();
        ASSERT_TRUE(aus) << logText();
    }

    std::string stempel() const
    {
        return common::DatumZeitStempel(*common::DateiDatum(seitenDatei()));
    }

    std::string logText() const
    {
        return DateiText(m_installation.path() / "Data" / "Log.txt") +
               DateiText(m_installation.path() / "Data" / std::to_string(kAlpha) / "Log.txt");
    }

    std::optional<fs::file_time_type> m_basis;
};

// After the session's first send the operator edits the page file in
// KavroPage (F4) and leaves it: the editor is collected, the change marks the
// plan and F9 sends the new teletext. An edit made while the plan is closed
// is found when it is opened again.
TEST_F(E2EVideotextTest, AnEditInKavroPageAfterTheFirstSendReachesTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    const int updates = m_fake->dataUpdates();

    auto* befehle = fenster().findChild<planner::weekplan::ui::HauptfensterBefehle*>();
    ASSERT_NE(befehle, nullptr);
    fenster().menVideotext->trigger();
    const int pid = befehle->Editor().ProzessId();
    ASSERT_GT(pid, 0) << logText();
    ASSERT_TRUE(kavro::test::ReadProcStat(pid).exists);
    speichern("Zweite Fassung", 5);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Ended, collected (not left as a zombie), and the change is marked.
    EXPECT_TRUE(WartenBis([&] { return !kavro::test::ReadProcStat(pid).exists; }, std::chrono::seconds(30)))
        << "state " << kavro::test::ReadProcStat(pid).state;
    EXPECT_TRUE(WartenBis([] { return exchange::Plan().bVideotextGeaendert; }, std::chrono::seconds(30)));
    EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);

    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_EQ(ladungen(), 2) << logText();
    EXPECT_GT(m_fake->dataUpdates(), updates);
    EXPECT_EQ(ztwDatum(), stempel());
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);

    // Closed, edited, opened again: the opening finds the change.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    const int vorher = ladungen();
    speichern("Dritte Fassung", 10);
    alphaOeffnen();
    EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
    EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_EQ(ladungen(), vorher + 1) << logText();
    EXPECT_EQ(ztwDatum(), stempel());

    // Opened again with nothing edited: nothing waits, closing sends no teletext.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    alphaOeffnen();
    pruefen();
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
    EXPECT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;
    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_EQ(ladungen(), vorher + 1) << logText();
}

// A formula changed in the settings ("Mischformel", then "Schließen") in a
// later session marks the plan; the next send builds the load file from the
// new formula, sends it and records the dates of its page files.
TEST_F(E2EVideotextTest, AFormulaChangedInTheSettingsGoesWithTheNextSend)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    // A later session: nothing of the installation's first one is pending.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    alphaOeffnen();
    pruefen();
    ASSERT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;
    const int vorher = ladungen();
    kavrolink::test::schreibeSeitenDatei(m_installation.path() / "App" / "KavroPage" / "tt4.ztw",
                                         {kavrolink::test::seite(200)});
    const std::string formel = std::string(kSeiten) + "+tt4";
    ASSERT_TRUE(einstellungen([&](planner::settings::ui::TGeraeteKonfiguration& d) {
        d.PageControl1->setCurrentIndex(planner::settings::ui::TGeraeteKonfiguration::SeiteVideotext);
        ASSERT_TRUE(d.Videotext->edtVTMischformel->isEnabled());
        d.Videotext->edtVTMischformel->setPlainText(QString::fromStdString(formel));
    }));
    EXPECT_EQ(platform::IniFile(editorIni()).readString("Transmit", "Senden"), formel);
    EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);

    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_EQ(ladungen(), vorher + 1) << logText();
    EXPECT_FALSE(platform::IniFile(editorIni()).readString("ZTWDatum", "tt4").empty()) << logText();
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
    EXPECT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;
}

// A header changed in the settings ("Kopfzeile", then "Schließen"), and the
// program ends before any send, without its close (as a kill leaves it): the
// change is kept with the device's page settings, so the next opening marks
// the plan again and F9 sends the new load file. Once sent, an opening after
// another such end finds nothing pending.
TEST_F(E2EVideotextTest, ASettingsChangeOutlivesAProgramEndedWithoutItsClose)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    const int vorher = ladungen();
    ASSERT_TRUE(einstellungen([&](planner::settings::ui::TGeraeteKonfiguration& d) {
        d.PageControl1->setCurrentIndex(planner::settings::ui::TGeraeteKonfiguration::SeiteVideotext);
        ASSERT_TRUE(d.Videotext->edtVTKopfzeile->isEnabled());
        d.Videotext->edtVTKopfzeile->setText(QStringLiteral("KavroAbend"));
    }));
    ASSERT_NE(platform::IniFile(editorIni()).readString("Transmit", "ZTXHDR").find("KavroAbend"), std::string::npos);
    ASSERT_TRUE(exchange::Plan().bVideotextGeaendert);

    const auto ohneSchliessenEnden = [&] {
        skripteUebernehmen();  // the device plays what F9 sent
        exchange::Plan().bPlanOffen = false;  // nothing of the close runs
        beenden();
        PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
    };
    ohneSchliessenEnden();
    alphaOeffnen();
    EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
    EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_EQ(ladungen(), vorher + 1) << logText();
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);

    ohneSchliessenEnden();
    alphaOeffnen();
    pruefen();
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
    EXPECT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;
}

// The editor saves the page file while a send has read it: the date recorded
// is that of the file read, so the later save is found after the send and the
// next send (here the plan's close) takes it.
TEST_F(E2EVideotextTest, APageFileSavedDuringASendGoesWithTheNextSend)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    speichern("Zweite Fassung", 5);
    pruefen();
    ASSERT_TRUE(exchange::Plan().bVideotextGeaendert);
    const std::string gelesen = stempel();
    m_fake->setFileEventHook([this](const fakecoder::FileEvent& e) {
        if (e.kind == fakecoder::FileEvent::Kind::Sent && e.name == "ZLoad.OVL")
            speichern("Dritte Fassung", 10);
    });
    ASSERT_NO_FATAL_FAILURE(f9());
    m_fake->setFileEventHook({});
    EXPECT_EQ(ladungen(), 2);
    EXPECT_EQ(ztwDatum(), gelesen);
    EXPECT_NE(stempel(), gelesen);

    // Back in the window after the send: the newer save is a change.
    pruefen();
    EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
    EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_EQ(ladungen(), 3) << logText();
    EXPECT_EQ(ztwDatum(), stempel());
}

// The operator saves in KavroPage while a send runs and comes back to
// KavroPlan before the send ends; KavroPage stays open. The save is found once
// the send is over, without another switch of windows, and the plan's close
// sends it.
TEST_F(E2EVideotextTest, ASaveInTheOpenEditorDuringASendGoesWithTheClose)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    auto* befehle = fenster().findChild<planner::weekplan::ui::HauptfensterBefehle*>();
    ASSERT_NE(befehle, nullptr);
    fenster().menVideotext->trigger();
    const int pid = befehle->Editor().ProzessId();
    ASSERT_GT(pid, 0) << logText();
    speichern("Zweite Fassung", 5);
    pruefen();
    ASSERT_TRUE(exchange::Plan().bVideotextGeaendert);
    // (The editor may write the file it holds on its own as well: the
    // stamps compared are those seen, not those the test set.)
    std::mutex m;
    std::string dritte;
    m_fake->setFileEventHook([&](const fakecoder::FileEvent& e) {
        if (e.kind != fakecoder::FileEvent::Kind::Sent || e.name != "ZLoad.OVL")
            return;
        speichern("Dritte Fassung", 10);
        const std::lock_guard<std::mutex> sperre(m);
        dritte = stempel();
    });
    ASSERT_NO_FATAL_FAILURE(f9());
    m_fake->setFileEventHook({});
    ASSERT_EQ(ladungen(), 2);
    const std::string gesendet = ztwDatum();
    {
        const std::lock_guard<std::mutex> sperre(m);
        ASSERT_FALSE(dritte.empty());
        EXPECT_NE(gesendet, dritte) << "the save during the send is recorded as sent";
    }
    EXPECT_TRUE(kavro::test::ReadProcStat(pid).exists);
    // The save is found: the plan is marked (or the window's own device
    // update has sent it already).
    EXPECT_TRUE(WartenBis([this] { return exchange::Plan().bVideotextGeaendert || ladungen() > 2; },
                          std::chrono::seconds(10)))
        << "the save during the send is not marked";
    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_GE(ladungen(), 3) << logText();
    EXPECT_NE(ztwDatum(), gesendet);
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
}

// The device goes the moment the load file is sent: the send fails and the
// change stays pending. The device back on its memory, the next send sends
// the teletext.
TEST_F(E2EVideotextTest, AFailedLoadFileSendIsSentAgainByTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    speichern("Zweite Fassung", 5);
    pruefen();
    ASSERT_TRUE(exchange::Videotext().ZTWGeaendert);

    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(f9OhneGeraetBeiLadedatei());
    // The send failed and said so; the teletext is still to be sent.
    EXPECT_TRUE(boxGezeigt(301)) << boxenText();
    EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
    EXPECT_NE(ztwDatum(), stempel());

    // The device restarted on its memory (its file events start afresh).
    ASSERT_NO_FATAL_FAILURE(geraetAn());
    EXPECT_EQ(ladungen(), 0);
    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_FALSE(boxGezeigt(301)) << boxenText();
    EXPECT_EQ(ladungen(), 1) << logText();
    EXPECT_EQ(ztwDatum(), stempel());
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
}

// The same failure, retried by the device update the transfer list queued
// for the plan left unsent ("Abarbeiten" once the device is back): the
// update sends the teletext and only then counts as done.
TEST_F(E2EVideotextTest, AFailedLoadFileSendIsSentByTheQueuedUpdate)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    // What the opening queued first (the device's standard picture).
    ASSERT_NO_FATAL_FAILURE(uebertragen());
    speichern("Zweite Fassung", 5);
    pruefen();
    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(f9OhneGeraetBeiLadedatei());
    ASSERT_TRUE(boxGezeigt(301)) << boxenText();

    const auto update = [] {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag))
                return z;
        return 0;
    };
    ASSERT_TRUE(WartenBis([&] { return update() > 0; }, std::chrono::seconds(30))) << listeText();
    ASSERT_NO_FATAL_FAILURE(geraetAn());
    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(uebertragen());
    // Done rows leave the list: a failed update would stay.
    EXPECT_TRUE(exchange::Auftraege().Leer()) << listeText() << boxenText();
    EXPECT_EQ(ladungen(), 1) << logText();
    EXPECT_EQ(ztwDatum(), stempel());
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
}

// A teletext change waits in the transfer list ("Gerätedaten aktualisieren",
// the changed page file named) when a picture or a logo is queued: the new
// job takes the update's place and the run sends only the picture. The
// teletext change stays marked all the same: the update comes back with its
// reason once the run ended, F9 is offered, and F9 sends the new page.
TEST_F(E2EVideotextTest, ATeletextChangeOutlivesARunOfAnotherJobThatTookItsRow)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    // What the opening queued first (the device's standard picture).
    ASSERT_NO_FATAL_FAILURE(uebertragen());
    const auto update = [] {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag) && !liste.Zeile(z).Auftrag.Erledigt)
                return z;
        return 0;
    };
    const std::string grund = texts::GetTextSprache(1079) + " " + kSeiten + ".ztw" + texts::GetTextSprache(1188);
    struct Fall {
        const char* was;
        std::function<void()> einreihen;
    };
    const Fall faelle[] = {
        {"a picture", [this] { einreihen({bild("Bild", Qt::red)}); }},
        {"a logo",
         [this] {
             planner::settings::LogoAuftragDaten logo;
             logo.Datei = bild("Logo", Qt::green).string();
             logo.LogoNr = 1;
             logo.Name = "Logo";
             ASSERT_GT(planner::settings::LogoAuftragEinreihen(logo), 0) << listeText();
         }},
    };
    int minuten = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        speichern(fall.was, minuten += 5);
        pruefen();
        ASSERT_TRUE(exchange::Plan().bVideotextGeaendert);
        ASSERT_TRUE(WartenBis([&] { return update() > 0; }, std::chrono::seconds(30))) << listeText();
        EXPECT_EQ(exchange::Auftraege().Zeile(update()).Zellen[exchange::Spalte::Status], grund) << listeText();

        ASSERT_NO_FATAL_FAILURE(fall.einreihen());
        ASSERT_EQ(update(), 0) << "the new job kept the update beside it: " << listeText();
        const int vorher = ladungen();
        boxen.clear();
        ASSERT_NO_FATAL_FAILURE(uebertragen());
        EXPECT_EQ(ladungen(), vorher) << "the run of " << fall.was << " sent the teletext";

        // The change is still marked: the update is back with its reason and
        // F9 sends the teletext.
        EXPECT_TRUE(exchange::Plan().bVideotextGeaendert) << listeText();
        EXPECT_TRUE(WartenBis([&] { return update() > 0; }, std::chrono::seconds(30))) << listeText();
        if (update() > 0) {
            EXPECT_EQ(exchange::Auftraege().Zeile(update()).Zellen[exchange::Spalte::Status], grund)
                << listeText();
        }
        ASSERT_NO_FATAL_FAILURE(f9());
        EXPECT_EQ(ladungen(), vorher + 1) << logText();
        EXPECT_EQ(ztwDatum(), stempel());
        EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
        EXPECT_FALSE(exchange::Plan().bVideotextGeaendert);
        EXPECT_TRUE(WartenBis([&] { return update() == 0; }, std::chrono::seconds(30))) << listeText();
    }
}

// A device without any teletext set up (no formula, no page file) whose
// page settings still carry the mark of a change (a program ended before it
// sent): the opening marks the plan, F9 goes through, and with no teletext
// to send the mark ends there. The next opening finds nothing pending.
TEST_F(E2EVideotextTest, ASettingsMarkOfADeviceWithoutTeletextEndsWithTheSend)
{
    fs::create_directories(editorIni().parent_path());
    std::ofstream(editorIni(), std::ios::binary) << "[EDITOR]\r\nChnPic=1\r\n[VideotextEinstellungen]\r\nOffen=1\r\n";
    PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    const auto offen = [this] {
        return platform::IniFile(editorIni()).valueExists("VideotextEinstellungen", "Offen");
    };
    EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
    ASSERT_NO_FATAL_FAILURE(f9());
    EXPECT_FALSE(boxGezeigt(301)) << boxenText();
    EXPECT_EQ(ladungen(), 0) << logText();
    EXPECT_FALSE(offen()) << DateiText(editorIni());
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
    EXPECT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;

    ASSERT_NO_FATAL_FAILURE(schliessen());
    alphaOeffnen();
    pruefen();
    EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
    EXPECT_FALSE(exchange::Plan().bVideotextGeaendert) << exchange::Plan().sSendenGrundCaption;
    EXPECT_FALSE(offen());
}

// "Kanalbilder erzeugen" on a device without a mixing formula (no page file
// in the page folder): a box says what is wrong and no job is queued, where
// the job would only have failed when worked off. Once the formula names a
// page file, the command queues the job.
TEST_F(E2EVideotextTest, ChannelPicturesWithoutAFormulaSayWhyAndQueueNothing)
{
    PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(platform::IniFile(editorIni()).readString("Transmit", "Senden"), "");
    TfSendeliste& f = fenster();
    ASSERT_TRUE(WartenBis([&] { return f.menKanalbildErzeugen->isEnabled(); }));
    const auto auftraege = [] {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        int n = 0;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            n += liste.Zeile(z).Auftrag.Kanalbild ? 1 : 0;
        return n;
    };
    const auto fehlerBoxen = [this] {
        const std::string text = texts::GetTextSprache(1799) + "\r\n" + texts::GetTextSprache(2067) + "'";
        int n = 0;
        for (const texts::BoxAnfrage& b : boxen)
            n += b.caption == texts::GetTextSprache(1619) && b.text == text ? 1 : 0;
        return n;
    };

    boxen.clear();
    f.menKanalbildErzeugen->trigger();
    EXPECT_EQ(fehlerBoxen(), 1) << boxenText();
    EXPECT_EQ(auftraege(), 0) << listeText();

    speichern("Kanalbild", 0);
    common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", kSeiten);
    boxen.clear();
    f.menKanalbildErzeugen->trigger();
    EXPECT_EQ(fehlerBoxen(), 0) << boxenText();
    EXPECT_EQ(auftraege(), 1) << listeText();
}

// 300 pages for a device of 200: the box "Videotext senden" says the formula
// gave too many pages, the log keeps the line, the rest of the update goes
// out and the teletext stays to be sent. A run nobody attends (the program
// told to end) shows no box.
TEST_F(E2EVideotextTest, TooManyPagesAreShownAndTheRestOfTheUpdateGoesOut)
{
    ASSERT_NO_FATAL_FAILURE(ersterSend());
    const std::string text = texts::GetTextSprache(1089) + "\r\n" + texts::GetTextSprache(1433);
    struct Fall {
        const char* was;
        bool unbeaufsichtigt;
    };
    int minuten = 5;
    for (const Fall fall : {Fall{"attended", false}, Fall{"after a termination request", true}}) {
        SCOPED_TRACE(fall.was);
        speichern("Viele Tafeln", minuten += 5, 300);
        pruefen();
        ASSERT_TRUE(exchange::Plan().bVideotextGeaendert);
        platzieren(std::string("Block ") + fall.was, 1, 20 * 3600 * 25);
        exchange::EndeUnbeaufsichtigt() = fall.unbeaufsichtigt;
        boxen.clear();
        ASSERT_NO_FATAL_FAILURE(f9());
        exchange::EndeUnbeaufsichtigt() = false;

        int gezeigt = 0;
        for (const texts::BoxAnfrage& b : boxen)
            if (b.caption == texts::GetTextSprache(1434) && b.text == text)
                ++gezeigt;
        EXPECT_EQ(gezeigt, fall.unbeaufsichtigt ? 0 : 1) << boxenText();
        EXPECT_FALSE(boxGezeigt(301)) << "the update as a whole went through: " << boxenText();
        EXPECT_NE(logText().find(texts::GetTextSprache(1089)), std::string::npos);
        // The plan went, the teletext did not.
        EXPECT_NE(geraeteDatei("Block.xml").find(std::string("Block ") + fall.was), std::string::npos);
        EXPECT_EQ(ladungen(), 1);
        EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
    }
}

// A device opened for the first time (no INI of the page editor yet) while
// the page folder, shared by the installation's devices, holds one page file.
struct EinzelneSeitendatei
{
    const char* name;  // the page file, without ".ztw"
    bool eigene;       // whether it becomes this device's formula
};

void PrintTo(const EinzelneSeitendatei& f, std::ostream* os)
{
    *os << f.name << ".ztw";
}

class E2EVideotextErstesOeffnenTest : public E2EVideotextTest,
                                      public ::testing::WithParamInterface<EinzelneSeitendatei>
{
};

// The first opening renews the device's teletext (the device does not know
// the installation), so closing the plan sends whatever the formula names.
// A lone page file named after Beta, another device of the list, is Beta's
// teletext: Alpha takes no formula from it, builds nothing from it and
// records no date of it; its channel pictures have no page list. A lone
// page file of no other device's name is taken and sent.
TEST_P(E2EVideotextErstesOeffnenTest, ALonePageFileOfAnotherDeviceIsNotTaken)
{
    const EinzelneSeitendatei fall = GetParam();
    kavrolink::test::schreibeSeitenDatei(
        m_installation.path() / "App" / "KavroPage" / (std::string(fall.name) + ".ZTW"),
        {kavrolink::test::seite(100)});
    ASSERT_FALSE(fs::exists(editorIni()));
    PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::Plan().bVideotextSenden) << "the first opening renews no teletext";
    const auto formel = [this] { return platform::IniFile(editorIni()).readString("Transmit", "Senden"); };
    const auto datum = [this, &fall] { return platform::IniFile(editorIni()).readString("ZTWDatum", fall.name); };
    EXPECT_EQ(formel(), fall.eigene ? fall.name : "");
    EXPECT_EQ(common::Zustand().ZTWDateien.size(), fall.eigene ? 1u : 0u);

    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_EQ(ladungen(), fall.eigene ? 1 : 0) << boxenText() << logText();
    EXPECT_EQ(datum().empty(), !fall.eigene) << datum();
    EXPECT_EQ(formel(), fall.eigene ? fall.name : "");
}

INSTANTIATE_TEST_SUITE_P(Seitenordner, E2EVideotextErstesOeffnenTest,
                         ::testing::Values(EinzelneSeitendatei{"815", false}, EinzelneSeitendatei{"815_1", false},
                                           EinzelneSeitendatei{"Magazin", true}),
                         [](const ::testing::TestParamInfo<EinzelneSeitendatei>& i) {
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), '_', 'x');
                             return "Datei" + n;
                         });

}  // namespace
}  // namespace kavro::kavroplan::test
