// The built program against the simulated device, one command line a run:
// what the protocol's last line says, the exit code (the error flag) and the
// files left in the target folder, for fetches into a writable folder, onto a
// full disk (a write limit below the file's size, which the program inherits)
// and into a folder that is not there, and for page numbers that do not
// parse, which are refused before anything goes to the device.
#include "apps/KavroLink/LinkTestHilfen.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"
#include "teletext/SchreibGrenze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

struct Fall {
    const char* name;
    std::string befehl;  // "@" stands for the target folder
    Ort ort;
    std::string meldung;  // the protocol's last line; "@" as above
    int exitCode;
    std::vector<std::string> dateien;  // left in the target folder
    std::uintmax_t groesse;            // of each of them: whole
    bool zumGeraet;                    // a page request or page went to the device
    bool parameterDatei = false;       // the commands come from a parameter file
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

    // The text of the protocol's last line (after the date, time and ": ").
    std::string letzteZeile() const {
        std::string p = lies(tmp_.path() / "LkProt.txt");
        if (p.size() >= 2 && p.substr(p.size() - 2) == "\r\n") p.resize(p.size() - 2);
        const auto start = p.rfind("\r\n");
        const std::string zeile = start == std::string::npos ? p : p.substr(start + 2);
        const auto trenner = zeile.find(": ");
        return trenner == std::string::npos ? zeile : zeile.substr(trenner + 2);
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
    const std::string befehl = ersetze(f.befehl, ordner);
    std::vector<std::string> args = {"/p1", linkZeile, befehl};
    if (f.parameterDatei) {
        schreibe(tmp_.path() / "cmds.txt", "/p1\r\n" + linkZeile + "\r\n" + befehl + "\r\n");
        args = {"/S:cmds.txt"};
    }
    const auto r = starte(args, f.ort == Ort::Voll ? std::optional<std::uintmax_t>(kGrenze) : std::nullopt);

    EXPECT_EQ(letzteZeile(), ersetze(f.meldung, ordner)) << lies(tmp_.path() / "LkProt.txt");
    EXPECT_EQ(r.exitCode, f.exitCode);
    EXPECT_EQ(dateienIn(tmp_.path() / ordner), f.dateien);
    for (const auto& name : f.dateien) EXPECT_EQ(fs::file_size(tmp_.path() / ordner / name), f.groesse) << name;
    if (f.ort == Ort::Fehlt) {
        EXPECT_FALSE(fs::exists(tmp_.path() / "fehlt"));
    }
    const bool seitenVerkehr = fake_->requests(39) + fake_->requests('%') > 0;
    EXPECT_EQ(seitenVerkehr, f.zumGeraet);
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
    {"FR_Fehlt", "/FR2:12,@bild.gcx", Ort::Fehlt, "Error: 1998 (Disk full)", 1, {}, 0, false},
    // Lists written by the program.
    {"GF_Voll", "/GF:0,@index.txt", Ort::Voll, "write file: @index.txt not possible (exception)", 1, {}, 0, false},
    {"GF_Fehlt", "/GF:0,@index.txt", Ort::Fehlt, "write file: @index.txt not possible (exception)", 1, {}, 0, false},
    {"GX_Fehlt", "/GX:@frei.txt", Ort::Fehlt, "write file: @frei.txt not possible (exception)", 1, {}, 0, false},
    // Page numbers: only one that parses reaches the device.
    {"SP_160", "/SP:160,seite.bin", Ort::Ordner, "OK", 0, {}, 0, true},
    {"SP_16x", "/SP:16x,seite.bin", Ort::Ordner, "Wrong page number: 16x", 1, {}, 0, false},
    {"SP_1600", "/SP:1600,seite.bin", Ort::Ordner, "Wrong page number: 1600", 1, {}, 0, false},
    {"SP_zzz_Parameterdatei", "/SP:zzz,seite.bin", Ort::Ordner, "Wrong page number: zzz", 1, {}, 0, false, true},
    {"GP_16x", "/GP:16x,@seite.bin", Ort::Ordner, "Wrong page number: 16x", 1, {}, 0, false},
    {"GP_1600", "/GP:1600,@seite.bin", Ort::Ordner, "Wrong page number: 1600", 1, {}, 0, false},
    {"GP_zzz", "/GP:zzz,@seite.bin", Ort::Ordner, "Wrong page number: zzz", 1, {}, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Befehle, AbrufDateien, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::kavrolink
