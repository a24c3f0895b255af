#include "common/AudioKopf.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kavro::common {

std::array<std::uint8_t, 12> AudioKopf{};
std::array<std::uint8_t, 24> AudioFormat{};

namespace {

// An MPEG audio frame header (MPEG-1, -2 or 2.5, layer I, II or III): the
// 11-bit frame sync, a version and a layer that are not reserved, a bit rate
// that is not "bad" and a known sampling rate. A layer II file (".mp2")
// starts with FF FD or FF FC, a layer III file without tag with FF FB.
bool MpegAudioRahmen(const std::uint8_t* kopf)
{
    const bool sync = kopf[0] == 0xFF && (kopf[1] & 0xE0) == 0xE0;
    const int version = (kopf[1] >> 3) & 0x03;
    const int schicht = (kopf[1] >> 1) & 0x03;
    const int bitrate = kopf[2] >> 4;
    const int abtastung = (kopf[2] >> 2) & 0x03;
    return sync && version != 1 && schicht != 0 && bitrate != 0x0F && abtastung != 3;
}

}  // namespace

platform::Result<bool> AudioKopfPruefen(const std::filesystem::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    if (!in)
        return platform::Error{platform::kErrFileIo,
                               "Cannot read \"" + datei.string() + "\": " + std::strerror(errno)};
    AudioKopf.fill(0);
    in.read(reinterpret_cast<char*>(AudioKopf.data()), AudioKopf.size());
    const auto gelesen = in.gcount();
    if (gelesen >= 3 && MpegAudioRahmen(AudioKopf.data()))
        return true;
    if (gelesen >= 3 && std::memcmp(AudioKopf.data(), "ID3", 3) == 0)
        return true;
    if (gelesen == 12 && std::memcmp(AudioKopf.data(), "RIFF", 4) == 0
        && std::memcmp(AudioKopf.data() + 8, "WAVE", 4) == 0) {
        AudioFormat.fill(0);
        in.read(reinterpret_cast<char*>(AudioFormat.data()), AudioFormat.size());
        return true;
    }
    return false;
}

platform::Result<bool> IstAudioDatei(const std::filesystem::path& datei)
{
    return AudioKopfPruefen(datei);
}

}  // namespace kavro::common
