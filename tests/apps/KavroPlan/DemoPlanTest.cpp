// The plan KavroDemo writes for "./kavro run", read as the program and the
// simulated device read it: the device holds each item as a send puts it
// there, the device memory and the catalogue agree (the comparison after
// opening the plan proposes nothing, so nothing rewrites the items' times),
// each block lasts what its rows say, and the device keeps each picture on
// air for its time in the block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "DemoQuellen.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/FileTransfer.h"
#include "planner/weekplan/GeraetespeicherVergleich.h"
#include "platform/Process.h"
#include "support/fakecoder/FakePlayout.h"

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class DemoPlanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        common::Zustand().reset();
        m_ordner = fs::temp_directory_path() / ("kavro-demoplan-" + std::to_string(::getpid()));
        fs::remove_all(m_ordner);
        m_items = demoQuellen(m_ordner / "inhalt");
        ASSERT_EQ(m_items.size(), 4u) << "ffmpeg made no demo content";
        std::vector<std::string> argumente = {(m_ordner / "Device").string(), (m_ordner / "Device.state").string(),
                                              "--archive=" + (m_ordner / "Archiv").string()};
        argumente.insert(argumente.end(), m_items.begin(), m_items.end());
        const auto lauf = platform::runProcess(KAVRODEMO_PROGRAMM, argumente);
        ASSERT_TRUE(lauf.ok()) << lauf.error().text;
        ASSERT_EQ(lauf.value().exitCode, 0) << lauf.value().err;

        // The tables as the device holds them, bound as the program's data form.
        m_form = std::make_unique<common::TDataSets>(m_ordner / "Arbeit");
        m_form->DataSetDateinamenSetzen(m_ordner / "Device");
        for (auto* d : {&m_form->dSetThumbs(), &m_form->dSetVerzeichnis(), &m_form->dSetDaten(), &m_form->dSetBlock(),
                        &m_form->dSetDatenBlock(), &m_form->dSetBlockZeit(), &m_form->dSetDatenVerzeichnis()}) {
            const auto ok = d->loadFromFile();
            ASSERT_TRUE(ok.ok()) << d->fileName() << ": " << ok.error().text;
        }
        common::DatenFormSetzen(m_form.get());
        // The device memory list as the device lists it (the archive keeps the
        // list of the last fetch).
        common::GeraetespeicherDateiInArray(m_ordner / "Archiv" / "Data" / common::GeraetespeicherDatei,
                                            common::Zustand().Geraetespeicher);
        ASSERT_EQ(common::Zustand().Geraetespeicher.size(), 4u);
    }

    void TearDown() override
    {
        common::DatenFormSetzen(nullptr);
        m_form.reset();
        common::Zustand().reset();
        std::error_code ec;
        fs::remove_all(m_ordner, ec);
    }

    std::int32_t blockID(const std::string& name) const
    {
        common::cBlock b;
        b.AlleLaden();
        for (const auto& e : b.Bloecke)
            if (e->Name == name)
                return e->BlockID;
        ADD_FAILURE() << "no block " << name;
        return 0;
    }

    // The frame count the device list gives an item.
    static std::int32_t listenFrames(std::int32_t nr)
    {
        for (const common::DatenArray& e : common::Zustand().Geraetespeicher)
            if (e.BildNr == nr)
                return e.Frames;
        ADD_FAILURE() << "no list entry " << nr;
        return 0;
    }

    fs::path m_ordner;
    std::vector<std::string> m_items;
    std::unique_ptr<common::TDataSets> m_form;
};

// The device holds each item byte for byte as a send of its file puts it on
// a device (its own form, not the file), and both memory lists in the
// archive give the size it holds: a slave reconcile judges its copies by
// that size, so a list of the files' sizes would send every clip again on
// every run.
TEST_F(DemoPlanTest, TheDeviceHoldsWhatASendPutsThereAndTheListsSaySo)
{
    common::PDatenArray archivListe;
    common::GeraetespeicherDateiInArray(m_ordner / "Archiv" / "Data" / common::GeraetespeicherArchivDatei, archivListe);
    ASSERT_EQ(archivListe.size(), common::Zustand().Geraetespeicher.size());
    devicelink::test::FakeDevice geraet(fakecoder::simulatedDevice());
    auto link = geraet.connect();
    ASSERT_TRUE(link && link->LoggedIn);
    for (std::size_t n = 0; n < m_items.size(); ++n) {
        const common::DatenArray& e = common::Zustand().Geraetespeicher[n];
        SCOPED_TRACE(e.BildNr);
        const fs::path quelle = m_ordner / "inhalt" / ("0" + std::to_string(e.BildNr) + ".mpg");
        devicelink::FormatJob job;
        job.VideoTitle = e.Name;
        ASSERT_TRUE(devicelink::SendFrmtBig(*link, quelle, static_cast<std::uint32_t>(e.BildNr), &job,
                                            common::BildNrKodieren(e.GrafikFormat, e.SubNr, e.FrameRateCode), 14));
        const auto gesendet = geraet.fake.format(14, static_cast<std::uint32_t>(e.BildNr));
        ASSERT_TRUE(gesendet.has_value());
        std::ifstream datei(m_ordner / "Device" / "formats" / "14" / std::to_string(e.BildNr), std::ios::binary);
        const std::string demo{std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(demo == std::string(gesendet->data.begin(), gesendet->data.end()))
            << "the demo device holds " << demo.size() << " bytes, a send puts " << gesendet->data.size();
        EXPECT_NE(demo.size(), fs::file_size(quelle)) << "the device form is not the file";
        EXPECT_EQ(e.Frames, job.Ergebnis);
        // The lists count kibibytes; the device's own rounding.
        EXPECT_LE(std::abs(static_cast<std::int64_t>(e.Groesse) - static_cast<std::int64_t>(demo.size() / 1024)), 1)
            << e.Groesse;
        EXPECT_EQ(archivListe[n].BildNr, e.BildNr);
        EXPECT_EQ(archivListe[n].Groesse, e.Groesse);
        EXPECT_EQ(archivListe[n].Frames, e.Frames);
    }
}

// What the device lists is what the catalogue holds: opening the plan finds
// nothing to reconcile, which would otherwise rewrite the items' times in
// every block from the device's frame counts.
TEST_F(DemoPlanTest, DeviceMemoryAndCatalogueAgree)
{
    // The device's own memory (the simulated device's state) lists the same
    // content numbers as the list the archive keeps.
    std::map<std::int32_t, std::int32_t> woerter;
    std::ifstream state(m_ordner / "Device.state");
    for (std::string zeile; std::getline(state, zeile);) {
        std::istringstream in(zeile);
        std::string art;
        int typ = 0, nr = 0, wort = 0;
        if (in >> art >> typ >> nr >> wort && art == "format")
            woerter[nr] = wort;
    }
    ASSERT_EQ(woerter.size(), 4u);
    for (const common::DatenArray& e : common::Zustand().Geraetespeicher) {
        SCOPED_TRACE(e.BildNr);
        EXPECT_EQ(woerter[e.BildNr], common::BildNrKodieren(e.GrafikFormat, e.SubNr, e.FrameRateCode));
        EXPECT_EQ(e.Grafik, e.BildNr == 101 || e.BildNr == 102);
    }

    common::cDaten alle;
    alle.AlleLaden();
    std::vector<planner::weekplan::KatalogDatei> katalog;
    for (const auto& d : alle.AlleDaten)
        katalog.push_back({d->DatenID, d->Name, d->BildNr, d->Zeit, d->Grafik, d->Video, d->SubNr, d->Format});
    ASSERT_EQ(katalog.size(), 4u);
    bool geaendert = false;
    const auto vorschlaege =
        planner::weekplan::GeraeteSpeicherVergleich(common::Zustand().Geraetespeicher, katalog, geaendert);
    for (const auto& v : vorschlaege)
        ADD_FAILURE() << v.DatenID << " " << v.GeraetName << ": " << v.Grund;
    EXPECT_FALSE(geaendert);
}

// Each block lasts the sum of its rows' times (the pictures' time in the
// block, not their files' frame counts), and picture rows carry the picture
// digit.
TEST_F(DemoPlanTest, BlocksLastWhatTheirRowsSay)
{
    struct Fall
    {
        const char* block;
        std::int32_t dauer;
        bool bilder;
    };
    // The clips last what the device measured of them.
    ASSERT_EQ(listenFrames(103), kTestclipFrames);
    ASSERT_EQ(listenFrames(104), kMandelbrotFrames);
    for (const Fall& f :
         {Fall{"Demo Bilder", 2 * 250, true}, Fall{"Demo Clips", kTestclipFrames + kMandelbrotFrames, false}}) {
        SCOPED_TRACE(f.block);
        common::cDatenBlock zeilen;
        zeilen.AlleLadenBlockID(blockID(f.block));
        EXPECT_EQ(zeilen.Dauer, f.dauer);
        ASSERT_EQ(zeilen.DatenBlockAlle.size(), 2u);
        for (const auto& z : zeilen.DatenBlockAlle) {
            EXPECT_EQ(z->ZeileFlag, f.bilder) << z->DatenID;
            EXPECT_EQ(z->Grafik, f.bilder) << z->DatenID;
        }
    }
}

// The simulated device plays the demo's script: within a start of "Demo
// Bilder" each picture stays on air for its time in the block, then the next
// follows, and the block begins again after the sum of both.
TEST_F(DemoPlanTest, PicturesStayOnAirForTheirTimeInTheBlock)
{
    std::ifstream datei(m_ordner / "Device" / "@PlaySCR.act", std::ios::binary);
    std::stringstream text;
    text << datei.rdbuf();
    const fakecoder::PlayScript script = fakecoder::parsePlayScript(text.str());
    const auto frames = [](std::uint32_t nr) -> std::uint32_t {
        for (const common::DatenArray& e : common::Zustand().Geraetespeicher)
            if (static_cast<std::uint32_t>(e.BildNr) == nr)
                return static_cast<std::uint32_t>(e.Frames);
        return 0;
    };
    // Monday 14.12.2026, "Demo Bilder" starts at 06:00.
    const sys_seconds montag = sys_days{year{2026} / December / 14};
    const sys_seconds start = montag + hours{6};
    common::cDatenBlock zeilen;
    zeilen.SetSortierung("Zeile", false);
    zeilen.AlleLadenBlockID(blockID("Demo Bilder"));
    ASSERT_EQ(zeilen.DatenBlockAlle.size(), 2u);

    // The runs of one item on air over two passes of the block.
    std::vector<std::pair<std::uint32_t, std::int64_t>> laeufe;
    for (int s = 0; s < 2 * zeilen.Dauer / 25; ++s) {
        const fakecoder::PlayerNow jetzt = fakecoder::playoutAt(script, montag, start + seconds{s}, frames);
        ASSERT_EQ(jetzt.state, fakecoder::PlayerNow::kPlaying) << s;
        if (laeufe.empty() || laeufe.back().first != jetzt.item)
            laeufe.push_back({jetzt.item, 0});
        ++laeufe.back().second;
    }
    ASSERT_EQ(laeufe.size(), 4u);
    for (std::size_t i = 0; i < laeufe.size(); ++i) {
        const auto& z = zeilen.DatenBlockAlle[i % 2];
        EXPECT_EQ(laeufe[i].first, static_cast<std::uint32_t>(z->DatenID)) << i;
        EXPECT_EQ(laeufe[i].second * 25, z->ZeitBlock) << i;
    }
}

}  // namespace
}  // namespace kavro::kavroplan::test
