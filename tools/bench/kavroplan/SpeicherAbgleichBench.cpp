// How the device memory comparison copes with a device that lists 10,000
// items the catalogue does not know (4,000 pictures from 8000 on, 6,000
// clips), against the simulated demo device on loopback, through the whole
// program: F8 until the dialog shows, and "OK" (the proposals: pictures
// deleted from the device, clips taken over) until the run ends. For each
// phase the time, and the longest stretch in which the window answered no
// event (what an operator sees as a frozen window). Also how often the
// device INI and "Archiv.ini" were written during the run.
//
// Usage: bench_kavroplan_speicherabgleich; KAVRO_BENCH_ANZAHL sets the items
// (default 10000, split 60 % clips, 40 % pictures).
#include "DemoGeraetFixture.h"
#include "SchreibZaehler.h"

#include "common/DataSets.h"
#include "planner/settings/ui/TGeraeteSpeicherAblgeichen.h"
#include "platform/IniFile.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace kavro::kavroplan::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using planner::settings::ui::TGeraeteSpeicherAblgeichen;

// The longest time between two turns of the event loop while it runs.
class Puls
{
public:
    Puls()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto jetzt = Clock::now();
            m_laengste = std::max(m_laengste, jetzt - m_zuletzt);
            m_zuletzt = jetzt;
        });
    }
    void start()
    {
        m_laengste = {};
        m_zuletzt = Clock::now();
        m_timer.start();
    }
    double laengsteMs()
    {
        m_laengste = std::max(m_laengste, Clock::now() - m_zuletzt);
        return std::chrono::duration<double, std::milli>(m_laengste).count();
    }

private:
    QTimer m_timer;
    Clock::time_point m_zuletzt;
    Clock::duration m_laengste{};
};

class SpeicherAbgleichBench : public DemoGeraetTest
{};

TEST_F(SpeicherAbgleichBench, ZehntausendFremdeDateien)
{
    const char* a = std::getenv("KAVRO_BENCH_ANZAHL");
    const int anzahl = a ? std::max(10, std::atoi(a)) : 10000;
    const int clips = anzahl * 6 / 10;
    const int bilder = anzahl - clips;

    m_mitArchiv = true;
    ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
    std::optional<fakecoder::FakeFormat> vorlage;
    for (const fakecoder::FakeFormat& f : m_fake->formats())
        if (f.number == 103)
            vorlage = f;
    ASSERT_TRUE(vorlage.has_value());
    vorlage->data.resize(std::min<std::size_t>(vorlage->data.size(), 4096));
    for (int i = 0; i < clips; ++i) {
        fakecoder::FakeFormat f = *vorlage;
        f.number = static_cast<std::uint32_t>(1000 + i);
        f.name = "Fremd " + std::to_string(i);
        m_fake->putFormat(f);
    }
    for (int i = 0; i < bilder; ++i) {
        fakecoder::FakeFormat f = *vorlage;
        f.number = static_cast<std::uint32_t>(8000 + i);
        f.frames = 1;
        f.name = "Bild " + std::to_string(i);
        m_fake->putFormat(f);
    }
    PlanInstallation inst = demoInstallation();
    inst.getDataOnLoad = false;
    einrichten(inst);
    starten({.speicherAbgleichAnnehmen = false});

    Puls puls;
    double bisDialog = 0;
    double stilleBisDialog = 0;
    double lauf = 0;
    double stilleImLauf = 0;
    int zeilen = 0;
    int iniGeraet = -1;
    int iniArchiv = -1;
    const auto start = Clock::now();
    auto* wache = new QTimer(QCoreApplication::instance());
    wache->setInterval(20);
    QObject::connect(wache, &QTimer::timeout, wache, [&] {
        auto* d = qobject_cast<TGeraeteSpeicherAblgeichen*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || !d->btnOK->isEnabled())
            return;
        wache->stop();
        bisDialog = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stilleBisDialog = puls.laengsteMs();
        zeilen = d->grdGeraetespeicherabgleich->rowCount();
        const common::KavroZustand& z = common::Zustand();
        const fs::path geraeteIni = z.iniGeraeteNr ? z.iniGeraeteNr->path() : fs::path();
        const fs::path archivIni = fs::path(z.pfad.Duplikat_Data) / "Archiv.ini";
        SchreibZaehler zaehler({geraeteIni, archivIni});
        zaehler.abholen();
        const auto laufStart = Clock::now();
        puls.start();
        d->btnOK->click();
        lauf = std::chrono::duration<double, std::milli>(Clock::now() - laufStart).count();
        stilleImLauf = puls.laengsteMs();
        auto n = zaehler.abholen();
        iniGeraet = n[geraeteIni];
        iniArchiv = n[archivIni];
    });
    wache->start();
    puls.start();
    waehlen("Demo", Qt::MatchContains);
    fenster().menVerbinden->trigger();
    delete wache;

    std::printf("device items unknown to the catalogue: %d (%d clips, %d pictures), dialog rows %d\n", anzahl, clips,
                bilder, zeilen);
    std::printf("F8 until the dialog shows      %10.1f ms   longest without events %8.1f ms\n", bisDialog,
                stilleBisDialog);
    std::printf("OK until the run ended         %10.1f ms   longest without events %8.1f ms\n", lauf, stilleImLauf);
    std::printf("INI writes in the run          device INI %d, Archiv.ini %d\n", iniGeraet, iniArchiv);
    std::fflush(stdout);
}

}  // namespace
}  // namespace kavro::kavroplan::test
