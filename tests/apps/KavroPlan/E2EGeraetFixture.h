// The whole planning program against the simulated device, offscreen: the
// windows and wiring the start-up makes (as main does, with its signal
// handler), a private HOME, an installation laid out as the installer lays
// it out (the converters of the build in App/bin, the page template and the
// standard picture in App), a real device "Alpha" (number 4711) on the fake
// over loopback that exchanges its plan data, and a virtual device "Beta".
// Boxes are answered from a script and recorded.
#pragma once

#include "apps/KavroPlan/Anwendung.h"
#include "common/ui/ProgrammEnde.h"

#include "common/DataSets.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/fakecoder/FakeCoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kavro::kavroplan::test {

namespace fs = std::filesystem;
namespace texts = kavro::texts;
using kavro::planner::weekplan::ui::TfSendeliste;

// Pumps the program's events until the condition holds; false after the
// deadline.
inline bool WartenBis(const std::function<bool()>& bedingung,
                      std::chrono::milliseconds frist = std::chrono::seconds(60))
{
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline std::string DateiText(const fs::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class E2EGeraetTest : public ::testing::Test
{
protected:
    static constexpr int kAlpha = 4711;

    void SetUp() override
    {
        testsupport::QtAnwendungStarten();
        ::setenv("HOME", m_home.path().c_str(), 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        fs::create_directories(m_home.path() / "tmp");
        ::setenv("TMPDIR", (m_home.path() / "tmp").c_str(), 1);
        zustandLeeren();

        fakecoder::FakeConfig cfg;
        cfg.customerNr = kAlpha;
        cfg.deviceType = 0xCD;  // the newer family, one player
        cfg.firmware = 0x0500;
        cfg.memoryDir = m_installation.path() / "Geraet";
        // One MPEG-2 player in stand-by; 16 MiB clusters: the device plays a week plan.
        devicelink::RPlayStatus p1;
        p1.PlanByte = 1;
        p1.Status = 4;
        p1.ClusterBits = 24;
        p1.SlotWoerter[1] = 0x1F;
        p1.SlotWoerter[4] = 0x1F;
        cfg.playStatus = {devicelink::writePlayStatus(p1)};
        konfigurieren(cfg);
        m_fake = std::make_unique<fakecoder::FakeCoder>(cfg);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        // The device's clock runs with the PC's.
        m_fake->setClockOffset(std::chrono::seconds(0));
        // The device's own INI: its plan data go with it.
        const std::string ini = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\n[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_fake->putFile(std::to_string(kAlpha) + ".ini", {ini.begin(), ini.end()});

        const fs::path inst = m_installation.path();
        fs::create_directories(inst / "Data");
        fs::create_directories(inst / "App" / "bin");
        fs::create_directories(inst / "App" / "KavroPage");
        for (const char* datei : {"LeerZTW.ZT", "Standard.jpg", "ZT.FON"}) {
            std::error_code ec;
            fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / datei, inst / "App" / datei, ec);
        }
        fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
        fs::create_symlink(KAVROMUX_PROGRAMM, inst / "App" / "bin" / "KavroMux");
        fs::create_symlink(KAVROSYNC_PROGRAMM, inst / "App" / "bin" / "KavroSync");
        std::ofstream(inst / "Data" / "KavroDeck.ini", std::ios::binary)
            << "[Installation]\r\nAlias=\r\n"
            << "[Geraet1]\r\nNr=4711\r\nName=Alpha\r\nOfflineArbeiten=0\r\nSendeplanBearbeiten=1\r\n"
            << "VideotextBearbeiten=0\r\nIPAuto=0\r\nIP=" << m_fake->address() << "\r\nTimeOut=20\r\nDuplikatpfad="
            << archiv(kAlpha).string() << "\r\n"
            << "[Geraet2]\r\nNr=815\r\nName=Beta\r\nOfflineArbeiten=1\r\nSendeplanBearbeiten=1\r\n"
            << "VideotextBearbeiten=0\r\nDuplikatpfad=" << archiv(815).string() << "\r\n";
        fs::create_directories(archiv(kAlpha) / "Data");
        fs::create_directories(archiv(815) / "Data");
        // Beta is virtual: its archive keeps the slot mode its real device left.
        std::ofstream(archiv(815) / "Data" / "815.ini", std::ios::binary) << "[KavroDeck]\r\nSlotModus=1\r\n";
        std::ofstream(inst / "Data" / (common::PcUser() + ".ini"), std::ios::binary)
            << "[Einstellungen]\r\nSprache=Deutsch\r\nGetDataOnLoad=0\r\n";
    }

    void TearDown() override
    {
        beenden();
        m_fake.reset();
        ::unsetenv("TMPDIR");
    }

    // What a test changes of the simulated device before it starts.
    virtual void konfigurieren(fakecoder::FakeConfig&) {}

    static void zustandLeeren()
    {
        common::Zustand().reset();
        exchange::Plan().reset();
        exchange::Auftraege().ListeLeeren();
        exchange::SM().Zuruecksetzen();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    }

    // The program ends as a process ends: its windows, then its state.
    void beenden()
    {
        m_signale.reset();
        common::ui::ProgrammEnde::Zuruecksetzen();
        if (m_anwendung && m_anwendung->hauptfenster() && !exchange::Plan().bFensterGeschlossen) {
            exchange::Plan().bPlanOffen = false;  // nothing left to close
            m_anwendung->hauptfenster()->close();
        }
        m_anwendung.reset();
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        zustandLeeren();
    }

    fs::path archiv(int nr) const { return m_installation.path() / "Archiv" / std::to_string(nr); }
    fs::path editorIni() const
    {
        return m_installation.path() / "Data" / std::to_string(kAlpha) / (std::to_string(kAlpha) + ".ini");
    }

    // The program starts as main starts it, with its signal handler.
    TfSendeliste& starten()
    {
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        EXPECT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
        m_signale = std::make_unique<common::ui::ProgrammEnde>();
        m_signale->SchliessenSetzen([this] { m_anwendung->hauptfenster()->close(); });
        auto& f = *m_anwendung->hauptfenster();
        f.show();
        m_anwendung->startPruefen();
        // The start's own opening a second later is not waited for here.
        f.timRootSichern.stop();
        QCoreApplication::processEvents();
        boxenSkripten();
        return f;
    }

    TfSendeliste& fenster() { return *m_anwendung->hauptfenster(); }
    exchange::AuftragsLauf& lauf() { return m_anwendung->transfer()->Lauf(); }

    void boxenSkripten()
    {
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a);
            if (const auto it = antworten.find(a.caption); it != antworten.end())
                return texts::BoxAntwort{it->second, false};
            // Anything else is declined: a repeat question must not loop.
            return texts::BoxAntwort{texts::kIdCancel, false};
        });
    }

    bool boxGezeigt(int textNr) const
    {
        const std::string t = texts::GetTextSprache(textNr);
        for (const texts::BoxAnfrage& b : boxen)
            if (b.text.find(t) != std::string::npos || b.caption == t)
                return true;
        return false;
    }

    std::string boxenText() const
    {
        std::string s;
        for (const texts::BoxAnfrage& b : boxen)
            s += "[" + b.caption + "] " + b.text + "\n";
        return s;
    }

    // The transfer list's rows as the window shows them (for failure messages).
    static std::string listeText()
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        std::string s;
        for (int z = 1; z <= liste.Anzahl(); ++z) {
            const exchange::AuftragsZeile& r = liste.Zeile(z);
            s += std::to_string(z) + ": " + r.Zellen[exchange::Spalte::Name] + " | " +
                 r.Zellen[exchange::Spalte::Status] + " | " + r.Zellen[exchange::Spalte::Quelle] + "\n";
        }
        return s;
    }

    void waehlen(const QString& eintrag)
    {
        TfSendeliste& f = fenster();
        const int i = f.cmbKundenNr->findText(eintrag);
        ASSERT_GE(i, 0) << eintrag.toStdString();
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
    }

    // "Daten holen" (F8) on Alpha.
    void alphaOeffnen()
    {
        TfSendeliste& f = fenster();
        const int i = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
        ASSERT_GE(i, 0);
        if (f.cmbKundenNr->currentIndex() != i || common::Zustand().oKavro.KundenNr != kAlpha) {
            f.cmbKundenNr->setCurrentIndex(i);
            emit f.cmbKundenNr->activated(i);
        }
        f.menVerbinden->trigger();
        ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
        ASSERT_EQ(common::Zustand().oKavro.KundenNr, kAlpha);
        ASSERT_FALSE(common::Zustand().oKavro.Offline);
        ASSERT_FALSE(exchange::SM_Connected());
    }

    // The device plays the scripts it was sent: each "@PlaySCR*.dat" becomes
    // its active "@PlaySCR*.act", which the next opening reads back.
    void skripteUebernehmen()
    {
        for (const char* suffix : {"", "_2", "_3", "_4"}) {
            const auto skript = m_fake->file(std::string("@PlaySCR") + suffix + ".dat");
            if (skript)
                m_fake->putFile(std::string("@PlaySCR") + suffix + ".act", *skript);
        }
    }

    // What the device holds of a named file ("" when it holds none).
    std::string geraeteDatei(const std::string& name) const
    {
        const auto d = m_fake->file(name);
        return d ? std::string(d->begin(), d->end()) : std::string();
    }

    // A picture of the operator's, made here.
    fs::path bild(const std::string& name, Qt::GlobalColor farbe) const
    {
        const fs::path p = m_home.path() / (name + ".jpg");
        QImage b(720, 576, QImage::Format_RGB32);
        b.fill(farbe);
        EXPECT_TRUE(b.save(QString::fromStdString(p.string()), "JPG"));
        return p;
    }

    // Files queued as the transfer window queues dropped files.
    void einreihen(const std::vector<fs::path>& dateien)
    {
        exchange::Auftragsliste& liste = exchange::Auftraege();
        liste.UebertragungZuruecksetzen();
        for (const fs::path& d : dateien)
            liste.Anfrage.DateiListe.push_back(d.string());
        ASSERT_GT(liste.DateienLaden(0, false), 0);
    }

    // "Dateien übertragen" of the main window; waits until the run ended.
    void uebertragen()
    {
        fenster().Dateienbertragen1->trigger();
        ASSERT_TRUE(WartenBis([this] { return !lauf().Laeuft(); })) << boxenText();
    }

    // The catalogue item of a name, 0 when there is none.
    static std::int32_t itemNummer(const std::string& name)
    {
        common::TDataSets* form = common::DatenForm();
        if (!form)
            return 0;
        common::DataSet& d = form->dSetDaten();
        d.setFilter({});
        d.setFiltered(false);
        for (d.first(); !d.eof(); d.next()) {
            if (d.asString("Name").valueOr("") == name)
                return d.asInteger("DatenID").valueOr(0);
        }
        return 0;
    }

    platform::test::TempDir m_home;
    platform::test::TempDir m_installation;
    std::unique_ptr<fakecoder::FakeCoder> m_fake;
    std::unique_ptr<Anwendung> m_anwendung;
    std::unique_ptr<common::ui::ProgrammEnde> m_signale;
    std::vector<texts::BoxAnfrage> boxen;
    std::map<std::string, int> antworten;
};

}  // namespace kavro::kavroplan::test
