#pragma once
// Recognising audio files by their first bytes: an MPEG audio frame header
// of any version and layer (FF FB for layer III, FF FD or FF FC for layer
// II ...), an ID3 tag ("ID3"), or a RIFF/WAVE file, whose 24 bytes after the
// header (the format chunk) are kept.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace kavro::common {

// The first 12 bytes of the file last checked, and for a RIFF/WAVE file the
// 24 bytes after them.
extern std::array<std::uint8_t, 12> AudioKopf;
extern std::array<std::uint8_t, 24> AudioFormat;

// True for an audio file; an error when the file cannot be read. A file
// shorter than a header is no audio file.
platform::Result<bool> AudioKopfPruefen(const std::filesystem::path& datei);
platform::Result<bool> IstAudioDatei(const std::filesystem::path& datei);

}  // namespace kavro::common
