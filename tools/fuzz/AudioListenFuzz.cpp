// The audio archive's lists: the clip list "AudClip.dat" loaded and searched
// as the audio reconciliation does (each record's title, path and the clip's
// description for the device), and the play list "AudPlay.dat" turned into
// the record file that devices with the user letter '@' take, and read back.
// The input is split at the byte 0x1E: clip list, play list text, a record
// file as a device could hand it back.
#include "FuzzSeeds.h"
#include "devicelink/AudioArchiv.h"
#include "devicelink/AudioClipDatei.h"
#include "devicelink/AudioPlayListe.h"

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace kavro::devicelink;

constexpr char kSep = '\x1E';

std::string clipRecord(std::uint32_t nr, std::uint8_t version, std::uint8_t flags, const std::string& title) {
    AudioClipSatz s;
    s.titel = title;
    s.pfad = "KavroReels\\" + title + ".mp2";
    s.nummer = nr;
    s.version = version;
    s.flags = flags;
    s.wert = 0x01020304;
    const auto b = schreibeAudioClipSatz(s);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const std::string clips = clipRecord(0, 0, 0, "header") + clipRecord(7, 2, 0, "Jingle") +
                              clipRecord(9, 1, kAudioClipGeloescht, "Old") + clipRecord(0x10007, 3, 0, "Wrapped");
    const std::string play = "A7;Jingle\r\nB9;Old\r\n\r\nC\nD12;" + std::string(60, 'n') + "\n";
    const auto records = schreibeAudioPlaySaetze(leseAudioPlayText(play));
    const std::string recordBytes(records.begin(), records.end());
    return {clips + kSep + play + kSep + recordBytes, clips.substr(0, 700) + kSep + kSep, std::string(1, kSep) + play};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kavro::fuzz::AsText(data, size);
    const std::size_t a = input.find(kSep);
    const std::size_t b = a == std::string_view::npos ? a : input.find(kSep, a + 1);
    const std::string_view clips = input.substr(0, a);
    const std::string_view play = a == std::string_view::npos ? std::string_view{} : input.substr(a + 1, b - a - 1);
    const std::string_view records = b == std::string_view::npos ? std::string_view{} : input.substr(b + 1);

    const fs::path folder = kavro::fuzz::ScratchFolder() / "audio";
    fs::create_directories(folder / "KavroReels");
    write(folder / "KavroReels" / "AudClip.dat", clips);
    write(folder / "KavroReels" / "AudPlay.dat", play);

    TCoderLink link(nullptr, LinkSettings{});
    AudioAbgleich abgleich(link, folder);
    std::uint8_t version = 0;
    (void)abgleich.AudioClipListe(0xFFFFFFFF, version);
    const std::vector<AudioListEintrag> list(abgleich.AudioList.begin(),
                                             abgleich.AudioList.begin() +
                                                 static_cast<std::ptrdiff_t>(std::min<std::size_t>(abgleich.AudioList.size(), 64)));
    for (const AudioListEintrag& e : list) {
        if (!abgleich.AudioClipListe(e.nummer, version) || !abgleich.AudioClipSuchen(e.nummer)) std::abort();
        const AudioClipSatz satz = leseAudioClipSatz(abgleich.AudioRec);
        (void)audioJob(satz, folder / "clip.mp2");
    }

    if (AudioListeSchreiben(folder / "KavroReels" / "AudPlay.dat", folder / "A4711")) {
        std::ifstream in(folder / "A4711", std::ios::binary);
        const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        (void)leseAudioPlaySaetze(written);
    }
    (void)leseAudioPlaySaetze(std::vector<std::uint8_t>(records.begin(), records.end()));
    return 0;
}
