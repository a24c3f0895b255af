// The main window's plan area offscreen: scheme 1 on a first start, the
// colours of the headers, the week-plan choice with its player buttons and
// the weekday menu.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/Geraeteliste.h"
#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/PanelAnordnung.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlayerLeiste.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TagesKopfAnzeige.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/planner/NahtRekorder.h"
#include "support/QtTestAnwendung.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sys/stat.h>

using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::IniFile;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

// Fixture that gives a test its own program folder and HOME and clears the shared state before and
// after. The window isn't built in SetUp: a test first writes its settings with benutzer() and
// then calls starten(), so the start already reads them. State such as Player or iniGeraeteNr is
// put in after the start and reaches the controls with the next load call.
class PlanFensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        // Qt expects the runtime folder to exist and to belong to the user alone, hence the folder
        // is created and set to mode 0700 before the variable points to it.
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        // The path record lives inside Zustand(), so the reset has to come before PfadeEinrichten
        // fills it.
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        // The result tests false on success. A fatal failure in SetUp makes gtest skip the test
        // body, but TearDown still runs, without a window.
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), pfad()));
        // Offscreen nobody can click a box away, so the presenter answers OK at once. The boxes
        // aren't recorded here; a test that must count them needs the other fixture's presenter.
        texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) { return texts::BoxAntwort{texts::kIdOk, false}; });
        benutzer("Einstellungen", "GetDataOnLoad", "0");
    }
    void TearDown() override
    {
        // There is no window if SetUp failed or the test didn't call starten(). Closing comes
        // first and destroying second, while the state the window works on is still filled; the
        // resets follow after that.
        if (m_fenster)
            m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }
    kavro::common::RPfad& pfad() { return kavro::common::Zustand().pfad; }
    fs::path benutzerDatei() { return kavro::common::BenutzerIniDatei(pfad()); }
    // ASSERT_TRUE leaves this helper and not the calling test, so after a failed write the test is
    // marked as failed but runs on.
    void benutzer(const std::string& sektion, const std::string& key, const std::string& wert)
    {
        ASSERT_TRUE(IniFile(benutzerDatei()).writeString(sektion, key, wert).ok());
    }
    // Builds the window from the settings and the state as they are now. One round of events after
    // show() lets the pending show and layout events arrive before the test looks at the controls.
    TfSendeliste& starten()
    {
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
        return *m_fenster;
    }

    // Members are destroyed from the last to the first: the window would go before the recorder
    // and the two temporary folders. Keep m_fenster at the end.
    TempDir m_programm;
    TempDir m_home;
    kavro::test::NahtRekorder naht;
    std::unique_ptr<TfSendeliste> m_fenster;
};

}  // namespace

// The start finds no colours in the user ini, writes three of them and paints the headers from
// them: header 2 takes Farbe1, header 1 takes Farbe2, and header 8 copies today's. If
// WochentagHeute() gives 2, for example, header 8 must show 8150335.
TEST_F(PlanFensterTest, AFirstStartWritesSchemeOneAndTheHeadersShowIt)
{
    TfSendeliste& f = starten();
    // The default of 0 differs from the three expected colours, so a key the start failed to write
    // shows up as a failure.
    IniFile ini(benutzerDatei());
    EXPECT_EQ(ini.readInteger("Einstellungen", "Farbe1", 0), 8150335);
    EXPECT_EQ(ini.readInteger("Einstellungen", "Farbe2", 0), 14727829);
    EXPECT_EQ(ini.readInteger("Einstellungen", "FarbeEcke", 0), 3355616);
    EXPECT_EQ(f.Farben.Farbe1, 8150335);
    EXPECT_EQ(f.Plangitter->Kopf(2)->Hintergrund(), 8150335);
    EXPECT_EQ(f.Plangitter->Kopf(1)->Hintergrund(), 14727829);
    const int heute = kavro::common::WochentagHeute();
    EXPECT_EQ(f.Plangitter->Kopf(8)->Hintergrund(), f.Plangitter->Kopf(heute)->Hintergrund());
}

// Colours stored before the start are kept instead of scheme 1. Later changes in the ini reach the
// headers through FarbenLaden(true), which must leave bPlaySCRVeraltet alone.
TEST_F(PlanFensterTest, ColoursAreReadAgainWithoutMarkingThePlayScript)
{
    benutzer("Einstellungen", "Farbe1", "16777215");
    benutzer("Einstellungen", "Farbe2", "0");
    TfSendeliste& f = starten();
    EXPECT_EQ(f.Plangitter->Kopf(1)->TextFarbe(), 0xFFFFFF);  // black Farbe2: white text
    // With a plan open the week is rebuilt; the play script's mark stays as it was.
    kavro::exchange::Plan().bPlanOffen = true;
    f.PanelSendePlan->show();
    ASSERT_TRUE(f.PanelSendePlan->isVisible());
    // Both values of the mark are tried, since a rebuild that set it would go unnoticed with true
    // and one that cleared it would go unnoticed with false. Farbe2 is 65280 in the first round
    // and 255 in the second, so header 3 proves that the ini was really read again.
    for (bool veraltet : {false, true}) {
        kavro::exchange::Plan().bPlaySCRVeraltet = veraltet;
        benutzer("Einstellungen", "Farbe2", veraltet ? "255" : "65280");
        f.FarbenLaden(true);
        EXPECT_EQ(f.Plangitter->Kopf(3)->Hintergrund(), veraltet ? 255 : 65280);
        EXPECT_EQ(kavro::exchange::Plan().bPlaySCRVeraltet, veraltet);
    }
    // With an open plan, close() would first ask the closing check. Clearing the flag lets
    // TearDown close the window directly.
    kavro::exchange::Plan().bPlanOffen = false;
}

TEST_F(PlanFensterTest, TwoPlayersGiveTwoButtonsAndTheSecondIsRemembered)
{
    IniFile liste(kavro::common::GeraeteListeDatei(pfad()));
    ASSERT_TRUE(liste.writeInteger("Geraet1", "Nr", 99).ok());
    // Two players give the choices 0 and 1, so a stored 7 matches neither and the first button has
    // to be pressed. The click further down replaces it with 1.
    ASSERT_TRUE(liste.writeInteger("Geraet1", "LastPlayer", 7).ok());  // not among the choices
    TfSendeliste& f = starten();
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    // Sektion 1 ties the device to the section Geraet1 written above, which is where the click
    // stores LastPlayer.
    z.oKavro.oGeraet.Sektion = 1;
    z.iniGeraeteNr = std::make_shared<IniFile>(m_programm.path() / "99.ini");
    z.Player = {kavro::common::RPlayer{}, kavro::common::RPlayer{}};
    z.Player[1].Nr = 2;
    // Put in after the start because the window brings an answer of its own, which this one
    // replaces.
    kavro::planner::Hauptfenster().SendeplanVerfuegbar = [] { return true; };

    f.cmbWochenplanLaden();
    ASSERT_EQ(f.PlayerKnoepfe->Anzahl(), 2);
    EXPECT_EQ(f.cmbWochenplan->count(), 2);
    EXPECT_EQ(f.PlayerKnoepfe->Gedrueckt(), 0);  // the unknown LastPlayer: the first
    EXPECT_EQ(z.iniGeraeteNr->readString("EPG", "P1"), "P");  // missing keys created
    EXPECT_EQ(z.iniGeraeteNr->readString("EPG", "P2"), "P");
    EXPECT_EQ(f.PlayerKnoepfe->Knopf(1)->Farbe, 0x80FF80);

    // One click has to run through the whole chain: the pressed button, the combo box, the shared
    // choice, LastPlayer in the device list and the colour of the panel above the plan, which
    // becomes that of the button.
    QTest::mouseClick(f.PlayerKnoepfe->Knopf(1), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(f.PlayerKnoepfe->Gedrueckt(), 1);
    EXPECT_EQ(f.cmbWochenplan->currentIndex(), 1);
    EXPECT_EQ(kavro::planner::Hauptfenster().WochenplanWahl().Gewaehlt(), 1);
    // The list is opened anew here, so the check doesn't depend on what the object from the start
    // of the test may still hold.
    EXPECT_EQ(IniFile(kavro::common::GeraeteListeDatei(pfad())).readInteger("Geraet1", "LastPlayer", -1), 1);
    EXPECT_EQ(f.PanelSendePlanTop->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x80));

    // Built again, the remembered second player is pressed at once.
    f.cmbWochenplanLaden();
    EXPECT_EQ(f.PlayerKnoepfe->Gedrueckt(), 1);
}

TEST_F(PlanFensterTest, AnExternalChannelsEPGPlanIsOfferedAsTheEncoderGridReadsIt)
{
    IniFile liste(kavro::common::GeraeteListeDatei(pfad()));
    ASSERT_TRUE(liste.writeInteger("Geraet1", "Nr", 99).ok());
    TfSendeliste& f = starten();
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    z.oKavro.oGeraet.Sektion = 1;
    z.oKavro.ControlerArt = 14;
    z.iniGeraeteNr = std::make_shared<IniFile>(m_programm.path() / "99.ini");
    // Inputs A and B both carry an EPG plan of their own; only A's encoder
    // mode lets it take part.
    ASSERT_TRUE(z.iniGeraeteNr->writeString("EPG", kavro::common::SonderNrInKennung(65280), "P").ok());
    ASSERT_TRUE(z.iniGeraeteNr->writeString("EPG", kavro::common::SonderNrInKennung(65281), "P").ok());
    z.Player = {kavro::common::RPlayer{}};
    kavro::planner::Hauptfenster().SendeplanVerfuegbar = [] { return true; };
    // Keeps the calls in their order; back() is the latest switch of the manual start. It needs at
    // least one call, which the loading of the choice makes.
    std::vector<bool> manuellerStart;
    kavro::planner::Katalog().ManuellerStartFreigeben = [&manuellerStart](bool an) { manuellerStart.push_back(an); };

    // Without the settings room's answer no channel is offered.
    f.cmbWochenplanLaden();
    // The keys for both inputs are already in the device's ini, yet the single button is the
    // player's: without ExterneKanaele to report the channels as free, the keys alone aren't
    // enough.
    EXPECT_EQ(f.PlayerKnoepfe->Anzahl(), 1);

    kavro::planner::Einstellungen().ExterneKanaele = [] {
        kavro::planner::ExterneKanalLage l;
        l.Frei = true;
        // 0x11 masked to its low four bits is 1, which lets input A in. Input B's 4 keeps it out
        // in spite of its own plan, so one channel joins the one player and two buttons result.
        l.EncoderModus = {{65280, 0x11}, {65281, 4}};  // only the low four bits count
        return l;
    };
    f.cmbWochenplanLaden();
    ASSERT_EQ(f.PlayerKnoepfe->Anzahl(), 2);
    // The choice holds values and not button positions: 0 is the first player, and a channel is
    // stored as its number plus 200000, so 65280 becomes 265280. Button 1 therefore yields 265280
    // as the chosen value.
    EXPECT_EQ(kavro::planner::Hauptfenster().WochenplanWahl().iWochenplanArray,
              (std::vector<std::int32_t>{0, 265280}));
    EXPECT_EQ(f.PlayerKnoepfe->Knopf(1)->Farbe, 14727829);
    EXPECT_EQ(manuellerStart.back(), true);

    QTest::mouseClick(f.PlayerKnoepfe->Knopf(1), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(kavro::planner::Hauptfenster().WochenplanWahl().Gewaehlt(), 265280);
    EXPECT_EQ(manuellerStart.back(), false);
    // On a channel's plan the label holds the bare text 967, without a colon and block name behind
    // it.
    EXPECT_EQ(f.lblBlockJetzt->text().toStdString(), texts::GetTextSprache(967));
    // Back on the player's plan the manual start is offered again.
    QTest::mouseClick(f.PlayerKnoepfe->Knopf(0), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(manuellerStart.back(), true);
}

TEST_F(PlanFensterTest, TheRestoreDialogsSplittersFollowColourTwo)
{
    TfSendeliste& f = starten();
    std::vector<std::int32_t> farben;
    // The recorder goes in after the start, so the colours applied during the start aren't in the
    // list. Comparing with exactly one entry also catches a second call for the same reload.
    kavro::planner::Fenster().DatenWiederherstellenFarben = [&farben](std::int32_t farbe2) { farben.push_back(farbe2); };
    benutzer("Einstellungen", "Farbe2", "255");
    f.FarbenLaden(true);
    EXPECT_EQ(farben, (std::vector<std::int32_t>{255}));
    // The other rooms read the colours the window applied.
    EXPECT_EQ(kavro::planner::Hauptfenster().Farben().Farbe2, 255);
    EXPECT_EQ(kavro::planner::Hauptfenster().Farben().Farbe1, f.Farben.Farbe1);
}

TEST_F(PlanFensterTest, TodayOnlyAndTheWholeWeekFromThePlanMenu)
{
    TfSendeliste& f = starten();
    // Finds a menu entry by its object name. A wrong name yields null, which is why the two
    // entries are asserted before they are triggered.
    auto aktion = [&](const char* name) { return f.popSendeplan->findChild<QAction*>(name); };
    QAction* heute = aktion("menAnzeigeHeute");
    QAction* woche = aktion("menAnzeigenWoche");
    ASSERT_TRUE(heute && woche);
    // The grid gets its size from the plan panel, so the panel is shown, arranged and given a
    // round of events before heights and widths are measured.
    f.PanelAnzeigen(kavro::planner::weekplan::PanelSendePlan, true);
    f.PanelsAnordnen();
    QCoreApplication::processEvents();
    // The drawn plan fills the plan panel.
    EXPECT_GT(f.Plangitter->height(), 100);
    EXPECT_GT(f.Plangitter->width(), 400);
    EXPECT_GT(f.Plangitter->Grid(1)->width(), 20);
    heute->trigger();
    const int tag = kavro::common::WochentagHeute();
    // Grid 8 is the extra column for today; in the view of today it is hidden too, and the
    // weekday's own grid stays. isHidden() asks for the grid's own flag and doesn't depend on
    // whether its parents are visible.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(!f.Plangitter->Grid(k)->isHidden(), k == tag) << k;
    // The menu entries count from 0 to 6 and the grids from 1, with day 7 on entry 0: 7 % 7 is 0,
    // while day 3 stays entry 3. In this view today's entry carries no check mark.
    EXPECT_FALSE(aktion(("menWochentag" + std::to_string(tag % 7)).c_str())->isChecked());
    woche->trigger();
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(f.Plangitter->Grid(k)->isHidden()) << k;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(aktion(("menWochentag" + std::to_string(i)).c_str())->isChecked()) << i;
}

// Setting the text doesn't move the focus, so edtZoomExit() is called by hand. 0 is raised to 1, 5
// is taken over by the field and the grid, and abc leaves the zoom at 5 and puts that number back
// into the box. The plus button then goes on from 5 to 6.
TEST_F(PlanFensterTest, TheZoomBoxTakesTypedNumbers)
{
    TfSendeliste& f = starten();
    f.cmbZoom->setCurrentText(QStringLiteral("0"));
    f.edtZoomExit();
    EXPECT_EQ(f.iZoom, 1);
    f.cmbZoom->setCurrentText(QStringLiteral("5"));
    f.edtZoomExit();
    EXPECT_EQ(f.iZoom, 5);
    EXPECT_EQ(f.Plangitter->Zoom(), 5);
    f.cmbZoom->setCurrentText(QStringLiteral("abc"));
    f.edtZoomExit();
    EXPECT_EQ(f.iZoom, 5);
    EXPECT_EQ(f.cmbZoom->currentText(), QStringLiteral("5"));
    f.imgZoomPlusClick();
    EXPECT_EQ(f.iZoom, 6);
}

TEST_F(PlanFensterTest, ResizingANormalWindowStoresItsPlace)
{
    TfSendeliste& f = starten();
    f.resize(900, 640);
    QCoreApplication::processEvents();
    IniFile ini(benutzerDatei());
    // The window is still open here: the size has to be written by the resize itself and not first
    // by the close.
    EXPECT_EQ(ini.readInteger("Sendeplan", "Width", 0), 900);
    EXPECT_EQ(ini.readInteger("Sendeplan", "Height", 0), 640);
}

// The tests below this function run as well, because TEST_F registers them during static
// initialisation, before main starts.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

TEST_F(PlanFensterTest, TheChoiceHandsItsSourcesAndPlayersToThePlanSend)
{
    IniFile liste(kavro::common::GeraeteListeDatei(pfad()));
    ASSERT_TRUE(liste.writeInteger("Geraet1", "Nr", 99).ok());
    TfSendeliste& f = starten();
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    z.oKavro.oGeraet.Sektion = 1;
    z.oKavro.ControlerArt = 14;
    z.iniGeraeteNr = std::make_shared<IniFile>(m_programm.path() / "99.ini");
    ASSERT_TRUE(z.iniGeraeteNr->writeString("EPG", kavro::common::SonderNrInKennung(65280), "P").ok());
    // Player 2 shows layer B's logo 7; player 1 names a layer without a number.
    ASSERT_TRUE(z.iniGeraeteNr->writeString("Encoder", "PlayerLogo_2", "B").ok());
    ASSERT_TRUE(z.iniGeraeteNr->writeInteger("Encoder", "BLogo", 7).ok());
    // The first player's key has no number behind it, the second one's ends in _2. The letter
    // leads to the key with the logo number: B finds BLogo with 7, while no CLogo is written, so
    // player 1 ends with LogoNr 0.
    ASSERT_TRUE(z.iniGeraeteNr->writeString("Encoder", "PlayerLogo", "C").ok());
    z.Player = {kavro::common::RPlayer{}, kavro::common::RPlayer{}};
    z.Player[0].Typ = kavro::common::TPlayerTyp::P_MPEG2;
    z.Player[1].Nr = 2;
    z.Player[1].Typ = kavro::common::TPlayerTyp::P_H265;
    // The entries count from 0, so the true belongs to player 2.
    z.oKavro.PlayerAngehalten = {false, true};
    kavro::planner::Einstellungen().ExterneKanaele = [] {
        kavro::planner::ExterneKanalLage l;
        l.Frei = true;
        // Modes 1 and 5 let a channel take part and mode 4 doesn't, so 65282 stays out.
        l.EncoderModus = {{65280, 1}, {65281, 5}, {65282, 4}};
        return l;
    };
    kavro::exchange::PlanZustand& plan = kavro::exchange::Plan();
    // A force flag of a channel that stays in the plan survives the rebuild;
    // a channel that is gone leaves the list.
    plan.EPGBannerKandidaten = {{65280, true}, {65283, true}};

    // No answer is put in for the plan-available flag: the window's own (the
    // device plays a week plan) builds the choice.
    f.cmbWochenplanLaden();
    // The players come first by their numbers and the channels follow. 65281 is a source although
    // it has no EPG key of its own; such a key decides about a button in the choice, not about the
    // sources.
    EXPECT_EQ(plan.EPGQuellen, (std::vector<std::int32_t>{1, 2, 65280, 65281}));
    ASSERT_EQ(plan.EPGBannerKandidaten.size(), 2u);
    EXPECT_EQ(plan.EPGBannerKandidaten[0].Nr, 65280);
    // 65280 was in the list with its flag set and keeps it. 65281 is new and starts without the
    // flag, and 65283 is gone since no such channel was reported.
    EXPECT_TRUE(plan.EPGBannerKandidaten[0].Erzwingen);
    EXPECT_EQ(plan.EPGBannerKandidaten[1].Nr, 65281);
    EXPECT_FALSE(plan.EPGBannerKandidaten[1].Erzwingen);
    EXPECT_EQ(plan.PlayerNummern, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(plan.PlayerEinstellung(1).Typ, kavro::common::TPlayerTyp::P_MPEG2);
    EXPECT_EQ(plan.PlayerEinstellung(1).LogoNr, 0);
    EXPECT_FALSE(plan.PlayerEinstellung(1).Angehalten);
    EXPECT_EQ(plan.PlayerEinstellung(2).Typ, kavro::common::TPlayerTyp::P_H265);
    EXPECT_EQ(plan.PlayerEinstellung(2).LogoNr, 7);
    EXPECT_TRUE(plan.PlayerEinstellung(2).Angehalten);

    // A device that plays no week plan offers no players and gives the
    // plan send no sources.
    plan.WochenplanVerfuegbar = false;
    f.cmbWochenplanLaden();
    EXPECT_EQ(f.PlayerKnoepfe->Anzahl(), 1);  // channel A's own EPG plan
    // What disappears are the players' numbers 1 and 2; the two channels remain as sources.
    EXPECT_EQ(plan.EPGQuellen, (std::vector<std::int32_t>{65280, 65281}));
}

// At 1024 x 700 the status panel has its default width of 150 pixels: its
// title shows the whole header and block name in either language, each word
// within the label and every line within its height.
TEST_F(PlanFensterTest, TheStatusTitleFitsTheNarrowStatusPanel)
{
    TfSendeliste& f = starten();
    f.resize(1024, 700);
    f.PanelAnzeigen(kavro::planner::weekplan::PanelSendePlan, true);
    f.PanelAnzeigen(kavro::planner::weekplan::PanelSendeStatus, true);
    f.PanelsAnordnen();
    QCoreApplication::processEvents();
    // A wider panel would let the title fit without wrapping and the checks below would prove
    // little, so the test stops here in that case.
    ASSERT_LE(f.PanelSendeStatus->width(), 160);
    for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
        texts::SprachOffsetSetzen(sprache);
        for (const char* block : {"Demo Bilder", "Autostart", "Morgenmagazin Wetter"}) {
            const QString titel = QString::fromStdString(texts::GetTextSprache(967)) + ": " + block;
            SCOPED_TRACE(titel.toStdString());
            f.lblBlockJetzt->setText(titel);
            QLabel* l = f.lblBlockJetzt;
            // The header grows once its layout has taken the new text.
            QDeadlineTimer frist(10000);
            // Events are handled at least once, then until the label is as high as its wrapped
            // text needs or ten seconds have passed. Running out of time isn't reported here; the
            // height check below fails then.
            do
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            while (l->heightForWidth(l->width()) > l->height() && !frist.hasExpired());
            ASSERT_TRUE(l->isVisible());
            // Lines are expected to break at spaces, so a single word wider than the label would
            // be cut off even if the height is right.
            for (const QString& wort : titel.split(' '))
                EXPECT_LE(l->fontMetrics().horizontalAdvance(wort), l->contentsRect().width()) << wort.toStdString();
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->width();
            EXPECT_LE(l->geometry().right(), f.btnSendeStatusClose->geometry().left());
        }
    }
    // This fixture's TearDown doesn't touch the language, so the test itself sets it back to
    // German.
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}
