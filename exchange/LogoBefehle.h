#pragma once
// The command lines of KavroConv's logo and tag actions, as argument vectors:
//   KavroConv <source> -logo -f <HD1080|PALw|PAL> [-hr] [-fi -fo] -l <log>
//             [-font <name>] [-font_color #RRGGBBAA] [-w <width>]
//             -h <height> -top <top> -left <left> -o <logo.ELG>
//   KavroConv <stream> -tag -l <log> -write_tag <number>
// The font and its colour only for a text logo (a banner made from a text
// file); the width only when it is handed over (the preview "<logo>.png"
// then serves as thumbnail).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

// Logo numbers: logos 1..15 (DatenID 64769..64783), banners 16..100
// (64784..64867); DatenID = 64768 + number, device file "%.2d.ELG".
inline constexpr std::int32_t kLogoBasis = 64768;
inline constexpr std::int32_t kLetzteLogoNr = 15;
inline constexpr std::int32_t kErsteBannerNr = 16;
inline constexpr std::int32_t kLetzteBannerNr = 100;
inline constexpr std::int32_t kLogoOrdner = -2;
inline constexpr std::int32_t kBannerOrdner = -3;

// "%.2d.ELG" of a logo number.
std::string LogoGeraeteName(std::int32_t logoNr);

// 1 "PALw", 2 "PAL", any other value "HD1080".
std::string LogoFormatWort(std::int32_t logoFormat);
// "#RRGGBBAA" of a stored colour ($00BBGGRR or a system colour) and an
// opacity 0..255 (clamped).
std::string LogoSchriftFarbe(std::int32_t farbe, std::int32_t deckkraft);

std::vector<std::string> LogoArgumente(const std::filesystem::path& quelle, const common::TObj& auftrag,
                                       bool bBreite, const std::filesystem::path& log,
                                       const std::filesystem::path& ziel);
std::vector<std::string> TagArgumente(const std::filesystem::path& datei, const std::filesystem::path& log,
                                      std::int32_t wert);

// The logo KavroConv makes: "<host>_<user>.ELG" in the private work folder;
// its preview is that name + ".png".
std::filesystem::path LogoZielDatei();
std::filesystem::path LogoVorschauDatei();

}  // namespace kavro::exchange
