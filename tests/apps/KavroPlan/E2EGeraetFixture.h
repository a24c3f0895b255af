// The whole planning program against the simulated device, offscreen: the
// windows and wiring the start-up makes (as main does, with its signal
// handler), a private HOME, an installation laid out as the installer lays
// it out (the converters of the build in App/bin, the page template and the
// standard picture in App), a real device "Alpha" (number 4711) on the fake
// over loopback that exchanges its plan data, and a virtual device "Beta".
// Boxes are answered from a script and recorded.
#pragma once

#include "support/PlanProgrammFixture.h"

#include "common/DataSets.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/MediaTools.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeState.h"
#include "support/Angeboten.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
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

inline std::string DateiText(const fs::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class E2EGeraetTest : public PlanProgrammTest
{
protected:
    static constexpr int kAlpha = 4711;

    void SetUp() override
    {
        testsupport::QtAnwendungStarten();
        zuhauseEinrichten(true);
        zustandLeeren();
        // Anything unscripted is declined: a repeat question must not loop.
        standardAntwort = texts::kIdCancel;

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
        m_geraetKonfig = cfg;
        // A restart comes back on the same port (the device list names it).
        m_geraetKonfig.udpPort = m_fake->udpPort();
        // The device's clock runs with the PC's.
        m_fake->setClockOffset(std::chrono::seconds(0));
        // The device's own INI: its plan data go with it.
        const std::string ini = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\n[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_fake->putFile(std::to_string(kAlpha) + ".ini", {ini.begin(), ini.end()});

        const fs::path inst = m_installation.path();
        fs::create_directories(inst / "App" / "KavroPage");
        for (const char* datei : {"LeerZTW.ZT", "Standard.jpg", "ZT.FON"}) {
            std::error_code ec;
            fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / datei, inst / "App" / datei, ec);
        }
        PlanInstallation i;
        i.geraete = {{.nr = kAlpha, .name = "Alpha", .ip = m_fake->address(), .timeOut = 20, .offline = false,
                      .duplikatpfad = archiv(kAlpha)},
                     {.nr = 815, .name = "Beta", .offline = true, .duplikatpfad = archiv(815)}};
        i.programme = {{"KavroConv", KAVROCONV_PROGRAMM}, {"KavroMux", KAVROMUX_PROGRAMM},
                       {"KavroSync", KAVROSYNC_PROGRAMM}};
        installieren(i);
        einrichten(i);
        fs::create_directories(archiv(kAlpha) / "Data");
        // Beta is virtual: its archive keeps the slot mode its real device left.
        slotModusHinterlegen(archiv(815), 815);
    }

    // What a test changes of the installation before it is written.
    virtual void installieren(PlanInstallation&) {}

    void TearDown() override
    {
        beenden();
        m_fake.reset();
        ::unsetenv("TMPDIR");
    }

    // What a test changes of the simulated device before it starts.
    virtual void konfigurieren(fakecoder::FakeConfig&) {}

    // A PAL MPEG-2 program stream with sound at a constant 9 Mbit/s, `sekunden`
    // long: some 35 blocks of 32 KiB a second, which the device takes a while
    // to receive and to file.
    static bool Mpeg2Clip(const fs::path& datei, int sekunden)
    {
        return devicelink::test::ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000", "-t", std::to_string(sekunden), "-g", "12", "-c:v",
             "mpeg2video", "-b:v", "9M", "-minrate", "9M", "-maxrate", "9M", "-bufsize", "1835k", "-aspect", "16:9",
             "-c:a", "mp2", "-b:a", "192k", "-f", "vob"},
            datei);
    }

    // What lies in the test's temporary folder beside the program's own work
    // folder: what a reader, a tool or a killed child left.
    std::vector<fs::path> FremdImTmp() const
    {
        const fs::path eigener = platform::privateWorkDir();
        std::vector<fs::path> fremd;
        for (auto e = fs::recursive_directory_iterator(m_home.path() / "tmp"); e != fs::recursive_directory_iterator();
             ++e) {
            if (e->path() == eigener)
                e.disable_recursion_pending();
            else if (e->path() != eigener.parent_path())
                fremd.push_back(e->path());
        }
        return fremd;
    }

    fs::path archiv(int nr) const { return m_installation.path() / "Archiv" / std::to_string(nr); }
    fs::path editorIni() const
    {
        return m_installation.path() / "Data" / std::to_string(kAlpha) / (std::to_string(kAlpha) + ".ini");
    }

    // The program starts as main starts it, with its signal handler.
    TfSendeliste& starten() { return PlanProgrammTest::starten({.wieMain = true}); }

    exchange::AuftragsLauf& lauf() { return m_anwendung->transfer()->Lauf(); }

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
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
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

    // A new block placed on a day at a time (frames), as a drop from the
    // catalogue places it, with the play script marked for sending; its id.
    std::int32_t platzieren(const std::string& name, std::int32_t tag, std::int32_t zeit, bool imPlan = true)
    {
        common::cBlock block;
        block.Neu = true;
        block.Name = name;
        block.Speichern();
        EXPECT_GT(block.BlockID, 0);
        auto& b = planner::weekplan::PlanBearbeitungModell();
        b.Selektion.ZielObjekt = nullptr;
        b.Selektion.MausTag = tag;
        b.Selektion.MausZeit = zeit;
        const auto eingefuegt = b.Einfuegen.BlockAusKatalogEinfuegen(block.BlockID, 0);
        if (imPlan) {
            EXPECT_GT(eingefuegt, 0) << boxenText();
        }
        exchange::Plan().PlaySCRVeraltetSetzen(name);
        return block.BlockID;
    }

    // "Einstellungen" of the main window: the dialog runs modally; the
    // steps run once it shows, then "Schließen" closes it when the steps left
    // it open. False when the dialog never showed.
    bool einstellungen(const std::function<void(planner::settings::ui::TGeraeteKonfiguration&)>& schritte)
    {
        bool gezeigt = false;
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(20);
        planner::settings::ui::TGeraeteKonfiguration* d = m_anwendung->einstellungen();
        QObject::connect(t, &QTimer::timeout, t, [&, t, d] {
            if (QApplication::activeModalWidget() != d || !d->isVisible())
                return;
            t->stop();
            t->deleteLater();
            gezeigt = true;
            schritte(*d);
            if (d->isVisible())
                d->Button1->click();
        });
        t->start();
        fenster().menGeraetKonfiguration->trigger();
        if (!gezeigt)
            delete t;
        return gezeigt;
    }

    // The device goes off (as it does when it restarts): it answers nothing
    // until geraetAn, and keeps its memory (its state file, as the fakecoder
    // program keeps it). May be called from another thread than the test's.
    void geraetAus()
    {
        ASSERT_TRUE(fakecoder::writeStateFile(*m_fake, m_installation.path() / "Geraet.state"));
        m_fake->stop();
    }

    // The device is up again on its port with its memory, and knows no
    // session of before.
    void geraetAn()
    {
        m_fake = std::make_unique<fakecoder::FakeCoder>(m_geraetKonfig);
        std::string fehler;
        ASSERT_TRUE(fakecoder::readStateFile(*m_fake, m_installation.path() / "Geraet.state", &fehler)) << fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        m_fake->setClockOffset(std::chrono::seconds(0));
    }

    std::unique_ptr<fakecoder::FakeCoder> m_fake;
    fakecoder::FakeConfig m_geraetKonfig;
};

}  // namespace kavro::kavroplan::test
