// The built program against the simulated device, one command line a run:
// what the protocol's last line says, the exit code (the error flag) and the
// files left in the target folder, for fetches into a writable folder, onto a
// full disk (a write limit below the file's size, which the program inherits)
// and into a folder that is not there, for page numbers that do not parse,
// which are refused before anything goes to the device, and for parameter
// files as editors write them (a byte-order mark, CR LF, names in UTF-8 or
// in Windows-1252), with what reached the device. The program runs without a
// screen, as scripts run it: a box it would show goes to the protocol.
#include "apps/KavroLink/LinkTestHilfen.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "support/fakecoder/FakeCoder.h"
#include "teletext/SchreibGrenze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

namespace kavro::kavrolink {
namespace {

namespace fs = std::filesystem;
using test::lies;
using test::schreibe;
using test::TempDir;

// Where the command writes: "aus/" (writable, or a full disk), "fehlt/" (not there).
enum class Ort { Ordner, Voll, Fehlt };

// Above the protocol and the program INI, below every file fetched here.
constexpr std::uintmax_t kGrenze = 900;
// The size of a file left is not compared (its content is, see `enthaelt`).
constexpr std::uintmax_t kGroesseFrei = std::numeric_limits<std::uintmax_t>::max();

// How the commands reach the program: as arguments, or as the lines of a
// parameter file ended by CR LF, with a UTF-8 byte-order mark before them,
// or in Windows-1252.
enum class Liste { Argumente, Datei, DateiMitMarke, DateiCp1252 };

// "Grüße.txt" in the test folder: a local name beyond ASCII.
const std::string kGruesse = "Gr\xC3\xBC\xC3\x9F" "e.txt";

struct Fall {
    const char* name;
    std::string befehl;  // "@" stands for the target folder; "\n" separates lines
    Ort ort;
    std::string meldung;  // the protocol's last line; "@" as above
    int exitCode;
    std::vector<std::string> dateien;  // left in the target folder
    std::uintmax_t groesse;            // of each of them: whole
    bool zumGeraet;                    // a page request or page went to the device
    Liste liste = Liste::Argumente;
    std::function<void(fakecoder::FakeCoder&)> geraet = {};  // the device's state or fault for this row
    std::string geraeteDatei = {};    // a file that reached the device: as the local "seite.bin"
    std::string imProtokoll = {};      // a protocol line before the last one
    std::string enthaelt = {};         // bytes each file left holds
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

std::string ersetze(std::string text, const std::string& ordner) {
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + ordner.size()))
        text.replace(at, 1, ordner);
    return text;
}

fakecoder::PageImage seite(std::uint16_t nummer, char fuellung) {
    fakecoder::PageImage bild(960, static_cast<std::uint8_t>(fuellung));
    bild[0] = static_cast<std::uint8_t>(nummer & 0xFF);
    bild[1] = static_cast<std::uint8_t>(nummer >> 8);
    bild[2] = 0;
    return bild;
}

class AbrufDateien : public ::testing::TestWithParam<Fall> {
protected:
    void SetUp() override {
        fakecoder::FakeConfig cfg;
        cfg.customerNr = 0;
        fake_ = std::make_unique<fakecoder::FakeCoder>(cfg);
        ASSERT_TRUE(fake_->start());
        fake_->putPage(seite(0x160, 'a'));
        fake_->putPage(seite(0x170, 'b'));
        fake_->putFile("DEV.BIN", std::vector<std::uint8_t>(5000, 'd'));
        fakecoder::FakeFormat bild;
        bild.number = 12;
        bild.type = 2;
        bild.data.assign(5000, 'f');
        fake_->putFormat(bild);
        fake_->addSyntheticIndex(0, 300);
        schreibe(tmp_.path() / "seite.bin", std::string(960, 'S'));
        schreibe(tmp_.path() / kGruesse, std::string(960, 'S'));
    }

    platform::ProcessResult starte(const std::vector<std::string>& args, std::optional<std::uintmax_t> grenze) {
        platform::RunOptions opt;
        opt.workDir = tmp_.path();
        opt.timeout = std::chrono::seconds(60);
        opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + tmp_.path().string()};
        // The program inherits the limit, as it would meet a full disk.
        std::optional<teletext::test::SchreibGrenze> limit;
        if (grenze) limit.emplace(*grenze);
        auto r = platform::runProcess(KAVROLINK_PROGRAMM, args, opt);
        limit.reset();
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : platform::ProcessResult{};
    }

    // The texts of the protocol's lines (after the date, time and ": "), in
    // UTF-8 as the program holds them.
    std::vector<std::string> zeilen() const {
        const std::string p = platform::decodeToUtf8(lies(tmp_.path() / "LkProt.txt"), platform::CodePage::Cp1252);
        std::vector<std::string> texte;
        for (std::size_t at = 0; at < p.size();) {
            auto ende = p.find("\r\n", at);
            if (ende == std::string::npos) ende = p.size();
            const std::string zeile = p.substr(at, ende - at);
            const auto trenner = zeile.find(": ");
            texte.push_back(trenner == std::string::npos ? zeile : zeile.substr(trenner + 2));
            at = ende + 2;
        }
        return texte;
    }
    std::string letzteZeile() const {
        const auto z = zeilen();
        return z.empty() ? std::string() : z.back();
    }

    std::vector<std::string> dateienIn(const fs::path& ordner) const {
        std::vector<std::string> namen;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ordner, ec)) namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

    TempDir tmp_;
    std::unique_ptr<fakecoder::FakeCoder> fake_;
};

TEST_P(AbrufDateien, ProtokollFehlerUndDateien) {
    const Fall& f = GetParam();
    const std::string ordner = f.ort == Ort::Fehlt ? "fehlt/" : "aus/";
    if (f.ort != Ort::Fehlt) fs::create_directories(tmp_.path() / "aus");
    const std::string linkZeile = "/L:U127.0.0.1:" + std::to_string(fake_->udpPort());
    if (f.geraet) f.geraet(*fake_);
    std::vector<std::string> befehle = {"/p1", linkZeile};
    std::istringstream zeilenText(ersetze(f.befehl, ordner));
    for (std::string zeile; std::getline(zeilenText, zeile);) befehle.push_back(zeile);
    std::vector<std::string> args = befehle;
    if (f.liste != Liste::Argumente) {
        std::string text = f.liste == Liste::DateiMitMarke ? "\xEF\xBB\xBF" : "";
        for (const auto& zeile : befehle) text += zeile + "\r\n";
        if (f.liste == Liste::DateiCp1252) {
            const auto bytes = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
            ASSERT_TRUE(bytes.ok());
            text = bytes.value();
        }
        schreibe(tmp_.path() / "cmds.txt", text);
        args = {"/S:cmds.txt"};
    }
    const auto r = starte(args, f.ort == Ort::Voll ? std::optional<std::uintmax_t>(kGrenze) : std::nullopt);

    EXPECT_EQ(letzteZeile(), ersetze(f.meldung, ordner)) << lies(tmp_.path() / "LkProt.txt");
    EXPECT_EQ(r.exitCode, f.exitCode);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(dateienIn(tmp_.path() / ordner), f.dateien);
    for (const auto& name : f.dateien) {
        if (f.groesse != kGroesseFrei) {
            EXPECT_EQ(fs::file_size(tmp_.path() / ordner / name), f.groesse) << name;
        }
        if (!f.enthaelt.empty()) {
            EXPECT_NE(lies(tmp_.path() / ordner / name).find(f.enthaelt), std::string::npos) << name;
        }
    }
    if (!f.imProtokoll.empty()) {
        const auto z = zeilen();
        EXPECT_NE(std::find(z.begin(), z.end(), f.imProtokoll), z.end()) << lies(tmp_.path() / "LkProt.txt");
    }
    if (!f.geraeteDatei.empty()) {
        const auto datei = fake_->file(f.geraeteDatei);
        ASSERT_TRUE(datei.has_value()) << f.geraeteDatei;
        EXPECT_EQ(datei->size(), 960u);
    }
    if (f.ort == Ort::Fehlt) {
        EXPECT_FALSE(fs::exists(tmp_.path() / "fehlt"));
    }
    const bool seitenVerkehr = fake_->requests(39) + fake_->requests('%') > 0;
    EXPECT_EQ(seitenVerkehr, f.zumGeraet);
}

// 300 entries of the play list (type 140) in the device's fast index.
void spielListe(fakecoder::FakeCoder& f) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> eintraege;
    for (std::uint32_t n = 1; n <= 300; ++n) eintraege.emplace_back(n, n % 7);
    f.setQueue(140, eintraege);
}

const Fall kFaelle[] = {
    // One page: its file is there only when the page was written whole.
    {"GP_Ordner", "/GP:160,@seite.bin", Ort::Ordner, "OK", 0, {"seite.bin"}, 960, true},
    {"GP_Voll", "/GP:160,@seite.bin", Ort::Voll, "Cannot write to File: @seite.bin", 1, {}, 0, true},
    {"GP_Fehlt", "/GP:160,@seite.bin", Ort::Fehlt, "Cannot write to File: @seite.bin", 1, {}, 0, true},
    {"GP_Fehlt_Seite", "/GP:180,@seite.bin", Ort::Ordner, "Page not found !", 1, {}, 0, true},
    // All pages by position.
    {"GA_Ordner", "/GA:@alle.bin", Ort::Ordner, "Page 2: OK", 0, {"alle.bin"}, 2 * 960, true},
    {"GA_Voll", "/GA:@alle.bin", Ort::Voll, "Cannot write to File: @alle.bin", 1, {}, 0, true},
    {"GA_Fehlt", "/GA:@alle.bin", Ort::Fehlt, "Cannot write to File: @alle.bin", 1, {}, 0, true},
    // A device file and a format: no temporary file left.
    {"R_Ordner", "/R:DEV.BIN,@geholt.bin", Ort::Ordner, "OK", 0, {"geholt.bin"}, 5000, false},
    {"R_Voll", "/R:DEV.BIN,@geholt.bin", Ort::Voll, "fail", 1, {}, 0, false},
    {"R_Fehlt", "/R:DEV.BIN,@geholt.bin", Ort::Fehlt, "fail", 1, {}, 0, false},
    {"FR_Ordner", "/FR2:12,@bild.gcx", Ort::Ordner, "OK", 0, {"bild.gcx"}, 5000, false},
    {"FR_Voll", "/FR2:12,@bild.gcx", Ort::Voll, "Error: 1999 (Directory full)", 1, {}, 0, false},
    {"FR_Fehlt", "/FR2:12,@bild.gcx", Ort::Fehlt, "Error: 1998 (Folder not found: fehlt)", 1, {}, 0, false},
    {"FR_Clip_Fehlt", "/FR<:7,@f.mpg", Ort::Fehlt, "Error: 1998 (Folder not found: fehlt)", 1, {}, 0, false},
    // Lists written by the program.
    {"GF_Voll", "/GF:0,@index.txt", Ort::Voll, "write file: @index.txt not possible (exception)", 1, {}, 0, false},
    // The play list of the fast index: 300 lines "PLY: %4u   REP: %4u".
    {"GF8_Ordner", "/GF:8,@liste.txt", Ort::Ordner, "Nr: 3", 0, {"liste.txt"}, 300 * 23, false, Liste::Argumente,
     spielListe},
    {"GF8_Voll", "/GF:8,@liste.txt", Ort::Voll, "write file: @liste.txt not possible (exception)", 1, {}, 0, false,
     Liste::Argumente, spielListe},
    // A list the device breaks off is no list: nothing written, the error flag.
    {"GF_Abgebrochen", "/GF:0,@index.txt", Ort::Ordner, "Error: 1046 (GetIdx0)", 1, {}, 0, false, Liste::Argumente,
     [](fakecoder::FakeCoder& f) { f.cutIndexLists(5); }},
    {"GF8_Abgebrochen", "/GF:8,@liste.txt", Ort::Ordner, "Error: 1048 (GetIdx0)", 1, {}, 0, false, Liste::Argumente,
     [](fakecoder::FakeCoder& f) {
         spielListe(f);
         f.addFault({127, 1, -1, fakecoder::FaultAction::DropRequest});  // no "next" answered
     }},
    // An empty list is a whole file of no line, which even a full disk takes.
    {"GF_Leer_Voll", "/GF:3,@leer.txt", Ort::Voll, "Nr: 1", 0, {"leer.txt"}, 0, false},
    // The directory in the code page of the device and the protocol.
    {"GD_Codeseite", "/GD:*.*,@dir.txt", Ort::Ordner, "Connected", 0, {"dir.txt"}, kGroesseFrei, false, Liste::Argumente,
     [](fakecoder::FakeCoder& f) { f.putFile("GR\xDCSSE.TXT", {1, 2, 3}); }, {}, {}, "  GR\xDCSSE.TXT"},
    // A directory the device breaks off after its first entry, and a free
    // space it does not answer, are no list: nothing written, the error flag.
    {"GD_Abgebrochen", "/GD:*.*,@dir.txt", Ort::Ordner, "Error: 1041 (GetDir0)", 1, {}, 0, false, Liste::Argumente,
     [](fakecoder::FakeCoder& f) { f.addFault({127, 1, -1, fakecoder::FaultAction::DropRequest}); }},
    {"GX_Ordner", "/GX:@frei.txt", Ort::Ordner, "Connected", 0, {"frei.txt"}, kGroesseFrei, false, Liste::Argumente,
     {}, {}, {}, "123456\r\n"},
    {"GX_Abgebrochen", "/GX:@frei.txt", Ort::Ordner, "Error: 1042 (GetSpace0)", 1, {}, 0, false, Liste::Argumente,
     [](fakecoder::FakeCoder& f) { f.addFault({'q', 2, -1, fakecoder::FaultAction::DropRequest}); }},
    {"GF_Fehlt", "/GF:0,@index.txt", Ort::Fehlt, "write file: @index.txt not possible (exception)", 1, {}, 0, false},
    {"GX_Fehlt", "/GX:@frei.txt", Ort::Fehlt, "write file: @frei.txt not possible (exception)", 1, {}, 0, false},
    // Page numbers: only one that parses reaches the device.
    {"SP_160", "/SP:160,seite.bin", Ort::Ordner, "OK", 0, {}, 0, true},
    {"SP_16x", "/SP:16x,seite.bin", Ort::Ordner, "Wrong page number: 16x", 1, {}, 0, false},
    {"SP_1600", "/SP:1600,seite.bin", Ort::Ordner, "Wrong page number: 1600", 1, {}, 0, false},
    {"SP_zzz_Parameterdatei", "/SP:zzz,seite.bin", Ort::Ordner, "Wrong page number: zzz", 1, {}, 0, false,
     Liste::Datei},
    {"GP_16x", "/GP:16x,@seite.bin", Ort::Ordner, "Wrong page number: 16x", 1, {}, 0, false},
    {"GP_1600", "/GP:1600,@seite.bin", Ort::Ordner, "Wrong page number: 1600", 1, {}, 0, false},
    {"GP_zzz", "/GP:zzz,@seite.bin", Ort::Ordner, "Wrong page number: zzz", 1, {}, 0, false},
    // A sub-page has two digits at most: a third is no sub-page 10.
    {"SP_160_100", "/SP:160.100,seite.bin", Ort::Ordner, "Wrong page number: 160.100", 1, {}, 0, false},
    {"GP_160_100", "/GP:160.100,@seite.bin", Ort::Ordner, "Wrong page number: 160.100", 1, {}, 0, false},
    // Parameter files as editors write them: every line is a command.
    {"A_Datei", "/A:seite.bin,CRLF.BIN", Ort::Ordner, "OK", 0, {}, 0, false, Liste::Datei, {}, "CRLF.BIN"},
    {"A_Marke", "/A:seite.bin,BOM.BIN", Ort::Ordner, "OK", 0, {}, 0, false, Liste::DateiMitMarke, {}, "BOM.BIN"},
    // A name beyond ASCII, in UTF-8 or in Windows-1252, names the same file;
    // on the device it is in the device's code page.
    {"A_Utf8", "/A:" + kGruesse + ",GR\xC3\x9CSSE.TXT", Ort::Ordner, "OK", 0, {}, 0, false, Liste::Datei, {},
     "GR\xDCSSE.TXT"},
    {"A_Utf8_Marke", "/A:" + kGruesse + ",UTF8.TXT", Ort::Ordner, "OK", 0, {}, 0, false, Liste::DateiMitMarke, {},
     "UTF8.TXT"},
    {"A_Cp1252", "/A:" + kGruesse + ",GR\xC3\x9CSSE.TXT", Ort::Ordner, "OK", 0, {}, 0, false, Liste::DateiCp1252, {},
     "GR\xDCSSE.TXT"},
    // A local file that is not there: the box's text goes to the protocol,
    // the error flag is set, and the run goes on.
    {"A_Fehlt_Weiter", "/A:fehlt.txt,FEHLT.TXT\n/A:seite.bin,WEITER.BIN", Ort::Ordner, "OK", 1, {}, 0, false,
     Liste::Datei, {}, "WEITER.BIN", "File not found: fehlt.txt"},
};

INSTANTIATE_TEST_SUITE_P(Befehle, AbrufDateien, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::kavrolink
