// A failed job sent again in the whole program against the simulated device:
// a clip whose device restarted as the clip ended, and an FTP job whose link
// script the server refused at the first login. Each row says why it failed,
// stays in the list, goes out with the next "Abarbeiten", and then the
// device's memory, the block and the catalogue agree: one item, under one
// number, once in its block.
#include "E2EGeraetFixture.h"

#include "common/GeraeteSpeicherSuche.h"
#include "common/PasswortScrambler.h"
#include "common/cDaten.h"
#include "support/TestFrist.h"
#include "devicelink/MediaTools.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/PlanDienste.h"
#include "ftpserver/FtpTestServer.h"

#include <atomic>
#include <regex>
#include <thread>

namespace kavro::kavroplan::test {
namespace {

using namespace std::chrono_literals;

class E2EErneutSendenTest : public E2EGeraetTest
{
protected:
    // The device files what it got before it confirms its length, at eight
    // megabytes a second: a clip of some 30 MB keeps it busy for seconds,
    // longer than an answer to plain data may take, within what the program
    // allows for filing.
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        cfg.filingBytesPerMs = 8192;
        // A replaced item's new version takes its number over, as the newer
        // devices do.
        cfg.renumberReplaces = true;
    }

    // The row of a queued job, by its name; nullptr when it is gone.
    static const exchange::AuftragsZeile* zeile(const std::string& name)
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (liste.Zeile(z).Zellen[exchange::Spalte::Name] == name)
                return &liste.Zeile(z);
        return nullptr;
    }
    static int zeilenNr(const std::string& name)
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (liste.Zeile(z).Zellen[exchange::Spalte::Name] == name)
                return z;
        return 0;
    }

    // A new block of the catalogue; its id.
    static std::int32_t neuerBlock(const std::string& name)
    {
        common::cBlock block;
        block.Neu = true;
        block.Name = name;
        block.Speichern();
        EXPECT_GT(block.BlockID, 0);
        return block.BlockID;
    }

    // Files queued into a block as a drop on its heading queues them.
    static void inBlockEinreihen(const std::vector<std::string>& eintraege, std::int32_t blockID, bool ftp)
    {
        exchange::Auftragsliste& liste = exchange::Auftraege();
        liste.UebertragungZuruecksetzen();
        liste.Anfrage.BlockID = blockID;
        liste.Anfrage.FtpAuftrag = ftp;
        liste.Anfrage.DateiListe = eintraege;
        ASSERT_GT(liste.DateienLaden(0, false), 0) << listeText();
    }

    // The DatenIDs of a block's rows, in their order.
    static std::vector<std::int32_t> blockInhalt(std::int32_t blockID)
    {
        common::cDatenBlock alle;
        alle.AlleLadenBlockID(blockID);
        std::vector<std::pair<std::int32_t, std::int32_t>> zeilen;
        for (const auto& r : alle.DatenBlockAlle)
            zeilen.emplace_back(r->Zeile, r->DatenID);
        std::sort(zeilen.begin(), zeilen.end());
        std::vector<std::int32_t> ids;
        for (const auto& [z, id] : zeilen)
            ids.push_back(id);
        return ids;
    }

    // The device's formats of a number (all types).
    std::vector<fakecoder::FakeFormat> formateMitNummer(std::int32_t nr) const
    {
        std::vector<fakecoder::FakeFormat> gefunden;
        for (fakecoder::FakeFormat& f : m_fake->formats())
            if (f.number == static_cast<std::uint32_t>(nr))
                gefunden.push_back(std::move(f));
        return gefunden;
    }

    std::string logText() const { return DateiText(m_installation.path() / "Data" / "Log.txt"); }
};

// The device restarts as a large clip ends: KavroSync sent it whole and the
// device holds it, but the program's reconnect finds the device gone. The
// row says "Keine Verb.", stays selected, and the next run sends the clip
// again under its number; the device confirms the clip only after filing it,
// which takes it seconds, and the program waits for that (it never takes the
// late answer for a failed send, never sends it again over UDP, never deletes
// what the device holds).
TEST_F(E2EErneutSendenTest, AClipWhoseDeviceRestartedAsItEndedGoesOutWithTheNextRun)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    const fs::path clip = m_home.path() / "Gross.mpg";
    ASSERT_TRUE(Mpeg2Clip(clip, 27));
    ASSERT_GT(fs::file_size(clip), 20u << 20) << "a clip the device takes seconds to file";
    const std::int32_t blockID = neuerBlock("Clips");
    inBlockEinreihen({clip.string()}, blockID, false);
    if (HasFatalFailure())
        return;

    // The device goes off once it holds the clip, before it confirms it: once
    // the clip's connection is open, the answer to its length waits.
    const std::size_t formateVorher = m_fake->formatCount();
    std::atomic<bool> aus{false};
    std::atomic<bool> aufhoeren{false};
    std::thread wache([&] {
        bool angehalten = false;
        while (!aufhoeren && !aus) {
            if (!angehalten && m_fake->tcpConnections() > 0) {
                m_fake->addFault({.command = 'A', .nth = 1, .times = 1, .action = fakecoder::FaultAction::DelayAnswer,
                                  .value = testsupport::FristMs(60s)});
                angehalten = true;
            }
            if (m_fake->formatCount() > formateVorher) {
                geraetAus();
                aus = true;
            }
            std::this_thread::sleep_for(2ms);
        }
    });
    uebertragen();
    aufhoeren = true;
    wache.join();
    ASSERT_TRUE(aus) << listeText() << logText();

    const exchange::AuftragsZeile* r = zeile("Gross");
    ASSERT_NE(r, nullptr) << listeText();
    EXPECT_FALSE(r->Auftrag.Erledigt);
    EXPECT_TRUE(r->Auftrag.Senden) << "the row stays selected for the next run";
    EXPECT_NE(r->Zellen[exchange::Spalte::Status].find(texts::GetTextSprache(903)), std::string::npos) << listeText();
    EXPECT_EQ(itemNummer("Gross"), 0);

    geraetAn();
    if (HasFatalFailure())
        return;
    antworten[texts::GetTextSprache(710)] = texts::kIdErzwingen;
    uebertragen();

    EXPECT_EQ(zeile("Gross"), nullptr) << listeText() << logText();
    const std::int32_t nr = itemNummer("Gross");
    ASSERT_GT(nr, 0) << listeText() << logText();
    const auto formate = formateMitNummer(nr);
    ASSERT_EQ(formate.size(), 1u);
    EXPECT_EQ(formate[0].name, "Gross");
    int gleichnamig = 0;
    for (const fakecoder::FakeFormat& f : m_fake->formats())
        gleichnamig += f.name == "Gross" ? 1 : 0;
    EXPECT_EQ(gleichnamig, 1) << "the device holds the clip once";
    EXPECT_TRUE(common::BildNrImGeraetespeicher(nr));
    EXPECT_EQ(blockInhalt(blockID), std::vector<std::int32_t>{nr});
    const std::string log = logText();
    EXPECT_EQ(log.find("No length-info"), std::string::npos) << log;
}

// An FTP job whose link script the server refused (its first login): the
// row keeps its placeholder's number and says why it failed. The operator
// ticks it again (the number is its own, no "already used"), even after
// clearing the number; the next run replaces the placeholder under that
// number and passes the script on. The device holds one placeholder, the
// catalogue one item, the block one row.
TEST_F(E2EErneutSendenTest, AnFtpJobWhoseScriptWasRefusedGoesOutAgainUnderItsPlaceholder)
{
    const fs::path wurzel = m_home.path() / "ftp";
    fs::create_directories(wurzel);
    kavro::test::FtpTestServer server;
    server.VerweigerteAnmeldungen = 1;
    ASSERT_TRUE(server.Starten(wurzel, "xant", "pw-xant")) << server.Fehler();
    // The device's account for link scripts, as its INI holds it (the
    // opening fetches that INI).
    const std::string ini = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\n[SendeplanAktuell]\r\nUhrzeit=-1\r\n"
                            "[XANT]\r\nAdresse=127.0.0.1\r\nUser=xant\r\nPass=" +
                            common::PasswortVerschluesseln("pw-xant").value() + "\r\nPort=" +
                            std::to_string(server.Port()) + "\r\nPassive=1\r\n";
    m_fake->putFile(std::to_string(kAlpha) + ".ini", {ini.begin(), ini.end()});

    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    // The file is dragged from the FTP panel's connection to a media server
    // (what the service fetches later; the panel gives the job its account).
    exchange::Dienste().KatalogFtpVerbindung = [] {
        return exchange::KatalogFtp{"media.example.org", "anna", "geheim", 21, "in"};
    };
    const std::int32_t blockID = neuerBlock("Ftp");
    inBlockEinreihen({"film.mpg"}, blockID, true);
    if (HasFatalFailure())
        return;
    boxen.clear();
    uebertragen();

    EXPECT_TRUE(boxGezeigt(1773)) << boxenText();
    const int z = zeilenNr("film");
    ASSERT_GT(z, 0) << listeText();
    exchange::AuftragsZeile& r = exchange::Auftraege().Zeile(z);
    EXPECT_TRUE(r.Auftrag.Fehler);
    EXPECT_FALSE(r.Auftrag.Erledigt);
    EXPECT_EQ(r.Zellen[exchange::Spalte::Status].rfind(texts::GetTextSprache(1773), 0), 0u) << listeText();
    const auto platzhalter = exchange::NrAusZelle(r.Zellen[exchange::Spalte::Nr]);
    ASSERT_TRUE(platzhalter) << listeText();
    EXPECT_EQ(formateMitNummer(*platzhalter).size(), 1u);

    // The operator ticks the row: it is selected (the number is its own
    // placeholder's, not "already used"). Clearing the number then changes
    // nothing: the row keeps its placeholder.
    if (!r.Auftrag.Senden)
        exchange::AuswahlUmschalten(exchange::Auftraege(), z);
    EXPECT_TRUE(r.Auftrag.Senden) << listeText();
    EXPECT_NE(r.Zellen[exchange::Spalte::Status], texts::GetTextSprache(951));
    r.Zellen[exchange::Spalte::Nr].clear();
    uebertragen();

    EXPECT_EQ(zeile("film"), nullptr) << listeText() << boxenText() << logText();
    std::vector<fs::path> skripte;
    for (const auto& e : fs::directory_iterator(wurzel))
        if (e.path().filename().string().rfind("LinkScript", 0) == 0)
            skripte.push_back(e.path());
    ASSERT_EQ(skripte.size(), 1u) << logText();
    const std::string skript = DateiText(skripte[0]);
    EXPECT_NE(skript.find("/M:" + std::to_string(kAlpha) + "," + std::to_string(*platzhalter) + "\r\n"),
              std::string::npos)
        << skript;
    const auto formate = formateMitNummer(*platzhalter);
    ASSERT_EQ(formate.size(), 1u) << "one placeholder, replaced";
    common::cDaten item;
    EXPECT_TRUE(item.LadenDatenID(*platzhalter));
    EXPECT_EQ(item.Name, "film");
    EXPECT_EQ(itemNummer("film"), *platzhalter);
    EXPECT_EQ(blockInhalt(blockID), std::vector<std::int32_t>{*platzhalter});
    EXPECT_TRUE(common::BildNrImGeraetespeicher(*platzhalter));
}

// The device's link-script account is on a full disk: the server takes the
// script's name and refuses its bytes ("452 ... No space left on device").
// The box and the row name that answer, no empty script stays on the
// account, and once the server has room again the next run passes the job
// on as the account's first script.
TEST_F(E2EErneutSendenTest, AFullServerIsNamedAndKeepsNoEmptyScript)
{
    const fs::path wurzel = m_home.path() / "ftp";
    fs::create_directories(wurzel);
    kavro::test::FtpTestServer server;
    server.FreieBytes = 0;
    ASSERT_TRUE(server.Starten(wurzel, "xant", "pw-xant")) << server.Fehler();
    const std::string ini = "[KavroDeck]\r\nSendeplandatenaustausch=1\r\n[SendeplanAktuell]\r\nUhrzeit=-1\r\n"
                            "[XANT]\r\nAdresse=127.0.0.1\r\nUser=xant\r\nPass=" +
                            common::PasswortVerschluesseln("pw-xant").value() + "\r\nPort=" +
                            std::to_string(server.Port()) + "\r\nPassive=0\r\n";
    m_fake->putFile(std::to_string(kAlpha) + ".ini", {ini.begin(), ini.end()});

    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    exchange::Dienste().KatalogFtpVerbindung = [] {
        return exchange::KatalogFtp{"media.example.org", "anna", "geheim", 21, "in"};
    };
    const std::int32_t blockID = neuerBlock("Voll");
    inBlockEinreihen({"clip.mpg"}, blockID, true);
    if (HasFatalFailure())
        return;
    boxen.clear();
    uebertragen();

    const std::string antwort = "452 Transfer aborted. No space left on device.";
    EXPECT_TRUE(boxGezeigt(1773)) << boxenText();
    EXPECT_NE(boxenText().find(antwort), std::string::npos) << boxenText();
    EXPECT_EQ(boxenText().find("timeout"), std::string::npos) << boxenText();
    const int z = zeilenNr("clip");
    ASSERT_GT(z, 0) << listeText();
    exchange::AuftragsZeile& r = exchange::Auftraege().Zeile(z);
    EXPECT_EQ(r.Zellen[exchange::Spalte::Status], texts::GetTextSprache(1773) + " " + antwort) << listeText();
    const auto dateien = [&wurzel] {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(wurzel))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    };
    EXPECT_EQ(dateien(), std::vector<std::string>{}) << "no empty script on the account";

    // The server has room again, on the same address.
    const int port = server.Port();
    server.Stoppen();
    server.FreieBytes = -1;
    ASSERT_TRUE(server.Starten(wurzel, "xant", "pw-xant", port)) << server.Fehler();
    if (!r.Auftrag.Senden)
        exchange::AuswahlUmschalten(exchange::Auftraege(), z);
    boxen.clear();
    uebertragen();
    EXPECT_EQ(zeile("clip"), nullptr) << listeText() << boxenText() << logText();
    EXPECT_EQ(dateien(), std::vector<std::string>{"LinkScript.000"});
    EXPECT_NE(DateiText(wurzel / "LinkScript.000").find("clip"), std::string::npos);
}

}  // namespace
}  // namespace kavro::kavroplan::test
