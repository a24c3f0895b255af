/*
 * Runs a simulated play-out device in this process and sends it the items over a real UDP link.
 * The state file is read into the device before it starts and written back after it has stopped.
 * In between, Senden works on the open link: it checks the login, sends the items in order, then
 * turns the device's memory list into records. The first failure ends the run with its reason in
 * fehler.
 */
#include "tools/demo/DemoGeraet.h"

#include "common/GeraeteSpeicherListe.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/UdpLink.h"
#include "tests/support/fakecoder/FakeCoder.h"
#include "tests/support/fakecoder/FakeState.h"

namespace kavro::demo {

namespace fs = std::filesystem;

namespace {

// The demo device's clips are transport streams (format type 14, the kind of
// controller it reports).
constexpr std::uint8_t kTyp = devicelink::FormatTypes::TsClip;
constexpr int kTimeOut = 20;

bool Senden(devicelink::TCoderLink& link, std::vector<GeraetInhalt>& inhalte, common::PDatenArray& liste,
            std::string& fehler) {
    if (!link.LoggedIn) {
        fehler = "the simulated device did not take the login: " + link.ErrorText();
        return false;
    }
    for (GeraetInhalt& i : inhalte) {
        devicelink::FormatJob job;
        job.VideoTitle = i.name;
        // A send counts only with a positive Ergebnis, because that becomes the item's frames and
        // KavroDemo later divides by it for pictures. Items sent before a failure keep their
        // frames.
        if (!devicelink::SendFrmtBig(link, i.datei, static_cast<std::uint32_t>(i.nr), &job, i.wort, kTyp) ||
            job.Ergebnis <= 0) {
            fehler = i.datei.string() + " could not be sent: " + link.ErrorText();
            return false;
        }
        i.frames = job.Ergebnis;
    }
    std::vector<std::string> zeilen;
    // Only a negative result is an error here; a result of 0 goes on to the parser.
    if (devicelink::GetIdxList(link, zeilen, kTyp) < 0) {
        fehler = "the device's memory list did not come: " + link.ErrorText();
        return false;
    }
    if (!common::GerateSpeicherInArray(zeilen, liste)) {
        fehler = "the device's memory list could not be read";
        return false;
    }
    return true;
}

}  // namespace

bool AufsGeraetSenden(const fs::path& speicher, const fs::path& zustand, std::vector<GeraetInhalt>& inhalte,
                      common::PDatenArray& liste, std::string& fehler, std::uint16_t kunde) {
    std::error_code ec;
    fs::create_directories(speicher, ec);
    fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
    cfg.customerNr = kunde;
    cfg.memoryDir = speicher;
    cfg.listenSearch = false;
    fakecoder::FakeCoder geraet(cfg);
    if (!fakecoder::readStateFile(geraet, zustand, &fehler)) return false;
    if (!geraet.start(&fehler)) return false;
    // The send leaves its trace of the stream it made: outside the device's memory, and gone afterwards.
    const fs::path spur = speicher.parent_path() / (speicher.filename().string() + ".demo-send");
    devicelink::LinkSettings einstellungen;
    einstellungen.traceDir = spur;
    bool ok = false;
    {
        // The inner block destroys the link while the device is still running, before stop().
        devicelink::TUdpLink link(geraet.address(), 0, nullptr, kunde, kTimeOut, einstellungen);
        ok = Senden(link, inhalte, liste, fehler);
    }
    geraet.stop();
    fs::remove_all(spur, ec);
    // Written only after full success, so a failed send leaves the previous state file as it was.
    if (ok && !fakecoder::writeStateFile(geraet, zustand)) {
        fehler = zustand.string() + " could not be written";
        ok = false;
    }
    return ok;
}

}  // namespace kavro::demo
