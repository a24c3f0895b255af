// The interpreter without a window, against the fake device on loopback.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "support/fakecoder/FakeCoder.h"

#include <gtest/gtest.h>

namespace kavro::kavrolink {
namespace {

using test::lies;
using test::schreibe;
using test::TempDir;

// Each test gets its own fake device on loopback, a temporary folder and an interpreter. Results
// are read from three sides: the interpreter's last message and exit code, the state of the fake
// device, and the files in the folder.
class LinkLaufTest : public ::testing::Test {
protected:
    // The device must be running before a test builds its link line, because linkZeile() asks it
    // for its port.
    void SetUp() override {
        fakecoder::FakeConfig cfg;
        cfg.customerNr = 0;  // a run without "/AA" logs in with customer number 0
        fake_ = std::make_unique<fakecoder::FakeCoder>(cfg);
        ASSERT_TRUE(fake_->start());
    }
    // Port numbers above 255 after the colon are the device port itself.
    std::string linkZeile() const { return "/L:U127.0.0.1:" + std::to_string(fake_->udpPort()); }
    // The file exists only after a run with "/p1", so tests that read it must include that line.
    std::string protokoll() const { return lies(tmp_.path() / "LkProt.txt"); }

    TempDir tmp_;
    std::unique_ptr<fakecoder::FakeCoder> fake_;
    LinkLauf lauf_{{}, tmp_.path() / "LkProt.txt"};
};

TEST_F(LinkLaufTest, OhneArgumentMeldetErUndSetztDenFehler) {
    // An empty list is refused with false. A list whose commands fail still returns true and shows
    // the failure in exitCode().
    EXPECT_FALSE(lauf_.ausfuehren({}));
    EXPECT_EQ(lauf_.meldung(), " No Parameter !");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, ProtokollNurMitP1) {
    ASSERT_TRUE(lauf_.ausfuehren({"/D:30"}));
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "LkProt.txt"));
    // "/P0" switches the protocol off again in the middle of the list, so the delay of 30 is
    // logged and the one of 40 is not.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/D:30", "/P0", "/D:40"}));
    const std::string p = protokoll();
    EXPECT_NE(p.find(": ----- KavroLink Version: 3.01 by Halvern -----\r\n"), std::string::npos);
    EXPECT_NE(p.find(": Transmit Delay : 30\r\n"), std::string::npos);
    EXPECT_EQ(p.find("Transmit Delay : 40"), std::string::npos);
    EXPECT_EQ(lauf_.exitCode(), 0);
}

TEST_F(LinkLaufTest, DelayWerteAusserhalbGeben20) {
    // Valid values run from 1 to 200. Anything else, text and an empty value included, gives the
    // default 20 and is not moved to the nearest limit: 500 becomes 20, not 200.
    const std::pair<const char*, int> faelle[] = {{"/D:0", 20}, {"/D:500", 20}, {"/D:abc", 20}, {"/D:", 20},
                                                  {"/D:1", 1},  {"/D:200", 200}, {"/D:55", 55}};
    for (const auto& [zeile, wert] : faelle) {
        lauf_.ausfuehren({zeile});
        EXPECT_EQ(lauf_.timeOutUnit(), wert) << zeile;
    }
}

TEST_F(LinkLaufTest, GeraetebefehlOhneLinkIstNichtVerbunden) {
    ASSERT_TRUE(lauf_.ausfuehren({"/LD"}));
    EXPECT_EQ(lauf_.aktion(), "CMD (/LD)");
    EXPECT_EQ(lauf_.meldung(), "Coder not Connected!");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, UnbekannterLinkBuchstabeLaesstKeinenLink) {
    // A wrong link letter does not stop the run. "/LE" is still tried and fails for want of a
    // link, which is why both texts are in the protocol.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/L:Q", "/LE"}));
    const std::string p = protokoll();
    EXPECT_NE(p.find("Wrong param (Q)"), std::string::npos);
    EXPECT_NE(p.find("Coder not Connected!"), std::string::npos);
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, UnerreichbaresGeraetBleibtUnverbunden) {
    fake_->stop();
    ASSERT_TRUE(lauf_.ausfuehren({"/D:2", linkZeile(), "/LD"}));
    EXPECT_EQ(lauf_.meldung(), "Coder not Connected!");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, SendetLaedtListetUndStelltDieUhr) {
    const std::string datei = tmp_ / "Play.txt";
    schreibe(datei, "hello device");
    // Three entries in index 0, which "/GF:0" writes as one line each; hence the three line ends
    // counted below.
    fake_->addSyntheticIndex(0, 3);
    const std::string index = tmp_ / "Idx.txt";
    // One login serves the whole list: the link stays open from the first line until the run ends,
    // and the exit code is 0 only if none of the commands failed.
    ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), "/A:" + datei + ",PLAY.TXT", "/LD", "/GF:0," + index, "/@"}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    const auto gesendet = fake_->file("PLAY.TXT");
    ASSERT_TRUE(gesendet.has_value());
    EXPECT_EQ(std::string(gesendet->begin(), gesendet->end()), "hello device");
    EXPECT_GE(fake_->requests('p'), 1u);
    EXPECT_FALSE(fake_->clockText().empty());
    const std::string liste = lies(index);
    EXPECT_EQ(std::count(liste.begin(), liste.end(), '\n'), 3);
}

TEST_F(LinkLaufTest, FehlgeschlageneGeraetebefehleSetzenDenFehler) {
    // A file the device does not have: a failed command, so the run ends with exit code 1.
    ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), "/E:MISSING.TXT"}));
    EXPECT_EQ(lauf_.meldung(), "not found");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, FormatBefehlePruefenTypUndNummer) {
    // Each line fails at a different point: type 1 is not accepted, "x" is not a number, and "Q"
    // is not a known letter after "/F". The link is opened first so that the missing connection is
    // not what gets reported.
    const std::pair<const char*, const char*> faelle[] = {
        {"/FD1:5", "Wrong parm: /FD1:5"},
        {"/FD0:x", "Wrong parm: /FD0:x"},
        {"/FQ0:5", "Wrong sub-CMD: /FQ0:5"},
    };
    for (const auto& [zeile, text] : faelle) {
        ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), zeile}));
        EXPECT_EQ(lauf_.meldung(), text) << zeile;
    }
}

TEST_F(LinkLaufTest, SendeClipOhneNummerBeendetDenLauf) {
    // A missing clip number ends the whole run, not just this command: "/D:33" never reaches the
    // protocol. ausfuehren still returns true.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", linkZeile(), "/SF:clip.mpg", "/D:33"}));
    EXPECT_EQ(lauf_.meldung(), "No Clip Nr in Parameter");
    EXPECT_EQ(protokoll().find("/D:33"), std::string::npos);
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST(LinkSeiten, SeitenargumentWirdHexadezimalGelesen) {
    // The page is read as hexadecimal into the low 16 bits, the sub-page as decimal into the bits
    // above. "8FF.12" gives 0xC for the 12 and so 0xC08FF; "160.99" gives 0x63 and so 0x630160.
    // Pages need three digits, so "FF" and "1000" give no key.
    const std::pair<const char*, std::optional<std::uint32_t>> faelle[] = {
        {"150", 0x150u}, {"1A0", 0x1A0u}, {"100.3", 0x30100u}, {"8FF.12", 0xC08FFu},
        {"160.03", 0x30160u}, {"160.99", 0x630160u},
        {"FF", std::nullopt}, {"1000", std::nullopt}, {"abc.x", std::nullopt}, {"", std::nullopt},
        // A sub-page has at most two digits: "100" is not sub-page 10.
        {"160.100", std::nullopt}, {"160.010", std::nullopt}, {"160.", std::nullopt}, {"160.-1", std::nullopt}};
    for (const auto& [arg, key] : faelle) EXPECT_EQ(seitenKey(arg), key) << arg;
}

TEST_F(LinkLaufTest, SeiteGehtZumGeraetUndKommtZurueck) {
    // 960 bytes are 24 rows of 40 characters. The first row does not come back as sent, so the
    // bytes under test start at 40.
    std::string bild(960, 'A');
    bild[40] = static_cast<char>(200);  // above 191: becomes a blank
    bild[41] = 27;                      // escape: becomes a blank
    bild[43] = static_cast<char>(0x9F);  // keeps its low 7 bits
    schreibe(tmp_.path() / "seite.bin", bild);
    const std::string zurueck = tmp_ / "zurueck.bin";
    ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), "/SP:150.2," + (tmp_ / "seite.bin") + ",3",
                                  "/GP:150.2," + zurueck}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    const std::string geholt = lies(zurueck);
    ASSERT_EQ(geholt.size(), 960u);
    // The page number is stored low byte first: 0x150 gives 0x50 and then 0x01. The sub-page 2
    // follows, and after it the 3 given as last argument of "/SP:".
    EXPECT_EQ(static_cast<unsigned char>(geholt[0]), 0x50);
    EXPECT_EQ(static_cast<unsigned char>(geholt[1]), 0x01);
    EXPECT_EQ(static_cast<unsigned char>(geholt[2]), 2);
    EXPECT_EQ(static_cast<unsigned char>(geholt[3]), 3);
    EXPECT_EQ(geholt[40], ' ');
    EXPECT_EQ(geholt[41], ' ');
    // 0x9F is 159, not above 191, so it is not blanked but loses its top bit: 0x9F & 0x7F is 0x1F.
    EXPECT_EQ(static_cast<unsigned char>(geholt[43]), 0x1F);
    // The 916 bytes from position 44 to the end are plain letters and must come through unchanged.
    EXPECT_EQ(geholt.substr(44), std::string(916, 'A'));
}

// A page the device does not have writes no file, and a file of that name
// from before stays as it was.
TEST_F(LinkLaufTest, FehlendeSeiteSchreibtKeineDatei) {
    const std::string neu = tmp_ / "neu.bin";
    const std::string alt = tmp_ / "alt.bin";
    schreibe(alt, "old page");
    for (const auto& datei : {neu, alt}) {
        ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), "/GP:777," + datei}));
        EXPECT_EQ(lauf_.meldung(), "Page not found !");
        EXPECT_EQ(lauf_.exitCode(), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(neu));
    EXPECT_EQ(lies(alt), "old page");
    // Only alt.bin may be in the folder. There is no protocol file to count, because these runs
    // have no "/p1".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.path()), {}), 1) << "a work file was left";
}

// A page argument that does not parse is refused by every page command
// before anything reaches the link: no page of another number is read,
// written or deleted in its place.
TEST_F(LinkLaufTest, UnlesbareSeitennummerWirdAbgelehnt) {
    schreibe(tmp_.path() / "seite.bin", std::string(960, 'Q'));
    // 1042 bytes is the size of a whole record, so "/SW:" can only be refused for its page number
    // and not for the file.
    schreibe(tmp_.path() / "satz.rec", std::string(1042, 0));
    ASSERT_TRUE(lauf_.ausfuehren({"/L:C" + (tmp_ / "lokal"), "/SP:150," + (tmp_ / "seite.bin")}));
    ASSERT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    // Snapshot of the page file with page 150 in it; every refused command must leave it identical
    // byte for byte.
    const std::string vorher = lies(tmp_.path() / "lokal.ZTW");
    const std::string ziel = tmp_ / "ziel.bin";
    // Covers a digit that is not hexadecimal, one digit too many, no digits at all, an empty
    // argument and an unreadable sub-page.
    for (const std::string seite : {"15x", "1500", "zzz", "", "150.x"}) {
        const std::vector<std::string> befehle = {
            "/GP:" + seite + "," + ziel, "/GW:" + seite + "," + ziel, "/SP:" + seite + "," + (tmp_ / "seite.bin"),
            "/SW:" + seite + "," + (tmp_ / "satz.rec"), "/DP:" + seite};
        for (const auto& befehl : befehle) {
            // The page before names 150: a refused line must not fall back on it.
            ASSERT_TRUE(lauf_.ausfuehren({"/L:F" + (tmp_ / "lokal.ZTW"), "/GP:150," + ziel, befehl, "/D:33"}));
            EXPECT_EQ(lauf_.meldung(), "Wrong page number: " + seite) << befehl;
            EXPECT_EQ(lauf_.exitCode(), 1) << befehl;
            EXPECT_EQ(lauf_.timeOutUnit(), 33) << befehl << ": the run goes on";
            EXPECT_EQ(lies(tmp_.path() / "lokal.ZTW"), vorher) << befehl;
        }
    }
}

TEST_F(LinkLaufTest, SeitenloeschenNurInLokalerDatei) {
    // The link here goes to a device, and deleting pages is refused there. The refusal appears in
    // aktion(), and unlike a missing clip number it does not end the run.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", linkZeile(), "/DP:150", "/D:33"}));
    EXPECT_EQ(lauf_.aktion(), "Delete ZtPage nur aus lokaler ZTW-Datei möglich");
    EXPECT_EQ(lauf_.timeOutUnit(), 33);  // the run goes on
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkLaufTest, FormatIndexMitZiffer8SchreibtPlaylistZeilen) {
    // The digit 8 after "/GF:" stands for index 140, so the entries have to be placed there.
    fake_->addSyntheticIndex(140, 3);
    const std::string datei = tmp_ / "ply.txt";
    ASSERT_TRUE(lauf_.ausfuehren({linkZeile(), "/GF:8," + datei}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    EXPECT_EQ(lauf_.aktion(), "Hole FormatIndex:140");
    const std::string liste = lies(datei);
    EXPECT_EQ(std::count(liste.begin(), liste.end(), '\n'), 3);
    // rfind with start position 0 can only match at the very beginning, so this checks that the
    // list starts with "PLY: ".
    EXPECT_EQ(liste.rfind("PLY: ", 0), 0u) << liste;
}

TEST_F(LinkLaufTest, SeitenInEineLokaleSeitendatei) {
    schreibe(tmp_.path() / "seite.bin", std::string(960, 'Q'));
    const std::string zurueck = tmp_ / "zurueck.bin";
    const std::string alle = tmp_ / "alle.bin";
    // "/L:C" creates the page file and replaces the extension given, so lokal.txt becomes
    // lokal.ZTW; a name without extension gets it added.
    ASSERT_TRUE(lauf_.ausfuehren({"/L:C" + (tmp_ / "lokal.txt"), "/SP:321," + (tmp_ / "seite.bin"),
                                  "/GP:321," + zurueck, "/GA:" + alle}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    EXPECT_EQ(lauf_.iface(), "Create: \"" + (tmp_ / "lokal.ZTW") + "\"");
    const std::string geholt = lies(zurueck);
    ASSERT_EQ(geholt.size(), 960u);
    // The first 40 bytes are left out because the header row is rewritten when a page is stored.
    EXPECT_EQ(geholt.substr(40), std::string(920, 'Q'));
    // A page file has no device positions: fetching all pages finds none.
    EXPECT_TRUE(std::filesystem::exists(alle));
    EXPECT_EQ(std::filesystem::file_size(alle), 0u);
    // Opening the file again in a second run shows that the page was really written to disk.
    ASSERT_TRUE(lauf_.ausfuehren({"/L:F" + (tmp_ / "lokal.ZTW"), "/GP:321," + zurueck}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
}

TEST_F(LinkLaufTest, GanzeSaetzeUndLoeschenInDerLokalenSeitendatei) {
    schreibe(tmp_.path() / "seite.bin", std::string(960, 'R'));
    const std::string satz = tmp_ / "satz.rec";
    const std::string zurueck = tmp_ / "zurueck.bin";
    // The steps depend on each other: page 150 is stored, fetched as a whole record, written back
    // as page 170 and read from there. Only then is 150 deleted, so the copy must stand on its
    // own.
    ASSERT_TRUE(lauf_.ausfuehren({"/L:C" + (tmp_ / "lokal"), "/SP:150," + (tmp_ / "seite.bin"),
                                  "/GW:150," + satz, "/SW:170," + satz, "/GP:170," + zurueck, "/DP:150"}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    EXPECT_EQ(std::filesystem::file_size(satz), 1042u);
    EXPECT_EQ(lies(zurueck).substr(40), std::string(920, 'R'));
    ASSERT_TRUE(lauf_.ausfuehren({"/L:F" + (tmp_ / "lokal.ZTW"), "/GP:150," + zurueck}));
    EXPECT_EQ(lauf_.meldung(), "Page not found !");  // deleted before
}

TEST_F(LinkLaufTest, SatzdateiFalscherGroesseBeendetDenLauf) {
    // One byte short of the 1042 a record has. The file is refused and the run ends there, so the
    // delay of 33 is not set.
    schreibe(tmp_.path() / "kurz.rec", std::string(1041, 'x'));
    ASSERT_TRUE(lauf_.ausfuehren({"/L:C" + (tmp_ / "lokal"), "/SW:150," + (tmp_ / "kurz.rec"), "/D:33"}));
    EXPECT_EQ(lauf_.meldung(), (tmp_ / "kurz.rec") + " File not found!");
    EXPECT_NE(lauf_.timeOutUnit(), 33);
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST(LinkSpielerBefehl, StatKommtAnUndDasErsteWortEntscheidet) {
    // "/SC:" sends the text with ";" and two zero bytes, as a device reads it.
    struct Fall {
        std::uint16_t wort;
        const char* meldung;
        int exitCode;
    } const faelle[] = {{0, "OK", 0}, {0x1A2, "Error SendQDRN-CMD: 1A2", 1}};
    for (const auto& f : faelle) {
        fakecoder::FakeConfig cfg;
        cfg.customerNr = 0;
        fakecoder::Bytes block(240, 0);
        // The word lies low byte first: 0x1A2 is stored as 0xA2, 0x01 and must appear in the
        // message as hexadecimal "1A2".
        block[0] = static_cast<std::uint8_t>(f.wort & 0xFF);
        block[1] = static_cast<std::uint8_t>(f.wort >> 8);
        cfg.playStatus = {block};
        fakecoder::FakeCoder fake(cfg);
        ASSERT_TRUE(fake.start());
        TempDir tmp;
        LinkLauf lauf({}, tmp.path() / "LkProt.txt");
        lauf.ausfuehren({"/L:U127.0.0.1:" + std::to_string(fake.udpPort()), "/SC:STAT"});
        EXPECT_EQ(lauf.aktion(), "Send QDRN-CMD: STAT");
        EXPECT_EQ(lauf.meldung(), f.meldung);
        EXPECT_EQ(lauf.exitCode(), f.exitCode);
    }
}

TEST(LinkListe, ParameterdateiZeilenBleibenWieSieSind) {
    TempDir tmp;
    // Line ends are CR LF and must not remain in the commands, while the quotes around a name with
    // a blank must stay.
    schreibe(tmp.path() / "cmds.txt", "/p1\r\n/A:\"a b.txt\",X\r\n");
    const auto liste = befehlsliste({"/s:" + (tmp / "cmds.txt")});
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[1], "/A:\"a b.txt\",X");
    // Without "/S:" the arguments themselves are the list.
    EXPECT_EQ(befehlsliste({"/P1", "/LD"}).size(), 2u);
    std::string fehler;
    // A parameter file that cannot be read gives an empty list, and the reason goes into the
    // string passed in.
    EXPECT_TRUE(befehlsliste({"/S:" + (tmp / "none.txt")}, &fehler).empty());
    EXPECT_FALSE(fehler.empty());
}

}  // namespace
}  // namespace kavro::kavrolink
