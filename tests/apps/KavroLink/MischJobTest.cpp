// The teletext jobs through the interpreter: "/CM:", "/KI:", "/CL:", "/CV:"
// with their files, protocol lines and error flag, and "/GW:" with the FLOF
// defaults of its INI.
#include "apps/KavroLink/LinkLauf.h"
#include "apps/KavroLink/LinkTestHilfen.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "platform/TextCodec.h"
#include "teletext/MischIndex.h"
#include "teletext/ZtDef.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kavro::kavrolink {
namespace {

namespace fs = std::filesystem;
namespace tt = teletext;
using test::lies;
using test::OrdnerWechsel;  // names without a folder are looked up below the current folder
using test::schreibe;
using test::schreibeSeitenDatei;
using test::seite;
using test::TempDir;

// Runs whole jobs through the interpreter in a temporary folder and checks what they leave behind:
// files, protocol lines, message and error flag. SetUp lays down two source page files, a test
// writes its parameters with ini(), auftrag() builds a command from the same paths and lauf()
// executes it. The interpreter is a member of the fixture, so settings made by one run are still
// there for the next run of the same test, while the next test starts with a new fixture. The
// derived fixtures add table rows to the same steps.
class MischJob : public ::testing::Test {
protected:
    // Both sources hold page 100, plain in alpha and as a channel picture in beta, so the flag
    // tells which source a merged page came from. beta holds 200 before 100, which makes page
    // order and file order differ.
    void SetUp() override {
        fs::create_directory(tmp_.path() / "KavroPage");
        // The page folder holds its files in the case the editor gave them.
        schreibeSeitenDatei(tmp_.path() / "KavroPage" / "Alpha.ztw",
                            {seite(100), seite(300, 0, tt::flag::Kanalbild)});
        schreibeSeitenDatei(tmp_.path() / "KavroPage" / "beta.ZTW",
                            {seite(200, 0, tt::flag::Kanalbild), seite(100, 0, tt::flag::Kanalbild)});
    }
    // Both texts go in verbatim, so each entry has to bring its own "\r\n". A second call
    // truncates the first INI, which lets one test run under changing parameters.
    void ini(const std::string& transmit, const std::string& editor = "FLOF=1\r\n") {
        schreibe(tmp_.path() / "4711.ini", "[EDITOR]\r\n" + editor + "[Transmit]\r\n" + transmit);
    }
    // The default rest ",0" is the date digit with the filter off. An empty rest ends the command
    // after the page file.
    std::string auftrag(const std::string& key, const std::string& rest = ",0") const {
        return key + (tmp_.path() / "4711.ini").string() + "," + (tmp_.path() / "4711.ztw").string() + rest;
    }
    // Returns the error flag, so a job that should succeed is expected to give false. The current
    // folder is changed for the length of the call only.
    bool lauf(const std::vector<std::string>& zeilen) {
        OrdnerWechsel hier(tmp_.path());
        std::vector<std::string> args{"/p1"};
        args.insert(args.end(), zeilen.begin(), zeilen.end());
        lauf_.ausfuehren(args);
        return lauf_.fehler();
    }
    // The spelling has to match exactly where file names are case-sensitive: "4711.ztw" and
    // "4711.ZTW" are two different files there.
    bool da(const std::string& name) const { return fs::exists(tmp_.path() / name); }
    std::string protokoll() const { return lies(tmp_.path() / "LkProt.txt"); }
    // The protocol is written in Windows-1252.
    bool imProtokoll(const std::string& text) const {
        // The text has to fill the line from a ": " to its end; a longer line that merely contains
        // it does not count. Text that cannot be encoded counts as not found.
        const auto bytes = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
        return bytes.ok() && protokoll().find(": " + bytes.value() + "\r\n") != std::string::npos;
    }

    test::ZtSettingsSichern sichern_;
    TempDir tmp_;
    // Declared after tmp_ because its initialiser needs the folder's path. Members are destroyed
    // in reverse order, so the folder outlives the interpreter.
    LinkLauf lauf_{{}, tmp_.path() / "LkProt.txt"};
};

TEST_F(MischJob, CmSchreibtSeitenFloUndLadedatei) {
    // The quotes and the differing case are part of the test: "alpha" has to find Alpha.ztw and
    // "BETA" beta.ZTW.
    ini("Senden=\"alpha+BETA\"\r\nFlofDef=1\r\nFlofDefR=0\r\n");
    EXPECT_FALSE(lauf({auftrag("/CM:")})) << protokoll();
    EXPECT_EQ(lauf_.meldung(), "create *.DAT OK");
    EXPECT_TRUE(imProtokoll("Create: " + (tmp_.path() / "4711.ZTW").string() + " with Parameter from: " +
                            (tmp_.path() / "4711.ini").string()));
    EXPECT_TRUE(da("4711.dat"));

    // Source 1 first (300), then source 2 (its 100 replaced alpha's, 200).
    const auto flo = test::leseSeitenDatei(tmp_.path() / "4711.FLO");
    const auto ztw = test::leseSeitenDatei(tmp_.path() / "4711.ZTW");
    ASSERT_EQ(ztw.size(), 3u);
    ASSERT_EQ(flo.size(), 3u);
    // The .FLO file holds the pages as the sources had them, before any FLOF row was filled in;
    // the .ZTW file has the same order with the rows completed.
    EXPECT_EQ(flo[0], seite(300, 0, tt::flag::Kanalbild));
    EXPECT_EQ(flo[1], seite(100, 0, tt::flag::Kanalbild));
    EXPECT_EQ(flo[2], seite(200, 0, tt::flag::Kanalbild));
    // The merged file gets FLOF layout 1, order 0, with the placeholders of
    // page 300 (the last page) resolved against 100, 200, 300.
    EXPECT_EQ(ztw[0].FlofZeile, tt::FlofVorlage(1, 0));
    EXPECT_EQ(ztw[0].FlofTlg, 1);
    std::vector<int> links;
    for (const auto& l : ztw[0].FlofLink) links.push_back(l.TafelNr);
    EXPECT_EQ(links, (std::vector<int>{100, 200, 100, 200, 0, 100}));
    // 0x81 is 0x80 plus placeholder 1, the next page. Page 300 is the last one, so the search
    // wraps round to page 100.
    EXPECT_EQ(ztw[0].FlofLink[0].UnterNr, 0x81);
}

// An index job leaves the .IDK file alone behind. Even a page file that was there before is gone
// afterwards, in either spelling.
TEST_F(MischJob, KiSchreibtNurDenIndex) {
    ini("Senden=alpha+beta\r\n");
    schreibe(tmp_.path() / "4711.ztw", "alt");
    EXPECT_FALSE(lauf({auftrag("/KI:")})) << protokoll();
    EXPECT_FALSE(da("4711.ztw"));
    EXPECT_FALSE(da("4711.ZTW"));
    EXPECT_FALSE(da("4711.FLO"));
    EXPECT_FALSE(da("4711.dat"));
    EXPECT_TRUE(imProtokoll("Create Index from: " + (tmp_.path() / "4711.ZTW").string() +
                            " with Parameter from: " + (tmp_.path() / "4711.ini").string()));
    const std::string bytes = lies(tmp_.path() / "4711.IDK");
    const auto idk = tt::ReadMischIndexBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(idk.has_value());
    // Channel pictures only, in page order; record numbers as in the merged file.
    std::vector<std::tuple<int, int, int, int>> ist;  // page, record, source, record in source
    // Page 100 reads {100, 1, 2, 1}: record 1 of the merged file, taken from source 2, where it
    // was record 1 as well. Page 200 was record 0 there but becomes record 2, because each
    // source's pages are numbered in page order.
    for (const auto& e : *idk) ist.emplace_back(e.TafelNr, e.SatzNr, e.DateiNr, e.QuellSatzNr);
    EXPECT_EQ(ist, (std::vector<std::tuple<int, int, int, int>>{{100, 1, 2, 1}, {200, 2, 2, 0}, {300, 0, 1, 1}}));
}

// The digit after the date digit chooses the result: 1 gives the index, 0 the load file. The index
// run comes first so that the missing 4711.dat proves something.
TEST_F(MischJob, ClMitIndexZifferWieKi) {
    ini("Senden=alpha\r\n");
    EXPECT_FALSE(lauf({auftrag("/CL:", ",0,1")}));
    EXPECT_TRUE(da("4711.IDK"));
    EXPECT_FALSE(da("4711.dat"));
    EXPECT_FALSE(lauf({auftrag("/CL:", ",0,0")}));
    EXPECT_TRUE(da("4711.dat"));
}

// One row of the failure table. The protocol line and the error flag are separate expectations,
// because a job can log a complaint and still end without the flag.
struct FehlerFall {
    const char* name;
    const char* key;
    // A "-" means that no INI is written at all, unlike an INI whose formula is empty.
    const char* transmit;
    const char* editor;
    const char* zeile;  // protocol line; "<tmp>" stands for the folder
    bool fehler;
    bool ladedatei;
};

class MischJobFehler : public MischJob, public ::testing::WithParamInterface<FehlerFall> {};

TEST_P(MischJobFehler, ProtokollUndFehlerflag) {
    const auto& f = GetParam();
    if (std::string(f.transmit) != "-") ini(f.transmit, f.editor);
    EXPECT_EQ(lauf({auftrag(f.key)}), f.fehler) << protokoll();
    std::string zeile = f.zeile;
    // The folder gets its name only when the fixture is built, long after the table, so the path
    // is put in here. Only the first "<tmp>" (5 characters) is replaced.
    if (const auto p = zeile.find("<tmp>"); p != std::string::npos) zeile.replace(p, 5, tmp_.path().string());
    EXPECT_TRUE(imProtokoll(zeile)) << protokoll();
    EXPECT_EQ(da("4711.dat"), f.ladedatei);
}

// The same empty formula raises the flag under "/CM:" but not under "/CL:", and too many pages are
// logged without the flag. The folder in the "gamma" lines is spelled KAVROPAGE, as the path is
// composed, not KavroPage as on disk. The name of each row becomes part of the test name, so it
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MischJobFehler,
    ::testing::Values(
        FehlerFall{"KeineIni", "/CM:", "-", "", "Parameter file not found  <tmp>/4711.ini", true, false},
        FehlerFall{"LeereFormel", "/CM:", "Senden=\r\n", "FLOF=1\r\n", "Mischformel ergab keine Videotexttafeln",
                   true, false},
        FehlerFall{"LeereFormelCl", "/CL:", "Senden=\r\n", "FLOF=1\r\n", "Mischformel ergab keine Videotexttafeln",
                   false, false},
        FehlerFall{"ZuVieleTafeln", "/CM:", "Senden=alpha+beta\r\n", "PgCnt=2\r\n",
                   "Mischformel ergab 3 Videotexttafeln es sind aber nur 2 möglich.", false, false},
        FehlerFall{"ErsteQuelleFehlt", "/KI:", "Senden=gamma+alpha\r\n", "",
                   "Datei KAVROPAGE/gamma.ZTW nicht gefunden! Überprüfen Sie Ihre Mischformel!", true, false},
        // A missing later source ends the reading; the pages so far are mixed.
        FehlerFall{"ZweiteQuelleFehlt", "/CM:", "Senden=alpha+gamma+beta\r\n", "",
                   "Datei KAVROPAGE/gamma.ZTW nicht gefunden! Überprüfen Sie Ihre Mischformel!", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The target folder does not exist. The job has to report the failed write and must not create the
// folder itself.
TEST_F(MischJob, NichtGeschriebenIstEinFehler) {
    ini("Senden=alpha\r\n");
    const fs::path ziel = tmp_.path() / "fehlt" / "4711.ztw";
    EXPECT_TRUE(lauf({"/CM:" + (tmp_.path() / "4711.ini").string() + "," + ziel.string() + ",0"}));
    EXPECT_NE(lauf_.meldung().find("Cannot write"), std::string::npos) << lauf_.meldung();
    EXPECT_FALSE(fs::exists(tmp_.path() / "fehlt"));
}

// Two sources give three pages against a limit of 2. This job ends without the error flag, so the
// absent files are what shows that it stopped before writing.
TEST_F(MischJob, ZuVieleTafelnSchreibtNichts) {
    ini("Senden=alpha+beta\r\n", "PgCnt=2\r\n");
    lauf({auftrag("/CM:")});
    EXPECT_FALSE(da("4711.ZTW"));
    EXPECT_FALSE(da("4711.FLO"));
    EXPECT_FALSE(da("4711.IDK"));
}

struct ReloadFall {
    const char* wert;
    const char* zeile;  // protocol line, or "" for none
    // Mode 3 goes with an accepted time; the rejected values and "-1" leave mode 1 and time 0.
    std::uint8_t modus;
    // Hour in the high byte, minute in the low byte: "0630" gives 6 and 30, which is 0x061E.
    std::uint16_t zeit;
};

class MischJobReload : public MischJob, public ::testing::WithParamInterface<ReloadFall> {};

TEST_P(MischJobReload, ReloadZeit) {
    const auto& f = GetParam();
    ini(std::string("Senden=alpha\r\nReLoad=") + f.wert + "\r\n");
    EXPECT_FALSE(lauf({auftrag("/CM:")})) << protokoll();
    if (*f.zeile) {
        EXPECT_TRUE(imProtokoll(f.zeile)) << protokoll();
    }
    // Checked in both directions, so an accepted time that still logged a ReloadTime line would
    // fail too.
    EXPECT_EQ(protokoll().find("ReloadTime") != std::string::npos, *f.zeile != 0);
    EXPECT_EQ(lauf_.einstellungen().reloadModus, f.modus);
    EXPECT_EQ(lauf_.einstellungen().reloadZeit, f.zeit);
    // The parameter block carries it behind the header and "Kavro".
    const std::string dat = lies(tmp_.path() / "4711.dat");
    // Offset 31 holds the low byte and 32 the high byte. For "0630" they are 0x1E and 0x06;
    // without an accepted time both are 0xFF.
    const std::size_t at = 15 + 6 + 10;
    ASSERT_GT(dat.size(), at + 1);
    EXPECT_EQ(static_cast<std::uint8_t>(dat[at]) | (static_cast<std::uint8_t>(dat[at + 1]) << 8),
              f.modus == 3 ? f.zeit : 0xFFFF);
}

// The rows sit on the borders: hour 23 is refused while 2259 passes as 0x163B (22 and 59), and
// minute 60 is refused.
INSTANTIATE_TEST_SUITE_P(Werte, MischJobReload,
                         ::testing::Values(ReloadFall{"2300", "ReloadTime Stunden falsch! 23", 1, 0},
                                           ReloadFall{"1260", "ReloadTime Minuten falsch! 60", 1, 0},
                                           ReloadFall{"0630", "", 3, 0x061E}, ReloadFall{"-1", "", 1, 0},
                                           ReloadFall{"2259", "", 3, 0x163B}));

// The doubled inner quote has to be folded into one and the outer pair dropped, both in the
// settings and in the bytes of the load file.
TEST_F(MischJob, QuotedHeaderAndIdentificationReachTheDeviceAsTyped) {
    // The settings write quoted values with inner quotes doubled.
    ini("ZTXHDR='Kavro''s'\r\nZTX830='Al''s (R)'\r\nSenden='alpha'\r\n");
    EXPECT_FALSE(lauf({auftrag("/CM:")})) << protokoll();
    EXPECT_EQ(lauf_.einstellungen().kopfText, "Kavro's");
    EXPECT_EQ(lauf_.einstellungen().statusText, "Al's (R)");
    const std::string dat = lies(tmp_.path() / "4711.dat");
    EXPECT_NE(dat.find("Kavro's"), std::string::npos);
    EXPECT_EQ(dat.find("Kavro''s"), std::string::npos);
}

TEST_F(MischJob, FlofAusBleibtFuerDenLauf) {
    ini("Senden=alpha\r\n", "FLOF=0\r\n");
    lauf({auftrag("/CM:")});
    EXPECT_FALSE(lauf_.einstellungen().flofAn);
    // Without FLOF the merged file keeps the records as the sources hold them.
    EXPECT_EQ(lies(tmp_.path() / "4711.ZTW"), lies(tmp_.path() / "4711.FLO"));
    // The INI now asks for FLOF again, but the same interpreter keeps it off; the clear top bit of
    // byte 13 shows that the load file follows the kept state.
    ini("Senden=alpha\r\n", "FLOF=1\r\n");
    lauf({auftrag("/CM:")});
    EXPECT_FALSE(lauf_.einstellungen().flofAn);
    const std::string dat = lies(tmp_.path() / "4711.dat");
    ASSERT_GT(dat.size(), 14u);
    EXPECT_EQ(static_cast<std::uint8_t>(dat[13]) & 0x80, 0);
}

// The filter is switched by the command, not by the INI: the same formula gives one page with ",1"
// and two with ",0".
TEST_F(MischJob, DatumZifferSchaltetDenFilterEin) {
    // Valid to 0: left out with the date filter, kept without it.
    schreibeSeitenDatei(tmp_.path() / "KavroPage" / "datum.ztw", {seite(100), seite(110, 0, 0, 0, 0)});
    ini("Senden=datum\r\n");
    lauf({auftrag("/CM:", ",1")});
    EXPECT_EQ(test::leseSeitenDatei(tmp_.path() / "4711.FLO").size(), 1u);
    lauf({auftrag("/CM:", ",0")});
    EXPECT_EQ(test::leseSeitenDatei(tmp_.path() / "4711.FLO").size(), 2u);
    // Without a date digit (and its comma) the page file is still named.
    lauf({auftrag("/CM:", "")});
    EXPECT_EQ(test::leseSeitenDatei(tmp_.path() / "4711.FLO").size(), 2u);
    // With the INI as sole parameter there is no target to write, which is an error with its own
    // message.
    EXPECT_TRUE(lauf({"/CM:" + (tmp_.path() / "4711.ini").string()}));
    EXPECT_EQ(lauf_.meldung(), "No page file in parameter (/CM)");
}

TEST_F(MischJob, IniOhneOrdnerKommtAusDemProgrammordner) {
    // The program here is the test itself.
    const fs::path programm = fs::read_symlink("/proc/self/exe").parent_path();
    // The process number keeps test processes that run at the same time from using each other's
    // INI.
    const std::string name = "mischjob-" + std::to_string(::getpid()) + ".ini";
    schreibe(programm / name, "[EDITOR]\r\nFLOF=1\r\n[Transmit]\r\nSenden=alpha\r\n");
    const bool fehler = lauf({"/CM:" + name + "," + (tmp_.path() / "4711.ztw").string() + ",0"});
    // The INI lies outside the temporary folder, so nothing else removes it. It goes before the
    // checks, whatever their result.
    fs::remove(programm / name);
    EXPECT_FALSE(fehler) << protokoll();
    EXPECT_TRUE(da("4711.dat"));
    EXPECT_TRUE(imProtokoll("Create: " + (tmp_.path() / "4711.ZTW").string() + " with Parameter from: " +
                            (programm / name).string()));
}

// The load file is written beside its page file, not into the current folder. A page file that
// cannot be read gives the error flag and no load file.
TEST_F(MischJob, CvAusEinerSeitenDatei) {
    EXPECT_FALSE(lauf({"/CV:" + (tmp_.path() / "KavroPage" / "beta.ZTW").string()}));
    EXPECT_EQ(lauf_.meldung(), "OK");
    EXPECT_TRUE(imProtokoll("OK"));
    EXPECT_TRUE(fs::exists(tmp_.path() / "KavroPage" / "beta.dat"));

    EXPECT_TRUE(lauf({"/CV:" + (tmp_.path() / "fehlt.ZTW").string()}));
    EXPECT_NE(lauf_.meldung().find("ZTW-RD-Error"), std::string::npos) << lauf_.meldung();
    EXPECT_FALSE(da("fehlt.dat"));
}

TEST_F(MischJob, GwNimmtDieFlofVorgabenDerIni) {
    schreibeSeitenDatei(tmp_.path() / "seiten.ZTW", {seite(100), seite(150)});
    // Fetches page 100 with the given [Transmit] lines and reads the result back as a page file of
    // one record. Empty text leaves the INI parameter out altogether.
    const auto hole = [&](const std::string& iniText) {
        std::string zeile = "/GW:100," + (tmp_.path() / "100.bin").string();
        if (!iniText.empty()) {
            schreibe(tmp_.path() / "gw.ini", "[Transmit]\r\n" + iniText);
            // Written as gw.ini but asked for as GW.INI, so the lookup has to ignore case.
            zeile += "," + (tmp_.path() / "GW.INI").string();
        }
        EXPECT_FALSE(lauf({"/L:F" + (tmp_.path() / "seiten.ZTW").string(), zeile})) << protokoll();
        const auto s = test::leseSeitenDatei(tmp_.path() / "100.bin");
        return s.empty() ? tt::TafelSatz{} : s[0];
    };
    // Without an INI the record is written as it is.
    EXPECT_EQ(hole("").FlofLink, tt::FlofLinks{});
    // An order of 9 (the default) asks for no completion.
    EXPECT_EQ(hole("FlofDef=2\r\n").FlofLink, tt::FlofLinks{});
    // With an order given, row and links are filled from the template. The links stay as
    // MakeFlofRow supplies them, whereas "/CM:" resolves them against the merged pages.
    const auto s = hole("FlofDef=2\r\nFlofDefR=0\r\n");
    EXPECT_EQ(s.FlofZeile, tt::FlofVorlage(2, 0));
    EXPECT_EQ(s.FlofLink, tt::MakeFlofRow(2, 0).links);
    // The page file itself keeps its page.
    EXPECT_EQ(test::leseSeitenDatei(tmp_.path() / "seiten.ZTW")[0].FlofLink, tt::FlofLinks{});
}

}  // namespace
}  // namespace kavro::kavrolink
