#include "common/AudioKopf.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kavro::common {

std::array<std::uint8_t, 12> AudioKopf{};
std::array<std::uint8_t, 24> AudioFormat{};

platform::Result<bool> AudioKopfPruefen(const std::filesystem::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    if (!in)
        return platform::Error{platform::kErrFileIo,
                               "Cannot read \"" + datei.string() + "\": " + std::strerror(errno)};
    AudioKopf.fill(0);
    in.read(reinterpret_cast<char*>(AudioKopf.data()), AudioKopf.size());
    const auto gelesen = in.gcount();
    if (gelesen >= 2 && AudioKopf[0] == 0xFF && AudioKopf[1] == 0xFB)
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
