/*
 * Runs the real main window offscreen from its first start to its close and checks what it leaves
 * in the ini files, the shared state, the message boxes and the calls to neighbouring parts. A
 * test prepares files and scripted box answers, builds the window with starten(), and then reads
 * the results from disk, from the controls or from the recorder naht. Zustand() and Plan() are
 * shared by the whole process and outlive a window, so tests that start several windows have to
 * close, destroy and reset in between.
 */
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/planner/FakeSitzung.h"
#include "support/planner/NahtRekorder.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::IniFile;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

// Every test has its own program folder and HOME, set up as the program's
// start-up does, boxes answered from a script, and the seams recorded.
class TfSendelisteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        // Cleared before PfadeEinrichten, because the paths it fills are part of this state.
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), pfad()));
        // Records the request first and then takes the answer from the front of the queue. With an
        // empty queue the answer is OK, so a test has to push its answer before the action that
        // opens the box, and unexpected boxes show up in the size of boxen.
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& anfrage) {
            boxen.push_back(anfrage);
            if (antworten.empty())
                return texts::BoxAntwort{texts::kIdOk, false};
            texts::BoxAntwort antwort = antworten.front();
            antworten.pop_front();
            return antwort;
        });
    }
    void TearDown() override
    {
        // Null after a failed SetUp or in tests that build their window themselves. The window is
        // closed and destroyed before the state below it is reset.
        if (m_fenster)
            m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        // A start turns the messages on, so they are turned off again for the next test.
        texts::MeldungenErlaubtSetzen(false);
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }

    kavro::common::RPfad& pfad() { return kavro::common::Zustand().pfad; }
    fs::path benutzerDatei() { return kavro::common::BenutzerIniDatei(pfad()); }
    fs::path listenDatei() { return kavro::common::GeraeteListeDatei(pfad()); }
    // The default text tells a missing key from one that is stored empty.
    std::string benutzer(const std::string& sektion, const std::string& key)
    {
        return IniFile(benutzerDatei()).readString(sektion, key, "<fehlt>");
    }
    void benutzerSchreiben(const std::string& sektion, const std::string& key, const std::string& wert)
    {
        ASSERT_TRUE(IniFile(benutzerDatei()).writeString(sektion, key, wert).ok());
    }
    // n is the number of the section and counts from 1, nr is the device's own number: n = 2 and
    // nr = 815 write Nr=815 into Geraet2.
    void geraetAnlegen(int n, int nr, const std::string& name)
    {
        IniFile liste(listenDatei());
        const std::string sektion = "Geraet" + std::to_string(n);
        ASSERT_TRUE(liste.writeInteger(sektion, "Nr", nr).ok());
        ASSERT_TRUE(liste.writeString(sektion, "Name", name).ok());
    }
    // The new window is built before the assignment destroys the old one. A test that starts
    // repeatedly therefore has to reset m_fenster first, or two windows would exist for a moment
    // and share the state.
    TfSendeliste& starten()
    {
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
        return *m_fenster;
    }
    std::string text(int nr) { return texts::GetTextSprache(nr); }

    TempDir m_programm;
    TempDir m_home;
    kavro::test::NahtRekorder naht;
    std::vector<texts::BoxAnfrage> boxen;
    std::deque<texts::BoxAntwort> antworten;
    // Declared last so that the window is destroyed before the recorder, the box lists and the
    // folders.
    std::unique_ptr<TfSendeliste> m_fenster;
};

}  // namespace

TEST_F(TfSendelisteTest, FirstStartWritesTheSettingsAndWaitsToOpenAPlan)
{
    using namespace std::chrono;
    // A fixed time makes the device clock comparable to the second; with the running clock the two
    // readings could differ. It is released right after the start, since the comparison needs no
    // more than that.
    const kavro::common::DatumZeit uhr = local_days{2026y / December / 14} + 9h + 30min;
    kavro::exchange::UhrSetzen(uhr);
    TfSendeliste& fenster = starten();
    kavro::exchange::UhrSetzen(std::nullopt);
    EXPECT_EQ(kavro::common::Zustand().GeraeteZeit, uhr);  // the device clock starts as the PC's
    EXPECT_TRUE(boxen.empty());
    for (const char* ordner : {"App", "App/KavroPage", "Data", "ztSave"})
        EXPECT_TRUE(fs::is_directory(m_programm / ordner)) << ordner;
    IniFile liste(listenDatei());
    EXPECT_TRUE(liste.valueExists("Installation", "Alias"));
    // The format has 8 digits for the date, a blank and 6 digits for the time, which makes 15
    // characters.
    EXPECT_EQ(liste.readString("Installation", "Datum").size(), 15u);  // "yyyymmdd hhnnss"
    EXPECT_EQ(benutzer("Einstellungen", "ExceptionAnzeigen"), "0");
    EXPECT_EQ(benutzer("Einstellungen", "Sprache"), "Deutsch");
    EXPECT_EQ(fenster.windowTitle().toStdString(), text(343));
    EXPECT_EQ(fenster.iZoom, 1);
    EXPECT_EQ(fenster.cmbKundenNr->count(), 0);
    EXPECT_FALSE(kavro::exchange::Plan().bProgrammStart);
    EXPECT_TRUE(texts::MeldungenErlaubt());
    EXPECT_TRUE(fenster.timbSendeDaten.isActive());
    EXPECT_EQ(fenster.timbSendeDaten.interval(), 100);
    EXPECT_TRUE(fenster.timRootSichern.isActive());
    // These timers belong to work that a start without a plan hasn't begun, so none of them may be
    // running yet.
    for (QTimer* aus : {&fenster.timBlock, &fenster.timPlayList, &fenster.timHilfslinie, &fenster.timDateien,
                        &fenster.timDateienSchliessen, &fenster.timDateienErsetzen, &fenster.timVideoText})
        EXPECT_FALSE(aus->isActive()) << aus->objectName().toStdString();
    EXPECT_EQ(kavro::common::Zustand().Panels.size(), 6u);
    // The device list is empty, and without a device there is nothing to send to.
    EXPECT_FALSE(fenster.menSenden->isEnabled());
    EXPECT_FALSE(fenster.panelSenden->isEnabled());
    EXPECT_EQ(fenster.StatusBar1.size(), 4u);
    EXPECT_EQ(fenster.StatusBar1[0]->minimumWidth(), 400);

    // A second later the device choice runs: with no device the new-device dialog.
    fenster.timRootSichernTimer();
    // The handler is called directly instead of waiting for the timer. It has to stop its own
    // timer, otherwise the choice would come up again with the next tick.
    EXPECT_FALSE(fenster.timRootSichern.isActive());
    EXPECT_EQ(naht.anzahl("Fensterfabrik.GeraetNeu"), 1);
}

TEST_F(TfSendelisteTest, LanguageFromTheLocaleWhenNoneIsStored)
{
    struct Fall
    {
        const char* locale;
        const char* gespeichert;
        int index;
        const char* titel;
    };
    // The last case has a locale that names no language at all and falls to English, like the
    // British one.
    const Fall faelle[] = {{"de_DE.UTF-8", "Deutsch", 0, "Kavro - Sendeplan"},
                           {"en_GB.UTF-8", "Englisch", 1, "Kavro - Scheduler"},
                           {"C", "Englisch", 1, "Kavro - Scheduler"}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.locale);
        // The previous round stored its language, and a stored one would win over the locale.
        // Removing the ini makes the round a first start again.
        fs::remove(benutzerDatei());
        ::setenv("LC_ALL", fall.locale, 1);
        // The recorder lives through the rounds, so without this the comparison with exactly one
        // index would also see the earlier ones.
        naht.sprachIndizes.clear();
        TfSendeliste& fenster = starten();
        EXPECT_EQ(benutzer("Einstellungen", "Sprache"), fall.gespeichert);
        EXPECT_EQ(naht.sprachIndizes, std::vector<int>{fall.index});
        EXPECT_EQ(fenster.iSprachIndex, fall.index);
        EXPECT_EQ(fenster.windowTitle().toStdString(), fall.titel);
        EXPECT_EQ(fenster.menProgramm->title().toStdString(), fall.index == 0 ? "Programm" : "Program");
        fenster.close();
        m_fenster.reset();
        // The close has marked the plan state as closed with bFensterGeschlossen. Without the
        // reset the next window would start with that mark.
        kavro::exchange::Plan().reset();
    }
}

TEST_F(TfSendelisteTest, StoredPlanSettingsAreCheckedAtStart)
{
    geraetAnlegen(1, 4711, "Alpha");
    geraetAnlegen(2, 815, "Beta");
    struct Fall
    {
        std::vector<std::pair<std::string, std::string>> werte;
        int zoom;
        int index;
        int kundenNr;
    };
    // Zoom values below 1 and text that is no number end at 1. Geraet counts from 0, so 1 selects
    // the second device, Beta with 815.
    const Fall faelle[] = {
        {{{"Zoom", "-3"}}, 1, 0, 4711},
        {{{"Zoom", "0"}}, 1, 0, 4711},
        {{{"Zoom", "abc"}}, 1, 0, 4711},
        {{{"Zoom", "3"}, {"Geraet", "1"}}, 3, 1, 815},
        {{{"Geraet", "7"}}, 1, 0, 0},  // past the list: the first device, no customer yet
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.werte.front().first + "=" + fall.werte.front().second);
        // The close of the last round wrote its own zoom and device; they would hide the defaults
        // this round expects.
        fs::remove(benutzerDatei());
        for (const auto& [key, wert] : fall.werte)
            benutzerSchreiben("Sendeplan", key, wert);
        TfSendeliste& fenster = starten();
        EXPECT_EQ(fenster.iZoom, fall.zoom);
        EXPECT_EQ(fenster.cmbZoom->currentText().toInt(), fall.zoom);
        EXPECT_EQ(fenster.cmbKundenNr->currentIndex(), fall.index);
        EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, fall.kundenNr);
        fenster.close();
        m_fenster.reset();
        kavro::exchange::Plan().reset();
    }
    // The device choice lists the devices with their prefix and number.
    starten();
    EXPECT_EQ(m_fenster->cmbKundenNr->itemText(0).toStdString(), "M-Alpha " + text(904) + ": 4711");
}

TEST_F(TfSendelisteTest, WindowStateAndPlaceAtStart)
{
    const QRect schirm = QGuiApplication::primaryScreen()->geometry();
    benutzerSchreiben("Sendeplan", "Left", "5000");
    benutzerSchreiben("Sendeplan", "Top", "4000");
    benutzerSchreiben("Sendeplan", "Width", "300");
    benutzerSchreiben("Sendeplan", "Height", "200");
    {
        // The window is built but not shown, so the geometry checked here comes from the
        // constructor. The surrounding block destroys it before the settings change and the second
        // window is built.
        TfSendeliste fenster;
        // QRect::right() is one less than left plus width, hence the + 1. On a screen of 800
        // pixels starting at 0 the expected left edge is 799 + 1 - 300 = 500, so a window stored
        // too far outside is pushed back until it touches the right and bottom edges.
        EXPECT_EQ(fenster.geometry(), QRect(schirm.right() + 1 - 300, schirm.bottom() + 1 - 200, 300, 200));
    }
    benutzerSchreiben("Sendeplan", "WindowState", "Max");
    benutzerSchreiben("Sendeplan", "Left", "20");
    benutzerSchreiben("Sendeplan", "Top", "30");
    TfSendeliste fenster;
    EXPECT_TRUE(fenster.windowState() & Qt::WindowMaximized);
    // normalGeometry() is the place the window returns to from the maximised state, so the stored
    // Left and Top have to survive there.
    EXPECT_EQ(fenster.normalGeometry().topLeft(), QPoint(20, 30));
    EXPECT_NE(fenster.normalGeometry().size(), QSize(300, 200));  // the stored size is not applied
}

TEST_F(TfSendelisteTest, UnwritableDataStopsTheStartAndWritesNothing)
{
    // Root writes into any folder with a mode of 0555, but nobody creates a
    // file in /proc: there Data stands for a folder nobody may write.
    const fs::path data = pfad().Data;
    // File modes don't stop root, so the test needs a second way to make the folder refuse new
    // files, as when it runs in a container.
    const bool root = ::geteuid() == 0;
    if (root) {
        fs::remove_all(data);
        fs::create_directory_symlink("/proc/self", data);
    } else {
        // Reading and entering stay allowed, so it is the attempt to write that fails and not the
        // search for the folder.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // A missing list counts as empty here and in the comparison below. The start must leave the
    // content as it is.
    const auto vorher = kavro::platform::readFile(listenDatei()).valueOr("");
    TfSendeliste& fenster = starten();
    QCoreApplication::processEvents();
    // Given back before the first ASSERT, which could leave the test early and keep the temporary
    // folder from being removed.
    if (!root)
        fs::permissions(data, fs::perms::owner_all);

    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, text(1539) + "\r\n" + text(1540) + " " + pfad().Pfad + " " + text(1541));
    EXPECT_EQ(boxen[0].caption, text(1542));
    // The flags also hold the buttons; the mask leaves the icon bits for the comparison.
    EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
    EXPECT_EQ(fenster.beendenCode(), 1);
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_FALSE(fs::exists(benutzerDatei()));
    EXPECT_EQ(kavro::platform::readFile(listenDatei()).valueOr(""), vorher);
    EXPECT_EQ(naht.anzahl("KatalogDienste.EinstellungenSichern"), 0);
    // A start that was stopped must not go on to the device choice a second later.
    EXPECT_FALSE(fenster.timRootSichern.isActive());
}

TEST_F(TfSendelisteTest, ClosingTwiceRunsTheCloseOnceAndWritesTheSettings)
{
    TfSendeliste& fenster = starten();
    // A first start fills the screen; the operator makes the window normal again.
    EXPECT_TRUE(fenster.isMaximized());
    // The window state is written at the close. Without this step the ini would hold the maximised
    // state and not Normal.
    fenster.showNormal();
    benutzerSchreiben("Anzeige", "Ansicht", "R");
    // Set on the field and not through the box: the close has to write the field's value.
    fenster.iZoom = 4;
    EXPECT_TRUE(fenster.close());
    EXPECT_TRUE(kavro::exchange::Plan().bFensterGeschlossen);
    // The close handler and the query are called again by hand after the window is closed. The
    // second run has to find bFensterGeschlossen set and do nothing, which the single
    // EinstellungenSichern call below proves.
    fenster.FormClose();
    EXPECT_TRUE(fenster.FormCloseQuery());
    EXPECT_EQ(naht.anzahl("KatalogDienste.EinstellungenSichern"), 1);
    EXPECT_EQ(naht.anzahl("SendelisteAnbindung.Trennen"), 2);  // the first show and the close
    // The R written above is replaced by M at the close.
    EXPECT_EQ(benutzer("Anzeige", "Ansicht"), "M");
    EXPECT_EQ(benutzer("Sendeplan", "Zoom"), "4");
    EXPECT_EQ(benutzer("Sendeplan", "WindowState"), "Normal");
    // With an empty device list the combo box has no current entry, and its index of -1 is what
    // gets stored.
    EXPECT_EQ(benutzer("Sendeplan", "Geraet"), "-1");
    EXPECT_NE(benutzer("Sendeplan", "Width"), "<fehlt>");
    EXPECT_EQ(IniFile(listenDatei()).readString("Sicherung", "Anzahl"), "30");
    // The close lets go of both ini objects, so code that runs after it must expect null here.
    EXPECT_EQ(kavro::common::Zustand().iniBenutzer, nullptr);
    EXPECT_EQ(kavro::common::Zustand().iniKavroDeck, nullptr);
    EXPECT_FALSE(fenster.timbSendeDaten.isActive());
}

TEST_F(TfSendelisteTest, DataFolderDeletedWithAPlanOpenAsks)
{
    TfSendeliste& fenster = starten();
    kavro::exchange::Plan().bPlanOffen = true;
    fs::remove_all(pfad().Data);

    // The answer is queued before close(), because the box opens and is answered inside that call.
    antworten.push_back({texts::kIdNo, false});
    EXPECT_FALSE(fenster.close());
    EXPECT_TRUE(fenster.isVisible());
    // After a No the program has to go on working, so the flag that announces its end may not stay
    // set.
    EXPECT_FALSE(kavro::exchange::Plan().bProgrammBeenden);
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, text(747) + " \"" + pfad().Data + "\" " + text(748) + "\r\n" + text(754) + "\r\n" +
                                 text(755));
    EXPECT_EQ(boxen[0].caption, text(756));
    EXPECT_EQ(boxen[0].flags, texts::kMbYesNo | texts::kMbIconError);
    // The question about the missing folder comes before the closing check of the open plan, and a
    // No ends the close there.
    EXPECT_EQ(naht.anzahl("SendelisteAnbindung.ProofAuftrag"), 0);

    antworten.push_back({texts::kIdYes, false});
    EXPECT_TRUE(fenster.close());
    EXPECT_FALSE(fenster.isVisible());
}

TEST_F(TfSendelisteTest, ClosingIsRefusedSilentlyWhileATransferIsConnected)
{
    kavro::test::FakeSitzung sitzung;
    TfSendeliste& fenster = starten();
    kavro::exchange::Plan().bPlanOffen = true;
    sitzung.verbunden = true;
    // The plan is open as well, but the connection is looked at first: neither a box nor the
    // closing check may appear. Once the connection is gone, the same call goes through and asks
    // the check exactly once.
    EXPECT_FALSE(fenster.close());
    EXPECT_TRUE(boxen.empty());
    EXPECT_FALSE(kavro::exchange::Plan().bProgrammBeenden);
    EXPECT_EQ(naht.anzahl("SendelisteAnbindung.ProofAuftrag"), 0);
    sitzung.verbunden = false;
    EXPECT_TRUE(fenster.close());
    EXPECT_EQ(naht.anzahl("SendelisteAnbindung.ProofAuftrag"), 1);
}

TEST_F(TfSendelisteTest, AnOpenPlanAsksTheClosingCheck)
{
    struct Fall
    {
        bool antwort;
        bool wirft;
        bool schliesst;
        size_t boxen;
    };
    // The check agrees, refuses or throws. In the third case its answer is also set to true, so it
    // is the exception alone that keeps the window open, and it is reported in one box with text
    // 1565.
    for (const Fall& fall : {Fall{true, false, true, 0}, Fall{false, false, false, 0}, Fall{true, true, false, 1}}) {
        SCOPED_TRACE(std::to_string(fall.antwort) + "/" + std::to_string(fall.wirft));
        boxen.clear();
        TfSendeliste& fenster = starten();
        kavro::exchange::Plan().bPlanOffen = true;
        naht.proofAuftragAntwort = fall.antwort;
        naht.proofAuftragWirft = fall.wirft;
        EXPECT_EQ(fenster.close(), fall.schliesst);
        EXPECT_EQ(kavro::exchange::Plan().bProgrammBeenden, fall.schliesst);
        ASSERT_EQ(boxen.size(), fall.boxen);
        if (fall.boxen) {
            EXPECT_EQ(boxen[0].text, text(1565));
        }
        // After a refusal or an exception the window is still open, so the check is set to agree
        // and the window is closed before it is destroyed. In the first case it is closed already
        // and this second close changes nothing.
        naht.proofAuftragWirft = false;
        naht.proofAuftragAntwort = true;
        fenster.close();
        m_fenster.reset();
        kavro::exchange::Plan().reset();
        kavro::common::Zustand().reset();
        // The paths went with the reset of Zustand() and have to be set up again for the next
        // round.
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), pfad()));
    }
}

TEST_F(TfSendelisteTest, StartAndCloseCallTheNeighboursInOrder)
{
    // The UI-state timer's queries of the transfer window come as often as it ticks.
    const auto ohneTakt = [this] {
        // Copies the recorded calls without the two queries of the timer, whose number depends on
        // how long the start takes. The remaining calls have a fixed order.
        std::vector<std::string> r;
        for (const std::string& a : naht.aufrufe)
            if (a != "TransferDienste.Vorhanden" && a != "TransferDienste.LadenFreigegeben")
                r.push_back(a);
        return r;
    };
    TfSendeliste& fenster = starten();
    // The whole list is compared, so a missing call, an additional one and two calls in the wrong
    // order all fail. A change to the start that adds a call needs its place here.
    EXPECT_EQ(ohneTakt(), (std::vector<std::string>{
                              // A PC without plan colours gets scheme 1 from the settings dialog.
                              "EinstellungsDienste.cmbSchemaChange",
                              "SendelisteAnbindung.Trennen",
                              // The backup folder is checked right after the program folder, before any dialog.
                              "SendelisteAnbindung.SicherungsOrdnerPruefen", "EinstellungsDienste.SpracheAnzeigen",
                              // The transfer list's folder and block boxes in the interface language.
                              "TransferDienste.VerzeichnisKombosFreigeben", "TransferDienste.BlockKombosFreigeben",
                              "TransferDienste.StatusSpracheNeu", "EinstellungsDienste.SpracheHintsLaden", "KatalogDienste.KatalogeAktualisieren",
                              "TransferDienste.StartVorbereiten",
                              // The catalogue's three panels and the transfer panel dock into the window.
                              "KatalogDienste.PanelAndocken", "KatalogDienste.PanelAndocken",
                              "KatalogDienste.PanelAndocken", "TransferDienste.PanelAndocken",
                              "KatalogDienste.ArbeitsplatzEinstellen", "EinstellungsDienste.KanalbildBoxAnlegen",
                              "KatalogDienste.StartAbschliessen"}));
    // Drops the calls of the start, so the list below begins with the first call of the close.
    naht.leeren();
    fenster.close();
    // Trennen comes before the settings are saved, and ShellAbschalten ends the sequence.
    // ProofAuftrag is absent because no plan is open.
    EXPECT_EQ(ohneTakt(), (std::vector<std::string>{
                                "KatalogDienste.FensterSchliessen", "SendelisteAnbindung.Trennen",
                                "KatalogDienste.EinstellungenSichern", "TransferDienste.EinstellungenSichern",
                                "KatalogDienste.AbspiellisteSichern", "KatalogDienste.ShellAbschalten"}));
}

TEST_F(TfSendelisteTest, TheSendDataTimerTakesFinishedSlaveReconcilesOver)
{
    int uebernommen = 0;
    kavro::planner::Transfer().SlaveThreadsUebernehmen = [&] { ++uebernommen; };
    kavro::planner::Transfer().Vorhanden = [] { return true; };  // the tick needs the transfer window
    starten();
    // Two calls are needed: a single one could come from the start, the second shows that the
    // timer repeats. The deadline is generous since the wait ends as soon as the count is reached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return uebernommen >= 2; }, kavro::testsupport::FristMs(std::chrono::seconds(10)))) << "the timer keeps polling";
    kavro::exchange::Plan().bProgrammBeenden = true;
    // A tick that is already due gets handled before the count is taken.
    QCoreApplication::processEvents();
    const int beimSchliessen = uebernommen;
    // The timer's interval is 100 ms, so about three ticks pass in this time and none of them may
    // raise the count.
    QTest::qWait(300);
    EXPECT_EQ(uebernommen, beimSchliessen) << "nothing is taken over while the program closes";
    kavro::exchange::Plan().bProgrammBeenden = false;
}

TEST_F(TfSendelisteTest, ShortcutsAreBoundOnceAndTabKeepsTheFocus)
{
    TfSendeliste& fenster = starten();
    for (const QKeySequence& taste : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_Delete),
                                      QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4)}) {
        // Looks through the actions of the whole window, hidden ones included. If two enabled
        // actions in the same window share a key, Qt treats the shortcut as ambiguous and triggers
        // neither, so a count of 2 would mean a dead key.
        int anzahl = 0;
        for (QAction* aktion : fenster.findChildren<QAction*>())
            anzahl += aktion->shortcut() == taste ? 1 : 0;
        EXPECT_EQ(anzahl, 1) << taste.toString().toStdString();
    }
    // Hidden entries are no menu items, yet their keys reach the window.
    EXPECT_FALSE(fenster.menProgramm->actions().contains(fenster.Eigenschaften1));
    // An action reacts to its shortcut when it belongs to a widget, so hidden entries are added to
    // the window itself instead of a menu.
    EXPECT_TRUE(fenster.actions().contains(fenster.Eigenschaften1));
    EXPECT_TRUE(fenster.menProgramm->actions().contains(fenster.Beenden1));

    fenster.activateWindow();
    // focusWidget() reports nothing as long as no window of the program is active, so the focus
    // checks have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    fenster.cmbZoom->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(fenster.cmbZoom));
    // Tab moves on and Backtab moves back, so together they must end where they began. If one of
    // the keys were swallowed on the way, the focus would end on another control.
    QTest::keyClick(fenster.cmbZoom, Qt::Key_Tab);
    QTest::keyClick(fenster.cmbZoom, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(fenster.cmbZoom));
    // The zoom box takes typed numbers: it is a text input.
    EXPECT_TRUE(TfSendeliste::EingabeHatFokus());
    // A hidden field can't take the focus, so it is shown first.
    fenster.edtIP->show();
    fenster.edtIP->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(fenster.edtIP));
    EXPECT_TRUE(TfSendeliste::EingabeHatFokus());
}

TEST_F(TfSendelisteTest, OldPerDeviceSectionsMoveIntoTheDeviceListAtStart)
{
    geraetAnlegen(1, 4711, "Alpha");
    // This number links the device to its old section in the user ini: 2 stands for Device2,
    // although the device itself is in Geraet1. Section numbers and device numbers needn't agree.
    ASSERT_TRUE(IniFile(listenDatei()).writeInteger("Geraet1", "IndexUserIni", 2).ok());
    benutzerSchreiben("Device2", "ThumbnailSpeichern", "0");
    // This key changes its name with the move: its 0 has to arrive as SendeplanBearbeiten, and the
    // old name may not appear in the device list. ThumbnailSpeichern keeps its name.
    benutzerSchreiben("Device2", "SendeplanSenden", "0");
    starten();
    IniFile benutzerIni(benutzerDatei());
    EXPECT_FALSE(benutzerIni.sectionExists("Device2"));
    IniFile liste(listenDatei());
    EXPECT_EQ(liste.readString("Geraet1", "ThumbnailSpeichern"), "0");
    EXPECT_EQ(liste.readString("Geraet1", "SendeplanBearbeiten"), "0");
    EXPECT_FALSE(liste.valueExists("Geraet1", "SendeplanSenden"));
}

TEST_F(TfSendelisteTest, TheWindowIsTheDoorForTheOtherWindows)
{
    TfSendeliste& fenster = starten();
    auto& tuer = kavro::planner::Hauptfenster();
    // The start has to have put the function in; calling an empty one would fail without telling
    // why.
    ASSERT_TRUE(tuer.StatusMessage);
    tuer.StatusMessage("Lade Gerät");
    // One message has to reach both labels.
    EXPECT_EQ(fenster.lblMsg->text().toStdString(), "Lade Gerät");
    EXPECT_EQ(fenster.lblMessage->text().toStdString(), "Lade Gerät");
    tuer.SprachEinstellung(texts::kOffsetEnglisch);
    EXPECT_EQ(fenster.menProgramm->title().toStdString(), "Program");
    EXPECT_EQ(fenster.iSprachIndex, 1);
    m_fenster->close();
    m_fenster.reset();
    // The functions lead into the window, so they have to be taken out when it goes; otherwise a
    // later caller would reach a destroyed object.
    EXPECT_FALSE(kavro::planner::Hauptfenster().StatusMessage);
}

TEST_F(TfSendelisteTest, DatenHolenStartsFromTheButtonAndTheMenuAndAnswersItsHooks)
{
    TfSendeliste& fenster = starten();
    ASSERT_EQ(fenster.cmbKundenNr->currentIndex(), -1);
    // No device chosen: the opening refuses with its box, from either control.
    boxen.clear();
    // The button and the menu entry lead to the same opening, so each of them brings one box and
    // the two boxes have the same text and caption.
    QTest::mouseClick(fenster.imgHolen, Qt::LeftButton);
    fenster.menVerbinden->trigger();
    ASSERT_EQ(boxen.size(), 2u);
    for (const texts::BoxAnfrage& b : boxen) {
        EXPECT_EQ(b.text, text(1279));
        EXPECT_EQ(b.caption, text(1280));
    }
    // The controls of "Daten holen" follow the opening's switch; the status
    // line shows its texts.
    auto& d = kavro::exchange::Dienste();
    ASSERT_TRUE(d.HolenFreigeben && d.StatusTextSetzen && d.Sanduhr);
    d.HolenFreigeben(false);
    EXPECT_FALSE(fenster.imgHolen->isEnabled());
    EXPECT_FALSE(fenster.menVerbinden->isEnabled());
    d.HolenFreigeben(true);
    EXPECT_TRUE(fenster.imgHolen->isEnabled());
    d.StatusTextSetzen(text(2398));
    EXPECT_EQ(fenster.lblMsg->text().toStdString(), text(2398));
    // Qt stacks override cursors, so setting one twice would need two restores. The hook has to
    // behave as a plain switch: after two calls with true, a single false brings the normal cursor
    // back.
    d.Sanduhr(true);
    d.Sanduhr(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    d.Sanduhr(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    m_fenster->close();
    m_fenster.reset();
    // As with the main window's other functions, the hooks have to be empty once the window is
    // gone.
    EXPECT_FALSE(kavro::exchange::Dienste().HolenFreigeben);
}

// Both test files define main, so each is linked into a program of its own.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
