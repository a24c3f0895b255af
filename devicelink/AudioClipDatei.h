// The clip list "AudClip.dat" of an audio archive: records of 571 bytes, the
// first one a header that the reconciliation skips. Numbers low byte first;
// texts are Windows code-page bytes with a length byte in front.
//     0 title (length byte + up to 255 bytes)      256 path of the audio file (same form)
//   512 clip number (32-bit)                       516 version of the clip (byte)
//   517 4 bytes, not read                          521 a 32-bit value passed on to the device
//   525 1 byte, not read                           526 flags: bit 7 = deleted
//   527 44 bytes, not read
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

constexpr std::size_t kAudioClipSatz = 571;
constexpr std::uint8_t kAudioClipGeloescht = 0x80;

struct AudioClipSatz {
    std::string titel;  // code-page bytes, at most 255
    std::string pfad;   // code-page bytes, at most 255
    std::uint32_t nummer = 0;
    std::uint8_t version = 0;
    std::uint32_t wert = 0;  // offset 521
    std::uint8_t flags = 0;

    bool geloescht() const { return (flags & kAudioClipGeloescht) != 0; }
};

using AudioClipBytes = std::array<std::uint8_t, kAudioClipSatz>;

AudioClipSatz leseAudioClipSatz(const AudioClipBytes& satz);
// The bytes the reconciliation does not read are written as 0; texts longer
// than 255 bytes are cut.
AudioClipBytes schreibeAudioClipSatz(const AudioClipSatz& satz);

}  // namespace kavro::devicelink
