// "Daten Senden" of the main window, end to end: the whole program against
// the simulated play-out device, offscreen, with a private HOME and
// installation. A plan edited after "Daten holen" reaches the device through
// F9 and through the send picture of the top bar (play script and tables);
// a device that is gone makes the send fail visibly, and the changes stay
// pending.
#include "apps/KavroPlan/Anwendung.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/Inhaltsnummer.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/SpeicherAbgleichAnnehmen.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kavro::kavroplan::Anwendung;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace fake = kavro::fakecoder;
using kavro::planner::weekplan::ui::TfSendeliste;

namespace {

constexpr std::int32_t kBild = 101;
constexpr std::int32_t kClip = 102;

std::string text(const std::optional<fake::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : std::string(); }

class E2ESendenTest : public ::testing::Test
{
protected:
    E2ESendenTest() : m_geraet(fake::simulatedDevice()) {}

    void SetUp() override
    {
        std::string fehler;
        ASSERT_TRUE(m_geraet.start(&fehler)) << fehler;
        m_geraet.setClockOffset(std::chrono::seconds(0));
        const std::uint16_t wort = kavro::common::BildNrKodieren(0x0600, 1, 25);
        for (auto [nr, frames, name] : {std::tuple{kBild, 1u, "Testbild"}, std::tuple{kClip, 250u, "Testclip"}}) {
            fake::FakeFormat f;
            f.number = static_cast<std::uint32_t>(nr);
            f.type = 14;
            f.name = name;
            f.sub = wort;
            f.frames = frames;
            f.data.assign(4096, 0x47);
            m_geraet.putFormat(f);
        }

        ::setenv("HOME", m_home.path().c_str(), 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        kavro::exchange::Auftraege().ListeLeeren();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);

        fs::create_directories(m_installation / "Data");
        // Plan editing only: the teletext pages are not part of these sends.
        std::ofstream(m_installation / "Data" / "KavroDeck.ini", std::ios::binary)
            << "[Installation]\r\nAlias=\r\n"
            << "[Geraet1]\r\nNr=4711\r\nName=Simuliert\r\nIPAuto=0\r\nIP=" << m_geraet.address()
            << "\r\nTimeOut=" << kavro::testsupport::GeraeteTimeOut()
            << "\r\nSendeplanBearbeiten=1\r\nVideotextBearbeiten=0\r\n";
        std::ofstream(m_installation / "Data" / (kavro::common::PcUser() + ".ini"), std::ios::binary)
            << "[Einstellungen]\r\nSprache=Deutsch\r\nGetDataOnLoad=0\r\n";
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
        m_geraet.stop();
    }

    // The program started, the device chosen and its plan opened ("Daten holen").
    TfSendeliste& planOeffnen()
    {
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        EXPECT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
        auto& f = *m_anwendung->hauptfenster();
        f.show();
        f.timRootSichern.stop();
        QCoreApplication::processEvents();
        // The device holds items this new installation's catalogue lacks.
        kavro::testsupport::SpeicherAbgleichAnnehmen(&f);
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a);
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        const int index = f.cmbKundenNr->findText("M-Simuliert Nr.: 4711");
        EXPECT_GE(index, 0);
        f.cmbKundenNr->setCurrentIndex(index);
        emit f.cmbKundenNr->activated(index);
        f.menVerbinden->trigger();
        EXPECT_TRUE(kavro::exchange::Plan().bPlanOffen);
        return f;
    }

    // A block of the picture and the clip, placed into today's plan at zeit
    // (frames after midnight); the catalogue rows are made the first time.
    static void blockEinplanen(const std::string& name, std::int32_t zeit)
    {
        for (auto [nr, grafik, titel] : {std::tuple{kBild, true, "Testbild"}, std::tuple{kClip, false, "Testclip"}}) {
            kavro::common::cDaten d;
            d.LadenDatenID(nr);
            d.DatenID = nr;
            d.Name = titel;
            d.BildNr = std::to_string(nr);
            d.Grafik = grafik;
            d.Video = !grafik;
            d.Zeit = 250;
            d.Speichern();
        }
        const std::int32_t block = kavro::planner::Katalog().BlockNeu(name);
        ASSERT_GT(block, 0);
        int zeile = 0;
        for (const std::int32_t nr : {kBild, kClip}) {
            kavro::common::cDatenBlock posten;
            posten.BlockID = block;
            posten.DatenID = nr;
            posten.Zeile = ++zeile;
            posten.ZeitBlock = 250;
            posten.Neu = true;
            ASSERT_EQ(posten.DatenDesBlocksSpeichern(), 1);
        }
        kavro::planner::NeueBlockzeit neu;
        neu.BlockID = block;
        neu.Tag = heute();
        neu.Zeit = zeit;
        std::string grund;
        ASSERT_TRUE(kavro::planner::Hauptfenster().BlockEinfuegenErlaubt(neu.Tag, zeit, grund)) << grund;
        ASSERT_GT(kavro::planner::Hauptfenster().BlockzeitAnlegen(neu), 0);
    }

    static std::int32_t heute()
    {
        const std::time_t jetzt = std::time(nullptr);
        std::tm t{};
        ::localtime_r(&jetzt, &t);
        return t.tm_wday == 0 ? 7 : t.tm_wday;
    }

    // Runs the event loop until the condition holds or the deadline (stretched
    // by the machine's time-out factor) passes.
    static bool warten(const std::function<bool()>& bedingung, std::chrono::seconds frist = std::chrono::seconds(30))
    {
        const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(frist);
        while (!bedingung()) {
            if (std::chrono::steady_clock::now() > ende)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    // Device-update jobs of the transfer list that still wait.
    static int wartendeUpdates()
    {
        const kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
        int n = 0;
        for (int i = 1; i <= liste.Anzahl(); ++i) {
            const auto& a = liste.Zeile(i).Auftrag;
            n += kavro::exchange::IstGeraeteUpdate(a) && !a.Erledigt && !a.Fehler ? 1 : 0;
        }
        return n;
    }

    // The transfer list as a failure message shows it.
    static std::string liste()
    {
        const kavro::exchange::Auftragsliste& l = kavro::exchange::Auftraege();
        std::string t;
        for (int i = 1; i <= l.Anzahl(); ++i) {
            const auto& a = l.Zeile(i).Auftrag;
            t += "[" + l.Zeile(i).Zellen[kavro::exchange::Spalte::Name] + " update=" +
                 std::to_string(a.GeraeteDatenAuftrag) + " archiv=" + std::to_string(a.ArchivAbgleich) +
                 " erledigt=" + std::to_string(a.Erledigt) + " fehler=" + std::to_string(a.Fehler) + "]";
        }
        return t;
    }

    // F9 as the operator presses it in the main window (the transfer window
    // may have come to the front in the meantime). The device choice left
    // the focus in the window's off-screen focus sink, where the key must
    // still reach the window's command.
    void f9(TfSendeliste& f)
    {
        f.activateWindow();
        ASSERT_TRUE(warten([&] { return QApplication::activeWindow() == &f; }));
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.Edit2));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F9);
    }

    std::size_t gesendete(const std::string& name) const
    {
        std::size_t n = 0;
        for (const fake::FileEvent& e : m_geraet.fileEvents())
            n += e.kind == fake::FileEvent::Kind::Sent && e.name.find(name) != std::string::npos ? 1 : 0;
        return n;
    }

    fake::FakeCoder m_geraet;
    TempDir m_home;
    TempDir m_installation;
    std::unique_ptr<Anwendung> m_anwendung;
    std::vector<texts::BoxAnfrage> boxen;
};

}  // namespace

// Each edit of the plan is sent by one of the two controls; the device then
// holds the play script with the block's items and the tables with the new
// entry, and nothing waits to be sent any more.
TEST_F(E2ESendenTest, F9AndTheSendPictureSendTheEditedPlanToTheDevice)
{
    TfSendeliste& f = planOeffnen();
    f.activateWindow();
    QCoreApplication::processEvents();

    struct Fall {
        const char* weg;
        const char* block;
        std::int32_t zeit;  // frames after midnight
        std::function<void()> druecken;
    };
    const std::vector<Fall> faelle = {
        {"F9", "Abendprogramm", 20 * 3600 * 25, [&] { f9(f); }},
        {"imgSenden", "Spaetprogramm", 22 * 3600 * 25, [&] { QTest::mouseClick(f.imgSenden, Qt::LeftButton); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.weg);
        blockEinplanen(fall.block, fall.zeit);
        ASSERT_TRUE(kavro::exchange::Plan().bDatenGeaendert || kavro::exchange::Plan().bPlaySCRVeraltet);
        // The main window's tick offers the send.
        ASSERT_TRUE(warten([&] { return f.menSenden->isEnabled() && f.panelSenden->isEnabled(); }));
        const std::size_t skripteVorher = gesendete("PlaySCR");
        const std::size_t boxenVorher = boxen.size();

        fall.druecken();
        ASSERT_FALSE(kavro::exchange::Plan().bDatenGeaendert) << liste();

        EXPECT_EQ(boxen.size(), boxenVorher) << (boxen.empty() ? "" : boxen.back().text);
        EXPECT_GT(gesendete("PlaySCR"), skripteVorher);
        const std::string skript = text(m_geraet.file("@PlaySCR.act"));
        EXPECT_NE(skript.find(std::to_string(kBild) + "-250," + std::to_string(kClip)), std::string::npos) << skript;
        const std::optional<fake::PlayScript> aktiv = m_geraet.activeScript(0);
        ASSERT_TRUE(aktiv);
        bool startZeile = false;
        for (const auto& w : aktiv->week)
            startZeile = startZeile || (w.day == heute() % 7 && w.frames == fall.zeit);
        EXPECT_TRUE(startZeile) << skript;
        EXPECT_NE(text(m_geraet.file("Block.xml")).find(fall.block), std::string::npos);
        EXPECT_NE(text(m_geraet.file("Blockzeit.xml")).find(std::to_string(fall.zeit)), std::string::npos);
        // Sent: nothing is pending, the transfer list holds no device update
        // that would send the same again, and the controls follow.
        EXPECT_EQ(wartendeUpdates(), 0);
        EXPECT_FALSE(kavro::exchange::Plan().bPlaySCRVeraltet);
        EXPECT_TRUE(warten([&] { return !f.menSenden->isEnabled() && !f.panelSenden->isEnabled(); }));
    }
}

// A new device that edits teletext on a fresh installation: no mixing formula
// and no page file yet. Opening its plan asks nothing about the formula, and a
// send (which the new installation makes send teletext too) reaches the
// device without a formula error.
TEST_F(E2ESendenTest, ANewDeviceWithoutTeletextOpensAndSendsWithoutAFormulaError)
{
    std::ofstream(m_installation / "Data" / "KavroDeck.ini", std::ios::binary)
        << "[Installation]\r\nAlias=\r\nDatum=15.12.2026\r\n"
        << "[Geraet1]\r\nNr=4711\r\nName=Simuliert\r\nIPAuto=0\r\nIP=" << m_geraet.address()
        << "\r\nTimeOut=" << kavro::testsupport::GeraeteTimeOut()
        << "\r\nSendeplanBearbeiten=1\r\nVideotextBearbeiten=1\r\n";
    // Any mixing-formula dialog is noted and cancelled.
    std::vector<QString> dialoge;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == "Mischformel") {
            dialoge.push_back(w->windowTitle());
            w->close();
        }
    });
    waechter.start(20);

    TfSendeliste& f = planOeffnen();
    EXPECT_TRUE(dialoge.empty());
    EXPECT_TRUE(kavro::common::Zustand().oKavro.VideotextBearbeiten);
    f.activateWindow();
    QCoreApplication::processEvents();
    blockEinplanen("Abendprogramm", 20 * 3600 * 25);
    ASSERT_TRUE(warten([&] { return f.menSenden->isEnabled(); }));
    const std::size_t skripteVorher = gesendete("PlaySCR");
    f9(f);
    ASSERT_FALSE(kavro::exchange::Plan().bDatenGeaendert) << liste();
    EXPECT_GT(gesendete("PlaySCR"), skripteVorher);
    for (const texts::BoxAnfrage& b : boxen)
        EXPECT_EQ(b.text.find(texts::GetTextSprache(1944)), std::string::npos) << b.text;
    EXPECT_TRUE(dialoge.empty());
    EXPECT_EQ(wartendeUpdates(), 0) << liste();
}

// The device went away after the plan was opened: the send fails with its
// reason in a box, nothing reaches the device, and the changes stay pending
// (the send stays offered, the transfer list keeps its jobs).
TEST_F(E2ESendenTest, ASendToADeviceThatIsGoneShowsTheFailureAndLeavesTheChangesPending)
{
    TfSendeliste& f = planOeffnen();
    f.activateWindow();
    QCoreApplication::processEvents();
    blockEinplanen("Abendprogramm", 20 * 3600 * 25);
    ASSERT_TRUE(warten([&] { return f.menSenden->isEnabled(); }));
    const std::size_t ereignisseVorher = m_geraet.fileEvents().size();
    const std::string listeVorher = liste();
    m_geraet.stop();
    const std::size_t boxenVorher = boxen.size();

    f9(f);

    ASSERT_EQ(boxen.size(), boxenVorher + 1) << liste();
    const texts::BoxAnfrage& box = boxen.back();
    EXPECT_EQ(box.text.rfind(texts::GetTextSprache(1047) + " ", 0), 0u) << box.text;
    EXPECT_GT(box.text.size(), texts::GetTextSprache(1047).size() + 1) << "the reason is missing";
    EXPECT_EQ(box.caption, texts::GetTextSprache(301));
    EXPECT_EQ(m_geraet.fileEvents().size(), ereignisseVorher);
    EXPECT_EQ(text(m_geraet.file("Blockzeit.xml")).find(std::to_string(20 * 3600 * 25)), std::string::npos);
    EXPECT_TRUE(kavro::exchange::Plan().bDatenGeaendert);
    EXPECT_EQ(liste(), listeVorher);
    // The session did not slip into working without the device: the next
    // send tries the device again.
    EXPECT_FALSE(kavro::common::Zustand().oKavro.Offline);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.menSenden->isEnabled());
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
