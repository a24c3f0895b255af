// The main window's device choice offscreen: a virtual device (no network)
// for the archive folder, GetDataOnLoad and the caption, the virtual switch,
// and the fake play-out device for what a connected device reports.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/PlayStatus.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/EinstellungsDienste.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/planner/NahtRekorder.h"
#include "support/QtTestAnwendung.h"
#include "support/Angeboten.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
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

class GeraeteWahlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), pfad()));
        kavro::common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
        kavro::exchange::VerbindenPauseSetzen([](std::chrono::milliseconds) {});
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& anfrage) {
            boxen.push_back(anfrage);
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        benutzer("Einstellungen", "GetDataOnLoad", "0");
    }
    void TearDown() override
    {
        if (m_fenster)
            m_fenster->close();
        m_fenster.reset();
        kavro::exchange::SM().Zuruecksetzen();
        kavro::exchange::SitzungSetzen(nullptr);
        kavro::exchange::VerbindenPauseSetzen({});
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }

    kavro::common::RPfad& pfad() { return kavro::common::Zustand().pfad; }
    fs::path listenDatei() { return kavro::common::GeraeteListeDatei(pfad()); }
    void benutzer(const std::string& sektion, const std::string& key, const std::string& wert)
    {
        ASSERT_TRUE(IniFile(kavro::common::BenutzerIniDatei(pfad())).writeString(sektion, key, wert).ok());
    }
    void geraet(int n, int nr, const std::string& name, std::vector<std::pair<std::string, std::string>> werte = {})
    {
        IniFile liste(listenDatei());
        const std::string s = "Geraet" + std::to_string(n);
        ASSERT_TRUE(liste.writeInteger(s, "Nr", nr).ok());
        ASSERT_TRUE(liste.writeString(s, "Name", name).ok());
        for (const auto& [key, wert] : werte)
            ASSERT_TRUE(liste.writeString(s, key, wert).ok());
    }
    std::string liste(int n, const std::string& key)
    {
        return IniFile(listenDatei()).readString("Geraet" + std::to_string(n), key, "<fehlt>");
    }
    TfSendeliste& starten()
    {
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
        return *m_fenster;
    }
    // The operator picks entry i of the device choice.
    void waehlen(TfSendeliste& f, int i)
    {
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
    }
    std::string text(int nr) { return texts::GetTextSprache(nr); }

    TempDir m_programm;
    TempDir m_home;
    kavro::test::NahtRekorder naht;
    std::vector<texts::BoxAnfrage> boxen;
    std::unique_ptr<TfSendeliste> m_fenster;
};

}  // namespace

TEST_F(GeraeteWahlTest, ChoosingAVirtualDeviceMakesItsArchiveAndOpensNothingUntilF8)
{
    geraet(1, 4711, "Alpha", {{"OfflineArbeiten", "1"}});
    geraet(2, 815, "Beta", {{"Duplikatpfad", ".\\Archive\\Beta"}});
    fs::create_directories(m_programm.path() / "Data" / "Archiv" / "4711");  // left by an older device
    TfSendeliste& f = starten();
    ASSERT_EQ(f.cmbKundenNr->count(), 2);
    const int alpha = f.cmbKundenNr->findText("V-Alpha Nr.: 4711");
    ASSERT_GE(alpha, 0);

    waehlen(f, alpha);
    const fs::path archiv = m_programm.path() / "Data" / "Archiv" / "4711_1";
    EXPECT_TRUE(fs::is_directory(archiv / "Data"));
    EXPECT_EQ(liste(1, "Duplikatpfad"), "./Data/Archiv/4711_1");
    EXPECT_EQ(fs::path(pfad().Duplikat), archiv);
    EXPECT_EQ(fs::path(pfad().Duplikat_Data), archiv / "Data");
    EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, 4711);  // a virtual device takes its number at once
    EXPECT_TRUE(kavro::common::Zustand().oKavro.Offline);
    EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
    EXPECT_TRUE(boxen.empty());  // GetDataOnLoad=0: nothing was opened
    EXPECT_TRUE(f.Edit2->hasFocus() || !f.cmbKundenNr->hasFocus());

    // A path stored the Windows way is used as it stands.
    waehlen(f, 1 - alpha);
    EXPECT_TRUE(fs::is_directory(m_programm.path() / "Archive" / "Beta" / "Data"));
    EXPECT_EQ(liste(2, "Duplikatpfad"), ".\\Archive\\Beta");

    // "Daten holen" (F8) opens the chosen device's plan: the virtual device
    // without a first connection is refused with its own box.
    waehlen(f, alpha);
    EXPECT_EQ(f.menVerbinden->shortcut(), QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
    ASSERT_FALSE(boxen.empty());
    EXPECT_EQ(boxen.back().text, text(2393));
}

// The redundancy entries of the program menu open their windows through the
// window factory: the batch send only while no plan is open (it makes each
// master current in turn), the slave reconcile only while one is.
TEST_F(GeraeteWahlTest, RedundancyMenusOpenTheirWindowsByPlanState)
{
    geraet(1, 4711, "Alpha", {{"OfflineArbeiten", "1"}});
    TfSendeliste& f = starten();
    EXPECT_TRUE(f.menProgramm->actions().contains(f.menSlaveAbgleichen));
    EXPECT_TRUE(f.menProgramm->actions().contains(f.menStapelSenden));
    EXPECT_TRUE(f.menStapelSenden->isEnabled());
    EXPECT_FALSE(f.menSlaveAbgleichen->isEnabled());
    naht.leeren();
    f.menStapelSenden->trigger();
    f.menSlaveAbgleichen->trigger();  // disabled: nothing opens
    EXPECT_EQ(naht.aufrufe, std::vector<std::string>{"Fensterfabrik.StapelSendenZeigen"});

    kavro::exchange::Plan().bPlanOffen = true;
    f.GeraeteFunktionenAnzeigen();
    EXPECT_TRUE(f.menSlaveAbgleichen->isEnabled());
    EXPECT_FALSE(f.menStapelSenden->isEnabled());
    naht.leeren();
    f.menSlaveAbgleichen->trigger();
    f.menStapelSenden->trigger();
    EXPECT_EQ(naht.aufrufe, std::vector<std::string>{"Fensterfabrik.SlaveAbgleichZeigen"});

    kavro::exchange::Plan().bPlanOffen = false;
    f.GeraeteFunktionenAnzeigen();
    EXPECT_FALSE(f.menSlaveAbgleichen->isEnabled());
    EXPECT_TRUE(f.menStapelSenden->isEnabled());
}

// The transfer window's settings strip shows the chosen device's standing
// time, thumbnail and check switches; the values are mirrored without
// firing the strip's own handlers (which would write them back).
TEST_F(GeraeteWahlTest, ChoosingADeviceMirrorsItsPictureSettingsIntoTheTransferWindow)
{
    geraet(1, 4711, "Alpha",
           {{"OfflineArbeiten", "1"}, {"GrafikStandzeit", "100"}, {"ThumbnailSpeichern", "0"}, {"CheckIgnore", "1"}});
    geraet(2, 815, "Beta", {{"OfflineArbeiten", "1"}});
    QWidget streifen;
    auto* zeit = new QLineEdit(&streifen);
    zeit->setObjectName("FramesEingabe1");
    auto* vorschau = new QCheckBox(&streifen);
    vorschau->setObjectName("chkThumbnailSpeichern");
    vorschau->setChecked(true);
    auto* pruefung = new QCheckBox(&streifen);
    pruefung->setObjectName("chkCheckIgnore");
    int eingaben = 0;
    QObject::connect(vorschau, &QCheckBox::toggled, [&] { ++eingaben; });
    QObject::connect(pruefung, &QCheckBox::toggled, [&] { ++eingaben; });
    QObject::connect(zeit, &QLineEdit::textChanged, [&] { ++eingaben; });
    kavro::planner::Transfer().EinstellungsFelder = [&streifen] { return std::vector<QWidget*>{&streifen}; };

    TfSendeliste& f = starten();
    const int alpha = f.cmbKundenNr->findText("V-Alpha Nr.: 4711");
    ASSERT_GE(alpha, 0);
    waehlen(f, alpha);
    EXPECT_EQ(zeit->text(), "00:00:04:00");
    EXPECT_FALSE(vorschau->isChecked());
    EXPECT_TRUE(pruefung->isChecked());

    waehlen(f, 1 - alpha);
    EXPECT_EQ(zeit->text(), "00:00:03:00");  // the default 75 frames
    EXPECT_TRUE(vorschau->isChecked());
    EXPECT_FALSE(pruefung->isChecked());
    EXPECT_EQ(eingaben, 0);
    // The device list keeps what it held.
    EXPECT_EQ(liste(1, "ThumbnailSpeichern"), "0");
    EXPECT_EQ(liste(1, "CheckIgnore"), "1");

    // The settings dialog's changes of the current device arrive the same way.
    ASSERT_TRUE(kavro::planner::Hauptfenster().TransferFelderSetzen);
    kavro::planner::Hauptfenster().TransferFelderSetzen("FramesEingabe1", 50);
    kavro::planner::Hauptfenster().TransferFelderSetzen("chkThumbnailSpeichern", 0);
    EXPECT_EQ(zeit->text(), "00:00:02:00");
    EXPECT_FALSE(vorschau->isChecked());
}

// The hidden developer menu's "Gerätespeicherliste Anzeigen" opens the
// device memory list of the settings room.
TEST_F(GeraeteWahlTest, TheDeveloperMenuOpensTheDeviceMemoryList)
{
    TfSendeliste& f = starten();
    auto* eintrag = f.findChild<QAction*>("GeraetespeicherAnzeigen1");
    ASSERT_NE(eintrag, nullptr);
    naht.leeren();
    eintrag->trigger();
    EXPECT_EQ(naht.aufrufe, std::vector<std::string>{"Fensterfabrik.GeraeteSpeicherListeZeigen"});
}

// The hidden keys F10 and Esc run the transfer window's "Dateien
// übertragen" and "Abbrechen" wherever the transfer panel is; a text input
// keeps its own Esc (the off-screen focus sink of the device choice is none).
TEST_F(GeraeteWahlTest, TheHiddenKeysF10AndEscRunTheTransferWindowsButtons)
{
    TfSendeliste& f = starten();
    f.activateWindow();
    f.Edit2->setFocus();
    QCoreApplication::processEvents();
    naht.leeren();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F10);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
    EXPECT_EQ(naht.aufrufe, (std::vector<std::string>{"TransferDienste.AllesSenden", "TransferDienste.Abbrechen"}));

    auto* eingabe = new QLineEdit(f.pTop);
    eingabe->show();
    eingabe->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), eingabe);
    naht.leeren();
    QTest::keyClick(eingabe, Qt::Key_Escape);
    QTest::keyClick(eingabe, Qt::Key_F10);
    EXPECT_EQ(naht.aufrufe, std::vector<std::string>{"TransferDienste.AllesSenden"});
}

// What a plan opening and the helper line's send ask of the window: the
// plan clock (the block timer), whether the shown file catalogue must be
// rebuilt (no week plan filled it) and its rebuild, the manual start being
// sent, and the repaint of the plan with the play status.
TEST_F(GeraeteWahlTest, TheHooksOfOpeningAPlanAndOfTheHelperLineReachTheWindow)
{
    TfSendeliste& f = starten();
    kavro::exchange::PlanDienste& d = kavro::exchange::Dienste();
    ASSERT_TRUE(d.PlanUhrSchalten && d.DateikatalogNeuAufbauenNoetig && d.DateikatalogNeuAufbauen &&
                d.ManuellerStartSetzen && d.PlanUndStatusAktualisieren);
    EXPECT_FALSE(f.timBlock.isActive());
    d.PlanUhrSchalten(true);
    EXPECT_TRUE(f.timBlock.isActive());
    d.PlanUhrSchalten(false);
    EXPECT_FALSE(f.timBlock.isActive());

    QAction* dateiAnsicht = f.PanelAnsichten[kavro::planner::weekplan::PanelDatei];
    struct Fall
    {
        bool angezeigt;
        bool wochenplan;
        bool noetig;
    };
    for (const Fall fall : {Fall{true, false, true}, Fall{true, true, false}, Fall{false, false, false}}) {
        SCOPED_TRACE(std::to_string(fall.angezeigt) + std::to_string(fall.wochenplan));
        dateiAnsicht->setChecked(fall.angezeigt);
        f.cmbWochenplan->clear();
        if (fall.wochenplan)
            f.cmbWochenplan->addItem("Player 1");
        EXPECT_EQ(d.DateikatalogNeuAufbauenNoetig(), fall.noetig);
    }
    naht.leeren();
    d.DateikatalogNeuAufbauen();
    EXPECT_EQ(naht.aufrufe, std::vector<std::string>{"KatalogDienste.DateiKatalogAktualisieren"});

    d.ManuellerStartSetzen(42, 3, 90000, 20261220);
    const kavro::exchange::PlanZustand& plan = kavro::exchange::Plan();
    EXPECT_EQ(plan.ManuellerBlock.ScriptNr, 42);
    EXPECT_EQ(plan.ManuellerBlock.AudioNr, 3);
    EXPECT_EQ(plan.ManuellerBlock.Beginn, 90000);
    EXPECT_EQ(plan.ManuellerBlockTag, 7);

    f.bGridsNeuZeichnen = false;
    d.PlanUndStatusAktualisieren();
    EXPECT_TRUE(f.bGridsNeuZeichnen);  // the next UI-state tick repaints the day grids
}

TEST_F(GeraeteWahlTest, RefusedClosingKeepsThePreviousDevice)
{
    geraet(1, 4711, "Alpha", {{"OfflineArbeiten", "1"}});
    geraet(2, 815, "Beta", {{"OfflineArbeiten", "1"}});
    TfSendeliste& f = starten();
    waehlen(f, 0);
    const std::string vorher = pfad().Duplikat;
    naht.proofAuftragAntwort = false;
    waehlen(f, 1);
    EXPECT_EQ(f.cmbKundenNr->currentIndex(), 0);
    EXPECT_EQ(pfad().Duplikat, vorher);
    EXPECT_EQ(liste(2, "Duplikatpfad"), "<fehlt>");
}

TEST_F(GeraeteWahlTest, CaptionAndStartHaltFollowTheWriteProtection)
{
    geraet(1, 4711, "Alpha", {{"OfflineArbeiten", "1"}});
    TfSendeliste& f = starten();
    waehlen(f, 0);
    ASSERT_TRUE(f.Verbinden(true, false));
    EXPECT_EQ(f.windowTitle().toStdString(), text(343));

    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::Zustand().oKavro.angehalten = true;
    f.GeraeteFunktionenAnzeigen();
    EXPECT_FALSE(f.PanelStart->isHidden());
    EXPECT_TRUE(f.PanelHalt->isHidden());
    EXPECT_EQ(f.imgStart->property("Bild").toString(), "imgStartInaktiv");  // virtual: disabled pictures

    // Later commands of the open plan connect again (the first connection
    // was made by the opening).
    kavro::common::Zustand().oKavro.ErstverbindungHergestellt = true;
    kavro::common::Zustand().oKavro.Schreibschutz = true;
    ASSERT_TRUE(f.Verbinden(false, false));
    EXPECT_EQ(f.windowTitle().toStdString(), text(343) + " " + text(1331));
    f.GeraeteFunktionenAnzeigen();
    EXPECT_TRUE(f.PanelStart->isHidden());
    EXPECT_TRUE(f.PanelHalt->isHidden());
    EXPECT_FALSE(f.menVerbinden->isEnabled());
    EXPECT_TRUE(f.menVerbindungTrennen->isEnabled());
}

TEST_F(GeraeteWahlTest, TheModePictureSwitchesAndStoresTheDevicesOfflineWork)
{
    geraet(1, 4711, "Alpha");
    TfSendeliste& f = starten();
    waehlen(f, 0);
    EXPECT_EQ(f.imgVirtuell->property("Bild").toString(), "imgvirtuellreellinaktiv");
    EXPECT_EQ(f.imgVirtuell->toolTip().toStdString(), text(2564));

    QTest::mouseClick(f.imgVirtuell, Qt::LeftButton);
    EXPECT_EQ(liste(1, "OfflineArbeiten"), "1");
    EXPECT_TRUE(kavro::common::Zustand().oGeraete[0].OfflineArbeiten);
    EXPECT_EQ(f.imgVirtuell->property("Bild").toString(), "imgvirtuellvirtuellinaktiv");
    EXPECT_EQ(f.imgVirtuell->toolTip().toStdString(), text(2563));
    EXPECT_EQ(kavro::common::Zustand().oKavro.KundenNr, 0);  // the current device was reset

    QTest::mouseClick(f.imgVirtuell, Qt::LeftButton);
    EXPECT_EQ(liste(1, "OfflineArbeiten"), "0");
    EXPECT_EQ(f.imgVirtuell->property("Bild").toString(), "imgvirtuellreellinaktiv");
}

TEST_F(GeraeteWahlTest, AConnectedDeviceTellsWhatItCanDo)
{
    struct Fall
    {
        const char* name;
        std::uint16_t code;
        std::uint16_t seiten;
        bool sendeplan;
        bool videotext;
        std::int32_t seitenAnzahl;
        std::uint8_t encoder;  // the operating mode byte; 3: no encoders
    };
    const Fall faelle[] = {{"code 225", 225, 400, false, true, 400, 1},
                           {"no teletext", 205, 65535, true, false, -1, 3}};
    int n = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ++n;
        kavro::fakecoder::FakeConfig cfg;
        cfg.deviceType = fall.code;
        cfg.firmware = 0x0500;
        cfg.nopAnswersStatus = true;
        kavro::devicelink::RPlayStatus status;
        status.PlanByte = 1;
        status.Status = 4;
        status.ClusterBits = 30;
        status.SeitenAnzahl = fall.seiten;
        status.EncoderByte = fall.encoder;
        cfg.playStatus = {kavro::devicelink::writePlayStatus(status)};
        kavro::devicelink::test::FakeDevice device(cfg);
        device.fake.putFile("4711.ini", {'[', 'K', ']', '\r', '\n'});
        kavro::exchange::SM().Zuruecksetzen();
        kavro::exchange::SM().EinstellungenSetzen(device.settings);
        kavro::exchange::SitzungStarten();

        std::vector<std::string> videotextWerte;
        kavro::planner::Einstellungen().VideotextGeraetWerte = [&](int seiten, bool editierbar, int datum,
                                                                   const std::string& zeit) {
            videotextWerte.push_back(std::to_string(seiten) + (editierbar ? " frei " : " fest ") +
                                     std::to_string(datum) + " " + zeit);
        };
        geraet(n, 4711, std::string("Studio") + std::to_string(n),
               {{"IPAuto", "0"}, {"IP", device.fake.address()}, {"TimeOut", "-10"}, {"SendeplanBearbeiten", "1"},
                {"VideotextBearbeiten", "1"}});
        TfSendeliste& f = starten();
        const int index = f.cmbKundenNr->findText(QString::fromStdString("M-Studio" + std::to_string(n) + " Nr.: 4711"));
        ASSERT_GE(index, 0);
        waehlen(f, index);
        // As a plan opening connects: the device is opened and reports its kind.
        kavro::common::Zustand().oKavro.GeraetOeffnen = true;
        ASSERT_TRUE(f.Verbinden(true, false));
        kavro::common::Zustand().oKavro.GeraetOeffnen = false;
        EXPECT_EQ(kavro::common::Zustand().oKavro.DevCode, fall.code);
        f.GeraeteEinstellungenLesen();
        f.Trennen();

        const kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
        EXPECT_TRUE(f.Faehigkeiten().gelesen);
        EXPECT_EQ(k.SendeplanBearbeiten, fall.sendeplan);
        EXPECT_EQ(k.VideotextBearbeiten, fall.videotext);
        EXPECT_EQ(f.Faehigkeiten().VideotextSeiten, fall.seitenAnzahl);
        // The plan send's EPG reads the device's mode from the plan state; the
        // device plays a week plan, which the catalogue and the choice ask.
        EXPECT_EQ(kavro::exchange::Plan().EncoderByte, fall.encoder);
        EXPECT_EQ(f.Faehigkeiten().EPGBearbeiten, fall.encoder != 3);
        EXPECT_TRUE(kavro::planner::Hauptfenster().SendeplanVerfuegbar());
        // The settings dialog's teletext page shows the count, fixed while
        // the device reports one; no page date set: "ignorieren".
        EXPECT_EQ(videotextWerte, std::vector<std::string>{std::to_string(fall.seitenAnzahl) + " fest 3 00:00"});
        EXPECT_EQ(liste(n, "SendeplanBearbeiten"), fall.sendeplan ? "1" : "0");
        kavro::exchange::Plan().bPlanOffen = true;
        f.GeraeteFunktionenAnzeigen();
        EXPECT_EQ(f.menVideotext->isEnabled(), fall.videotext);
        kavro::exchange::Plan().bPlanOffen = false;
        f.close();
        m_fenster.reset();
        ASSERT_TRUE(IniFile(listenDatei()).eraseSection("Geraet" + std::to_string(n)).ok());
    }
}

TEST_F(GeraeteWahlTest, RefillingTheListKeepsTheChosenDeviceBySection)
{
    // Sections 7 and 3 sort as "Alpha" (7) before "Beta" (3).
    geraet(7, 4711, "Alpha", {{"OfflineArbeiten", "1"}});
    geraet(3, 815, "Beta", {{"OfflineArbeiten", "1"}});
    TfSendeliste& f = starten();
    const int beta = f.cmbKundenNr->findText("V-Beta Nr.: 815");
    ASSERT_GE(beta, 0);
    waehlen(f, beta);
    // A third device sorted in front moves Beta down the list.
    geraet(9, 99, "Aaron", {{"OfflineArbeiten", "1"}});
    kavro::common::GeraeteLaden();
    f.GeraeteListeAnzeigen();
    ASSERT_EQ(f.cmbKundenNr->count(), 3);
    EXPECT_EQ(f.cmbKundenNr->currentText().toStdString(), "V-Beta Nr.: 815");

    // The settings dialog selects a device without choosing it.
    kavro::planner::Hauptfenster().GeraeteAuswahlSetzen(0);
    EXPECT_EQ(f.cmbKundenNr->currentText().toStdString(), "V-Aaron Nr.: 99");
    EXPECT_FALSE(fs::exists(m_programm.path() / "Data" / "Archiv" / "99"));
    kavro::planner::Hauptfenster().GeraeteAuswahlSetzen(7);
    EXPECT_EQ(f.cmbKundenNr->currentIndex(), -1);
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
