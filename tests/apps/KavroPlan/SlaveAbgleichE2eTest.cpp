// The slave reconcile of the planning program, end to end: the whole program
// (its windows wired as the start-up wires them) with a master and a slave
// on two simulated devices, and the built KavroSync in App/bin. "Daten holen"
// opens the master's plan; "Slave abgleichen" is then enabled and opens the
// dialog; "Hinzufügen" assigns the slave through the device list dialog
// (which checks the slave and writes both INI files); "Daten Senden" runs
// KavroSync's slave reconcile for it; the result comes back into the grid
// and the dialog closes.
#include "apps/KavroPlan/Anwendung.h"

#include "common/DataSets.h"
#include "common/DateiSperre.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/TRedundanzgeraete.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/fakecoder/FakeCoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kavro::kavroplan::Anwendung;
using kavro::platform::test::TempDir;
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

// A device of code 209 with firmware 5.00 and one player, as the master and
// its slave both are.
fakecoder::FakeConfig geraet(std::uint16_t nr)
{
    fakecoder::FakeConfig c;
    c.customerNr = nr;
    c.deviceType = 209;
    c.firmware = 0x0500;
    c.identFlags = 0x03;
    kavro::devicelink::RPlayStatus p1;
    p1.PlanByte = 1;
    c.playStatus = {kavro::devicelink::writePlayStatus(p1)};
    return c;
}

class SlaveAbgleichE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_master.start());
        ASSERT_TRUE(m_slave.start());
        ::setenv("HOME", m_home.path().c_str(), 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        kavro::exchange::Auftraege().ListeLeeren();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);

        const fs::path inst = m_installation.path();
        const auto adresse = [](const fakecoder::FakeCoder& f) { return "127.0.0.1:" + std::to_string(f.udpPort()); };
        schreibe(inst / "Data" / "KavroDeck.ini",
                 "[Installation]\r\nAlias=\r\n"
                 "[Geraet1]\r\nNr=4711\r\nName=Alpha\r\nIPAuto=0\r\nIP=" + adresse(m_master)
                     + "\r\nTimeOut=10\r\nSendeplanBearbeiten=1\r\nVideotextBearbeiten=0\r\nDuplikatpfad="
                     + archiv().string()
                     + "\r\n"
                       "[Geraet2]\r\nNr=4712\r\nName=Beta\r\nIPAuto=0\r\nIP=" + adresse(m_slave)
                     + "\r\nTimeOut=10\r\nSlave=1\r\nMasterDevice=1\r\nSendeplanBearbeiten=1\r\nVideotextBearbeiten=0\r\n");
        schreibe(inst / "Data" / (kavro::common::PcUser() + ".ini"),
                 "[Einstellungen]\r\nSprache=Deutsch\r\nGetDataOnLoad=0\r\n");
        // The programs KavroPlan starts: the built ones.
        fs::create_directories(inst / "App" / "bin");
        fs::create_symlink(KAVROSYNC_PROGRAMM, inst / "App" / "bin" / "KavroSync");
        fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");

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
        ASSERT_TRUE(static_cast<bool>(
            kavro::common::GeraetespeicherDateiSchreiben(daten / kavro::common::GeraetespeicherArchivDatei, {})));
    }

    void TearDown() override
    {
        if (m_anwendung && m_anwendung->hauptfenster()) {
            kavro::exchange::Plan().bPlanOffen = false;  // nothing left to close
            m_anwendung->hauptfenster()->close();
        }
        m_anwendung.reset();
        kavro::exchange::SM().Zuruecksetzen();
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        kavro::exchange::Auftraege().ListeLeeren();
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        m_master.stop();
        m_slave.stop();
    }

    fs::path archiv() const { return m_installation.path() / "Archive" / "4711"; }

    kavro::planner::weekplan::ui::TfSendeliste& starten()
    {
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        EXPECT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
        auto& f = *m_anwendung->hauptfenster();
        f.show();
        f.timRootSichern.stop();
        QCoreApplication::processEvents();
        // Every box answered with its default and recorded.
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            m_boxen.push_back(a);
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        return f;
    }

    // Waits, processing events, until the condition holds (false at the deadline).
    template <typename F>
    bool warten(F&& bedingung, int ms)
    {
        QElapsedTimer uhr;
        uhr.start();
        while (!bedingung()) {
            if (uhr.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(20);
        }
        return true;
    }

    std::string datei(const fakecoder::FakeCoder& f, const std::string& name) const
    {
        const auto d = f.file(name);
        return d ? std::string(d->begin(), d->end()) : std::string();
    }

    fakecoder::FakeCoder m_master{geraet(4711)};
    fakecoder::FakeCoder m_slave{geraet(4712)};
    TempDir m_home;
    TempDir m_installation;
    std::unique_ptr<Anwendung> m_anwendung;
    std::vector<texts::BoxAnfrage> m_boxen;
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
    bool angeboten = false;
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<kavro::exchange::ui::TRedundanzgeraete*>(QApplication::activeModalWidget());
        if (!liste)
            return;
        QTableWidget* g = liste->grdGeraete;
        for (int zeile = 0; zeile < g->rowCount(); ++zeile) {
            if (!g->item(zeile, 1) || !g->item(zeile, 1)->text().contains("4712"))
                continue;
            angeboten = true;
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(zeile, 1)).center());
        }
        QTest::mouseClick(liste->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnSlaveAdd, Qt::LeftButton);
    ASSERT_TRUE(angeboten);
    ASSERT_EQ(dialog->grdSlave->rowCount(), 3) << "the slave was not assigned";
    EXPECT_EQ(dialog->grdSlave->item(2, 1)->text(), "4712");
    // Both INI files name the assignment: the slave's on the slave, the master's on the master.
    EXPECT_NE(datei(m_slave, "4712.ini").find("Liste=4711(0)"), std::string::npos) << datei(m_slave, "4712.ini");
    EXPECT_NE(datei(m_master, "4711.ini").find("Liste=4712(0)"), std::string::npos) << datei(m_master, "4711.ini");

    // "Daten Senden": KavroSync reconciles the slave; the dialog closes when it is done.
    m_boxen.clear();
    QTest::mouseClick(dialog->btnRedundanzStart, Qt::LeftButton);
    ASSERT_TRUE(warten([&] { return !dialog->isVisible(); }, 120000)) << "the slave run did not end";
    for (const auto& b : m_boxen)
        ADD_FAILURE() << "box: " << b.text;
    // What the slave received from the master's archive.
    EXPECT_EQ(datei(m_slave, "@PlaySCR.dat").empty(), false);
    EXPECT_FALSE(datei(m_slave, "Daten.xml").empty());
    EXPECT_EQ(datei(m_slave, "zload.ovl"), "");  // the master mixes no teletext
    const std::string protokoll = lies(m_installation.path() / "Data" / "SlaveAbgleich4712.txt");
    EXPECT_NE(protokoll.find("Slave-Abgleich Ende (4712) mit Fehler-Nr.:0"), std::string::npos) << protokoll;
}

int main(int argc, char** argv) { return kavro::testsupport::QtTestsMitSchleifenendeAusfuehren(argc, argv); }
