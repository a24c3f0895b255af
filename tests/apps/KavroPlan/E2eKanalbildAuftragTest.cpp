// The channel-picture job end to end: the whole program, offscreen, with the
// installed KavroLink and converters, opens the plan of a device that edits
// plan and teletext; its own page file (named by the device's number) holds
// page 100 "Nachrichten" marked as a channel picture, and the formula names
// that file. "Kanalbilder erzeugen" and the transfer run then put the page's
// picture on the device as the item "p100s00 Nachrichten".
#include "support/PlanProgrammFixture.h"

#include "FakeCoder.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "devicelink/PlayStatus.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "teletext/TafelSatz.h"
#include "teletext/ZtDef.h"

#include <QAction>
#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;

// A device of one MPEG-2 player that carries teletext, in stand-by.
std::vector<std::uint8_t> status()
{
    devicelink::RPlayStatus p;
    p.PlanByte = 1;
    p.Status = 1;
    p.ScriptID = 0xFFFF;
    p.ClusterBits = 30;
    p.SeitenAnzahl = 1200;
    p.Betriebsart = 1;
    p.SlotWoerter[1] = 0x1F;
    p.SlotWoerter[4] = 0x1F | (2u << 16);
    return devicelink::writePlayStatus(p);
}

class E2eKanalbildAuftrag : public PlanProgrammTest
{
protected:
    void SetUp() override
    {
        PlanProgrammTest::SetUp();
        fakecoder::FakeConfig c;
        c.customerNr = 4711;
        c.deviceType = 205;
        c.firmware = 0x0500;
        c.playStatus = {status()};
        m_fake = std::make_unique<fakecoder::FakeCoder>(c);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        const std::string ini = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_fake->putFile("4711.ini", {ini.begin(), ini.end()});

        const fs::path inst = m_installation.path();
        fs::create_directories(inst / "Archiv" / "Data");
        fs::create_directories(inst / "App" / "KavroPage");
        for (const char* datei : {"LeerZTW.ZT", "Standard.jpg", "ZT.FON"}) {
            std::error_code ec;
            fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / datei, inst / "App" / datei, ec);
        }
        einrichten({.geraete = {{.nr = 4711, .name = "Studio", .ip = m_fake->address(), .timeOut = 10,
                                 .offline = false, .videotext = true, .duplikatpfad = inst / "Archiv"}},
                    .programme = {{"KavroLink", KAVROLINK_PROGRAMM},
                                  {"KavroConv", KAVROCONV_PROGRAMM},
                                  {"KavroMux", KAVROMUX_PROGRAMM}},
                    .einstellungen = "KanalbildPause=0\r\n"});

        // The device's own page file, saved under its number: page 100 with
        // a title, offered as a channel picture.
        teletext::TafelSatz s;
        s.Version = teletext::kVersionAndere;
        s.TafelNr = 100;
        s.UnterNr = 0;
        s.Flags = teletext::flag::Kanalbild;
        s.DatumBis = 0xFFFF;
        s.Text.fill(' ');
        for (std::size_t r = 0; r < 23; ++r)
            s.Text[r * 40] = 0x1B;
        const std::string zeile = "Nachrichten des Tages";
        std::copy(zeile.begin(), zeile.end(), s.Text.begin() + 41);
        s.Titel = teletext::MakeTitel("Nachrichten");
        const auto bytes = teletext::WriteTafelSatz(s);
        std::ofstream(inst / "App" / "KavroPage" / "4711.ztw", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void TearDown() override
    {
        PlanProgrammTest::TearDown();
        if (m_fake)
            m_fake->stop();
    }

    // The program's logs and the transfer list's rows, for failure messages.
    std::string logText() const
    {
        std::string t;
        for (const fs::path& p :
             {m_installation.path() / "Data" / "Log.txt", m_installation.path() / "Data" / "4711" / "Log.txt"}) {
            std::ifstream log(p, std::ios::binary);
            t += std::string{std::istreambuf_iterator<char>(log), {}};
        }
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            t += "row " + std::to_string(z) + ": " + liste.Zeile(z).Zellen[exchange::Spalte::Name] + " | " +
                 liste.Zeile(z).Zellen[exchange::Spalte::Status] + "\n";
        return t;
    }

    std::unique_ptr<fakecoder::FakeCoder> m_fake;
};

TEST_F(E2eKanalbildAuftrag, AFlaggedPageOfTheDevicesOwnPageFileBecomesAnItemOnTheDevice)
{
    TfSendeliste& f = starten({.meldungen = true});
    waehlen("4711", Qt::MatchContains);
    f.menVerbinden->trigger();
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_TRUE(common::Zustand().oKavro.VideotextBearbeiten);
    // The formula names the device's own page file, as the settings write it.
    common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "4711");

    exchange::Auftraege().ListeLeeren();
    ASSERT_TRUE(f.menKanalbildErzeugen->isEnabled());
    f.menKanalbildErzeugen->trigger();
    ASSERT_EQ(exchange::Auftraege().Anzahl(), 1);
    ASSERT_TRUE(f.Dateienbertragen1->isEnabled());
    f.Dateienbertragen1->trigger();
    exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
    ASSERT_TRUE(WartenBis([&] { return !lauf.Laeuft(); })) << boxenText();

    common::cDaten alle;
    alle.AlleLaden();
    std::int32_t nummer = 0;
    for (const auto& d : alle.AlleDaten)
        if (d->Name == "p100s00 Nachrichten")
            nummer = d->DatenID;
    ASSERT_GT(nummer, 0) << boxenText() << logText();
    bool aufGeraet = false;
    for (const fakecoder::FakeFormat& ff : m_fake->formats()) {
        if (ff.number != static_cast<std::uint32_t>(nummer))
            continue;
        aufGeraet = true;
        EXPECT_EQ(ff.name.rfind("p100s00", 0), 0u) << ff.name;
        EXPECT_FALSE(ff.data.empty());
    }
    EXPECT_TRUE(aufGeraet) << logText();
}

}  // namespace
}  // namespace kavro::kavroplan::test
