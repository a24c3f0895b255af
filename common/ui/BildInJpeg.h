#pragma once
// The picture converter of the window programs for thumbnails: any picture
// file Qt reads (a ".bmp" above all) becomes JPEG bytes. Registered once at
// start so that the content class can store thumbnails of such files.
#include <filesystem>
#include <optional>
#include <string>

namespace kavro::common {

std::optional<std::string> BildAlsJpeg(const std::filesystem::path& datei);
// Registers BildAlsJpeg with the content class.
void BildInJpegEinrichten();

}  // namespace kavro::common
