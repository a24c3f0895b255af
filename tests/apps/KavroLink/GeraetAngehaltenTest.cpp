// A clip send to a device that stops answering mid-clip (the device process
// stopped with SIGSTOP, as a hung device or a pulled cable): the built
// program ends the command with the error in its protocol and exit code 1
// within the links' time limits, leaves nothing in its folder, and the
// device keeps no part of the clip. Over the TCP bulk link and over UDP.
#include "apps/KavroLink/LinkTestHilfen.h"
#include "devicelink/TsOutput.h"
#include "platform/Process.h"
#include "support/TestFrist.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include <unistd.h>

namespace kavro::kavrolink {
namespace {

namespace fs = std::filesystem;
using test::lies;
using test::TempDir;
using testsupport::Frist;

struct Fall {
    const char* name;
    const char* flags;     // the device's identification flags: with or without the TCP bulk link
    std::string meldung;   // a protocol line of the failed send
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// A prepared transport stream (a first packet with the clip's data, then
// packets of the player's PIDs) of about `bytes`, sent as it is.
void schreibeClip(const fs::path& datei, std::size_t bytes) {
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    const devicelink::TsPacket aux = devicelink::makeAuxPacket(pcr, 3600, 25 * 60);
    std::string daten(aux.begin(), aux.end());
    daten.reserve(bytes + 188);
    for (std::size_t i = 1; daten.size() < bytes; ++i) {
        char p[188];
        std::fill(std::begin(p), std::end(p), static_cast<char>(i));
        p[0] = 0x47;
        p[1] = 0x02;
        p[2] = 0x14;
        p[3] = static_cast<char>(0x10 | (i & 0x0F));
        daten.append(p, sizeof p);
    }
    std::ofstream(datei, std::ios::binary | std::ios::trunc) << daten;
}

// How much of the clip the program has sent: it keeps a trace of what it
// sends ("TSF.ts" in its private work folder), written block by block.
std::uintmax_t gesendet(const fs::path& arbeitsOrdner) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(arbeitsOrdner, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().filename() == "TSF.ts") return fs::file_size(it->path(), ec);
    }
    return 0;
}

template <typename Bedingung>
bool warteAuf(std::chrono::milliseconds basis, Bedingung bedingung) {
    const auto ende = std::chrono::steady_clock::now() + Frist(basis);
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class GeraetAngehalten : public ::testing::TestWithParam<Fall> {
protected:
    void TearDown() override {
        // The device goes on and ends, also when the test failed midway.
        if (const int pid = geraetPid_.load(); pid > 0) {
            ::kill(pid, SIGCONT);
            ::kill(pid, SIGTERM);
        }
        if (geraet_.joinable()) geraet_.join();
    }

    // The simulated device as a process of its own, serving until told to end.
    bool starteGeraet(const char* flags) {
        fs::create_directories(lauf_.path() / "geraet");
        const fs::path portDatei = lauf_.path() / "port.txt";
        geraet_ = std::thread([this, flags, portDatei] {
            platform::RunOptions opt;
            opt.started = [this](int pid) { geraetPid_ = pid; };
            // A stopped device cannot take SIGTERM: it must not outlive the test.
            opt.deathSignal = SIGKILL;
            (void)platform::runProcess(FAKECODER_PROGRAMM,
                                 {"--kdnr", "0", "--flags", flags, "--memory", (lauf_.path() / "geraet").string(),
                                  "--port-file", portDatei.string(), "--watch-pid", std::to_string(::getpid())},
                                 opt);
        });
        if (!warteAuf(std::chrono::seconds(10), [&] { return fs::exists(portDatei); })) return false;
        const std::string text = lies(portDatei);  // "udp=N search=N"
        port_ = text.substr(4, text.find(' ') - 4);
        return !port_.empty();
    }

    TempDir lauf_;    // the program's folder
    TempDir arbeit_;  // its private work folder (the clip's trace files)
    std::thread geraet_;
    std::atomic<int> geraetPid_{0};
    std::string port_;
};

TEST_P(GeraetAngehalten, DerBefehlEndetMitDemFehler) {
    const Fall& f = GetParam();
    constexpr std::size_t kClip = 64u << 20;
    schreibeClip(lauf_.path() / "gross.ts", kClip);
    ASSERT_TRUE(starteGeraet(f.flags));

    std::atomic<int> linkPid{0};
    std::optional<platform::Result<platform::ProcessResult>> ergebnis;
    std::thread link([&] {
        platform::RunOptions opt;
        opt.workDir = lauf_.path();
        // The bound of the whole run: the links' limits end it long before.
        opt.timeout = Frist(std::chrono::seconds(60));
        opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + lauf_.path().string(),
                        "TMPDIR=" + arbeit_.path().string()};
        opt.started = [&](int pid) { linkPid = pid; };
        ergebnis.emplace(platform::runProcess(KAVROLINK_PROGRAMM,
                                              {"/p1", "/L:U127.0.0.1:" + port_, "/SF:gross.ts,47"}, opt));
    });
    // Mid-clip: some megabytes of it are on their way.
    const int geraet = geraetPid_.load();
    const bool mitten = warteAuf(std::chrono::seconds(30), [&] { return gesendet(arbeit_.path()) > (4u << 20); });
    ::kill(geraet, SIGSTOP);
    link.join();
    ASSERT_TRUE(mitten) << "the clip did not start";

    ASSERT_TRUE(ergebnis && ergebnis->ok());
    const platform::ProcessResult& r = **ergebnis;
    EXPECT_FALSE(r.timedOut) << "the program still waited";
    EXPECT_EQ(r.exitCode, 1);
    const std::string protokoll = lies(lauf_.path() / "LkProt.txt");
    EXPECT_NE(protokoll.find(": " + f.meldung + "\r\n"), std::string::npos) << protokoll;
    // Nothing left in the program's folder.
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(lauf_.path())) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"KavroW.INI", "LkProt.txt", "geraet", "gross.ts", "port.txt"}));

    // The device, going on, keeps no part of the clip.
    ::kill(geraet, SIGCONT);
    ::kill(geraet, SIGTERM);
    geraet_.join();
    geraetPid_ = 0;
    EXPECT_FALSE(fs::exists(lauf_.path() / "geraet" / "formats" / "14" / "47"));
}

const Fall kFaelle[] = {
    // No answer to a block within its limit ends the TCP send; the send over
    // UDP that follows finds the device silent at the clip's header.
    {"Tcp", "7", "Error: 1092 (TimeOut)"},
    // UDP bulk blocks go unanswered; the length information at the end finds
    // no answer in its tries.
    {"Udp", "3", "Error: 1096 (No length-info)"},
};

INSTANTIATE_TEST_SUITE_P(Clip, GeraetAngehalten, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::kavrolink
