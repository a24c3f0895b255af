// The main window's commands offscreen: "Videotext ..." starts a stand-in
// KavroPage with the device INI, a touched page file marks the plan when the
// program is activated again; files dropped from the file manager onto the
// day grids as drag and drop events.
#include "planner/weekplan/ui/HauptfensterBefehle.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "planner/EinstellungsDienste.h"
#include "planner/HauptfensterDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/planner/NahtRekorder.h"
#include "WochenplanFixture.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
namespace texts = kavro::texts;
using kavro::planner::weekplan::DateienInPlanDienste;
using kavro::planner::NeueBlockzeit;
using kavro::planner::weekplan::ui::HauptfensterBefehle;
using kavro::planner::weekplan::ui::TagesGridAnzeige;
using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::test::TempDir;
using kavro::test::Std;

namespace {

// Runs the real main window with its commands against throwaway program and home directories.
// SetUp builds the global state first and the window last, TearDown goes the other way. Drag tests
// call PlanZeigen for a known week, then send events to a day grid; DropAufzeichnen replaces the
// services behind a drop with recorders, whose lists the tests compare afterwards.
class BefehleFensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        // The runtime directory has to belong to the user alone, so it is narrowed to mode 0700
        // before the environment variable points to it.
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        // Both states are global to the process and outlive a single test. The reset has to come
        // before the paths are set up, because pfad() lives inside the first of them.
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), pfad()));
        // Each message box is answered with OK at once, so no modal dialog can stop the run; its
        // text is kept in boxen. The lambda captures the fixture, which is why TearDown takes the
        // presenter out again.
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a.text);
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        // Written before the window is constructed, so the setting is already in the user's INI
        // when the window starts.
        ASSERT_TRUE(kavro::platform::IniFile(kavro::common::BenutzerIniDatei(pfad()))
                        .writeString("Einstellungen", "GetDataOnLoad", "0")
                        .ok());
        m_fenster = std::make_unique<TfSendeliste>();
        // Works on the window by reference, so it can only be made once the window exists, and the
        // pointer must not be used after TearDown has destroyed the window.
        befehle = new HauptfensterBefehle(*m_fenster);
        m_fenster->show();
        // Delivers the events that show() has queued, so a test begins with a window that is
        // already laid out.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the services and the global state it works with still
        // exist. Only then are the service tables emptied; the recorders in them capture this
        // fixture and would dangle in the next test.
        m_fenster->close();
        m_fenster.reset();
        kavro::planner::Katalog() = {};
        kavro::planner::Transfer() = {};
        texts::BoxPresenterSetzen(nullptr);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }
    kavro::common::RPfad& pfad() { return kavro::common::Zustand().pfad; }

    // A week with block 4 on Tuesday 6:00 (entry 12) shown in the grids.
    void PlanZeigen()
    {
        // Block 4 is one hour long and starts at 6:00, so it covers the Tuesday grid up to 7:00: a
        // drop at 6:10 hits it, one at 10:15 lands on free space.
        plan.Block(4, "Nachrichten", Std(1));
        plan.Eintrag(12, 2, Std(6), 4);
        plan.AlleBauen();
        // A resize rebuilds the grids from the window's own (empty) week:
        // the test's week is set after the layout settled.
        m_fenster->Plangitter->resize(1000, 800);
        QCoreApplication::processEvents();
        m_fenster->Plangitter->GridsSetzen(plan.grids);
    }
    // The grid height of a minute of the day.
    int Hoehe(int minute) const
    {
        // Inverts MinutenAnPosition by trying pixel after pixel at the window's current zoom; the
        // first one that gives exactly this minute wins. A minute that no pixel below 2000 maps to
        // yields -1, so a caller should pick one that is hit.
        for (int y = 0; y < 2000; ++y)
            if (kavro::planner::weekplan::MinutenAnPosition(false, y, m_fenster->iZoom) == minute)
                return y;
        return -1;
    }
    QMimeData* Dateien(const std::vector<std::string>& pfade)
    {
        // The caller owns the result; both callers put it into a unique_ptr at once, since the
        // drag events only point to it.
        auto* daten = new QMimeData;
        QList<QUrl> urls;
        for (const auto& p : pfade)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        urls.push_back(QUrl("https://example.org/clip.mpg"));  // not a local file: left out
        daten->setUrls(urls);
        return daten;
    }
    void Fallen(TagesGridAnzeige* grid, int y, const std::vector<std::string>& pfade)
    {
        // Lives until the end of this function, so it outlasts both events. Whatever runs later,
        // such as a choice in the pop-up, can't read it any more and needs its own copy of the
        // paths.
        std::unique_ptr<QMimeData> daten(Dateien(pfade));
        // As a drag delivers it: entered first, then dropped.
        QDragEnterEvent ueber(QPoint(20, y), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &ueber);
        QDropEvent drop(QPointF(20, y), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        // sendEvent calls the grid directly and returns when it is done, so the tests can check
        // the result without running the event loop.
        QCoreApplication::sendEvent(grid, &drop);
    }
    // Services that record what the drop made.
    void DropAufzeichnen()
    {
        DateienInPlanDienste& d = befehle->Dienste;
        // Only the name "Clips" counts as taken, which forces the drop to find another name for a
        // folder called that.
        d.BlockVorhanden = [this](const std::string& n) { return n == "Clips"; };
        // The name is stored before the ID is formed, so the first new block gets 21 and the
        // second 22.
        d.BlockNeu = [this](const std::string& n) {
            neueBloecke.push_back(n);
            return static_cast<std::int32_t>(20 + neueBloecke.size());
        };
        // Plays the name dialog being cancelled: -2 comes back and no block is made.
        d.NeuerBlockERstellen = [](std::string&) { return -2; };
        // Entries are numbered 101, 102 and so on, apart from the block IDs, so a mix-up of the
        // two shows in the comparisons.
        d.BlockzeitAnlegen = [this](const NeueBlockzeit& z) {
            eintraege.push_back(z);
            return static_cast<std::int32_t>(100 + eintraege.size());
        };
        d.BlockImPlanAktualisieren = [](std::int32_t) {};
        d.WochenplanTagLaden = [](std::int32_t) {};
        kavro::planner::Transfer().DateienInBlockLaden = [this](const std::vector<std::string>& f, std::int32_t b) {
            uebergaben.emplace_back(f, b);
        };
        // Looks up the transfer service when it is called and passes the files on, so they end in
        // uebergaben with the block ID they were meant for.
        d.DateienUebergeben = [](const std::vector<std::string>& f, std::int32_t b) {
            kavro::planner::Transfer().DateienInBlockLaden(f, b);
        };
        kavro::planner::Transfer().FensterZeigen = [this] { ++transferGezeigt; };
        kavro::planner::Katalog().FilterEndungen = [] { return std::vector<std::string>{".mpg"}; };
    }

    // The directories are declared before the window, so they are removed only after it is gone.
    TempDir m_programm;
    TempDir m_home;
    kavro::test::NahtRekorder naht;
    std::unique_ptr<TfSendeliste> m_fenster;
    HauptfensterBefehle* befehle = nullptr;
    kavro::test::WochenplanPlan plan;
    std::vector<std::string> boxen, neueBloecke;
    std::vector<NeueBlockzeit> eintraege;
    std::vector<std::pair<std::vector<std::string>, std::int32_t>> uebergaben;
    int transferGezeigt = 0;
};

}  // namespace

TEST_F(BefehleFensterTest, VideotextStartsTheEditorAndATouchedPageMarksThePlan)
{
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    // The device's directory and INI are named after the customer number: 17 gives "17/17.ini"
    // below the data path. This is the path the editor has to receive later.
    z.oKavro.KundenNr = 17;
    z.pfad.DataGeraet = (fs::path(z.pfad.Data) / "17").string();
    fs::create_directories(z.pfad.DataGeraet);
    fs::create_directories(z.pfad.KavroPage);
    const fs::path ini = fs::path(z.pfad.DataGeraet) / "17.ini";
    z.iniGeraeteNrKavroPage = std::make_shared<kavro::platform::IniFile>(ini);
    const fs::path seite = fs::path(z.pfad.KavroPage) / "Haupt.ztw";
    std::ofstream(seite) << "x";
    // The stored stamp is older than the page file written just above, so the next comparison
    // finds the page changed.
    z.ZTWDateien = {{"Haupt", 1, "20200101 000000"}};
    kavro::exchange::Plan().bPlanOffen = true;
    // The stand-in editor writes its one argument down.
    const fs::path protokoll = fs::path(m_home.path()) / "argv.txt";
    fs::create_directories(fs::path(z.pfad.App) / "bin");
    const fs::path editor = fs::path(z.pfad.App) / "bin" / "KavroPage";
    // The script writes the argument count and the first argument to a temporary file and then
    // renames it. The loop below waits for the final name, so it never reads a half-written line.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << protokoll.string() << ".tmp'\nmv '"
                          << protokoll.string() << ".tmp' '" << protokoll.string() << "'\n";
    // Includes the execute bit, without which the script couldn't be started.
    fs::permissions(editor, fs::perms::owner_all);

    m_fenster->menVideotext->trigger();
    EXPECT_TRUE(m_fenster->timVideoText.isActive());
    // Polls until the script has written its file or the time limit is over. A timeout isn't
    // reported here: the line read below then stays empty and the comparison fails.
    for (const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(10));
         !fs::exists(protokoll) && std::chrono::steady_clock::now() < ende;)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream ein(protokoll);
    std::string aufruf;
    std::getline(ein, aufruf);
    EXPECT_EQ(aufruf, "1|/I:" + ini.string());
    // The window's language is put into the device INI for the editor. The default of -1 makes a
    // missing key show up as a mismatch.
    EXPECT_EQ(kavro::platform::IniFile(ini).readInteger("EDITOR", "Language", -1), m_fenster->iSprachIndex);

    // The stored stamp differs from the file's: activating the program marks the plan.
    m_fenster->panelSenden->setEnabled(false);
    QEvent aktiv(QEvent::ApplicationActivate);
    // Stands for the user coming back from the editor: activation triggers the comparison of the
    // page files.
    QCoreApplication::sendEvent(qApp, &aktiv);
    EXPECT_TRUE(kavro::exchange::Plan().bVideotextGeaendert);
    EXPECT_EQ(kavro::exchange::Plan().sSendenGrundCaption,
              texts::GetTextSprache(1079) + " Haupt.ztw" + texts::GetTextSprache(1188));
    EXPECT_TRUE(m_fenster->panelSenden->isEnabled());
    // The watch ends once a change has been found.
    EXPECT_FALSE(m_fenster->timVideoText.isActive());
}

TEST_F(BefehleFensterTest, DragOverShowsTimeAndDayAndAWriteProtectedPlanRefuses)
{
    PlanZeigen();
    TagesGridAnzeige* dienstag = m_fenster->Plangitter->Grid(2);
    // The minute is turned into a pixel at the current zoom. The assertion that follows stops the
    // test if no pixel matches, as Hoehe then gives -1.
    const int y = Hoehe(10 * 60 + 15);
    ASSERT_GT(y, 0);
    std::unique_ptr<QMimeData> daten(Dateien({m_home.path().string()}));
    QDragEnterEvent ueber(QPoint(20, y), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dienstag, &ueber);
    EXPECT_TRUE(ueber.isAccepted());
    EXPECT_EQ(m_fenster->StatusBar1[1]->text(), "10:15:00:00");
    EXPECT_EQ(m_fenster->StatusBar1[2]->text().toStdString(), texts::GetTextSprache(935));

    // Set after a drag was already accepted, at the same place with the same data: the protection
    // has to be looked up at each drag, not once at the start.
    kavro::common::Zustand().oKavro.Schreibschutz = true;
    // A new event is needed because the accepted mark is kept in the event itself, and the first
    // one already carries it.
    QDragEnterEvent gesperrt(QPoint(20, y), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dienstag, &gesperrt);
    EXPECT_FALSE(gesperrt.isAccepted());
}

TEST_F(BefehleFensterTest, FoldersDroppedOnAnEmptyRowBecomeBlocksAtTheDropTime)
{
    PlanZeigen();
    DropAufzeichnen();
    QTemporaryDir tmp;
    const fs::path wurzel(tmp.path().toStdString());
    fs::create_directories(wurzel / "Clips");
    fs::create_directories(wurzel / "News");
    std::ofstream(wurzel / "Clips" / "a.mpg") << "x";
    std::ofstream(wurzel / "News" / "n.mpg") << "x";

    // With the transfer view unticked the drop has to bring up the transfer window itself. The
    // count at the end shows that this happens once, not once for each folder.
    m_fenster->PanelAnsichten[kavro::planner::weekplan::PanelUebertragung]->setChecked(false);
    Fallen(m_fenster->Plangitter->Grid(2), Hoehe(10 * 60 + 15), {(wurzel / "Clips").string(), (wurzel / "News").string()});
    // "Clips" is reported as taken and becomes "Clips (1)"; "News" is free and keeps its name.
    EXPECT_EQ(neueBloecke, (std::vector<std::string>{"Clips (1)", "News"}));
    ASSERT_EQ(eintraege.size(), 2u);
    EXPECT_EQ(eintraege[0].Tag, 2);
    // The time is in frames, 25 a second: 10:15 is 615 minutes, and 615 * 60 * 25 = 922500.
    EXPECT_EQ(eintraege[0].Zeit, 922500);
    EXPECT_EQ(eintraege[1].HauptBlockID, 101);
    EXPECT_EQ(eintraege[1].Zeile, 1);
    ASSERT_EQ(uebergaben.size(), 2u);
    // What is handed over is the file inside the folder, not the folder's path.
    EXPECT_EQ(uebergaben[0].first, (std::vector<std::string>{(wurzel / "Clips" / "a.mpg").string()}));
    EXPECT_EQ(uebergaben[1].second, 22);
    EXPECT_EQ(transferGezeigt, 1);  // the transfer view is not ticked
}

TEST_F(BefehleFensterTest, FilesDroppedOnABlockGoIntoItThroughThePopup)
{
    PlanZeigen();
    DropAufzeichnen();
    QTemporaryDir tmp;
    const std::string datei = (fs::path(tmp.path().toStdString()) / "x.mpg").string();
    std::ofstream(datei) << "x";

    // 6:10 lies inside block 4. The call has to return while the pop-up is still open, so the menu
    // must not wait for a choice inside the drop.
    Fallen(m_fenster->Plangitter->Grid(2), Hoehe(6 * 60 + 10), {datei});
    // Nothing happens before a choice of the pop-up.
    EXPECT_TRUE(uebergaben.empty());
    auto* inBlock = m_fenster->popUebertragen->findChild<QAction*>("popUebertragenInBlock");
    ASSERT_NE(inBlock, nullptr);
    EXPECT_EQ(inBlock->text().toStdString(), texts::GetTextSprache(1397));
    // Triggering the action from code doesn't close the menu as a click would, so it is hidden
    // first.
    m_fenster->popUebertragen->hide();
    inBlock->trigger();
    // Files put into an existing block need no new entry in the plan; they go to block 4, the one
    // under the mouse.
    EXPECT_TRUE(eintraege.empty());
    ASSERT_EQ(uebergaben.size(), 1u);
    EXPECT_EQ(uebergaben[0].first, std::vector<std::string>{datei});
    EXPECT_EQ(uebergaben[0].second, 4);

    // "Neuer Block mit Zeitmarke": the name dialog (cancelled here) ends the drop.
    m_fenster->popUebertragen->findChild<QAction*>("popUebertragenNeu")->trigger();
    EXPECT_TRUE(befehle->LetzterDrop().Abgebrochen);
    EXPECT_EQ(uebergaben.size(), 1u);
}

TEST_F(BefehleFensterTest, TheSettingsDialogsActivationRunsAgainAfterThePageCheck)
{
    int aktiviert = 0;
    kavro::planner::Einstellungen().FormActivate = [&aktiviert] { ++aktiviert; };
    kavro::exchange::PlanZustand& plan = kavro::exchange::Plan();
    // Builds a new event for each call and sends it to the application object, the same way a real
    // change of program arrives.
    const auto aktivieren = [] {
        QEvent aktiv(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &aktiv);
    };
    struct Fall {
        const char* was;
        bool planOffen;
        bool geleert;        // the settings dialog clears a device
        bool schonGeaendert;  // a change is pending: the timer only goes off
        int aufrufe;
    };
    // Each of the last three cases differs from "no plan" or "plan open" in one flag, so a wrong
    // count names the condition that failed. Only an open plan without a device operation or a
    // pending change reaches the dialog.
    for (const Fall& f : {Fall{"no plan", false, false, false, 0}, Fall{"plan open", true, false, false, 1},
                          Fall{"device operation", true, true, false, 0},
                          Fall{"change pending", true, false, true, 0}}) {
        SCOPED_TRACE(f.was);
        aktiviert = 0;
        plan.bPlanOffen = f.planOffen;
        plan.bGeraetWirdGeleert = f.geleert;
        plan.bVideotextGeaendert = f.schonGeaendert;
        aktivieren();
        EXPECT_EQ(aktiviert, f.aufrufe);
    }
    // Its failures are swallowed; the watch goes on.
    plan.bGeraetWirdGeleert = false;
    // The last case left a change pending, which would keep the dialog from being called. With it
    // cleared, and the plan still open from that case, the throwing handler is really reached.
    plan.bVideotextGeaendert = false;
    kavro::planner::Einstellungen().FormActivate = [] { throw std::runtime_error("Dialog weg"); };
    // sendEvent runs the handler directly, so an exception that got through would arrive here.
    EXPECT_NO_THROW(aktivieren());
    plan.bPlanOffen = false;
}

TEST_F(BefehleFensterTest, ARestoredBackupShowsThePlanAndTheEditorGetsTheRestoredIni)
{
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    z.oKavro.KundenNr = 17;
    fs::create_directories(z.pfad.KavroPage);
    const fs::path wiederIni = fs::path(m_home.path()) / "Sicherung" / "17.ini";
    fs::create_directories(wiederIni.parent_path());
    std::ofstream(wiederIni) << "[Transmit]\nSenden=Alt\n";
    const fs::path protokoll = fs::path(m_home.path()) / "argv.txt";
    fs::create_directories(fs::path(z.pfad.App) / "bin");
    const fs::path editor = fs::path(z.pfad.App) / "bin" / "KavroPage";
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << protokoll.string() << ".tmp'\nmv '"
                          << protokoll.string() << ".tmp' '" << protokoll.string() << "'\n";
    fs::permissions(editor, fs::perms::owner_all);
    // Both entries start in the opposite state to the one expected below, so the checks can't pass
    // without the restore switching them.
    m_fenster->menVerbinden->setEnabled(true);
    m_fenster->menBlock->setEnabled(false);

    // The restore without a connection: the tables stand as an open plan.
    z.oKavro.Wiederherstellung = true;
    kavro::exchange::Plan().bPlanOffen = true;
    const std::string titel = "Kavro - Sendeplan [Wiederhergestellt]";
    // Called through the service table, as the restore does it, and not on the window. The INI
    // path is remembered for the next start of the editor.
    kavro::planner::Hauptfenster().Wiederhergestellt(titel, wiederIni.string(), true);
    EXPECT_EQ(m_fenster->windowTitle().toStdString(), titel);
    EXPECT_FALSE(m_fenster->menVerbinden->isEnabled());
    EXPECT_TRUE(m_fenster->menBlock->isEnabled());
    EXPECT_TRUE(m_fenster->menVerbindungTrennen->isEnabled());
    EXPECT_TRUE(m_fenster->menDatenSichern->isEnabled());
    EXPECT_EQ(befehle->WiederhergestellteIni, wiederIni.string());

    m_fenster->menVideotext->setEnabled(true);
    // An action that is disabled ignores trigger(), so it is enabled just before.
    m_fenster->menVideotext->trigger();
    for (const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(10));
         !fs::exists(protokoll) && std::chrono::steady_clock::now() < ende;)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream ein(protokoll);
    std::string aufruf;
    std::getline(ein, aufruf);
    // The restored INI takes precedence over the device's own as long as its path is remembered.
    EXPECT_EQ(aufruf, "1|/I:" + wiederIni.string());

    // Restored over a connection the device's own INI is used again.
    z.oKavro.Wiederherstellung = false;
    // The same path is passed again, but with false as the last argument it is dropped, not
    // stored.
    kavro::planner::Hauptfenster().Wiederhergestellt(titel, wiederIni.string(), false);
    EXPECT_TRUE(befehle->WiederhergestellteIni.empty());
    kavro::exchange::Plan().bPlanOffen = false;
}

TEST_F(BefehleFensterTest, TheMainMenuHoldsTheEntriesOfItsTable)
{
    // One row for each action: object name, text number, key, and where and how it starts. The
    // name is what findChild looks up, so it has to match the action's object name exactly.
    struct Eintrag {
        const char* name;
        int text;
        QKeySequence taste;
        bool imMenue;  // hidden entries sit on the window, where their keys still work
        bool frei;     // false: disabled in the form
    };
    // An empty key sequence equals the shortcut of an action that has none, so these rows also
    // check that no key was assigned.
    const QKeySequence ohne;
    const Eintrag tabelle[] = {
        {"menVerbinden", 302, Qt::Key_F8, false, true},
        {"menSenden", 301, Qt::Key_F9, false, true},
        // Shown although the table hides them: without a key nothing else reaches them.
        {"menSlaveAbgleichen", 1681, ohne, true, false},
        // Disabled in the form, but the start offers the batch send while no plan is open.
        {"menStapelSenden", 1829, ohne, true, true},
        {"menVerbindungTrennen", 300, QKeySequence(Qt::CTRL | Qt::Key_F4), true, false},
        {"menDatenSichern", 290, ohne, false, false},
        {"menDatenWiederherstellen", 297, ohne, false, true},
        {"Beenden1", 306, ohne, true, true},
        {"Entfernen1", 1830, Qt::Key_Delete, false, true},
        {"Lschen1", 1831, QKeySequence(Qt::SHIFT | Qt::Key_Delete), false, true},
        {"Dateienbertragen1", 1832, Qt::Key_F10, false, true},
        {"bertragungabbrechen1", 1833, Qt::Key_Escape, false, true},
        {"Blocksofortstarten1", 1834, QKeySequence(Qt::CTRL | Qt::Key_S), false, true},
        {"AllesMarkieren1", 1835, QKeySequence(Qt::CTRL | Qt::Key_A), false, true},
        {"Eigenschaften1", 2352, Qt::Key_F2, false, true},
        {"menUndo", 330, QKeySequence(Qt::CTRL | Qt::Key_Z), true, false},
        {"menRedo", 329, QKeySequence(Qt::CTRL | Qt::Key_Y), true, false},
        {"menVideotext", 1182, Qt::Key_F4, true, true},
        {"menKanalbildErzeugen", 1183, ohne, true, false},
        {"menEPGbearbeiten", 2269, ohne, true, false},
        {"menGeraetKonfiguration", 295, ohne, true, true},
        {"menBlock", 304, ohne, false, true},
        {"NeuesGert1", 2575, ohne, true, true},
        {"menAnsichtImport", 1186, Qt::Key_F5, false, true},
        {"menAnsichtRedaktion", 1185, Qt::Key_F6, false, true},
        {"menAnsichtIndividuell", 1180, Qt::Key_F7, false, true},
        {"Arbeitsplatz1", 1165, ohne, true, true},
        {"DateiKatalog1", 1159, ohne, true, true},
        {"BlockKatalog1", 1160, ohne, true, true},
        {"Sendeplan1", 1161, ohne, true, true},
        {"Sendestatus1", 1162, Qt::Key_F12, true, true},
        {"Dateibertragung1", 1163, ohne, true, true},
        {"menSendeListe", 293, ohne, true, true},
        {"Hilfe1", 482, Qt::Key_F1, true, true},
        {"eletextHilfe1", 1485, ohne, true, true},
        {"est2", 271, ohne, false, true},
        {"Info1", 270, ohne, true, true},
    };
    // The window as it started, no plan open.
    TfSendeliste& neu = *m_fenster;
    for (const Eintrag& e : tabelle) {
        SCOPED_TRACE(e.name);
        auto* a = neu.findChild<QAction*>(e.name);
        // Ends the whole test at the first missing action, since the lines below use the pointer.
        ASSERT_NE(a, nullptr);
        // Number and text are checked apart: the number is what a later change of language needs,
        // the text shows that it was applied.
        EXPECT_EQ(kavro::texts::ui::textTag(a), e.text);
        EXPECT_EQ(a->text().toStdString(), texts::GetTextSprache(e.text));
        EXPECT_EQ(a->shortcut(), e.taste);
        bool imMenue = false;
        // associatedObjects() lists what the action was added to; a QMenu among them means that it
        // can be seen in a menu.
        for (QObject* o : a->associatedObjects())
            imMenue = imMenue || qobject_cast<QMenu*>(o) != nullptr;
        EXPECT_EQ(imMenue, e.imMenue);
        if (!e.imMenue) {
            // A shortcut only works if its action belongs to a widget, so an entry without a menu
            // has to be added to the window itself.
            EXPECT_TRUE(neu.actions().contains(a));
        }
        // Entries the form disables stay off until a plan opens.
        if (!e.frei) {
            // Only the disabled state is checked. A row with frei set to true makes no claim about
            // whether the action is enabled.
            EXPECT_FALSE(a->isEnabled());
        }
    }
    // The menus in their order, the developer menu left out of the bar.
    QStringList menues;
    // The number comes from the menu and not from its action in the bar; joining them checks order
    // and completeness in one comparison.
    for (QAction* m : neu.menuBar()->actions())
        menues << QString::number(kavro::texts::ui::textTag(m->menu()));
    EXPECT_EQ(menues.join(','), "289,305,1184,272");
    // The separators' texts, menu by menu.
    std::vector<int> trenner;
    // Walks the menus from left to right and each from top to bottom, so a separator that moved to
    // another menu or place changes the list.
    for (QAction* m : neu.menuBar()->actions())
        for (QAction* a : m->menu()->actions())
            if (a->isSeparator())
                trenner.push_back(kavro::texts::ui::textTag(a));
    EXPECT_EQ(trenner, (std::vector<int>{299, 296, 303, 1164}));
}

// The tests need a running Qt application for windows, events and qApp, so the Qt runner takes
// over here with the command line.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
