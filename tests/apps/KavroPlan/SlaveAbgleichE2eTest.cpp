// The slave reconcile of the planning program, end to end: the whole program
// (its windows wired as the start-up wires them) with a master and two
// slaves on three simulated devices, and the built KavroSync in App/bin.
// "Daten holen" opens the master's plan; "Slave abgleichen" is then enabled
// and opens the dialog; "Hinzufügen" assigns the slaves through the device
// list dialog (which checks each slave and writes the INI files); "Daten
// Senden" runs KavroSync's slave reconcile for each; the results come back
// and the dialog closes.
#include "KatalogFixture.h"

#include "common/DataSets.h"
#include "common/DateiSperre.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/SystemInfo.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/Inhaltsnummer.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "devicelink/MediaTools.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/ui/TDateienTabelle.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/TRedundanzgeraete.h"
#include "exchange/ui/TStapelsenden.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "support/QtTestAnwendung.h"
#include "support/TestNamensraum.h"
#include "support/TestKindProzess.h"
#include "support/fakecoder/FakeCoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>


namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace fakecoder = kavro::fakecoder;

namespace {

std::string lies(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void schreibe(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A device of code 209 with firmware 5.00 and one MPEG-2 player, as the
// master and its slaves all are.
fakecoder::FakeConfig geraet(std::uint16_t nr)
{
    fakecoder::FakeConfig c;
    c.customerNr = nr;
    c.deviceType = 209;
    c.firmware = 0x0500;
    c.identFlags = 0x03;
    kavro::devicelink::RPlayStatus p1;
    p1.PlanByte = 1;
    // An MPEG-2 player, as the archive's clip is.
    p1.SlotWoerter[1] = p1.SlotWoerter[4] = 0x1F;
    c.playStatus = {kavro::devicelink::writePlayStatus(p1)};
    return c;
}

constexpr const char* kKindInstallation = "KAVRO_E2E_SLAVE_KIND_INSTALLATION";

// This test program run again as a child process on the test's installation
// and devices (the test SlaveAbgleichKind below), ended with SIGKILL as
// "kill -9" ends a program.
class KindProzess : public kavro::testsupport::TestKindProzess
{
public:
    explicit KindProzess(const fs::path& installation)
        : TestKindProzess("SlaveAbgleichKind.*", {std::string(kKindInstallation) + "=" + installation.string()})
    {
    }
};

class SlaveAbgleichE2e : public kavro::kavroplan::test::KatalogProgrammTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_master.start());
        ASSERT_TRUE(m_slave.start());
        ASSERT_TRUE(m_slave2.start());
        KatalogProgrammTest::SetUp();

        const auto adresse = [](const fakecoder::FakeCoder& f) { return "127.0.0.1:" + std::to_string(f.udpPort()); };
        const std::string slave = "Slave=1\r\nMasterDevice=1\r\n";
        einrichten({.geraete = {{.nr = 4711, .name = "Alpha", .ip = adresse(m_master), .timeOut = 10,
                                 .duplikatpfad = archiv()},
                                {.nr = 4712, .name = "Beta", .ip = adresse(m_slave), .timeOut = 10, .weitere = slave},
                                {.nr = 4713, .name = "Gamma", .ip = adresse(m_slave2), .timeOut = 10, .weitere = slave}},
                    // The programs KavroPlan starts: the built ones.
                    .programme = {{"KavroSync", KAVROSYNC_PROGRAMM},
                                  {"KavroConv", KAVROCONV_PROGRAMM},
                                  {"KavroMux", KAVROMUX_PROGRAMM}}});
        // The installation's standard picture, as the build makes it.
        fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "Standard.jpg",
                           m_installation.path() / "App" / "Standard.jpg");

        // The master's archive: its tables, play script and memory list.
        const fs::path daten = archiv() / "Data";
        fs::create_directories(daten);
        {
            kavro::common::TDataSets form(daten);
            form.DataSetDateinamenSetzen(daten);
            form.DataSetsNeu();
            for (const kavro::common::Tabelle t : kavro::common::AlleTabellen)
                ASSERT_TRUE(static_cast<bool>(form.dSet(t).saveToFile()));
        }
        kavro::common::DateiSperrenAlleAufheben();
        ASSERT_TRUE(fs::exists(daten / "Daten.xml"));
        schreibe(daten / "PlaySCR.dat", "play script of the master\r\n");
        schreibe(daten / "4711.dat", "teletext load file");
        // One clip of the master, which the slaves lack: a second of MPEG-2
        // made by ffmpeg, tagged as the archive keeps it.
        const fs::path clip = archiv() / "0007.mpg";
        ASSERT_TRUE(kavro::devicelink::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi",
                                                     "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v",
                                                     "mpeg2video", "-g", "12", "-c:a", "mp2", "-f", "mpegts"},
                                                    clip));
        kavro::common::DatenArray e;
        e.Nr = e.BildNr = 7;
        e.Name = "Clip sieben";
        e.GrafikFormat = 0x0600;
        e.SubNr = 1;
        // The archive list holds the frame count a transfer measures.
        kavro::devicelink::test::FakeDevice messung(geraet(4711));
        auto link = messung.connect();
        kavro::devicelink::FormatJob job;
        ASSERT_TRUE(link && kavro::devicelink::SendFrmtBig(*link, clip, 1, &job, 0, 14));
        e.Frames = static_cast<std::int32_t>(job.Ergebnis);
        ASSERT_TRUE(static_cast<bool>(
            kavro::common::GeraetespeicherDateiSchreiben(daten / kavro::common::GeraetespeicherArchivDatei, {e})));
    }

    void TearDown() override
    {
        KatalogProgrammTest::TearDown();
        m_master.stop();
        m_slave.stop();
        m_slave2.stop();
    }

    fs::path archiv() const { return m_installation.path() / "Archive" / "4711"; }

    // Waits, processing events, until the condition holds (false at the deadline).
    static bool warten(const std::function<bool()>& bedingung, int ms)
    {
        return kavro::kavroplan::test::WartenBis(bedingung, std::chrono::milliseconds(ms), std::chrono::milliseconds(20));
    }

    std::string datei(const fakecoder::FakeCoder& f, const std::string& name) const
    {
        const auto d = f.file(name);
        return d ? std::string(d->begin(), d->end()) : std::string();
    }

    // The INI files of other devices in the master's archive (KavroPlan takes
    // any such file for an archive that another device shares).
    std::vector<std::string> fremdeInis() const
    {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(archiv() / "Data")) {
            const std::string name = e.path().filename().string();
            if (name.find(".ini") != std::string::npos && name.rfind("4711", 0) != 0 && name != "Archiv.ini")
                namen.push_back(name);
        }
        return namen;
    }

    // The batch send of the master, its archive path stored as given: the
    // master is listed with the slaves of the "Liste" on the master device (a
    // reachable one and one whose address answers nothing), "Senden" runs
    // KavroSync for each; the reachable slave gets the master's clip, the other
    // fails, and neither leaves anything in the master's archive.
    void stapelSenden(const std::string& duplikatpfad)
    {
        {
            kavro::platform::IniFile deck(m_installation.path() / "Data" / "KavroDeck.ini");
            ASSERT_TRUE(static_cast<bool>(deck.writeString("Geraet1", "Duplikatpfad", duplikatpfad)));
            ASSERT_TRUE(static_cast<bool>(deck.writeInteger("Geraet1", "AutoAbgleichen", 1)));
            for (const auto& [schluessel, wert] : std::vector<std::pair<std::string, std::string>>{
                     {"Nr", "4714"}, {"Name", "Delta"}, {"IPAuto", "0"}, {"IP", "127.0.0.1:1"}, {"TimeOut", "2"},
                     {"Slave", "1"}, {"MasterDevice", "1"}})
                ASSERT_TRUE(static_cast<bool>(deck.writeString("Geraet4", schluessel, wert)));
        }
        const std::string masterIni = "[Redundanzgeraete]\r\nMaster=1\r\nListe=4713(0),4714(0)\r\n";
        m_master.putFile("4711.ini", fakecoder::Bytes(masterIni.begin(), masterIni.end()));
        const std::string skriptVorher = lies(archiv() / "Data" / "PlaySCR.dat");

        auto& f = starten();
        ASSERT_TRUE(f.menStapelSenden->isEnabled());
        f.menStapelSenden->trigger();
        kavro::exchange::ui::TStapelsenden* stapel = nullptr;
        ASSERT_TRUE(warten(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<kavro::exchange::ui::TStapelsenden*>(w); d && d->isVisible())
                        stapel = d;
                return stapel != nullptr;
            },
            20000));
        QTableWidget* g = stapel->grdStapelSenden;
        // Header, the master (checked), its two slaves.
        ASSERT_EQ(g->rowCount(), 4) << duplikatpfad;
        const QStringList erwartet = {"4711", "4713", "4714"};
        for (int zeile = 1; zeile < 4; ++zeile) {
            EXPECT_EQ(g->item(zeile, 0)->text(), erwartet[zeile - 1]) << duplikatpfad;
            EXPECT_EQ(g->item(zeile, 3)->text(), "1") << duplikatpfad << " row " << zeile;
            EXPECT_EQ(g->item(zeile, 4)->text(), zeile == 1 ? "Master" : "Slave") << duplikatpfad;
        }
        EXPECT_EQ(fs::path(g->item(1, 5)->text().toStdString()), fs::path(archiv()).lexically_normal());

        boxen.clear();
        QTest::mouseClick(stapel->btnSenden, Qt::LeftButton);
        const QString fertig = QString::fromStdString(texts::GetTextSprache(1623));
        const QString gestartet = QString::fromStdString(texts::GetTextSprache(1366));
        const auto status = [&](int zeile) { return g->item(zeile, 6) ? g->item(zeile, 6)->text() : QString(); };
        if (!warten([&] { return !status(2).isEmpty() && status(2) != gestartet && !status(3).isEmpty() &&
                                 status(3) != gestartet; },
                    120000))
            ADD_FAILURE() << "the batch runs did not end: " << status(2).toStdString() << " / "
                          << status(3).toStdString();
        EXPECT_EQ(status(2), fertig) << lies(m_installation.path() / "Data" / "SlaveAbgleich4713.txt");
        EXPECT_EQ(status(3).toStdString(), texts::GetError(3008));
        const auto clip = m_slave2.format(14, 7);
        ASSERT_TRUE(clip.has_value()) << duplikatpfad;
        EXPECT_EQ(clip->name, "Clip sieben");
        EXPECT_FALSE(m_master.format(14, 7).has_value());
        // The master's archive keeps its own script and holds no INI of a slave.
        EXPECT_EQ(lies(archiv() / "Data" / "PlaySCR.dat"), skriptVorher);
        EXPECT_EQ(fremdeInis(), std::vector<std::string>{});
    }

    fakecoder::FakeCoder m_master{geraet(4711)};
    fakecoder::FakeCoder m_slave{geraet(4712)};
    fakecoder::FakeCoder m_slave2{geraet(4713)};
};

}  // namespace

TEST_F(SlaveAbgleichE2e, TheMastersPlanOpensTheDialogWhichAssignsAndReconcilesTheSlave)
{
    auto& f = starten();
    EXPECT_FALSE(f.menSlaveAbgleichen->isEnabled());

    // "Daten holen" on the master: its plan opens from the device.
    const int alpha = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
    ASSERT_GE(alpha, 0);
    f.cmbKundenNr->setCurrentIndex(alpha);
    emit f.cmbKundenNr->activated(alpha);
    f.menVerbinden->trigger();
    ASSERT_TRUE(warten([] { return kavro::exchange::Plan().bPlanOffen; }, 20000));
    ASSERT_EQ(kavro::common::Zustand().oKavro.KundenNr, 4711);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.menSlaveAbgleichen->isEnabled());

    // "Slave abgleichen": the dialog of the current master.
    f.menSlaveAbgleichen->trigger();
    kavro::exchange::ui::TRedundanzAbgleichen* dialog = nullptr;
    ASSERT_TRUE(warten(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<kavro::exchange::ui::TRedundanzAbgleichen*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        },
        5000));
    EXPECT_EQ(dialog->edtMaster->text(), "4711");
    ASSERT_EQ(dialog->grdSlave->rowCount(), 2);  // header and the hidden row: no slave assigned yet
    // The dialog's first-connection check (a second after it showed) keeps it open.
    QTest::qWait(1300);
    ASSERT_TRUE(dialog->isVisible());

    // "Hinzufügen": the device list dialog offers the slave; picked and confirmed.
    int angeboten = 0;
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<kavro::exchange::ui::TRedundanzgeraete*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        QTableWidget* g = liste->grdGeraete;
        for (int zeile = 0; zeile < g->rowCount(); ++zeile) {
            if (!g->item(zeile, 1))
                continue;
            const QString text = g->item(zeile, 1)->text();
            if (text.contains("4711"))
                ADD_FAILURE() << "the master is offered as its own slave";
            if (!text.contains("4712") && !text.contains("4713"))
                continue;
            ++angeboten;
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(zeile, 1)).center());
        }
        QTest::mouseClick(liste->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnSlaveAdd, Qt::LeftButton);
    ASSERT_EQ(angeboten, 2);
    ASSERT_EQ(dialog->grdSlave->rowCount(), 4) << "the slaves were not assigned";
    EXPECT_EQ(dialog->grdSlave->item(2, 1)->text(), "4712");
    EXPECT_EQ(dialog->grdSlave->item(3, 1)->text(), "4713");
    // The INI files name the assignment: each slave's on the slave, the master's on the master.
    EXPECT_NE(datei(m_slave, "4712.ini").find("Liste=4711(0)"), std::string::npos) << datei(m_slave, "4712.ini");
    EXPECT_NE(datei(m_slave2, "4713.ini").find("Liste=4711(0)"), std::string::npos) << datei(m_slave2, "4713.ini");
    EXPECT_NE(datei(m_master, "4711.ini").find("Liste=4712(0),4713(0)"), std::string::npos)
        << datei(m_master, "4711.ini");

    // Slave 4712 holds the master's clip already and has just been started
    // again: its next two memory lists break off before their first entry.
    // Judged by such a list it would lack the clip; judged by the whole list
    // it needs nothing of it.
    kavro::common::PDatenArray archivListe;
    kavro::common::GeraetespeicherDateiInArray(archiv() / "Data" / kavro::common::GeraetespeicherArchivDatei,
                                               archivListe);
    ASSERT_EQ(archivListe.size(), 1u);
    fakecoder::FakeFormat vorhanden;
    vorhanden.type = 14;
    vorhanden.number = 7;
    vorhanden.name = "Clip sieben";
    vorhanden.sub = static_cast<std::uint16_t>(kavro::common::BildNrKodieren(0x0600, 1, 25));
    vorhanden.frames = static_cast<std::uint32_t>(archivListe[0].Frames);
    vorhanden.data.assign(2000, 0x47);
    m_slave.putFormat(vorhanden);
    m_slave.cutIndexLists(0, 2);

    // "Daten Senden": KavroSync reconciles both slaves; the dialog closes when they are done.
    boxen.clear();
    QTest::mouseClick(dialog->btnRedundanzStart, Qt::LeftButton);
    if (!warten([&] { return !dialog->isVisible(); }, 120000)) {
        for (int zeile = 2; zeile < dialog->grdSlave->rowCount(); ++zeile)
            ADD_FAILURE() << "row " << zeile << ": " << dialog->grdSlave->item(zeile, 3)->text().toStdString();
        for (const auto& b : boxen)
            ADD_FAILURE() << "box: " << b.text;
        for (const char* nr : {"4712", "4713"})
            ADD_FAILURE() << lies(m_installation.path() / "Data" / (std::string("SlaveAbgleich") + nr + ".txt"));
        FAIL() << "the slave runs did not end";
    }
    for (const auto& b : boxen)
        ADD_FAILURE() << "box: " << b.text;
    // What each slave received from the master's archive: the clip under its
    // number with its content word, the play script and the tables.
    for (const auto* slave : {&m_slave, &m_slave2}) {
        const std::string nr = std::to_string(slave == &m_slave ? 4712 : 4713);
        const auto clip = slave->format(14, 7);
        ASSERT_TRUE(clip.has_value()) << nr;
        EXPECT_EQ(clip->name, "Clip sieben") << nr;
        EXPECT_EQ(clip->sub, kavro::common::BildNrKodieren(0x0600, 1, 25)) << nr;
        EXPECT_FALSE(datei(*slave, "@PlaySCR.dat").empty()) << nr;
        EXPECT_FALSE(datei(*slave, "Daten.xml").empty()) << nr;
        EXPECT_EQ(datei(*slave, "zload.ovl"), "") << nr;  // the master mixes no teletext
        const std::string protokoll = lies(m_installation.path() / "Data" / ("SlaveAbgleich" + nr + ".txt"));
        EXPECT_NE(protokoll.find("Slave-Abgleich Ende (" + nr + ") mit Fehler-Nr.:0"), std::string::npos) << protokoll;
    }
    // The restarted slave's lists were waited for: its clip was not sent again
    // (it still holds what it held, not the archive's copy).
    const auto gehalten = m_slave.format(14, 7);
    ASSERT_TRUE(gehalten.has_value());
    EXPECT_EQ(gehalten->data, std::vector<std::uint8_t>(2000, 0x47));
    // Nothing went to the master, and the slave runs left the master's archive
    // its own script and no INI of a slave (which would make KavroPlan take the
    // archive for a shared one the next time the master's plan opens).
    EXPECT_FALSE(m_master.format(14, 7).has_value());
    EXPECT_EQ(lies(archiv() / "Data" / "PlaySCR.dat"), "play script of the master\r\n");
    EXPECT_EQ(fremdeInis(), std::vector<std::string>{});
}

// The installation's App/Data read-only for KavroSync (a read-only mount of
// its own, as a disk mounted read-only or a folder without write permission
// is for a user): "Daten Senden" to a slave cannot make the run folder there.
// The box names the run folder and why (3008, the folder that refused it and
// "Read-only file system"), never a missing file; "Ja" shows no empty
// protocol but says that none was written, why, and the last whole protocol
// of the slave from the installation's data folder, marked as an earlier one.
TEST_F(SlaveAbgleichE2e, AReadOnlyAppDataFolderIsNamedInTheBoxAndJaSaysWhyNoProtocolWasWritten)
{
    if (const std::string hindernis = kavro::testsupport::NamensraumHindernis(); !hindernis.empty())
        GTEST_SKIP() << hindernis;
    const fs::path appDaten = m_installation.path() / "App" / "Data";
    fs::create_directories(appDaten);
    // The protocol of an earlier whole run of the slave.
    schreibe(m_installation.path() / "Data" / "SlaveAbgleich4712.txt", "Slave-Abgleich Ende (4712) vom Vortag\r\n");
    // KavroSync as the planning program starts it, in a mount namespace of
    // its own in which App/Data is read-only.
    const fs::path programm = m_installation.path() / "App" / "bin" / "KavroSync";
    fs::remove(programm);
    schreibe(programm, "#!/bin/bash\n"
                       "if unshare -m true 2>/dev/null; then u=(unshare -m); else u=(unshare -rm); fi\n"
                       "exec \"${u[@]}\" -- bash -c 'd=$1; a0=$2; p=$3; shift 3; "
                       "mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" || exit 121; "
                       "exec -a \"$a0\" \"$p\" \"$@\"' ro \"" + appDaten.string() + "\" \"$0\" \"" KAVROSYNC_PROGRAMM
                       "\" \"$@\"\n");
    fs::permissions(programm, fs::perms::owner_all);

    auto& f = starten();
    const int alpha = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
    ASSERT_GE(alpha, 0);
    f.cmbKundenNr->setCurrentIndex(alpha);
    emit f.cmbKundenNr->activated(alpha);
    f.menVerbinden->trigger();
    ASSERT_TRUE(warten([] { return kavro::exchange::Plan().bPlanOffen; }, 20000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.menSlaveAbgleichen->isEnabled());
    f.menSlaveAbgleichen->trigger();
    kavro::exchange::ui::TRedundanzAbgleichen* dialog = nullptr;
    ASSERT_TRUE(warten(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<kavro::exchange::ui::TRedundanzAbgleichen*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        },
        5000));
    // "Hinzufügen": slave 4712 alone.
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<kavro::exchange::ui::TRedundanzgeraete*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        QTableWidget* g = liste->grdGeraete;
        for (int zeile = 0; zeile < g->rowCount(); ++zeile)
            if (g->item(zeile, 1) && g->item(zeile, 1)->text().contains("4712"))
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(zeile, 1)).center());
        QTest::mouseClick(liste->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnSlaveAdd, Qt::LeftButton);
    ASSERT_EQ(dialog->grdSlave->rowCount(), 3) << "the slave was not assigned";

    boxen.clear();
    const std::string caption = texts::GetTextSprache(1504);
    antworten[caption] = texts::kIdYes;
    QTest::mouseClick(dialog->btnRedundanzStart, Qt::LeftButton);
    const auto box = [&]() -> const texts::BoxAnfrage* {
        for (const auto& b : boxen)
            if (b.caption == caption)
                return &b;
        return nullptr;
    };
    ASSERT_TRUE(warten([&] { return box() != nullptr; }, 120000)) << boxenText();
    const std::string text = box()->text;
    EXPECT_NE(text.find("4712 (3008)"), std::string::npos) << text;
    EXPECT_NE(text.find("Der Laufordner " + appDaten.string() + "/"), std::string::npos) << text;
    EXPECT_NE(text.find("kann nicht beschrieben werden: " + appDaten.string() + ": Read-only file system"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("No such file or directory"), std::string::npos) << text;

    // "Ja": a window that says no protocol was written, why, and shows the last whole one.
    QPlainTextEdit* feld = nullptr;
    ASSERT_TRUE(warten(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "TextDateiFenster" && w->isVisible())
                    feld = w->findChild<QPlainTextEdit*>("TextDateiText");
            return feld != nullptr;
        },
        5000));
    const std::string gezeigt = feld->toPlainText().toStdString();
    EXPECT_NE(gezeigt.find("Der Slave-Abgleich hat kein Protokoll geschrieben: " + appDaten.string() + "/"),
              std::string::npos)
        << gezeigt;
    EXPECT_NE(gezeigt.find(appDaten.string() + ": Read-only file system"), std::string::npos) << gezeigt;
    EXPECT_NE(gezeigt.find("Slave-Abgleich Ende (4712) vom Vortag"), std::string::npos) << gezeigt;
    // Nothing reached the slave.
    EXPECT_FALSE(m_slave.format(14, 7).has_value());
    EXPECT_EQ(datei(m_slave, "@PlaySCR.dat"), "");
}

// The colour a picture format shows: its first frame decoded by ffmpeg and
// averaged to one pixel (red, green, blue); empty when it does not decode.
std::vector<int> Bildfarbe(const fakecoder::FakeFormat& f, const fs::path& ordner)
{
    const fs::path quelle = ordner / (std::to_string(f.number) + ".mpg");
    schreibe(quelle, std::string(f.data.begin(), f.data.end()));
    const fs::path pixel = ordner / (std::to_string(f.number) + ".rgb");
    if (!kavro::devicelink::test::ffmpeg({"-i", quelle.string(), "-frames:v", "1", "-vf", "scale=1:1:flags=area",
                                          "-f", "rawvideo", "-pix_fmt", "rgb24"},
                                         pixel))
        return {};
    const std::string rgb = lies(pixel);
    if (rgb.size() < 3)
        return {};
    return {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]), static_cast<unsigned char>(rgb[2])};
}

// After a send the timer queues the device update and one "Slave abgleichen"
// row per slave; two pictures and two clips dropped on "Autostart_1" queue
// behind them. "Abarbeiten" works them while the slave runs go on: each goes
// to the master from its own source under its own name and number (the
// pictures are the pictures dropped, placed in the block), every row ends
// done, and "Abarbeiten" again sends nothing a second time.
TEST_F(SlaveAbgleichE2e, PicturesAndClipsQueuedAfterTheSlaveRowsAreEachSentOnceUnderTheirOwnNames)
{
    const fs::path medien = m_installation.path() / "Medien";
    fs::create_directories(medien);
    // The operator's pictures, made by ImageMagick: bildA red, bildB blue.
    const auto bild = [&](const std::string& name, const std::string& farbe) {
        const fs::path p = medien / name;
        const auto lauf = kavro::platform::runProcess(kavro::devicelink::test::tool("convert"),
                                                      {"-size", "320x240", "xc:" + farbe, p.string()});
        EXPECT_TRUE(lauf && lauf.value().exitCode == 0 && fs::exists(p)) << name;
        return p;
    };
    const auto clip = [&](const std::string& name, const std::string& quelle) {
        const fs::path p = medien / name;
        EXPECT_TRUE(kavro::devicelink::test::ffmpeg({"-f", "lavfi", "-i", quelle, "-f", "lavfi", "-i",
                                                     "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v",
                                                     "libx264", "-pix_fmt", "yuv420p", "-aspect", "16:9", "-c:a",
                                                     "mp2", "-f", "mpegts"},
                                                    p))
            << name;
        return p;
    };
    const std::vector<fs::path> inhalte = {bild("bildA.png", "red"), bild("bildB.jpg", "blue"),
                                           clip("clipA.ts", "testsrc=size=352x288:rate=25"),
                                           clip("clipB.ts", "smptebars=size=352x288:rate=25")};

    standardAntwort = texts::kIdYes;
    katalogOeffnen("Alpha", Qt::MatchContains);
    ASSERT_NE(katalog, nullptr);
    auto& liste = kavro::exchange::Auftraege();
    const auto zeilenText = [&] {
        std::string t;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            t += std::to_string(z) + ": " + liste.Zeile(z).Zellen[kavro::exchange::Spalte::Name] + " / " +
                 liste.Zeile(z).Zellen[kavro::exchange::Spalte::Status] + "\n";
        return t + boxenText();
    };
    const auto slaveZeilen = [&] {
        int n = 0;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            n += liste.Zeile(z).Auftrag.SlaveAbgleich ? 1 : 0;
        return n;
    };
    // A change of the plan: the send-data timer queues its jobs.
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("Test");
    ASSERT_TRUE(warten([&] { return slaveZeilen() == 2; }, 20000)) << zeilenText();

    // The pictures and clips dropped on the block "Autostart_1".
    kavro::planner::catalogue::Katalog& k = katalog->katalog;
    int kopf = 0;
    for (int r = 1; r < k.grdBlock.RowCount() && kopf == 0; ++r)
        if (k.grdBlock.Cell(kavro::planner::catalogue::TabelleBlock.ColName, r) == "Autostart_1")
            kopf = r;
    ASSERT_GT(kopf, 0) << "no block Autostart_1";
    const std::int32_t block = k.grdBlock.Objekt(kopf)->blockid;
    const int vorher = liste.Anzahl();
    ablegen(katalog->grdBlock, kopf, inhalte);
    ASSERT_TRUE(warten([&] { return liste.Anzahl() >= vorher + 3; }, 20000)) << zeilenText();
    // They queue behind the slave rows.
    int ersteSlaveZeile = 0;
    int ersteInhaltsZeile = 0;
    for (int z = 1; z <= liste.Anzahl(); ++z) {
        const auto& r = liste.Zeile(z);
        if (r.Auftrag.SlaveAbgleich && ersteSlaveZeile == 0)
            ersteSlaveZeile = z;
        for (const fs::path& p : inhalte)
            if (r.Zellen[kavro::exchange::Spalte::Quelle] == p.string() && ersteInhaltsZeile == 0)
                ersteInhaltsZeile = z;
    }
    ASSERT_GT(ersteInhaltsZeile, 0) << zeilenText();
    EXPECT_LT(ersteSlaveZeile, ersteInhaltsZeile) << zeilenText();

    // "Abarbeiten": the slave runs start, the items behind them are worked
    // while they go on; each content row goes once it is done. (The items
    // placed in the block change the plan: the timer queues the device
    // update and the slaves anew, unmarked.)
    kavro::exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
    QPushButton* laden = m_anwendung->transfer()->btnLaden;
    ASSERT_TRUE(warten([&] { return laden->isEnabled(); }, 10000)) << zeilenText();
    laden->click();
    const auto inhaltsZeilen = [&] {
        int n = 0;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            for (const fs::path& p : inhalte)
                n += liste.Zeile(z).Zellen[kavro::exchange::Spalte::Quelle] == p.string() ? 1 : 0;
        return n;
    };
    const auto fertig = [&] {
        return !lauf.Beschaeftigt() && kavro::exchange::SlaveThreads().Anzahl() == 0 && inhaltsZeilen() == 0;
    };
    ASSERT_TRUE(warten(fertig, 240000)) << zeilenText();
    for (int z = 1; z <= liste.Anzahl(); ++z) {
        const kavro::exchange::AuftragsZeile& r = liste.Zeile(z);
        EXPECT_FALSE(r.Auftrag.InArbeit || r.Auftrag.Fehler) << zeilenText();
        EXPECT_TRUE(r.Auftrag.SlaveAbgleich || r.Auftrag.GeraeteDatenAuftrag) << zeilenText();
    }

    // Each item once on the master under its own name, placed in the block
    // under its own number.
    std::map<std::string, std::vector<fakecoder::FakeFormat>> gesendet;
    for (const fakecoder::FakeFormat& fmt : m_master.formats())
        if (fmt.number != 7)
            gesendet[fmt.name].push_back(fmt);
    for (const char* name : {"bildA", "bildB", "clipA", "clipB"})
        ASSERT_EQ(gesendet[name].size(), 1u) << name << "\n" << zeilenText();
    kavro::common::cDatenBlock zeilen;
    zeilen.AlleLadenBlockID(block);
    std::set<std::int32_t> imBlock;
    for (const auto& z : zeilen.DatenBlockAlle)
        imBlock.insert(z->DatenID);
    std::set<std::int32_t> nummern;
    for (const char* name : {"bildA", "bildB", "clipA", "clipB"})
        nummern.insert(static_cast<std::int32_t>(gesendet[name][0].number));
    EXPECT_EQ(nummern.size(), 4u);
    for (const std::int32_t nr : nummern)
        EXPECT_EQ(imBlock.count(nr), 1u) << "number " << nr << " is not in the block";
    // Each picture holds its own source: bildA red, bildB blue.
    const std::vector<int> rot = Bildfarbe(gesendet["bildA"][0], m_home.path());
    const std::vector<int> blau = Bildfarbe(gesendet["bildB"][0], m_home.path());
    ASSERT_EQ(rot.size(), 3u) << "bildA does not decode";
    ASSERT_EQ(blau.size(), 3u) << "bildB does not decode";
    EXPECT_TRUE(rot[0] > 160 && rot[1] < 90 && rot[2] < 90) << rot[0] << "," << rot[1] << "," << rot[2];
    EXPECT_TRUE(blau[2] > 160 && blau[0] < 90 && blau[1] < 90) << blau[0] << "," << blau[1] << "," << blau[2];
    EXPECT_NE(gesendet["clipA"][0].data, gesendet["clipB"][0].data);
    // The conversions' outputs went with their sends.
    for (const auto& e : fs::directory_iterator(kavro::platform::privateWorkDir())) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name.rfind(kavro::common::PcUser() + "_", 0), 0u) << name;
    }

    // "Abarbeiten" again works the new device update and slave rows and
    // sends no item a second time.
    const std::size_t anzahl = m_master.formats().size();
    lauf.btnLadenClick();
    ASSERT_TRUE(warten([&] { return !lauf.Beschaeftigt() && kavro::exchange::SlaveThreads().Anzahl() == 0; },
                       240000));
    EXPECT_EQ(m_master.formats().size(), anzahl);
    kavro::common::cDatenBlock danach;
    danach.AlleLadenBlockID(block);
    EXPECT_EQ(danach.DatenBlockAlle.size(), zeilen.DatenBlockAlle.size());
    for (const auto& b : boxen)
        ADD_FAILURE() << "box: " << b.text;
}

// A slave that stops answering after its row was queued: its run fails, the
// row stays marked with the run's text and protocol and the status line
// counts it. The slave back and the plan changed again, a new row waits
// beside the failed one; its run ends well and both rows go.
TEST_F(SlaveAbgleichE2e, ASlaveDownDuringTheRunKeepsItsFailedRowUntilALaterRunOfItEnded)
{
    katalogOeffnen("Alpha", Qt::MatchContains);
    auto& liste = kavro::exchange::Auftraege();
    const auto zeilenText = [&] {
        std::string t;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            t += std::to_string(z) + ": " + liste.Zeile(z).Zellen[kavro::exchange::Spalte::Name] + " / " +
                 liste.Zeile(z).Zellen[kavro::exchange::Spalte::Status] + "\n";
        return t + boxenText();
    };
    // The rows of slave Gamma: failed and other.
    const auto gamma = [&](bool fehler) {
        std::vector<kavro::exchange::AuftragsZeile> zeilen;
        for (int z = 1; z <= liste.Anzahl(); ++z) {
            const kavro::exchange::AuftragsZeile& r = liste.Zeile(z);
            if (r.Auftrag.SlaveAbgleich && r.Zellen[kavro::exchange::Spalte::Name].find("Gamma") != std::string::npos &&
                static_cast<bool>(r.Auftrag.Fehler) == fehler)
                zeilen.push_back(r);
        }
        return zeilen;
    };
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("Test");
    ASSERT_TRUE(warten([&] { return gamma(false).size() == 1; }, 20000)) << zeilenText();

    // Gamma goes down: it answers nothing any more.
    m_slave2.addFault({.command = -1, .nth = 1, .times = -1, .action = fakecoder::FaultAction::DropRequest});
    kavro::exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
    lauf.btnLadenClick();
    const auto ruhig = [&] { return !lauf.Beschaeftigt() && kavro::exchange::SlaveThreads().Anzahl() == 0; };
    ASSERT_TRUE(warten(ruhig, 240000)) << zeilenText();
    // The send-data timer takes the ended runs over.
    ASSERT_TRUE(warten([&] { return gamma(true).size() == 1 && liste.Anzahl() == 1; }, 20000))
        << "the failed slave row went: " << zeilenText();
    EXPECT_TRUE(gamma(false).empty()) << zeilenText();
    const kavro::exchange::AuftragsZeile fehlgeschlagen = gamma(true)[0];
    EXPECT_FALSE(fehlgeschlagen.Zellen[kavro::exchange::Spalte::Status].empty());
    EXPECT_FALSE(fehlgeschlagen.Auftrag.ProtokollPfad.empty());
    EXPECT_TRUE(liste.Status.FehlerSichtbar) << liste.Status.Text;
    // Beta followed the master.
    EXPECT_TRUE(m_slave.format(14, 7).has_value());

    // Gamma is back; the next change queues it again beside the failed row.
    m_slave2.clearFaults();
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("Test2");
    ASSERT_TRUE(warten([&] { return gamma(false).size() == 1; }, 20000)) << zeilenText();
    ASSERT_EQ(gamma(true).size(), 1u) << zeilenText();
    EXPECT_EQ(gamma(true)[0].Zellen[kavro::exchange::Spalte::Status],
              fehlgeschlagen.Zellen[kavro::exchange::Spalte::Status]);

    // Its run ends well: no Gamma row is left, and Gamma holds the clip.
    lauf.btnLadenClick();
    ASSERT_TRUE(warten([&] { return ruhig() && gamma(false).empty() && gamma(true).empty(); }, 240000))
        << zeilenText();
    EXPECT_TRUE(m_slave2.format(14, 7).has_value());
}

// KavroPlan killed while its slave runs go on (the runs end with it): the
// next start takes the slaves back, makes the runs again in the transfer list
// and says so; afterwards the batch send reaches both slaves.
TEST_F(SlaveAbgleichE2e, AKilledProgramsSlaveRunsAreMadeAgainAtTheNextStart)
{
    const fs::path userDaten = m_installation.path() / "Data" / kavro::common::PcUser();
    const auto aufzeichnungen = [&] {
        int n = 0;
        for (const std::int32_t sektion : {2, 3})
            n += fs::exists(kavro::exchange::SlaveLaufDatei(userDaten, sektion)) ? 1 : 0;
        return n;
    };
    {
        KindProzess kind(m_installation.path());
        // Both runs have started (each keeps its record while KavroSync runs),
        // and the program is between two sessions with the master: killed in
        // one, it would leave the master held by its dead login, which the
        // next connect asks about (not what is tested here).
        if (!warten([&] { return (aufzeichnungen() == 2 && !m_master.sessionLoggedIn()) || !kind.laeuft(); },
                    180000) ||
            aufzeichnungen() != 2)
            FAIL() << "the slave runs did not start: " << lies(userDaten / ".." / "Log.txt");
        kind.toeten();
    }
    ASSERT_EQ(aufzeichnungen(), 2) << "the killed program left its runs' records";

    boxen.clear();
    auto& f = starten();
    auto& liste = kavro::exchange::Auftraege();
    const QString wiederholt = QString::fromStdString(texts::GetTextSprache(8986));
    ASSERT_EQ(liste.Anzahl(), 2) << "one row per broken-off run\n" << lies(userDaten / ".." / "Log.txt");
    for (int z = 1; z <= 2; ++z) {
        const kavro::exchange::AuftragsZeile& r = liste.Zeile(z);
        EXPECT_TRUE(r.Auftrag.SlaveAbgleich);
        EXPECT_TRUE(r.Auftrag.InArbeit);
        EXPECT_EQ(r.Zellen[kavro::exchange::Spalte::Status], wiederholt.toStdString());
    }
    EXPECT_EQ(f.lblMessage->text(), wiederholt);
    EXPECT_EQ(aufzeichnungen(), 2) << "the runs made again keep their records while they run";

    // The runs end and are taken over; both slaves hold the master's clip.
    ASSERT_TRUE(warten([&] { return kavro::exchange::SlaveThreads().Anzahl() == 0 && liste.Anzahl() == 0; }, 180000))
        << (liste.Anzahl() > 0 ? liste.Zeile(1).Zellen[kavro::exchange::Spalte::Status] : std::string());
    EXPECT_EQ(aufzeichnungen(), 0);
    for (const auto* slave : {&m_slave, &m_slave2}) {
        const auto clip = slave->format(14, 7);
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->name, "Clip sieben");
    }
    for (const auto& b : boxen)
        ADD_FAILURE() << "box: " << b.text;
    beenden();

    // "Stapel-Senden" reaches both slaves again.
    {
        kavro::platform::IniFile deck(m_installation.path() / "Data" / "KavroDeck.ini");
        ASSERT_TRUE(static_cast<bool>(deck.writeInteger("Geraet1", "AutoAbgleichen", 1)));
    }
    const std::string masterIni = "[Redundanzgeraete]\r\nMaster=1\r\nListe=4712(0),4713(0)\r\n";
    m_master.putFile("4711.ini", fakecoder::Bytes(masterIni.begin(), masterIni.end()));
    auto& g = starten();
    g.menStapelSenden->trigger();
    kavro::exchange::ui::TStapelsenden* stapel = nullptr;
    ASSERT_TRUE(warten(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<kavro::exchange::ui::TStapelsenden*>(w); d && d->isVisible())
                    stapel = d;
            return stapel != nullptr;
        },
        20000));
    QTableWidget* grid = stapel->grdStapelSenden;
    ASSERT_EQ(grid->rowCount(), 4) << lies(userDaten / ".." / "Log.txt");
    QTest::mouseClick(stapel->btnSenden, Qt::LeftButton);
    const QString fertig = QString::fromStdString(texts::GetTextSprache(1623));
    const auto status = [&](int zeile) { return grid->item(zeile, 6) ? grid->item(zeile, 6)->text() : QString(); };
    if (!warten([&] { return status(2) == fertig && status(3) == fertig; }, 180000))
        ADD_FAILURE() << "batch send: " << status(2).toStdString() << " / " << status(3).toStdString();
}

// Another PC stores its channel-picture settings in the master's INI while
// this PC's plan is open. Then a slave is assigned, which checks the slave in
// a session of its own and writes the assignment into the master's INI, and
// the plan is closed. Each connect to the master hands its INI back with only
// what this PC changed over what the master holds: the other PC's settings
// stay, as they do without a slave in between.
TEST_F(SlaveAbgleichE2e, AnotherPcsSettingsOnTheMasterSurviveItsCloseAfterASlaveCheck)
{
    // The settings as this PC reads them at the opening.
    const std::string vorher = "[KavroDeck]\r\nBitrate=500\r\nBlockStartStandard=1\r\n";
    m_master.putFile("4711.ini", fakecoder::Bytes(vorher.begin(), vorher.end()));
    auto& f = starten();
    const int alpha = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
    ASSERT_GE(alpha, 0);
    f.cmbKundenNr->setCurrentIndex(alpha);
    emit f.cmbKundenNr->activated(alpha);
    f.menVerbinden->trigger();
    ASSERT_TRUE(warten([] { return kavro::exchange::Plan().bPlanOffen; }, 20000));
    QCoreApplication::processEvents();
    ASSERT_FALSE(kavro::common::Zustand().Player.empty());
    ASSERT_EQ(kavro::common::Zustand().Player.front().Bitrate, 500);

    // The other PC's session on the master.
    auto ini = kavro::platform::IniDocument::parse(datei(m_master, "4711.ini"));
    ASSERT_TRUE(static_cast<bool>(ini.set("KavroDeck", "Bitrate", "900")));
    ASSERT_TRUE(static_cast<bool>(ini.set("KavroDeck", "BlockStartStandard", "2")));
    const std::string vonB = ini.bytes();
    m_master.putFile("4711.ini", fakecoder::Bytes(vonB.begin(), vonB.end()));

    f.menSlaveAbgleichen->trigger();
    kavro::exchange::ui::TRedundanzAbgleichen* dialog = nullptr;
    ASSERT_TRUE(warten(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<kavro::exchange::ui::TRedundanzAbgleichen*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        },
        5000));
    // "Hinzufügen" checks each slave it assigns.
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<kavro::exchange::ui::TRedundanzgeraete*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        QTableWidget* g = liste->grdGeraete;
        for (int zeile = 0; zeile < g->rowCount(); ++zeile)
            if (g->item(zeile, 1) && g->item(zeile, 1)->text().contains("4712"))
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(zeile, 1)).center());
        QTest::mouseClick(liste->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnSlaveAdd, Qt::LeftButton);
    ASSERT_EQ(dialog->grdSlave->rowCount(), 3) << "the slave was not assigned";
    dialog->close();
    QCoreApplication::processEvents();

    // The slave's reconcile job waits: not run now.
    boxen.clear();
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    f.menVerbindungTrennen->trigger();
    ASSERT_TRUE(warten([] { return !kavro::exchange::Plan().bPlanOffen; }, 20000)) << boxenText();
    const auto jetzt = kavro::platform::IniDocument::parse(datei(m_master, "4711.ini"));
    for (const auto& [schluessel, wert] :
         std::vector<std::pair<std::string, std::string>>{{"Bitrate", "900"}, {"BlockStartStandard", "2"}}) {
        const std::string* w = jetzt.find("KavroDeck", schluessel);
        ASSERT_NE(w, nullptr) << schluessel << "\n" << datei(m_master, "4711.ini");
        EXPECT_EQ(*w, wert) << schluessel;
    }
    // The assignment this PC made stays as well.
    EXPECT_NE(datei(m_master, "4711.ini").find("Liste=4712(0)"), std::string::npos) << datei(m_master, "4711.ini");
}

TEST_F(SlaveAbgleichE2e, BatchSendWithTheArchivePathStoredRelativeToTheInstallation)
{
    stapelSenden(".\\Archive\\4711");
}

TEST_F(SlaveAbgleichE2e, BatchSendWithTheArchivePathStoredAsItsFolder)
{
    stapelSenden(archiv().string());
}

// The program as the child process of the kill test runs it: it opens the
// master's plan, a change queues the device update and the slave jobs, and
// "Abarbeiten" starts the slave runs; then it waits to be killed.
TEST(SlaveAbgleichKind, StartsTheSlaveRunsOfASend)
{
    const char* installation = std::getenv(kKindInstallation);
    if (!installation)
        GTEST_SKIP() << "runs only as the child process of the kill test";
    kavro::testsupport::QtAnwendungStarten();
    kavro::common::Zustand().reset();
    kavro::exchange::Plan().reset();
    kavro::exchange::Auftraege().ListeLeeren();
    kavro::exchange::SM().Zuruecksetzen();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    kavro::kavroplan::Anwendung anwendung{fs::path(installation)};
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) { return texts::BoxAntwort{texts::kIdNo, false}; });
    auto& f = *anwendung.hauptfenster();
    f.show();
    f.timRootSichern.stop();
    QCoreApplication::processEvents();
    const int alpha = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
    ASSERT_GE(alpha, 0);
    f.cmbKundenNr->setCurrentIndex(alpha);
    emit f.cmbKundenNr->activated(alpha);
    f.menVerbinden->trigger();
    ASSERT_TRUE(kavro::kavroplan::test::WartenBis([] { return kavro::exchange::Plan().bPlanOffen; }));
    auto& liste = kavro::exchange::Auftraege();
    liste.ListeLeeren();
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("Kind");
    ASSERT_TRUE(kavro::kavroplan::test::WartenBis([&] {
        int slaves = 0;
        for (int z = 1; z <= liste.Anzahl(); ++z)
            slaves += liste.Zeile(z).Auftrag.SlaveAbgleich ? 1 : 0;
        return slaves == 2;
    }));
    anwendung.transfer()->Lauf().btnLadenClick();
    kavro::kavroplan::test::WartenBis([] { return false; }, std::chrono::seconds(240));
}

int main(int argc, char** argv) { return kavro::testsupport::QtTestsMitSchleifenendeAusfuehren(argc, argv); }
