// The device memory comparison through the program's wiring: the demo device
// restarted with a changed memory (its clip 104 gone, a clip 105 the
// catalogue does not know added). Opening the plan (F8) and the settings
// button "Gerätespeicher abgleichen" show the dialog with a row per
// difference and its proposal; the operator's choice, and only that, decides
// what the device, the catalogue and the block "Demo Clips" hold afterwards.
// A run over some hundred items shows its progress while the window lives,
// stops on "Abbrechen" with what it did kept and saved (the rest is offered
// again by the next comparison), and writes each INI file once. A clip the
// operator deleted stays deleted when the archive reconcile ("Archiv
// Abgleichen", KavroSync's master reconcile) makes the device hold what the
// archive holds.
#include "DemoGeraetFixture.h"
#include "SchreibZaehler.h"

#include "common/DataSets.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/cDaten.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/ui/TDateienTabelle.h"
#include "support/Angeboten.h"
#include "exchange/PlanBehalten.h"
#include "exchange/Senden.h"
#include "platform/IniFile.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TGeraeteSpeicherAblgeichen.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <QRegularExpression>

#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <iterator>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::settings::ui::TGeraeteSpeicherAblgeichen;

constexpr std::uint32_t kTestclip = 103;
constexpr std::uint32_t kMandelbrot = 104;
constexpr std::uint32_t kFremd = 105;
constexpr std::uint32_t kNochEiner = 106;

QString Text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

// One row of the dialog as the operator reads it.
struct Zeile {
    QString geraet;  // kind and name on the device
    QString xml;     // kind and name in the catalogue
    QString grund;
    QString aktion;  // the preselected action
    std::set<QString> angeboten;
};

class E2EGeraetespeicherAbgleich : public DemoGeraetTest
{
protected:
    void SetUp() override
    {
        m_mitArchiv = true;
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        ASSERT_NO_FATAL_FAILURE(speicherAendern());
        PlanInstallation i = demoInstallation();
        i.getDataOnLoad = false;
        // The archive reconcile runs the installed KavroSync, which tags the
        // archive's clips with KavroConv.
        i.programme = {{"KavroSync", KAVROSYNC_PROGRAMM}, {"KavroConv", KAVROCONV_PROGRAMM}};
        einrichten(i);
    }

    void geraetAnpassen(fakecoder::FakeConfig& cfg) override { m_cfg = cfg; }

    // The device goes off, its memory loses clip 104 and gains a clip 105
    // (a copy of 103 under another name), and it comes up again.
    void speicherAendern()
    {
        const fs::path zustand = m_installation.path() / "Device.state";
        ASSERT_TRUE(fakecoder::writeStateFile(*m_fake, zustand));
        m_fake->stop();
        m_fake.reset();
        std::ifstream in(zustand);
        std::ostringstream neu;
        std::string zeile;
        bool fremdAngelegt = false;
        while (std::getline(in, zeile)) {
            std::istringstream w(zeile);
            std::string art;
            int typ = 0;
            std::uint32_t nr = 0;
            std::string wort;
            std::string frames;
            w >> art >> typ >> nr >> wort >> frames;
            if (art == "format" && nr == kMandelbrot) {
                fs::remove(m_cfg.memoryDir / "formats" / std::to_string(typ) / std::to_string(nr));
                continue;
            }
            neu << zeile << '\n';
            if (art == "format" && nr == kTestclip) {
                m_clipTyp = static_cast<std::uint8_t>(typ);
                neu << "format " << typ << ' ' << kFremd << ' ' << wort << ' ' << frames << " Fremder Clip\n";
                const fs::path ordner = m_cfg.memoryDir / "formats" / std::to_string(typ);
                fs::copy_file(ordner / std::to_string(kTestclip), ordner / std::to_string(kFremd));
                fremdAngelegt = true;
            }
        }
        in.close();
        ASSERT_TRUE(fremdAngelegt) << "the device held no clip " << kTestclip;
        // A device in use exchanges its plan data: an opening reads the
        // tables from it and compares its memory with them.
        platform::IniFile geraeteIni(m_cfg.memoryDir / (std::to_string(kDemo) + ".ini"));
        ASSERT_TRUE(geraeteIni.writeString("KavroDeck", "Sendeplandatenaustausch", "1").ok());
        std::ofstream(zustand, std::ios::trunc) << neu.str();
        m_fake = std::make_unique<fakecoder::FakeCoder>(m_cfg);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        m_fake->setClockOffset(std::chrono::seconds(0));
        ASSERT_TRUE(fakecoder::readStateFile(*m_fake, zustand, &fehler)) << fehler;
        ASSERT_FALSE(m_fake->format(m_clipTyp, kMandelbrot).has_value());
        ASSERT_TRUE(m_fake->format(m_clipTyp, kFremd).has_value());
    }

    // Once the dialog is the modal window, its rows are read and `schritte`
    // chooses and presses a button (a dialog left open is cancelled).
    void beantworten(const std::function<void(TGeraeteSpeicherAblgeichen&)>& schritte)
    {
        m_zeilen.clear();
        m_gezeigt = 0;
        delete m_wache;
        auto* t = new QTimer(QCoreApplication::instance());
        m_wache = t;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, t, [this, t, schritte] {
            auto* d = qobject_cast<TGeraeteSpeicherAblgeichen*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            t->stop();
            t->deleteLater();
            ++m_gezeigt;
            const QTableWidget* g = d->grdGeraetespeicherabgleich;
            for (int r = 0; r < g->rowCount(); ++r) {
                Zeile z;
                z.geraet = g->item(r, 1)->text();
                z.xml = g->item(r, 6)->text();
                z.grund = g->item(r, 11)->text();
                const QComboBox* wahl = d->Aktionswahl(r + 1);
                z.aktion = wahl ? wahl->currentText() : QString();
                for (int i = 0; wahl && i < wahl->count(); ++i)
                    z.angeboten.insert(wahl->itemText(i));
                m_zeilen.push_back(z);
            }
            schritte(*d);
            if (d->isVisible())
                d->btnAbbrechen->click();
        });
        t->start();
    }

    // The row whose device or catalogue side names `name`.
    const Zeile* zeile(const QString& name) const
    {
        for (const Zeile& z : m_zeilen)
            if (z.geraet.contains(name) || z.xml.contains(name))
                return &z;
        return nullptr;
    }

    static void aktionWaehlen(TGeraeteSpeicherAblgeichen& d, const QString& name, int aktionsText)
    {
        const QTableWidget* g = d.grdGeraetespeicherabgleich;
        for (int r = 0; r < g->rowCount(); ++r) {
            if (!g->item(r, 1)->text().contains(name) && !g->item(r, 6)->text().contains(name))
                continue;
            QComboBox* wahl = d.Aktionswahl(r + 1);
            ASSERT_NE(wahl, nullptr);
            const int i = wahl->findText(Text(aktionsText));
            ASSERT_GE(i, 0) << name.toStdString();
            wahl->setCurrentIndex(i);
            return;
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
    }

    static void ok(TGeraeteSpeicherAblgeichen& d)
    {
        ASSERT_TRUE(d.btnOK->isEnabled());
        d.btnOK->click();
    }

    // "Einstellungen" of the main window: `schritte` run once the dialog
    // shows modally, then "Schließen" closes it. False when it never showed.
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

    // The settings' button "Gerätespeicher abgleichen", pressed once offered.
    void speicherKnopf()
    {
        EXPECT_TRUE(einstellungen([](planner::settings::ui::TGeraeteKonfiguration& d) {
            QWidget* seite = d.btnGeraeteSpeicherAbgleich;
            while (seite && d.PageControl1->indexOf(seite) < 0)
                seite = seite->parentWidget();
            ASSERT_NE(seite, nullptr);
            d.PageControl1->setCurrentWidget(seite);
            ASSERT_TRUE(d.btnGeraeteSpeicherAbgleich->isEnabled());
            ASSERT_TRUE(d.btnGeraeteSpeicherAbgleich->isVisible());
            d.btnGeraeteSpeicherAbgleich->click();
        }));
    }

    // F8 on the demo device.
    void oeffnen()
    {
        waehlen("Demo", Qt::MatchContains);
        fenster().menVerbinden->trigger();
        ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    }

    // The items the block "Demo Clips" holds, in its order.
    static std::vector<std::int32_t> demoClips()
    {
        common::DataSet& bloecke = common::DatenForm()->dSetBlock();
        bloecke.setFiltered(false);
        std::int32_t id = 0;
        for (bloecke.first(); !bloecke.eof(); bloecke.next())
            if (bloecke.asString("Name").valueOr("") == "Demo Clips")
                id = bloecke.asInteger("BlockID").valueOr(0);
        EXPECT_GT(id, 0);
        common::cDatenBlock zeilen;
        zeilen.AlleLadenBlockID(id);
        std::vector<std::int32_t> items;
        for (const auto& z : zeilen.DatenBlockAlle)
            items.push_back(z->DatenID);
        return items;
    }

    static std::string imKatalog(std::int32_t nr)
    {
        common::cDaten d;
        return d.LadenDatenID(nr) ? d.Name : std::string("<none>");
    }

    // The program's logs, for failure messages.
    std::string logText() const
    {
        std::string t;
        for (const fs::path& p : {m_installation.path() / "Data" / "Log.txt",
                                  m_installation.path() / "Data" / std::to_string(kDemo) / "Log.txt"}) {
            std::ifstream in(p, std::ios::binary);
            t += std::string{std::istreambuf_iterator<char>(in), {}};
        }
        return t;
    }

    fakecoder::FakeConfig m_cfg;
    std::uint8_t m_clipTyp = 0;
    std::vector<Zeile> m_zeilen;
    int m_gezeigt = 0;
    QPointer<QTimer> m_wache;  // the armed answer, until it answered
};

// What the opening's dialog shows, and what each choice leaves behind.
struct Wahl {
    const char* was;
    bool ok;                // OK, else "Abbrechen"
    int fremd;              // the action chosen for clip 105 (0: the proposal)
    int mandelbrot;         // the action chosen for clip 104 (0: the proposal)
    bool fremdAufGeraet;    // afterwards
    bool fremdImKatalog;
    bool mandelbrotImKatalog;
};

class E2EGeraetespeicherAbgleichWahl : public E2EGeraetespeicherAbgleich, public ::testing::WithParamInterface<Wahl>
{};

TEST_P(E2EGeraetespeicherAbgleichWahl, TheOpeningShowsTheDifferencesAndDoesWhatTheOperatorChose)
{
    const Wahl w = GetParam();
    starten({.speicherAbgleichAnnehmen = false});
    beantworten([w](TGeraeteSpeicherAblgeichen& d) {
        if (w.fremd)
            aktionWaehlen(d, "Fremder Clip", w.fremd);
        if (w.mandelbrot)
            aktionWaehlen(d, "Mandelbrot", w.mandelbrot);
        if (w.ok)
            ok(d);
        else
            d.btnAbbrechen->click();
    });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText() << logText();

    // One row per difference, each with its reason and proposal.
    ASSERT_EQ(m_zeilen.size(), 2u);
    const Zeile* fremd = zeile("Fremder Clip");
    const Zeile* mandelbrot = zeile("Mandelbrot");
    ASSERT_NE(fremd, nullptr);
    ASSERT_NE(mandelbrot, nullptr);
    EXPECT_EQ(fremd->grund, Text(918));
    EXPECT_EQ(fremd->aktion, Text(963));
    EXPECT_EQ(fremd->angeboten, (std::set<QString>{Text(963), Text(964), Text(965)}));
    EXPECT_EQ(mandelbrot->grund, Text(923));
    EXPECT_EQ(mandelbrot->aktion, Text(964));
    EXPECT_EQ(mandelbrot->angeboten, (std::set<QString>{Text(964), Text(965)}));

    EXPECT_EQ(m_fake->format(m_clipTyp, kFremd).has_value(), w.fremdAufGeraet);
    EXPECT_EQ(imKatalog(kFremd) != "<none>", w.fremdImKatalog) << imKatalog(kFremd);
    if (w.fremdImKatalog) {
        EXPECT_EQ(imKatalog(kFremd), "Fremder Clip");
    }
    EXPECT_EQ(imKatalog(kMandelbrot) != "<none>", w.mandelbrotImKatalog);
    const std::vector<std::int32_t> clips = demoClips();
    if (w.mandelbrotImKatalog) {
        EXPECT_EQ(clips, (std::vector<std::int32_t>{kTestclip, kMandelbrot}));
    } else {
        EXPECT_EQ(clips, (std::vector<std::int32_t>{kTestclip}));
    }
    EXPECT_EQ(imKatalog(kTestclip), "Testclip");
}

INSTANTIATE_TEST_SUITE_P(
    Wahlen, E2EGeraetespeicherAbgleichWahl,
    ::testing::Values(Wahl{"Abbrechen", false, 0, 0, true, false, true},
                      Wahl{"Vorschlaege", true, 0, 0, true, true, false},
                      Wahl{"FremdLoeschenMandelbrotBehalten", true, 964, 965, false, false, true},
                      Wahl{"NichtsTun", true, 965, 965, true, false, true}),
    [](const ::testing::TestParamInfo<Wahl>& i) { return std::string(i.param.was); });

// What the opening's dialog took over is the plan's to send: the send
// control lights up, closing the plan sends the catalogue to the device and
// keeps it in the archive, and the next opening offers those rows no more.
struct Gesendet {
    const char* was;
    int mandelbrot;           // the action chosen for clip 104 (0: the proposal)
    bool mandelbrotGesendet;  // clip 104 still in the catalogue the device gets
};

class E2EGeraetespeicherAbgleichGesendet : public E2EGeraetespeicherAbgleich,
                                           public ::testing::WithParamInterface<Gesendet>
{};

TEST_P(E2EGeraetespeicherAbgleichGesendet, WhatTheOpeningTookOverIsSentAtTheClose)
{
    const Gesendet w = GetParam();
    // The player shows the demo's first picture when idle: its standard
    // picture is on the device, so the opening itself queues nothing to send.
    platform::IniFile geraeteIni(m_cfg.memoryDir / (std::to_string(kDemo) + ".ini"));
    ASSERT_TRUE(geraeteIni.writeString("KavroDeck", "Standardbild", "101").ok());
    TfSendeliste& f = starten({.speicherAbgleichAnnehmen = false});
    const auto schliessen = [&] {
        f.menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                              std::chrono::seconds(120)))
            << boxenText();
    };
    beantworten([w](TGeraeteSpeicherAblgeichen& d) {
        if (w.mandelbrot)
            aktionWaehlen(d, "Mandelbrot", w.mandelbrot);
        ok(d);
    });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText() << logText();
    ASSERT_EQ(imKatalog(kFremd), "Fremder Clip");
    const fs::path archiv = common::Zustand().pfad.Duplikat_Data;
    ASSERT_FALSE(archiv.empty());
    // The jobs the opening queued (this device's archive lacks its files)
    // are taken off the list: the comparison's work alone is to be sent.
    exchange::Auftraege().ListeLeeren();
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;

    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "the change was never offered for sending";
    const std::size_t logVorher = logText().size();
    ASSERT_NO_FATAL_FAILURE(schliessen());
    EXPECT_EQ(logText().find("closed unchanged", logVorher), std::string::npos) << logText();

    const auto geraet = [this] {
        const auto d = m_fake->file("Daten.xml");
        return d ? std::string(d->begin(), d->end()) : std::string();
    };
    std::ifstream in(archiv / "Daten.xml", std::ios::binary);
    const std::string imArchiv{std::istreambuf_iterator<char>(in), {}};
    for (const auto& [wo, text] : {std::pair{"device", geraet()}, std::pair{"archive", imArchiv}}) {
        EXPECT_NE(text.find("Fremder Clip"), std::string::npos) << wo << ":\n" << text;
        EXPECT_EQ(text.find("Mandelbrot") != std::string::npos, w.mandelbrotGesendet) << wo << ":\n" << text;
    }

    // The next opening compares with what was sent: the clip taken over is
    // no difference any more.
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    EXPECT_EQ(zeile("Fremder Clip"), nullptr) << boxenText();
    EXPECT_EQ(m_gezeigt, w.mandelbrotGesendet ? 1 : 0) << boxenText();
    EXPECT_EQ(zeile("Mandelbrot") != nullptr, w.mandelbrotGesendet);
    delete m_wache;
}

INSTANTIATE_TEST_SUITE_P(Wahlen, E2EGeraetespeicherAbgleichGesendet,
                         ::testing::Values(Gesendet{"Vorschlaege", 0, false},
                                           Gesendet{"MandelbrotBehalten", 965, true}),
                         [](const ::testing::TestParamInfo<Gesendet>& i) { return std::string(i.param.was); });

// The settings button compares what the device holds at that moment: the
// differences left open at the opening, then a clip that came after it; with
// nothing left to reconcile it says so.
TEST_F(E2EGeraetespeicherAbgleich, TheSettingsButtonComparesWhatTheDeviceHoldsNow)
{
    starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1);

    // A clip arrives on the device from elsewhere while the plan is open.
    fakecoder::FakeFormat spaeter = *m_fake->format(m_clipTyp, kTestclip);
    spaeter.number = kNochEiner;
    spaeter.name = "Spaeter Clip";
    m_fake->putFormat(spaeter);

    const auto knopf = [this] { speicherKnopf(); };

    beantworten([](TGeraeteSpeicherAblgeichen& d) { ok(d); });
    knopf();
    ASSERT_EQ(m_gezeigt, 1) << boxenText();
    ASSERT_EQ(m_zeilen.size(), 3u);
    ASSERT_NE(zeile("Spaeter Clip"), nullptr);
    EXPECT_EQ(zeile("Spaeter Clip")->aktion, Text(963));
    ASSERT_NE(zeile("Fremder Clip"), nullptr);
    ASSERT_NE(zeile("Mandelbrot"), nullptr);
    EXPECT_EQ(imKatalog(kNochEiner), "Spaeter Clip");
    EXPECT_EQ(imKatalog(kFremd), "Fremder Clip");
    EXPECT_EQ(imKatalog(kMandelbrot), "<none>");
    EXPECT_EQ(demoClips(), (std::vector<std::int32_t>{kTestclip}));
    EXPECT_TRUE(m_fake->format(m_clipTyp, kNochEiner).has_value());

    // Device and catalogue agree now: no dialog, a box says so.
    boxen.clear();
    beantworten([](TGeraeteSpeicherAblgeichen& d) { ok(d); });
    knopf();
    EXPECT_EQ(m_gezeigt, 0);
    EXPECT_TRUE(boxGezeigt(1679)) << boxenText();
    delete m_wache;
}

// The opening's dialog deletes clip 105 from the device and clip 104 from the
// catalogue (and its block). The program is then killed before any send: the
// next start opens the plan without either, and nothing is offered again.
TEST_F(E2EGeraetespeicherAbgleich, DeletionsHoldWhenTheProgramIsKilledBeforeTheNextSend)
{
    starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) {
        aktionWaehlen(d, "Fremder Clip", 964);
        aktionWaehlen(d, "Mandelbrot", 964);
        ok(d);
    });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText() << logText();
    ASSERT_FALSE(m_fake->format(m_clipTyp, kFremd).has_value());
    ASSERT_EQ(imKatalog(kMandelbrot), "<none>");

    // Killed: nothing of the close runs.
    exchange::Plan().bPlanOffen = false;
    beenden();
    starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    std::string zeilen;
    for (const Zeile& z : m_zeilen)
        zeilen += z.geraet.toStdString() + " | " + z.xml.toStdString() + " | " + z.grund.toStdString() + "\n";
    EXPECT_EQ(m_gezeigt, 0) << zeilen;
    EXPECT_EQ(imKatalog(kMandelbrot), "<none>") << "the deleted clip is back in the catalogue";
    EXPECT_EQ(demoClips(), (std::vector<std::int32_t>{kTestclip}));
    EXPECT_EQ(imKatalog(kFremd), "<none>");
    delete m_wache;
}

// A logo the device holds is listed in the archive's file lists, as its
// send left them. The opening's dialog deletes clip 105 from the device: the
// deletion is kept in the archive at once, and the logo's line with it (the
// opening reads the file lists after the comparison; kept before, the lists
// went into the archive empty and the logo counted as not archived).
TEST_F(E2EGeraetespeicherAbgleich, AnOpeningsDeletionKeepsTheArchivesLogoLines)
{
    const fs::path archiv = m_installation.path() / "Data" / "Archiv" / std::to_string(kDemo) / "Data";
    fs::create_directories(archiv);
    common::DatenArray logo;
    logo.Nr = logo.BildNr = 64770;
    logo.SubNr = 2;
    logo.Name = "logo2";
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(archiv / common::ArchivDateienDatei, {logo}).ok());
    const auto logoGelistet = [&] {
        common::PDatenArray liste;
        common::GeraetespeicherDateiInArray(archiv / common::ArchivDateienDatei, liste);
        return std::any_of(liste.begin(), liste.end(), [](const common::DatenArray& e) { return e.Nr == 64770; });
    };

    starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) {
        aktionWaehlen(d, "Fremder Clip", 964);
        ok(d);
    });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText() << logText();
    ASSERT_FALSE(m_fake->format(m_clipTyp, kFremd).has_value());
    EXPECT_FALSE(platform::IniFile(archiv / "Archiv.ini").readString("Archiv", exchange::kNichtGesendetSchluessel).empty())
        << "the deletion was not kept in the archive\n" << logText();
    EXPECT_TRUE(logoGelistet()) << "the archive's file list lost the logo";
    delete m_wache;
}

// The player's standard picture the opening queued is sent in German and
// keeps that name on the device; a change of language renames its catalogue
// item. It is still the same picture: neither the next opening in English
// nor the one after the change back offers a row for it.
TEST_F(E2EGeraetespeicherAbgleich, AStandardPictureRenamedByALanguageChangeIsNoDifference)
{
    // The installation's own standard picture, which the job sends.
    std::error_code ec;
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / "Standard.jpg", m_installation.path() / "App" / "Standard.jpg",
                  fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    TfSendeliste& f = starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText();

    // Only the standard picture's job is sent.
    exchange::Auftragsliste& liste = exchange::Auftraege();
    for (int r = liste.Anzahl(); r >= 1; --r)
        if (!liste.Zeile(r).Auftrag.StandardBild)
            liste.ZeileLoeschen(r);
    ASSERT_EQ(liste.Anzahl(), 1) << "the opening queued no standard picture";
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.Dateienbertragen1));
    exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
    const auto zeilenText = [&liste] {
        std::string t;
        for (int r = 1; r <= liste.Anzahl(); ++r)
            t += liste.Zeile(r).Zellen[exchange::Spalte::Name] + " | " +
                 liste.Zeile(r).Zellen[exchange::Spalte::Status] + "\n";
        return t;
    };
    ASSERT_TRUE(WartenBis([&] { return !lauf.Laeuft() && common::Zustand().Player.at(0).Standardbild > 0; },
                          std::chrono::seconds(120)))
        << zeilenText() << boxenText();
    const std::int32_t nr = common::Zustand().Player.at(0).Standardbild;
    ASSERT_EQ(imKatalog(nr), "Kavro-Standardbild (Player 1)");

    const struct {
        int sprache;
        const char* name;  // of the catalogue item after the opening
    } schritte[] = {{texts::kOffsetEnglisch, "Kavro-Default Image (Player 1)"},
                    {texts::kOffsetDeutsch, "Kavro-Standardbild (Player 1)"}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.name);
        f.SprachEinstellung(s.sprache);
        antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
        f.menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                              std::chrono::seconds(120)))
            << boxenText();
        beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
        ASSERT_NO_FATAL_FAILURE(oeffnen());
        EXPECT_EQ(imKatalog(nr), s.name);
        ASSERT_EQ(m_gezeigt, 1) << boxenText();
        std::string zeilen;
        for (const Zeile& z : m_zeilen)
            zeilen += z.geraet.toStdString() + " | " + z.xml.toStdString() + " | " + z.grund.toStdString() + "\n";
        EXPECT_EQ(m_zeilen.size(), 2u) << zeilen;
        EXPECT_EQ(zeile("Kavro-"), nullptr) << zeilen;
    }
    delete m_wache;
}

// Some hundred items the catalogue does not know: the run shows how far it
// got while the window keeps answering, "Abbrechen" stops it after the row at
// hand, the rows done stay done (in the catalogue file too), the rest comes
// back at the next comparison, and the two INI files the deletions stamp are
// written once, at the run's end.
TEST_F(E2EGeraetespeicherAbgleich, AManyItemRunShowsItsProgressStopsOnCancelAndWritesEachIniOnce)
{
    starten({.speicherAbgleichAnnehmen = false});
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1);

    constexpr int kClips = 180;
    constexpr int kBilder = 120;
    const fakecoder::FakeFormat vorlage = *m_fake->format(m_clipTyp, kTestclip);
    for (int i = 0; i < kClips; ++i) {
        fakecoder::FakeFormat f = vorlage;
        f.number = static_cast<std::uint32_t>(2000 + i);
        f.name = "Fremd " + std::to_string(i);
        m_fake->putFormat(f);
    }
    for (int i = 0; i < kBilder; ++i) {
        fakecoder::FakeFormat f = vorlage;
        f.number = static_cast<std::uint32_t>(8000 + i);
        f.frames = 1;
        f.name = "Bild " + std::to_string(i);
        m_fake->putFormat(f);
    }
    const int gesamt = kClips + kBilder + 2;  // and clips 105 and 104 of the opening

    const common::KavroZustand& z = common::Zustand();
    ASSERT_TRUE(z.iniGeraeteNr);
    const fs::path geraeteIni = z.iniGeraeteNr->path();
    const fs::path archivIni = fs::path(z.pfad.Duplikat_Data) / "Archiv.ini";
    const fs::path datenXml = common::DatenForm()->dSetDaten().fileName();
    ASSERT_FALSE(datenXml.empty());
    SchreibZaehler zaehler({geraeteIni, archivIni});
    ASSERT_TRUE(zaehler.bereit());

    const int kStopp = gesamt - kBilder / 2;
    int gestopptBei = 0;
    std::set<int> stande;
    std::map<fs::path, int> imLauf;
    beantworten([&](TGeraeteSpeicherAblgeichen& d) {
        // While the run works, the window answers: its row count moves on,
        // and "Abbrechen" is pressed once the clips are taken over and some
        // pictures deleted (the device lists its clips first).
        auto* wache = new QTimer(&d);
        wache->setInterval(0);
        QObject::connect(wache, &QTimer::timeout, &d, [&, wache] {
            static const QRegularExpression stand(QStringLiteral("^(\\d+) / (\\d+)$"));
            const QRegularExpressionMatch m = stand.match(d.lblStatus->text());
            if (!m.hasMatch())
                return;
            EXPECT_EQ(m.captured(2).toInt(), gesamt);
            const int erledigt = m.captured(1).toInt();
            stande.insert(erledigt);
            if (erledigt >= kStopp && gestopptBei == 0) {
                gestopptBei = erledigt;
                wache->stop();
                d.btnAbbrechen->click();
            }
        });
        wache->start();
        zaehler.abholen();
        ok(d);
        imLauf = zaehler.abholen();
    });
    speicherKnopf();
    ASSERT_EQ(m_gezeigt, 1) << boxenText();
    ASSERT_EQ(static_cast<int>(m_zeilen.size()), gesamt);
    ASSERT_GE(gestopptBei, kStopp) << "the run never showed its progress";
    EXPECT_LT(gestopptBei, gesamt) << "Abbrechen did not stop the run";
    EXPECT_GE(stande.size(), 20u) << "the window answered only now and then";

    EXPECT_LE(imLauf[geraeteIni], 1) << geraeteIni << " " << zaehler.ereignisse(geraeteIni);
    EXPECT_LE(imLauf[archivIni], 1) << archivIni << " " << zaehler.ereignisse(archivIni);
    EXPECT_GE(imLauf[geraeteIni] + imLauf[archivIni], 1) << "the deletions stamped no INI";

    // Row by row: those before the stop were done, the others left alone.
    std::ifstream datei(datenXml, std::ios::binary);
    const std::string gespeichert{std::istreambuf_iterator<char>(datei), {}};
    int genommen = 0;
    int geloescht = 0;
    for (int r = 0; r < gesamt; ++r) {
        const bool getan = r < gestopptBei;
        const std::string geraet = m_zeilen[static_cast<std::size_t>(r)].geraet.toStdString();
        for (int i = 0; i < kClips; ++i) {
            if (geraet.find("\"Fremd " + std::to_string(i) + "\"") == std::string::npos)
                continue;
            EXPECT_EQ(imKatalog(2000 + i) != "<none>", getan) << geraet;
            EXPECT_EQ(gespeichert.find("Fremd " + std::to_string(i) + "\"") != std::string::npos ||
                          gespeichert.find(">Fremd " + std::to_string(i) + "<") != std::string::npos,
                      getan)
                << geraet << " in " << datenXml;
            genommen += getan;
        }
        for (int i = 0; i < kBilder; ++i) {
            if (geraet.find("\"Bild " + std::to_string(i) + "\"") == std::string::npos)
                continue;
            EXPECT_EQ(m_fake->format(m_clipTyp, static_cast<std::uint32_t>(8000 + i)).has_value(), !getan) << geraet;
            geloescht += getan;
        }
    }
    EXPECT_GT(genommen + geloescht, 0);

    // The next comparison offers what the stop left.
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    speicherKnopf();
    ASSERT_EQ(m_gezeigt, 1) << boxenText();
    EXPECT_EQ(static_cast<int>(m_zeilen.size()), gesamt - gestopptBei);
}

// The archive holds a copy of clip 104 (now only in the catalogue) and one of
// clip 105 (only on the device), each with its line in the archive's memory
// list, as a send leaves them. The operator deletes 105 and chooses for 104;
// then the archive reconcile ("Archiv Abgleichen" in the transfer list,
// worked by F10: KavroSync's master reconcile) makes the device hold what the
// archive holds. A clip the operator deleted is not the archive's to bring
// back; one the operator kept in the catalogue comes back.
struct ArchivFall {
    const char* was;
    int mandelbrot;          // the action chosen for clip 104
    bool mandelbrotZurueck;  // the reconcile brings 104 back to the device
};

class E2EGeraetespeicherAbgleichArchiv : public E2EGeraetespeicherAbgleich,
                                         public ::testing::WithParamInterface<ArchivFall>
{
protected:
    // The file of a clip and its line in the archive's memory list, the
    // line made from the list's line of `vorlage` (its sizes and format).
    void archivKopie(std::uint32_t nr, const fs::path& datei, std::uint32_t vorlage, const std::string& name)
    {
        const fs::path archiv = m_installation.path() / "Data" / "Archiv" / std::to_string(kDemo);
        char stamm[16];
        std::snprintf(stamm, sizeof stamm, "%.4u", nr);
        std::error_code ec;
        fs::copy_file(datei, archiv / (std::string(stamm) + ".mpg"), fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << datei << ": " << ec.message();
        const fs::path liste = archiv / "Data" / common::GeraetespeicherArchivDatei;
        common::PDatenArray eintraege;
        common::GeraetespeicherDateiInArray(liste, eintraege);
        common::DatenArray neu;
        for (const common::DatenArray& e : eintraege)
            if (e.BildNr == static_cast<std::int32_t>(vorlage))
                neu = e;
        ASSERT_EQ(neu.BildNr, static_cast<std::int32_t>(vorlage)) << "the archive's list lacks " << vorlage;
        std::erase_if(eintraege, [nr](const common::DatenArray& e) { return e.BildNr == static_cast<std::int32_t>(nr); });
        neu.Nr = neu.BildNr = static_cast<std::int32_t>(nr);
        neu.Name = name;
        eintraege.push_back(neu);
        ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(liste, eintraege).ok());
    }

    // The transfer list's rows (for failure messages).
    static std::string listeText()
    {
        const exchange::Auftragsliste& l = exchange::Auftraege();
        std::string s;
        for (int r = 1; r <= l.Anzahl(); ++r)
            s += l.Zeile(r).Zellen[exchange::Spalte::Name] + " | " + l.Zeile(r).Zellen[exchange::Spalte::Status] + "\n";
        return s;
    }

    // The row of the archive reconcile; 0 when there is none.
    static int archivZeile()
    {
        const exchange::Auftragsliste& l = exchange::Auftraege();
        for (int r = 1; r <= l.Anzahl(); ++r)
            if (l.Zeile(r).Auftrag.ArchivAbgleich)
                return r;
        return 0;
    }
};

TEST_P(E2EGeraetespeicherAbgleichArchiv, AClipTheOperatorDeletedIsNotBroughtBackByTheArchiveReconcile)
{
    const ArchivFall w = GetParam();
    const fs::path inhalt = m_home.path() / "inhalt";
    ASSERT_NO_FATAL_FAILURE(archivKopie(kMandelbrot, inhalt / "0104.mpg", kMandelbrot, "Mandelbrot"));
    ASSERT_NO_FATAL_FAILURE(archivKopie(kFremd, inhalt / "0103.mpg", kTestclip, "Fremder Clip"));
    TfSendeliste& f = starten({.speicherAbgleichAnnehmen = false});
    beantworten([w](TGeraeteSpeicherAblgeichen& d) {
        aktionWaehlen(d, "Fremder Clip", 964);
        aktionWaehlen(d, "Mandelbrot", w.mandelbrot);
        ok(d);
    });
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_EQ(m_gezeigt, 1) << boxenText() << logText();
    ASSERT_FALSE(m_fake->format(m_clipTyp, kFremd).has_value()) << "the deletion did not reach the device";
    ASSERT_FALSE(m_fake->format(m_clipTyp, kMandelbrot).has_value());

    // The opening queues the reconcile only for what the archive still
    // holds and the device lacks.
    exchange::Auftragsliste& liste = exchange::Auftraege();
    EXPECT_EQ(archivZeile() > 0, w.mandelbrotZurueck) << listeText();
    // Whatever queued it, the run is the archive reconcile alone.
    liste.ListeLeeren();
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {texts::GetTextSprache(2584)};
    liste.Anfrage.ArchivAbgleichAuftrag = true;
    liste.Anfrage.GeraeteDatenAuftrag = true;
    ASSERT_GT(liste.DateienLaden(0, false), 0) << listeText();
    ASSERT_GT(archivZeile(), 0);

    // The row's status as the run leaves it (a done row leaves the list).
    std::string status;
    const auto vorher = liste.ZeileGeaendert;
    liste.ZeileGeaendert = [&, vorher](int z) {
        if (vorher)
            vorher(z);
        if (z >= 1 && z <= liste.Anzahl() && liste.Zeile(z).Auftrag.ArchivAbgleich)
            status = liste.Zeile(z).Zellen[exchange::Spalte::Status];
    };
    antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.Dateienbertragen1));
    exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
    const bool fertig = WartenBis([&] { return !lauf.Laeuft() && archivZeile() == 0; }, std::chrono::seconds(180));
    liste.ZeileGeaendert = vorher;
    ASSERT_TRUE(fertig) << listeText() << boxenText() << logText();
    ASSERT_EQ(status.rfind(texts::GetTextSprache(1590), 0), 0u) << status << "\n" << logText();

    EXPECT_FALSE(m_fake->format(m_clipTyp, kFremd).has_value()) << "the reconcile brought the deleted clip 105 back";
    EXPECT_EQ(m_fake->format(m_clipTyp, kMandelbrot).has_value(), w.mandelbrotZurueck) << logText();
    EXPECT_EQ(imKatalog(kFremd), "<none>");
    EXPECT_EQ(imKatalog(kMandelbrot) != "<none>", w.mandelbrotZurueck);

    // The next opening finds device and catalogue agreeing.
    beantworten([](TGeraeteSpeicherAblgeichen& d) { d.btnAbbrechen->click(); });
    f.menVerbindungTrennen->trigger();
    ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); },
                          std::chrono::seconds(120)))
        << boxenText();
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    EXPECT_EQ(m_gezeigt, 0) << boxenText();
    EXPECT_TRUE(m_zeilen.empty()) << (m_zeilen.empty() ? "" : m_zeilen.front().geraet.toStdString());
    delete m_wache;
}

INSTANTIATE_TEST_SUITE_P(Wahlen, E2EGeraetespeicherAbgleichArchiv,
                         ::testing::Values(ArchivFall{"MandelbrotLoeschen", 964, false},
                                           ArchivFall{"MandelbrotBehalten", 965, true}),
                         [](const ::testing::TestParamInfo<ArchivFall>& i) { return std::string(i.param.was); });

}  // namespace
}  // namespace kavro::kavroplan::test
