#pragma once
// The fonts a banner can be drawn with: the ones ImageMagick knows, as
// "convert -list font" prints them. The banner maker hands the stored name
// to convert, so the combo shows and stores ImageMagick's names; the preview
// draws with the family and the entry's own bold and italic styles.
//
// Layout of the listing: entries start with "Font: <name>"; the lines after
// it hold "family: ...", "style: ...", "weight: ...", among others. Lines end
// in LF (ImageMagick on Linux) or CR LF.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::planner::settings {

struct LogoSchrift {
  std::string Name;     // ImageMagick's name, e.g. "DejaVu-Sans-Bold"
  std::string Familie;  // e.g. "DejaVu Sans"
  bool Fett = false;    // "weight: 700"
  bool Kursiv = false;  // "style: Italic"
  bool operator==(const LogoSchrift&) const = default;
};

// The fonts of a listing, sorted by name; entries without a "family:" line
// are not fonts.
std::vector<LogoSchrift> SchriftenParsen(std::string_view ausgabe);

// Runs the program with "-list font" in the App folder and parses what it
// printed; empty when it cannot be run.
std::vector<LogoSchrift> SchriftenAusProgramm(const std::filesystem::path& programm,
                                              const std::filesystem::path& app);

// SchriftenLaden: `convert` from the App folder ("bin", then the folder),
// then from PATH; empty without it.
std::vector<LogoSchrift> SchriftenLaden(const std::filesystem::path& app);

}  // namespace kavro::planner::settings
